#pragma once

#include "core/editor/history_entry.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::core {

/// The undo history of the open project. It holds whole file texts, never differences, and is
/// bounded by the number of characters on its undo list: pushing trims the oldest entries once
/// the bound is passed, though the newest entry always stays.
class UndoStack
{
public:
    /// The bound on the characters of the undo list: 2^26.
    static constexpr qint64 sizeLimit = 67108864;
    /// Two changes with the same key merge when the later one comes less than this many
    /// milliseconds after the newest entry's time.
    static constexpr qint64 mergeWindowMs = 1500;

    /// Records a change and empties the redo list. The change merges into the newest entry when
    /// both have the same non-null key, it comes less than `mergeWindowMs` after that entry's
    /// time, and every file it changes is already one of that entry's files; the newest entry
    /// then takes its after-texts, selection and time and keeps its own before-texts.
    void push(HistoryEntry entry);

    /// While a group is open, the first change pushed is a new entry without a key (it never
    /// merges into an earlier one, nor a later change into it) and every later change joins it
    /// whatever its key and time: the entry takes the change's after-texts, its selection and
    /// time, and the before-texts of the files it did not hold yet. One undo then takes back
    /// the whole group. Groups nest: the outermost one makes the entry. Undo, redo and `clear`
    /// end the joining; a change pushed after them starts a new entry.
    class Group
    {
    public:
        explicit Group(UndoStack &stack) : m_stack(stack) { ++m_stack.m_groupDepth; }
        ~Group();
        Group(const Group &) = delete;
        Group &operator=(const Group &) = delete;

    private:
        UndoStack &m_stack;
    };

    /// Takes the newest undoable entry onto the redo list and returns it; none when the undo
    /// list is empty.
    std::optional<HistoryEntry> undo();
    /// Takes the newest redoable entry back onto the undo list and returns it; none when the
    /// redo list is empty. Redo never trims.
    std::optional<HistoryEntry> redo();

    /// Forgets every entry.
    void clear();

    /// In the newest undoable entry, makes `text` the after-text of `path` when that after-text
    /// is still `expected`; otherwise (no entry, no such path, a different text) nothing
    /// changes. Returns true when the text was replaced.
    bool replaceLastAfter(const QString &path, const QString &expected, const QString &text);

    bool canUndo() const { return !m_undoList.empty(); }
    bool canRedo() const { return !m_redoList.empty(); }

    /// Oldest first; the last entry is undone next.
    const std::vector<HistoryEntry> &undoList() const { return m_undoList; }
    /// The last entry is redone next.
    const std::vector<HistoryEntry> &redoList() const { return m_redoList; }
    /// The sum of the sizes of the undo list's entries; the redo list does not count.
    qint64 totalSize() const { return m_totalSize; }

private:
    bool mergesIntoNewest(const HistoryEntry &entry) const;
    /// Drops the oldest entries while the bound is passed, keeping the newest.
    void trim();

    std::vector<HistoryEntry> m_undoList;
    std::vector<HistoryEntry> m_redoList;
    qint64 m_totalSize = 0;
    /// Open groups, and whether the newest entry is the one the open groups join.
    int m_groupDepth = 0;
    bool m_groupHasEntry = false;
};

} // namespace pavlune::core
