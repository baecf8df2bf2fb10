#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

// The functions below read the environment they are given (the program's own by default), so
// that tests can set the variables they need.

// The switches of a silent install: "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
// "/CLOSEAPPLICATIONS", then "/ALLUSERS" when `programPath` lies under the folder named by
// `ProgramFiles` or `ProgramW6432` (compared in lower case and with "/" read as "\"; a
// variable that is unset or empty names no folder), else "/CURRENTUSER".
QStringList
installerArgs(const QString &programPath,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The installer's log file: "Pavlune-update.log" in the folder named by `TEMP` (when set and
// not empty), else in the system's temporary folder.
QString
updateLogPath(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Starts `installer` directly (no shell), detached (the editor neither captures its output nor
// waits for it), with `installerArgs` for `programPath` followed by "/LOG=" and
// `updateLogPath`. Completes once the installer has started; fails with
// `platform::ProcessStartException` when it cannot be started.
QCoro::Task<>
launchInstaller(QString installer, QString programPath,
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// The same for the running program.
QCoro::Task<> launchInstaller(QString installer);

} // namespace pavlune::core
