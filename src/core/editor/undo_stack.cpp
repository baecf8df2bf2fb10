/*
 * Keeps undo and redo lists of whole-file entries and the character total of the undo list. Push
 * merges a change into the newest entry when a group is joining or a key matches in time;
 * otherwise it appends and trims the oldest entries. Undo and redo move entries between the lists
 * and adjust the total.
 */
#include "core/editor/undo_stack.h"

#include <iterator>

namespace pavlune::core {

bool UndoStack::mergesIntoNewest(const HistoryEntry &entry) const
{
    if (!entry.coalesceKey || m_undoList.empty()) {
        return false;
    }
    const HistoryEntry &newest = m_undoList.back();
    if (newest.coalesceKey != entry.coalesceKey) {
        return false;
    }
    // E.g. a newest entry stamped t and a change at t+1499 ms merge; at t+1500 ms they do not.
    if (newest.time.msecsTo(entry.time) >= mergeWindowMs) {
        return false;
    }
    // A file the newest entry lacks would need its before-text, which merging does not take, so
    // such a change starts a new entry.
    for (const auto &[path, text] : entry.after) {
        if (!newest.after.contains(path)) {
            return false;
        }
    }
    return true;
}

UndoStack::Group::~Group()
{
    // Only closing the outermost group ends the joining.
    if (--m_stack.m_groupDepth == 0) {
        m_stack.m_groupHasEntry = false;
    }
}

void UndoStack::push(HistoryEntry entry)
{
    // Any new change makes the redo entries stale.
    m_redoList.clear();

    if (m_groupDepth > 0) {
        if (m_groupHasEntry && !m_undoList.empty()) {
            HistoryEntry &group = m_undoList.back();
            m_totalSize -= group.size();
            for (const auto &[path, text] : entry.after) {
                // Each path expects its before-text in `entry.before`; the group keeps the
                // earliest before-text of each file, so one undo restores the texts from before
                // the group.
                if (!group.before.contains(path)) {
                    group.before.insert(path, *entry.before.find(path));
                }
                group.after.insert(path, text);
            }
            group.selectId = std::move(entry.selectId);
            group.time = entry.time;
            m_totalSize += group.size();
            trim();
            return;
        }
        // Dropping the key keeps later keyed changes from merging into the group's entry after it
        // closes.
        entry.coalesceKey.reset();
        m_groupHasEntry = true;
    } else if (mergesIntoNewest(entry)) {
        HistoryEntry &newest = m_undoList.back();
        m_totalSize -= newest.size();
        for (const auto &[path, text] : entry.after) {
            newest.after.insert(path, text);
        }
        newest.selectId = std::move(entry.selectId);
        newest.time = entry.time;
        m_totalSize += newest.size();
        return;
    }

    m_totalSize += entry.size();
    m_undoList.push_back(std::move(entry));
    trim();
}

void UndoStack::trim()
{
    // The newest entry always survives, however large it is.
    auto firstKept = m_undoList.begin();
    // E.g. entries of 40M and 30M characters total 70M, above 67,108,864, so the older one goes
    // and 30M remains.
    while (m_totalSize > sizeLimit && std::distance(firstKept, m_undoList.end()) >= 2) {
        m_totalSize -= firstKept->size();
        ++firstKept;
    }
    m_undoList.erase(m_undoList.begin(), firstKept);
}

std::optional<HistoryEntry> UndoStack::undo()
{
    if (m_undoList.empty()) {
        return std::nullopt;
    }
    // A change after undo must not join the entry a group was building.
    m_groupHasEntry = false;
    HistoryEntry entry = std::move(m_undoList.back());
    m_undoList.pop_back();
    m_totalSize -= entry.size();
    m_redoList.push_back(entry);
    return entry;
}

std::optional<HistoryEntry> UndoStack::redo()
{
    if (m_redoList.empty()) {
        return std::nullopt;
    }
    m_groupHasEntry = false;
    HistoryEntry entry = std::move(m_redoList.back());
    m_redoList.pop_back();
    // The restored entry counts toward the total again; redo never trims.
    m_totalSize += entry.size();
    m_undoList.push_back(entry);
    return entry;
}

void UndoStack::clear()
{
    m_undoList.clear();
    m_redoList.clear();
    m_totalSize = 0;
    m_groupHasEntry = false;
}

bool UndoStack::replaceLastAfter(const QString &path, const QString &expected, const QString &text)
{
    if (m_undoList.empty()) {
        return false;
    }
    HistoryEntry &newest = m_undoList.back();
    const QString *current = newest.after.find(path);
    if (current == nullptr || *current != expected) {
        return false;
    }
    // The size is taken out and put back around the change so the total follows the new text's
    // length.
    m_totalSize -= newest.size();
    newest.after.insert(path, text);
    m_totalSize += newest.size();
    return true;
}

} // namespace pavlune::core
