#pragma once

#include "core/model/source_span.h"

#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace pavlune::core {

/// One replacement on a text: `length` code units from `offset` become `replacement`. A length
/// of 0 makes it an insertion, an empty replacement a deletion.
struct SourceEdit
{
    int offset = 0;
    int length = 0;
    QString replacement;

    SourceEdit() = default;
    SourceEdit(int offset_, int length_, QString replacement_)
        : offset(offset_), length(length_), replacement(std::move(replacement_))
    {
    }

    int end() const { return offset + length; }

    /// "Edit(12+0 -> 9 chars)".
    QString toString() const;

    friend bool operator==(const SourceEdit &, const SourceEdit &) = default;
};

/// Two edits of one `applyEdits` call overlap: the operation that computed them is at fault.
/// A programming error, deliberately not an `EditException`; the caller cancels the edit.
class OverlappingEditsError : public std::logic_error
{
public:
    explicit OverlappingEditsError(const std::string &message) : std::logic_error(message) {}
};

/// The result of `applyEdits`.
struct AppliedEdits
{
    QString text;
    /// Where each replacement stands in the new text, in the order of the sorted edits.
    std::vector<SourceSpan> spans;
};

/// Applies `edits`, which all refer to `text`, in one pass, in order of offset and then length
/// (edits that compare equal keep the caller's order, so insertions at one offset land in the
/// order given). Overlapping edits throw `OverlappingEditsError`; an edit that starts where the
/// previous one ends is fine. An edit outside the text throws std::out_of_range.
AppliedEdits applyEdits(const QString &text, const std::vector<SourceEdit> &edits);

} // namespace pavlune::core
