/*
 * `ProcessTable` maps each parent id to its children in an ordered map. `add` and `fromListing`
 * fill it, and `descendants` walks it depth-first without recursion. `processListShows` only
 * searches the text of a process list.
 */
#include "platform/process_tree.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

void ProcessTable::add(qint64 child, qint64 parent)
{
    // Recording such a process would make it its own child.
    if (child == parent) {
        return;
    }
    // Duplicate entries are kept here; the `seen` set in `descendants` skips the repeats.
    m_children[parent].append(child);
}

QList<qint64> ProcessTable::children(qint64 pid) const
{
    const auto it = m_children.find(pid);
    return it == m_children.end() ? QList<qint64>() : it->second;
}

QList<qint64> ProcessTable::descendants(qint64 pid) const
{
    QList<qint64> result;
    // The root starts out as seen, so a cycle leading back to it never lists it.
    QSet<qint64> seen{pid};
    // An explicit stack of (process, index of its next child) in place of recursion: a deep
    // chain of processes cannot exhaust the call stack.
    std::vector<std::pair<qint64, qsizetype>> stack{{pid, 0}};
    while (!stack.empty()) {
        // This reference goes stale at `emplace_back`, but `next` has already been advanced before
        // the push and neither name is used afterwards.
        auto &[current, next] = stack.back();
        const auto it = m_children.find(current);
        if (it == m_children.end() || next >= it->second.size()) {
            stack.pop_back();
            continue;
        }
        // For example, with children 1→{2,3} and 2→{4}, `descendants(1)` gives 2, 4, 3.
        const qint64 child = it->second[next++];
        if (seen.contains(child)) {
            continue;
        }
        seen.insert(child);
        result.append(child);
        stack.emplace_back(child, 0);
    }
    return result;
}

ProcessTable ProcessTable::fromListing(QStringView text)
{
    ProcessTable table;
    for (QStringView line : text.tokenize(u'\n')) {
        // Trimming also drops a trailing "\r". Two spaces in a row produce an empty piece, so "10
        // 5" has three pieces and is skipped.
        const QList<QStringView> pieces = line.trimmed().split(u' ');
        if (pieces.size() != 2) {
            continue;
        }
        bool childOk = false;
        bool parentOk = false;
        const qint64 child = pieces[0].toLongLong(&childOk);
        const qint64 parent = pieces[1].toLongLong(&parentOk);
        if (childOk && parentOk) {
            table.add(child, parent);
        }
    }
    return table;
}

bool processListShows(QStringView output, qint64 pid)
{
    // The surrounding spaces keep id 12 from matching inside 123 or 312.
    const QString needle = u" "_s + QString::number(pid) + u" "_s;
    return output.contains(needle);
}

} // namespace pavlune::platform
