#pragma once

#include "platform/process_tree.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace pavlune::core {

// The ids of the SDK commands that the command runner started and that have not exited yet,
// in the order they started, so that closing the editor or starting an update's installer
// can end each of them with every process it started.
//
// Used on the UI thread only.
class ProcessRegistry
{
public:
    explicit ProcessRegistry(platform::ProcessTree &tree = platform::systemProcessTree());

    ProcessRegistry(const ProcessRegistry &) = delete;
    ProcessRegistry &operator=(const ProcessRegistry &) = delete;

    // The program's one registry, made on first use.
    static ProcessRegistry &instance();

    void add(qint64 pid);
    void remove(qint64 pid);
    bool contains(qint64 pid) const { return m_pids.contains(pid); }
    // A copy, in insertion order.
    QList<qint64> pids() const { return m_pids; }

    platform::ProcessTree &tree() const { return m_tree; }

    // Ends the tree of `pid` (failures ignored) and forgets the id.
    QCoro::Task<void> killTree(qint64 pid);

    // Ends the tree of every registered id, one after another in insertion order, then
    // empties the registry, whether or not the ends succeeded.
    QCoro::Task<void> killAll();

private:
    platform::ProcessTree &m_tree;
    QList<qint64> m_pids;
};

} // namespace pavlune::core
