/*
 * Turns exceptions from screen commands into reports. `reportCaught` passes two sinks to
 * `reportCaughtException`: a refusal goes to a console warning and a snack bar, anything else to a
 * console error. The coroutine form wraps the task in `guardedTask` and hands it to the detached
 * runner.
 */
#include "ui/kit/guarded.h"

#include "base/fault_log.h"
#include "base/fault_report.h"
#include "core/console/console_model.h"
#include "platform/detached_task.h"
#include "ui/widgets/snack_bar.h"

namespace pavlune::ui {

namespace {

// How long a refusal's snack bar stays on screen.
constexpr std::chrono::seconds refusalShown{4};

QCoro::Task<void> guardedTask(QPointer<QWidget> where, core::ConsoleModel *console,
                              const char *what, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // `where` may have turned null during the await; `reportCaught` then writes only the
        // console line.
        reportCaught(where.data(), *console, what);
    }
}

} // namespace

void reportCaught(QWidget *where, core::ConsoleModel &console, const char *what)
{
    // The pointer turns null if the widget is destroyed, and the refusal sink checks it before
    // showing the snack bar.
    const QPointer<QWidget> shown(where);
    reportCaughtException(
        what,
        [&console, shown](const QString &text) {
            console.warn(text);
            if (shown) {
                SnackBar::show(shown->window(), text, refusalShown);
            }
        },
        [&console](const QString &text) { console.error(text); });
}

void runGuarded(QWidget *where, core::ConsoleModel &console, const char *what,
                QCoro::Task<void> task)
{
    // The guarded task catches everything itself; the detached runner only keeps it alive.
    platform::runDetached(guardedTask(where, &console, what, std::move(task)), what,
                          [&console](const QString &text) { console.error(text); });
}

} // namespace pavlune::ui
