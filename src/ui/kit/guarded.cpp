#include "ui/kit/guarded.h"

#include "base/fault_log.h"
#include "base/fault_report.h"
#include "core/console/console_model.h"
#include "platform/detached_task.h"
#include "ui/widgets/snack_bar.h"

namespace pavlune::ui {

namespace {

constexpr std::chrono::seconds refusalShown{4};

QCoro::Task<void> guardedTask(QPointer<QWidget> where, core::ConsoleModel *console,
                              const char *what, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const Refusal &refusal) {
        reportRefusal(where.data(), *console, refusal);
    } catch (...) {
        reportFault(*console, what);
    }
}

} // namespace

void reportRefusal(QWidget *where, core::ConsoleModel &console, const Refusal &refusal)
{
    console.warn(refusal.message());
    if (where != nullptr) {
        SnackBar::show(where->window(), refusal.message(), refusalShown);
    }
}

void reportFault(core::ConsoleModel &console, const char *what)
{
    logCaughtFault(what);
    console.error(unexpectedFaultText());
}

void runGuarded(QWidget *where, core::ConsoleModel &console, const char *what,
                QCoro::Task<void> task)
{
    // The guarded task catches everything itself; the detached runner only keeps it alive.
    platform::runDetached(guardedTask(where, &console, what, std::move(task)), what,
                          [&console](const QString &text) { console.error(text); });
}

} // namespace pavlune::ui
