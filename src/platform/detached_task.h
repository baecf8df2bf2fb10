#pragma once

#include "base/fault_report.h"

#include <qcoro/qcorotask.h>

namespace pavlune::platform {

/// Lets `task` run on without anyone awaiting it, so that no exception leaves it: when it ends
/// by throwing, the exception is reported as `reportCaughtException` says (a refusal's message,
/// or a fault logged under `where`, a string literal, and the generic text). `report` runs on
/// the task's thread when the task ends; it must still be valid then (capture a QPointer to
/// check its receiver).
///
///     runDetached(controller.save(), "save", [this](const QString &text) { message(text); });
void runDetached(QCoro::Task<void> task, const char *where, FaultReport report);

} // namespace pavlune::platform
