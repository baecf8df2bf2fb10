/*
 * Applies a batch of SourceEdits to one text in a single left-to-right pass, and formats edits for
 * error messages. Every edit is bounds-checked, and the sorted edits are checked for overlap,
 * before any output is built. A failing call therefore throws without producing a partial text.
 */
#include "core/edits/source_edit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString SourceEdit::toString() const
{
    return u"Edit("_s + QString::number(offset) + u'+' + QString::number(length) + u" -> "_s +
           QString::number(replacement.size()) + u" chars)"_s;
}

AppliedEdits applyEdits(const QString &text, const std::vector<SourceEdit> &edits)
{
    AppliedEdits result;
    if (edits.empty()) {
        result.text = text;
        return result;
    }
    // Sorting pointers leaves the caller's vector untouched. Ordering by length second puts an
    // insertion at an offset before a replacement that starts there, and both pass the overlap
    // check.
    std::vector<const SourceEdit *> sorted;
    sorted.reserve(edits.size());
    qsizetype grown = 0;
    for (const auto &edit : edits) {
        if (!SourceSpan(edit.offset, edit.length).fitsIn(text.size())) {
            throw std::out_of_range(edit.toString().toStdString() + " outside a text of " +
                                    std::to_string(text.size()) + " code units");
        }
        sorted.push_back(&edit);
        grown += edit.replacement.size() - edit.length;
    }
    std::ranges::stable_sort(sorted, [](const SourceEdit *a, const SourceEdit *b) {
        return a->offset != b->offset ? a->offset < b->offset : a->length < b->length;
    });
    // Checking neighbours is enough, because the edits are sorted by offset.
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i]->offset < sorted[i - 1]->end()) {
            throw OverlappingEditsError(
                "Overlapping edits: " + sorted[i - 1]->toString().toStdString() + " / " +
                sorted[i]->toString().toStdString());
        }
    }
    // grown is the sum of each replacement's size minus its length, so the final size is reserved
    // up front.
    result.text.reserve(text.size() + grown);
    result.spans.reserve(sorted.size());
    int copied = 0;
    for (const SourceEdit *edit : sorted) {
        result.text.append(QStringView(text).sliced(copied, edit->offset - copied));
        // The span is recorded in the new text. On "abcdef", the edits (1,2,"XYZ") and (4,0,"!")
        // give "aXYZd!ef" with spans (1,3) and (5,1).
        result.spans.emplace_back(static_cast<int>(result.text.size()),
                                  static_cast<int>(edit->replacement.size()));
        result.text.append(edit->replacement);
        copied = edit->end();
    }
    result.text.append(QStringView(text).sliced(copied));
    return result;
}

} // namespace pavlune::core
