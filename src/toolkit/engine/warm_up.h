#pragma once

// What the first page of a preview would otherwise pay for: registering the icon fonts with the
// font database, finding the text font at each weight, and loading the TLS support that the
// first network image needs. Started once
// at launch, on a worker thread, long before a page is drawn.

#include <functional>

namespace pavlune::engine {

/// Starts the work on a worker thread and returns at once (needs a running QGuiApplication).
/// A page drawn before it ends waits for the part it needs; calling it again does nothing.
/// `more` is the share of the layers above, run on a second worker alongside.
void warmUpPreviewInBackground(std::function<void()> more = {});

} // namespace pavlune::engine
