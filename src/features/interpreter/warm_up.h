#pragma once

// What the first page of a preview would otherwise pay for, started at launch on a worker
// thread: the engine's fonts and network support, and the evaluator's name tables (the Material
// and Font Awesome icons by name and by code point, the Material colours, the enum members) and
// the builder table, which are made on their first use.

namespace pavlune::interpreter {

/// Starts the work and returns at once (needs a running QGuiApplication); calling it again does
/// nothing.
void warmUpPreviewInBackground();

} // namespace pavlune::interpreter
