#pragma once

#include <QString>

#include <functional>

namespace pavlune {

/// Where the end of a failed operation is told: a Portuguese text for the user (the message
/// stream or an error line of the console).
using FaultReport = std::function<void(const QString &text)>;

/// The text the user reads when an operation ended in a fault rather than a refusal.
QString unexpectedFaultText();

/// Ends the exception being handled (call it inside a catch block) as a report: a `Refusal`
/// gives its message as it is; any other exception is logged as a fault (`logCaughtFault` with
/// `where`) and gives `unexpectedFaultText()`. `report` may be empty: then a refusal is dropped and
/// a fault is only logged.
void reportCaughtException(const char *where, const FaultReport &report);
/// The same with two sinks: a refusal's message goes to `refused`, a fault (logged first) to
/// `faulted` as `unexpectedFaultText()`. The one place where the two are told apart.
void reportCaughtException(const char *where, const FaultReport &refused,
                           const FaultReport &faulted);

/// Runs `body` so that no exception leaves it: what it throws ends as `reportCaughtException`
/// says. For slots and callbacks that the event loop calls.
void runGuarded(const char *where, const std::function<void()> &body, const FaultReport &report);

} // namespace pavlune
