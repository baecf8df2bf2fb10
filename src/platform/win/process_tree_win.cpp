// The process tree of a Windows machine: the Win32 functions of processes.h, converted.
#ifdef _WIN32

#include "platform/process_tree.h"
#include "platform/win/processes.h"

namespace pavlune::platform {

namespace {

class WindowsProcessTree final : public ProcessTree
{
public:
    QCoro::Task<void> killTree(qint64 pid) override
    {
        // Process ids are 32-bit on Windows, so zero, negative or larger values end nothing; for
        // example, -1 or 0x100000000 return at once.
        if (pid > 0 && pid <= 0xffffffffLL) {
            win::endProcessTree(std::uint32_t(pid));
        }
        // The tree is ended synchronously, before the task completes, and whether every process
        // ended is not passed on.
        co_return;
    }

    QCoro::Task<QList<qint64>> descendantPids(qint64 pid) override
    {
        QList<qint64> result;
        // An out-of-range pid gives an empty list rather than walking a truncated id.
        if (pid > 0 && pid <= 0xffffffffLL) {
            for (std::uint32_t child :
                 win::descendantsOf(win::listProcesses(), std::uint32_t(pid))) {
                result.append(child);
            }
        }
        co_return result;
    }

    bool isAlive(qint64 pid) override
    {
        // The range check comes first, so an invalid pid is never narrowed and looked up.
        return pid > 0 && pid <= 0xffffffffLL && win::processRuns(std::uint32_t(pid));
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
