#include "platform/detached_task.h"

namespace pavlune::platform {

namespace {

// Its frame holds the task until it ends; nobody holds the frame: a QCoro task that nobody
// awaits runs on and frees itself at its end.
QCoro::Task<void> awaitGuarded(QCoro::Task<void> task, const char *where, FaultReport report)
{
    try {
        co_await task;
    } catch (...) {
        reportCaughtException(where, report);
    }
}

} // namespace

void runDetached(QCoro::Task<void> task, const char *where, FaultReport report)
{
    awaitGuarded(std::move(task), where, std::move(report));
}

} // namespace pavlune::platform
