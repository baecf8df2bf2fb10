/*
 * Tests the installer helpers. installerArgs picks fixed silent switches plus a scope that depends
 * on where the program sits, compared against ProgramFiles or ProgramW6432. updateLogPath builds
 * the log path from TEMP, or from the system temporary folder. launchInstaller runs a file with
 * those switches and a /LOG= argument. Every environment is built from a hash, so no test reads
 * the real process environment. The LaunchInstaller tests write an executable shell script into a
 * temporary folder, run launchInstaller through runTask, and then wait on a file watcher for the
 * script's output; a start that fails must throw ProcessStartException.
 */
#include "core/update/installer.h"

#include "platform/child_process.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pavlune::core;
using pavlune::testing::runTask;
using namespace Qt::StringLiterals;

namespace {

// Starts from an empty QProcessEnvironment rather than the system one, so TEMP, ProgramFiles and
// ProgramW6432 hold only what each case gives.
QProcessEnvironment environmentOf(const QHash<QString, QString> &variables)
{
    QProcessEnvironment environment;
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) {
        environment.insert(it.key(), it.value());
    }
    return environment;
}

// One row of the scope table: name labels a failure, and scope is the last switch that
// installerArgs must return.
struct ArgsCase
{
    const char *name;
    QString program;
    QHash<QString, QString> environment;
    QString scope;
};

// The match ignores letter case and slash direction, and either variable may name the folder. A
// path on a different drive does not match. An absent or empty variable names no folder, so those
// cases fall back to /CURRENTUSER.
TEST(InstallerArgs, AllUsersOnlyUnderProgramFiles)
{
    const QString programFiles = u"C:\\Program Files"_s;
    const ArgsCase cases[] = {
        {"under ProgramFiles",
         u"C:\\Program Files\\Pavlune\\pavlune.exe"_s,
         {{u"ProgramFiles"_s, programFiles}},
         u"/ALLUSERS"_s},
        {"letter case differs",
         u"c:\\PROGRAM FILES\\pavlune\\PAVLUNE.EXE"_s,
         {{u"ProgramFiles"_s, programFiles}},
         u"/ALLUSERS"_s},
        {"path written with slashes",
         u"C:/Program Files/Pavlune/pavlune.exe"_s,
         {{u"ProgramFiles"_s, programFiles}},
         u"/ALLUSERS"_s},
        {"only ProgramW6432 matches",
         u"C:\\Program Files\\Pavlune\\pavlune.exe"_s,
         {{u"ProgramFiles"_s, u"C:\\Program Files (x86)"_s}, {u"ProgramW6432"_s, programFiles}},
         u"/ALLUSERS"_s},
        {"per-user folder",
         u"C:\\Users\\ana\\AppData\\Local\\Programs\\Pavlune\\pavlune.exe"_s,
         {{u"ProgramFiles"_s, programFiles}, {u"ProgramW6432"_s, programFiles}},
         u"/CURRENTUSER"_s},
        {"another drive",
         u"D:\\Program Files\\Pavlune\\pavlune.exe"_s,
         {{u"ProgramFiles"_s, programFiles}},
         u"/CURRENTUSER"_s},
        {"neither variable set",
         u"C:\\Program Files\\Pavlune\\pavlune.exe"_s,
         {},
         u"/CURRENTUSER"_s},
        {"empty variable names no folder",
         u"C:\\Users\\ana\\pavlune.exe"_s,
         {{u"ProgramFiles"_s, u""_s}},
         u"/CURRENTUSER"_s},
    };
    for (const ArgsCase &c : cases) {
        // The first four switches are the same, in this order, for every case; only the scope
        // changes.
        const QStringList expected{u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s,
                                   u"/CLOSEAPPLICATIONS"_s, c.scope};
        EXPECT_EQ(installerArgs(c.program, environmentOf(c.environment)), expected) << c.name;
    }
}

// A trailing separator on TEMP gives no doubled slash, and an empty TEMP is treated as if it were
// unset.
TEST(UpdateLogPath, TempElseTheSystemsTemporaryFolder)
{
    EXPECT_EQ(updateLogPath(environmentOf({{u"TEMP"_s, u"/var/tmp/ana"_s}})),
              u"/var/tmp/ana/Pavlune-update.log"_s);
    EXPECT_EQ(updateLogPath(environmentOf({{u"TEMP"_s, u"/var/tmp/ana/"_s}})),
              u"/var/tmp/ana/Pavlune-update.log"_s);
    // The fallback is compared after QDir::cleanPath, so a temporary folder ending in a separator
    // still yields a single slash before the file name.
    const QString system = QDir::cleanPath(QDir::tempPath() + u"/Pavlune-update.log"_s);
    EXPECT_EQ(updateLogPath(environmentOf({})), system);
    EXPECT_EQ(updateLogPath(environmentOf({{u"TEMP"_s, u""_s}})), system);
}

// Waits on the event loop, at most `limit`, until `path` exists.
bool waitForFile(const QString &path, std::chrono::milliseconds limit)
{
    QEventLoop loop;
    // The parent directory is watched because a file that does not exist yet cannot be; the
    // script's final rename makes the file appear in that directory.
    QFileSystemWatcher watcher({QFileInfo(path).path()});
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (QFile::exists(path)) {
            loop.quit();
        }
    });
    // Bounds the wait: if the file never appears, the timer quits the loop and the function
    // returns false.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(limit);
    // Without this check, a file that appeared before the watcher existed would cause no directory
    // change, and the loop would wait out the whole limit.
    if (!QFile::exists(path)) {
        loop.exec();
    }
    return QFile::exists(path);
}

class LaunchInstaller : public ::testing::Test
{
protected:
    int argc = 0;
    // argc is declared first so it is built before app; QCoreApplication keeps a reference to it.
    // The application object gives runTask and waitForFile their event loop.
    QCoreApplication app{argc, nullptr};
    QTemporaryDir temp;
};

// The installer path contains a blank, so a passing test shows that the file is started as one
// path and that its arguments reach it unsplit.
TEST_F(LaunchInstaller, StartsTheFileDirectlyWithTheSilentSwitches)
{
    // A stand-in installer with a blank in its path, which a shell would split: it writes its
    // arguments, one a line, and renames the list into place when complete.
    const QString installer = temp.filePath(u"Pavlune Setup-0.1.3.exe"_s);
    // The list lands at this name only through the final rename, so waitForFile never sees a
    // half-written list.
    const QString output = temp.filePath(u"args.txt"_s);
    {
        QFile script(installer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + output.toUtf8() +
                     ".part\" && mv \"" + output.toUtf8() + ".part\" \"" + output.toUtf8() +
                     "\"\n");
        // Owner-execute lets the system run the script directly through its #! line, so this test
        // needs a system that runs /bin/sh scripts.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // TEMP contains blanks to check that /LOG= and its path arrive as a single argument.
    const auto environment = environmentOf(
        {{u"ProgramFiles"_s, u"C:\\Program Files"_s}, {u"TEMP"_s, temp.filePath(u"t e m p"_s)}});
    // runTask returns once the launch is done, not when the script finishes, hence the wait for
    // its output.
    runTask(launchInstaller(installer, u"C:\\Program Files\\Pavlune\\pavlune.exe"_s, environment));
    ASSERT_TRUE(waitForFile(output, std::chrono::seconds(60)));
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The expected list is the /ALLUSERS case of installerArgs, followed by /LOG= with the path
    // updateLogPath gives for this environment, one argument per line.
    EXPECT_EQ(
        QString::fromUtf8(written.readAll()),
        u"/VERYSILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/CLOSEAPPLICATIONS\n/ALLUSERS\n/LOG="_s +
            temp.filePath(u"t e m p/Pavlune-update.log"_s) + u"\n"_s);
}

// Covers a path with no file and a file that exists but cannot be started. Each must throw
// ProcessStartException whose message begins with a fixed prefix and the installer's path.
TEST_F(LaunchInstaller, FailsWhenTheFileCannotBeStarted)
{
    const QString notExecutable = temp.filePath(u"setup.exe"_s);
    {
        QFile file(notExecutable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MZ");
    }
    for (const QString &installer : {temp.filePath(u"missing.exe"_s), notExecutable}) {
        try {
            runTask(launchInstaller(installer, u"C:\\pavlune.exe"_s, environmentOf({})));
            // Reached only when launchInstaller returned without throwing.
            ADD_FAILURE() << "started " << installer.toStdString();
        } catch (const pavlune::platform::ProcessStartException &e) {
            EXPECT_TRUE(
                e.message().startsWith(u"Não foi possível iniciar "_s + installer + u": "_s))
                << e.message().toStdString();
            EXPECT_GT(e.message().size(), 40) << e.message().toStdString();
        }
    }
}

} // namespace
