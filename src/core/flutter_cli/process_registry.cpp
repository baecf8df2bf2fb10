/*
 * Keeps the ids of live SDK commands once each, in start order, and ends their process trees
 * through the shared platform tree, dropping each id as its tree is ended.
 */
#include "core/flutter_cli/process_registry.h"

namespace pavlune::core {

ProcessRegistry::ProcessRegistry(platform::ProcessTree &tree) : m_tree(tree) {}

ProcessRegistry &ProcessRegistry::instance()
{
    static ProcessRegistry registry;
    return registry;
}

void ProcessRegistry::add(qint64 pid)
{
    if (!m_pids.contains(pid)) {
        m_pids.append(pid);
    }
}

void ProcessRegistry::remove(qint64 pid)
{
    m_pids.removeOne(pid);
}

QCoro::Task<void> ProcessRegistry::killTree(qint64 pid)
{
    co_await m_tree.killTree(pid);
    remove(pid);
}

QCoro::Task<void> ProcessRegistry::killAll()
{
    // Iterates a copy because each killTree removes its id from m_pids.
    const QList<qint64> pids = m_pids;
    for (const qint64 pid : pids) {
        co_await killTree(pid);
    }
    m_pids.clear();
}

} // namespace pavlune::core
