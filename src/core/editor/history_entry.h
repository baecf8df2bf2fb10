#pragma once

#include "core/editor/ordered_map.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace pavlune::core {

/// Whole file texts keyed by path, in the order the change named the files.
using FileTexts = OrderedMap<QString>;

/// One undoable change of file texts: the whole texts before and after it of every file it
/// touched (the deleted-file marker for a file that did not exist before, or that the change
/// deleted). `before` and `after` always name the same files.
struct HistoryEntry
{
    FileTexts before;
    FileTexts after;
    /// The selected node id when the change was committed.
    std::optional<QString> selectionBefore;
    /// The node id the change selected.
    std::optional<QString> selectId;
    /// Changes with the same key, close together in time, merge into one entry; none never
    /// merges.
    std::optional<QString> coalesceKey;
    /// Local date and time of the change; a merge moves it to the latest change of the run.
    QDateTime time;

    /// The characters the entry holds: the lengths of all its before-texts and after-texts.
    qint64 size() const;

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

} // namespace pavlune::core
