#include "core/app_state/whole_lines.h"

#include <algorithm>

namespace pavlune::core {

namespace {

/// The length of the line break at `pos` ("\r\n" or "\n"), or 0.
int lineBreakAt(const QString &text, int pos)
{
    if (pos < text.size() && text[pos] == u'\n') {
        return 1;
    }
    if (pos + 1 < text.size() && text[pos] == u'\r' && text[pos + 1] == u'\n') {
        return 2;
    }
    return 0;
}

} // namespace

SourceSpan wholeLines(const TextLayout &layout, int start, int end)
{
    const QString &text = layout.text();
    if (layout.startsLine(start)) {
        start = layout.lineStart(start);
    }
    const int lineEnd = layout.lineEnd(end);
    if (TextLayout::isBlank(QStringView(text).sliced(end, lineEnd - end))) {
        end = lineEnd + lineBreakAt(text, lineEnd);
        // One blank line after the code goes with it, so that removing a member that a blank
        // line separates from the next does not leave two blank lines behind.
        if (end > lineEnd && end < text.size()) {
            const int nextEnd = layout.lineEnd(end);
            const int nextBreak = lineBreakAt(text, nextEnd);
            if (nextBreak > 0 &&
                TextLayout::isBlank(QStringView(text).sliced(end, nextEnd - end))) {
                end = nextEnd + nextBreak;
            }
        }
    }
    return SourceSpan::fromRange(start, end);
}

std::vector<SourceEdit> removalEdits(std::vector<SourceSpan> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](SourceSpan a, SourceSpan b) {
        return a.offset < b.offset || (a.offset == b.offset && a.length < b.length);
    });
    std::vector<SourceEdit> edits;
    for (const SourceSpan &range : ranges) {
        if (!edits.empty() && range.offset <= edits.back().end()) {
            SourceEdit &last = edits.back();
            last.length = std::max(last.end(), range.end()) - last.offset;
            continue;
        }
        edits.emplace_back(range.offset, range.length, QString());
    }
    return edits;
}

} // namespace pavlune::core
