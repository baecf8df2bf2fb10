/*
 * Builds the command line for a silent run of the update installer and starts it detached.
 * installerArgs picks an all-users or current-user install from where the program lies, and
 * updateLogPath names the log file. launchInstaller joins both, and the one-argument overload
 * passes the running executable and the system environment.
 */
#include "core/update/installer.h"

#include "platform/child_process.h"
#include "platform/path_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// The value of a variable that is set and not empty. An empty value would otherwise name the
// current folder, or, as a prefix, every path at all.
std::optional<QString> nonEmpty(const QProcessEnvironment &environment, const QString &name)
{
    const QString value = environment.value(name);
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

// Lower case with Windows separators, for comparing Windows paths written either way.
QString windowsKey(const QString &path)
{
    QString key = path.toLower();
    key.replace(u'/', u'\\');
    return key;
}

} // namespace

QStringList installerArgs(const QString &programPath, const QProcessEnvironment &environment)
{
    const QString program = windowsKey(programPath);
    bool allUsers = false;
    for (const QString &variable : {u"ProgramFiles"_s, u"ProgramW6432"_s}) {
        if (const auto folder = nonEmpty(environment, variable)) {
            // Example: "C:/Program Files/Pavlune/pavlune.exe" with ProgramFiles "C:\Program Files"
            // compares "c:\program files\pavlune\pavlune.exe" against "c:\program files". That is
            // a prefix, so the install is /ALLUSERS.
            allUsers = allUsers || program.startsWith(windowsKey(*folder));
        }
    }
    return {u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s, u"/CLOSEAPPLICATIONS"_s,
            allUsers ? u"/ALLUSERS"_s : u"/CURRENTUSER"_s};
}

QString updateLogPath(const QProcessEnvironment &environment)
{
    const platform::PathRules rules = platform::nativePathRules();
    const QString folder = nonEmpty(environment, u"TEMP"_s).value_or(QDir::tempPath());
    return platform::paths::normalize(platform::paths::join(folder, u"Pavlune-update.log"_s, rules),
                                      rules);
}

QCoro::Task<> launchInstaller(QString installer, QString programPath,
                              QProcessEnvironment environment)
{
    QProcess process;
    process.setProgram(installer);
    // "/LOG=" and the path form a single argument, appended after the switches.
    process.setArguments(installerArgs(programPath, environment)
                         << u"/LOG="_s + updateLogPath(environment));
    // This QProcess only starts the installer. A process started detached keeps running after this
    // object is destroyed at the end of the coroutine.
    if (!process.startDetached()) {
        throw platform::ProcessStartException(u"Não foi possível iniciar "_s + installer + u": "_s +
                                              process.errorString());
    }
    co_return;
}

QCoro::Task<> launchInstaller(QString installer)
{
    co_await launchInstaller(std::move(installer), QCoreApplication::applicationFilePath());
}

} // namespace pavlune::core
