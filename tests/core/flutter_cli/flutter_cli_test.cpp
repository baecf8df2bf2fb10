/*
 * Runs FlutterCli against a fake SDK and feeds each output line into a real console model. The
 * test then checks what the console receives. The command line comes first. Stdout and stderr
 * lines are classified, and hints go right after the line they explain. Blank lines are dropped. A
 * final line reports success or failure, naming the tool and the first argument. Further tests
 * check that arguments, the working folder and PUB_ENVIRONMENT reach the tool unchanged. Started
 * processes must stay registered until they exit. A launch failure must still log the command
 * line. Build output folders are checked for each target.
 */
#include "core/console/console_model.h"
#include "core/flutter_cli/flutter_cli.h"
#include "flutter_test_support.h"
#include "platform/manual_timer_source.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A runner of the fake SDK for a project folder whose name holds spaces and quotes, writing
// into a real console model.
class FlutterCliTest : public ProcessTest
{
protected:
    // Records process kills; later tests check that a process leaving on its own was never killed.
    RecordingProcessTree m_tree;
    ProcessRegistry m_registry{m_tree};
    FakeSdk m_sdk;
    QTemporaryDir m_dir;
    // Members are initialised in declaration order, so m_dir must come before m_project and
    // m_project before m_cli, which is built from it.
    QString m_project = m_dir.path() + u"/Meu App \"beta\" 'x'"_s;
    FlutterCli m_cli{FlutterSdk(m_sdk.root()), m_project, m_registry};
    ManualTimerSource m_timers;
    // The console is built on the manual timer source declared just above, which must therefore
    // precede it.
    ConsoleModel m_console{m_timers};
    // Passed to every run and start; each line the CLI emits goes into the console.
    LineCallback m_toConsole = [this](const LogLine &line) {
        m_console.add(line);
    };

    // Creates the project folder, with its spaces and quotes, before any test runs the tool in it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_project)); }

    // Returns the console lines that pass the filter, in console order, so order can be checked
    // within one stream.
    QList<LogLine> linesMatching(const std::function<bool(const LogLine &)> &keep) const
    {
        QList<LogLine> kept;
        for (const LogLine &line : m_console.lines()) {
            if (keep(line)) {
                kept.append(line);
            }
        }
        return kept;
    }
};

} // namespace

TEST_F(FlutterCliTest, RunLogsTheCommandItsClassifiedOutputHintsAndTheFailure)
{
    // The stdout text mixes \n and \r\n endings and includes an empty line and a spaces-only line,
    // neither of which may reach the console.
    m_sdk.scenario(u"pub.out"_s, "Resolving dependencies...\n\n   \r\n"
                                 "Because app depends on x, version solving failed.\r\n"
                                 "Got dependencies!\n");
    m_sdk.scenario(u"pub.err"_s, "Warning: something\n\t\nError: No Android SDK found.\n");
    // The fake exits with code 1, which run returns and the last line reports.
    m_sdk.scenario(u"pub.code"_s, "1");

    EXPECT_EQ(runTask(m_cli.run({u"pub"_s, u"get"_s}, m_toConsole)), 1);

    const QList<LogLine> &lines = m_console.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().text(), u"> flutter pub get"_s);
    EXPECT_EQ(lines.first().level(), LogLevel::Command);
    EXPECT_EQ(lines.last().text(), u"✗ Falhou (código 1)"_s);
    EXPECT_EQ(lines.last().level(), LogLevel::Error);
    // Nine lines: the command, three stdout lines plus one hint, two stderr lines plus one hint,
    // and the failure line.
    EXPECT_EQ(lines.size(), 9);

    // The two streams interleave in any order; within each the order holds, and every hint
    // follows its line at once.
    const QString pubHint = u"⚠ Falha ao resolver dependências (pub get). Veja o pubspec.yaml."_s;
    const QString androidHint = u"⚠ Android SDK não encontrado. Instale o Android Studio ou "
                                u"configure ANDROID_HOME."_s;
    // Picks the stdout lines and the pub hint that belongs to that stream.
    const auto stdoutLine = [&](const LogLine &line) {
        return line.text().startsWith(u"Resolving"_s) || line.text().startsWith(u"Because"_s) ||
               line.text().startsWith(u"Got"_s) || line.text() == pubHint;
    };
    const QList<LogLine> out = linesMatching(stdoutLine);
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(texts(out), (QStringList{u"Resolving dependencies..."_s,
                                       u"Because app depends on x, version solving failed."_s,
                                       pubHint, u"Got dependencies!"_s}));
    // The version-solving failure is an Error, the hint a Warning, and ordinary progress lines
    // Info.
    EXPECT_EQ(out[0].level(), LogLevel::Info);
    EXPECT_EQ(out[1].level(), LogLevel::Error);
    EXPECT_EQ(out[2].level(), LogLevel::Warning);
    EXPECT_EQ(out[3].level(), LogLevel::Info);

    const QList<LogLine> err = linesMatching([&](const LogLine &line) {
        return line.text().startsWith(u"Warning"_s) ||
               line.text().startsWith(u"Error: No Android"_s) || line.text() == androidHint;
    });
    ASSERT_EQ(err.size(), 3);
    EXPECT_EQ(texts(err), (QStringList{u"Warning: something"_s, u"Error: No Android SDK found."_s,
                                       androidHint}));
    // A "Warning:" line is a Warning, an "Error:" line an Error, and the SDK hint a Warning.
    EXPECT_EQ(err[0].level(), LogLevel::Warning);
    EXPECT_EQ(err[1].level(), LogLevel::Error);
    EXPECT_EQ(err[2].level(), LogLevel::Warning);

    // Blank and whitespace-only lines never reach the console.
    for (const LogLine &line : lines) {
        EXPECT_FALSE(line.text().trimmed().isEmpty());
    }
    // Once run has finished, no process is left in the registry.
    EXPECT_TRUE(m_registry.pids().isEmpty());
}

TEST_F(FlutterCliTest, RunReportsSuccessWithTheToolAndFirstArgument)
{
    // Each row holds the arguments, whether the dart launcher is used, and the expected first and
    // last console lines.
    const struct
    {
        QStringList arguments;
        bool dart;
        QString command;
        QString done;
    } cases[] = {
        {{u"pub"_s, u"get"_s}, false, u"> flutter pub get"_s, u"✓ Concluído (flutter pub)"_s},
        {{u"clean"_s}, false, u"> flutter clean"_s, u"✓ Concluído (flutter clean)"_s},
        {{u"run"_s, u"flutter_native_splash:create"_s},
         true,
         u"> dart run flutter_native_splash:create"_s,
         u"✓ Concluído (dart run)"_s},
    };
    for (const auto &c : cases) {
        // Cleared so that the first and last lines belong to this row alone.
        m_console.clear();
        // std::nullopt keeps the project folder as the working folder; the last flag picks dart
        // over flutter.
        EXPECT_EQ(runTask(m_cli.run(c.arguments, m_toConsole, std::nullopt, c.dart)), 0);
        const QList<LogLine> &lines = m_console.lines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.first().text(), c.command);
        // The done line names the tool and only the first argument: "pub get" gives "(flutter
        // pub)".
        EXPECT_EQ(lines.last().text(), c.done);
        EXPECT_EQ(lines.last().level(), LogLevel::Success);
    }
    // The dart launcher ran, with its arguments.
    EXPECT_TRUE(texts(m_console.lines()).contains(u"dart run flutter_native_splash:create"_s));
    // An empty argument list throws from run itself, before any task is awaited.
    EXPECT_THROW(m_cli.run({}, m_toConsole), std::invalid_argument);
}

TEST_F(FlutterCliTest, ArgumentsFolderAndEnvironmentReachTheToolIntact)
{
    // An inherited value is replaced.
    const QByteArray inherited = qgetenv("PUB_ENVIRONMENT");
    const bool wasSet = qEnvironmentVariableIsSet("PUB_ENVIRONMENT");
    // Set to another value; the expected output shows "pavlune", so the CLI overrides what it
    // inherits.
    qputenv("PUB_ENVIRONMENT", "herdado");
    // A space, a double quote, shell metacharacters and non-ASCII text; each must come back as one
    // unchanged "arg=" line.
    const QStringList arguments = {u"meu app"_s, u"a\"b"_s, u"%PATH%&|"_s, u"ação"_s};
    EXPECT_EQ(runTask(m_cli.run(QStringList{u"echo-args"_s} + arguments, m_toConsole)), 0);
    const QString elsewhere = m_dir.path() + u"/outra pasta"_s;
    QDir().mkpath(elsewhere);
    // The third argument replaces the working folder; the fake's PWD line shows "elsewhere".
    EXPECT_EQ(runTask(m_cli.run({u"echo-args"_s}, m_toConsole, elsewhere)), 0);
    if (wasSet) {
        qputenv("PUB_ENVIRONMENT", inherited);
    } else {
        qunsetenv("PUB_ENVIRONMENT");
    }

    // The command line joins the arguments with spaces and no quoting, while the fake echoes the
    // environment value, its folder and each argument.
    EXPECT_EQ(texts(m_console.lines()),
              (QStringList{u"> flutter echo-args meu app a\"b %PATH%&| ação"_s,
                           u"PUB_ENVIRONMENT=pavlune"_s, u"PWD="_s + m_project, u"arg=meu app"_s,
                           u"arg=a\"b"_s, u"arg=%PATH%&|"_s, u"arg=ação"_s,
                           u"✓ Concluído (flutter echo-args)"_s, u"> flutter echo-args"_s,
                           u"PUB_ENVIRONMENT=pavlune"_s, u"PWD="_s + elsewhere,
                           u"✓ Concluído (flutter echo-args)"_s}));
}

TEST_F(FlutterCliTest, StartRegistersTheProcessUntilItsExit)
{
    // In "quit" mode the fake run waits until it reads "q".
    m_sdk.scenario(u"run.mode"_s, "quit");
    auto process = runTask(m_cli.start({u"run"_s, u"-d"_s, u"linux"_s}, m_toConsole));
    // While running, the registry holds exactly this process's pid.
    EXPECT_EQ(m_registry.pids(), QList<qint64>{process->pid()});
    EXPECT_FALSE(process->hasExited());
    // Waits for the key-commands line, so the fake is reading input before "q" is written.
    ASSERT_TRUE(spinUntil(
        [&] { return texts(m_console.lines()).contains(u"Flutter run key commands."_s); }));
    process->write("q");
    EXPECT_EQ(runTask(process->waitForExit()), 0);
    EXPECT_TRUE(m_registry.pids().isEmpty());
    // No kill was recorded: the process left on its own, yet it was still removed from the
    // registry.
    EXPECT_TRUE(m_tree.killed.isEmpty());
    EXPECT_EQ(m_console.lines().last().text(), u"Application finished."_s);

    // A command that ends at once, perhaps before `start` has returned, leaves as well.
    auto quick = runTask(m_cli.start({u"clean"_s}, m_toConsole));
    // Polls until exit, since the process may end before or after start returns; either way it
    // must leave the registry.
    ASSERT_TRUE(spinUntil([&] { return quick->hasExited(); }));
    EXPECT_TRUE(m_registry.pids().isEmpty());
}

TEST_F(FlutterCliTest, ACommandThatCannotStartFailsAfterItsCommandLine)
{
    // An SDK without launchers, so starting any command fails.
    FakeSdk empty(false);
    const FlutterCli cli(FlutterSdk(empty.root()), m_project, m_registry);
    // Both run and start fail with ProcessStartException once their task is awaited.
    EXPECT_THROW(runTask(cli.run({u"pub"_s, u"get"_s}, m_toConsole)), ProcessStartException);
    EXPECT_THROW(runTask(cli.start({u"build"_s, u"web"_s}, m_toConsole, std::nullopt, true)),
                 ProcessStartException);
    // Only the two command lines are logged, the second with the dart prefix; no failure line
    // follows, and nothing stays registered.
    EXPECT_EQ(texts(m_console.lines()),
              (QStringList{u"> flutter pub get"_s, u"> dart build web"_s}));
    EXPECT_TRUE(m_registry.pids().isEmpty());
}

TEST(FlutterCli, BuildOutputFolders)
{
    // Only paths are computed here, so a default registry and an SDK root that need not exist are
    // enough.
    ProcessRegistry registry;
    const FlutterCli cli(FlutterSdk(u"/sdk"_s), u"/home/ana/loja"_s, registry);
    const struct
    {
        QString target;
        QString folder;
    } cases[] = {
        {u"apk"_s, u"/home/ana/loja/build/app/outputs/flutter-apk"_s},
        {u"appbundle"_s, u"/home/ana/loja/build/app/outputs/bundle/release"_s},
        {u"windows"_s, u"/home/ana/loja/build/windows/x64/runner/Release"_s},
        {u"web"_s, u"/home/ana/loja/build/web"_s},
        {u"ios"_s, u"/home/ana/loja/build"_s},
        {u""_s, u"/home/ana/loja/build"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cli.buildOutputDir(c.target), c.folder) << c.target.toStdString();
    }
}
