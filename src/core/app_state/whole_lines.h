#pragma once

#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"
#include "core/model/source_span.h"

#include <vector>

namespace pavlune::core {

/// The range that removing the code from `start` to `end` takes out of the layout's text so
/// that no empty husk of its lines is left: from the start of its first line when only
/// whitespace precedes it there; through the line break after it when only whitespace follows
/// it on its line, and then also one following blank line; otherwise exactly the code.
SourceSpan wholeLines(const TextLayout &layout, int start, int end);

/// Deletions of `ranges`, in text order, with ranges that overlap or touch merged into one.
std::vector<SourceEdit> removalEdits(std::vector<SourceSpan> ranges);

} // namespace pavlune::core
