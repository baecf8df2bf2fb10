#pragma once

// The boundary between Qt's event loop and the controller's commands, for screens (the bare
// `pavlune::runGuarded` of base/fault_report.h reports to a text sink). A screen calls commands
// from its slots, event handlers and coroutines through `runGuarded`: a `Refusal` becomes a snack
// bar with its message over the screen's window and a console line; any other exception becomes a
// console line and a fault-log entry. Nothing escapes into Qt.

#include "base/refusal.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

namespace pavlune::core {
class ConsoleModel;
} // namespace pavlune::core

namespace pavlune::ui {

/// Reports the exception being handled (call it inside a catch block) through
/// `reportCaughtException`: a refusal's message in a snack bar over the window of `where` (when
/// it still lives) and as a console warning; anything else as a fault-log entry naming `what`
/// and `unexpectedFaultText()` as a console error.
void reportCaught(QWidget *where, core::ConsoleModel &console, const char *what);

/// Runs `action` now; a refusal or a fault it throws is reported (see above) and goes no
/// further. `what` names the action in the fault log ("canvas drop").
template <typename Action>
void runGuarded(QWidget *where, core::ConsoleModel &console, const char *what,
                Action &&action) noexcept
{
    try {
        std::invoke(std::forward<Action>(action));
    } catch (...) {
        reportCaught(where, console, what);
    }
}

/// Runs the coroutine `task` to its end without waiting for it, reporting what it throws as
/// `runGuarded` does. The snack bar appears only while `where` lives; `console` must outlive the
/// task (it is the program's console).
void runGuarded(QWidget *where, core::ConsoleModel &console, const char *what,
                QCoro::Task<void> task);

} // namespace pavlune::ui
