#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringView>

#include <map>

namespace pavlune::platform {

// The parent-child relation of the machine's processes at one moment.
class ProcessTable
{
public:
    // Records `child` under `parent`; a process listed as its own parent is ignored.
    void add(qint64 child, qint64 parent);

    // Children of `pid` in the order they were recorded.
    QList<qint64> children(qint64 pid) const;

    // Every descendant of `pid`, without `pid` itself: each process comes before its own
    // descendants, siblings in recorded order (a depth-first walk). A process met a second
    // time, as in a cycle, is not walked again.
    QList<qint64> descendants(qint64 pid) const;

    // Reads a listing of one process a line, "<id> <parent id>" (as the Windows tool query
    // prints it). Each line is trimmed and split at single spaces; a line of exactly two
    // decimal numbers is recorded, any other line is skipped.
    static ProcessTable fromListing(QStringView text);

private:
    std::map<qint64, QList<qint64>> m_children;
};

// True when the output of the Windows process list for one id (tasklist /FI "PID eq <id>"
// /NH) shows that process: the id appears with one space on each side.
bool processListShows(QStringView output, qint64 pid);

// Ending and inspecting whole process trees: an SDK command starts the Dart tool, which starts
// the app, which may start more, and stopping a run must leave none of them behind.
//
// None of the operations fails: an error gives an empty list or false, or is ignored.
class ProcessTree
{
public:
    virtual ~ProcessTree() = default;

    // Ends `pid` and every descendant of it, forcibly.
    virtual QCoro::Task<void> killTree(qint64 pid) = 0;

    // Every descendant of `pid` at this moment (see `ProcessTable::descendants`).
    virtual QCoro::Task<QList<qint64>> descendantPids(qint64 pid) = 0;

    // True while the process runs. Blocks for the length of the check.
    virtual bool isAlive(qint64 pid) = 0;
};

// The process tree of this machine: Windows' own tools (taskkill, tasklist, the CIM process
// query through powershell) on Windows, the /proc file system and signals on Linux. It keeps
// no state.
ProcessTree &systemProcessTree();

} // namespace pavlune::platform
