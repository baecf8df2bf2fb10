#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace pavlune::core {

// Reads one environment variable: its value, or nothing when it is not set. Services take one
// so that tests can give the variables they need.
using EnvironmentLookup = std::function<std::optional<QString>(const QString &name)>;

// The program's own environment.
std::optional<QString> processEnvironment(const QString &name);

// The switches of a silent install: "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
// "/CLOSEAPPLICATIONS", then "/ALLUSERS" when `programPath` lies under the folder named by
// `ProgramFiles` or `ProgramW6432` (compared in lower case and with "/" read as "\"; a
// variable that is unset or empty names no folder), else "/CURRENTUSER".
QStringList installerArgs(const QString &programPath,
                          const EnvironmentLookup &environment = processEnvironment);

// The installer's log file: "Pavlune-update.log" in the folder named by `TEMP` (when set and
// not empty), else in the system's temporary folder.
QString updateLogPath(const EnvironmentLookup &environment = processEnvironment);

// Starts `installer` directly (no shell), detached (the editor neither captures its output nor
// waits for it), with `installerArgs` for `programPath` followed by "/LOG=" and
// `updateLogPath`. Completes once the installer has started; fails with
// `platform::ProcessStartException` when it cannot be started.
QCoro::Task<> launchInstaller(QString installer, QString programPath,
                              EnvironmentLookup environment = processEnvironment);

// The same for the running program.
QCoro::Task<> launchInstaller(QString installer);

} // namespace pavlune::core
