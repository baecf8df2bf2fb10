// The process tree of a Windows machine, through the system's own tools: taskkill ends a
// tree, tasklist tells whether one process runs, and the CIM process query lists every
// process with its parent.
#ifdef _WIN32

#include "platform/child_process.h"
#include "platform/process_output.h"
#include "platform/process_tree.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

namespace {

QString processQuery()
{
    return uR"query(Get-CimInstance Win32_Process | ForEach-Object { "$($_.ProcessId) $($_.ParentProcessId)" })query"_s;
}

class WindowsProcessTree final : public ProcessTree
{
public:
    QCoro::Task<void> killTree(qint64 pid) override
    {
        ProcessSpec invocation;
        invocation.program = u"taskkill"_s;
        invocation.arguments = {u"/PID"_s, QString::number(pid), u"/T"_s, u"/F"_s};
        invocation.encoding = OutputEncoding::SystemCodePage;
        try {
            co_await ChildProcess::run(std::move(invocation));
        } catch (const ProcessStartException &) {
            // Nothing to end it with: the tree is left as it is.
        }
    }

    QCoro::Task<QList<qint64>> descendantPids(qint64 pid) override
    {
        ProcessSpec invocation;
        invocation.program = u"powershell"_s;
        invocation.arguments = {u"-NoProfile"_s, u"-Command"_s, processQuery()};
        invocation.encoding = OutputEncoding::SystemCodePage;
        try {
            const ProcessResult result = co_await ChildProcess::run(std::move(invocation));
            const QString text =
                decodeOutput(result.standardOutput, OutputEncoding::SystemCodePage);
            co_return ProcessTable::fromListing(text).descendants(pid);
        } catch (const ProcessStartException &) {
            co_return QList<qint64>();
        }
    }

    bool isAlive(qint64 pid) override
    {
        QProcess tasklist;
        tasklist.start(u"tasklist"_s, {u"/FI"_s, u"PID eq "_s + QString::number(pid), u"/NH"_s});
        if (!tasklist.waitForStarted() || !tasklist.waitForFinished()) {
            return false;
        }
        const QString output =
            decodeOutput(tasklist.readAllStandardOutput(), OutputEncoding::SystemCodePage);
        return processListShows(output, pid);
    }
};

} // namespace

ProcessTree &systemProcessTree()
{
    static WindowsProcessTree tree;
    return tree;
}

} // namespace pavlune::platform

#endif
