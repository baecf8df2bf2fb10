/*
 * Tests RunSession driving a fake `flutter run` on the device linux through start, hot reload, hot
 * restart and stop, with every RunState it reports recorded in order. The fixture puts a
 * RecordingProcessTree under the registry and a ManualTimerSource under the session. Session time
 * therefore moves only when a test calls advance, which makes the stop deadline and the liveness
 * polls exact. The scenario file run.mode picks how the fake tool behaves ("quit", "ignore",
 * "leave", "hold"), and with it the stop path that each test follows.
 */
#include "core/flutter_cli/run_session.h"
#include "flutter_test_support.h"
#include "platform/manual_timer_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <vector>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A run of the fake SDK on the device "linux", with time moved by hand.
class RunSessionTest : public ProcessTest
{
protected:
    // The declaration order matters. Members are built in that order, and m_registry takes m_tree
    // while m_session uses m_sdk, m_project, m_registry and m_timers, so all of these must come
    // before m_session.
    RecordingProcessTree m_tree;
    ProcessRegistry m_registry{m_tree};
    FakeSdk m_sdk;
    QTemporaryDir m_project;
    ManualTimerSource m_timers;
    QList<LogLine> m_lines;
    std::vector<RunState> m_states;
    RunSession m_session{FlutterCli(FlutterSdk(m_sdk.root()), m_project.path(), m_registry),
                         FlutterDevice{u"linux"_s, u"Linux"_s, u"linux-x64"_s},
                         [this](const LogLine &line) { m_lines.append(line); },
                         [this](RunState state) { m_states.push_back(state); }, m_timers};

    // The mode file is written before start so that this run uses it. Running is reached later,
    // from the tool's output, so the helper spins the event loop until the session reports it.
    void startRunning(const char *mode)
    {
        m_sdk.scenario(u"run.mode"_s, mode);
        runTask(m_session.start());
        ASSERT_TRUE(m_session.process() != nullptr);
        ASSERT_TRUE(spinUntil([&] { return m_session.state() == RunState::Running; }));
    }

    // The app that the fake tool started below itself.
    qint64 app()
    {
        // Exactly one descendant is expected. If there is none, value(0) still returns 0, so the
        // test can go on while the EXPECT reports the failure.
        const QList<qint64> descendants =
            runTask(m_tree.descendantPids(m_session.process()->pid()));
        EXPECT_EQ(descendants.size(), 1);
        return descendants.value(0);
    }

    int count(const QString &text) const { return int(texts(m_lines).count(text)); }

    bool hasLine(const QString &text) const { return texts(m_lines).contains(text); }

    // Matches the session's own exit line by its prefix, because the exit code inside it varies (0
    // or -9).
    bool exitLogged() const
    {
        return std::any_of(m_lines.cbegin(), m_lines.cend(), [](const LogLine &line) {
            return line.text().startsWith(u"Aplicativo encerrado"_s);
        });
    }

    // Runs `stop` to its end for a tool that quits on "q": once its exit is logged, the clock
    // moves in steps of the liveness interval whenever the session waits on it.
    void stopMovingTime()
    {
        bool done = false;
        QCoro::connect(m_session.stop(), &m_app, [&] { done = true; });
        finishMovingTime(done);
    }

    // Time is advanced only while the session has a timer pending and its exit line is logged.
    // Moving the clock before the session waits would skip past its deadline instead of stepping
    // through the polls. `done` is set by the continuation of the stop task.
    void finishMovingTime(const bool &done)
    {
        while (!done) {
            ASSERT_TRUE(
                spinUntil([&] { return done || (exitLogged() && m_timers.pendingCount() > 0); }));
            if (!done) {
                m_timers.advance(RunSession::livenessInterval);
            }
        }
    }
};

} // namespace

// Besides the normal run, the test checks that a hot restart sent while a reload is in progress is
// dropped, not queued.
TEST_F(RunSessionTest, StartsRunsReloadsAndRestarts)
{
    EXPECT_EQ(m_session.state(), RunState::Idle);
    startRunning("quit");
    ASSERT_FALSE(m_lines.isEmpty());
    EXPECT_EQ(m_lines.first().text(), u"> flutter run -d linux"_s);
    EXPECT_EQ(m_lines.first().level(), LogLevel::Command);
    EXPECT_EQ(m_registry.pids(), QList<qint64>{m_session.process()->pid()});
    EXPECT_EQ(m_states.front(), RunState::Starting);
    // Every line that shows the app up sets running again.
    ASSERT_TRUE(spinUntil([&] {
        return hasLine(u"The Flutter DevTools debugger and profiler on Linux is available at: "
                       u"http://127.0.0.1:9101?uri=http://127.0.0.1:40573/wmI6NNNhd_8=/"_s);
    }));
    // Starting is reported once, then Running once for each line that shows the app up, three
    // times in this output.
    EXPECT_EQ(m_states, (std::vector<RunState>{RunState::Starting, RunState::Running,
                                               RunState::Running, RunState::Running}));

    m_states.clear();
    m_session.hotReload();
    EXPECT_EQ(m_session.state(), RunState::Reloading);
    m_session.hotRestart(); // ignored while reloading
    ASSERT_TRUE(spinUntil([&] { return m_session.state() == RunState::Running; }));
    m_session.hotReload();
    ASSERT_TRUE(spinUntil([&] { return m_session.state() == RunState::Running; }));
    m_session.hotRestart();
    ASSERT_TRUE(spinUntil([&] { return m_session.state() == RunState::Running; }));
    EXPECT_EQ(m_states,
              (std::vector<RunState>{RunState::Reloading, RunState::Running, RunState::Reloading,
                                     RunState::Running, RunState::Reloading, RunState::Running}));
    // The reload line gets the Success level even with its extra "reassemble" timing.
    const LogLine reloaded = m_lines[texts(m_lines).indexOf(
        u"Reloaded 1 of 710 libraries in 247ms (compile: 15 ms, reload: 97 ms, reassemble: "
        u"103 ms)."_s)];
    EXPECT_EQ(reloaded.level(), LogLevel::Success);

    // The mode is "quit", so stop ends through the tool's own exit and then the liveness steps.
    stopMovingTime();
    // The tool saw exactly two reloads and one restart: the restart sent while reloading
    // never reached it.
    EXPECT_EQ(count(u"Performing hot reload...                                        "_s), 2);
    EXPECT_EQ(count(u"Restarted application in 367ms."_s), 1);
}

// In "hold" mode the tool stays at its launch line, so the session stays Starting. Reload and
// restart neither change the state nor write anything to the tool.
TEST_F(RunSessionTest, ReloadAndRestartDoNothingWhileStarting)
{
    m_sdk.scenario(u"run.mode"_s, "hold");
    runTask(m_session.start());
    ASSERT_TRUE(
        spinUntil([&] { return hasLine(u"Launching lib/main.dart on Linux in debug mode..."_s); }));
    EXPECT_EQ(m_session.state(), RunState::Starting);
    m_session.hotReload();
    m_session.hotRestart();
    EXPECT_EQ(m_states, std::vector<RunState>{RunState::Starting});
    // The first byte the tool receives is the one written now.
    m_session.process()->write("g");
    ASSERT_TRUE(spinUntil([&] { return m_session.state() == RunState::Running; }));
    EXPECT_TRUE(hasLine(u"received g"_s));
    stopMovingTime();
}

// When the tool quits on its own, nothing is killed. The session returns to Idle with no process
// and an empty registry, and logs exit code 0 at Info level.
TEST_F(RunSessionTest, StopQuitsTheAppWithoutEndingAnything)
{
    startRunning("quit");
    const qint64 appPid = app();
    m_states.clear();
    stopMovingTime();
    EXPECT_TRUE(m_tree.killed.isEmpty());
    EXPECT_EQ(m_session.state(), RunState::Idle);
    EXPECT_EQ(m_session.process(), nullptr);
    EXPECT_EQ(m_states.front(), RunState::Stopping);
    EXPECT_EQ(m_states.back(), RunState::Idle);
    EXPECT_TRUE(hasLine(u"Application finished."_s));
    const LogLine exit = m_lines.last();
    EXPECT_EQ(exit.text(), u"Aplicativo encerrado (código 0)."_s);
    EXPECT_EQ(exit.level(), LogLevel::Info);
    EXPECT_FALSE(m_tree.isAlive(appPid));
    EXPECT_TRUE(m_registry.pids().isEmpty());
    // Stopping again, without a process, changes nothing.
    m_states.clear();
    runTask(m_session.stop());
    EXPECT_TRUE(m_states.empty());
}

// The deadline is exactly 3000 ms after the quit wait begins: at 2999 ms nothing is ended, and 1
// ms later the tool's tree is. The exit line then shows -9 at Warning level.
TEST_F(RunSessionTest, StopEndsACommandThatIgnoresQuitAfterThreeSeconds)
{
    startRunning("ignore");
    const qint64 toolPid = m_session.process()->pid();
    const qint64 appPid = app();
    m_states.clear();

    bool done = false;
    QCoro::connect(m_session.stop(), &m_app, [&] { done = true; });
    // The clock is advanced only after the session's timer exists, so the 2999 ms count from the
    // start of its wait.
    ASSERT_TRUE(spinUntil([&] { return m_timers.pendingCount() > 0; }));
    EXPECT_EQ(m_session.state(), RunState::Stopping);
    m_session.hotReload(); // ignored while stopping
    m_timers.advance(2999ms);
    EXPECT_TRUE(m_tree.killed.isEmpty());
    m_timers.advance(1ms);
    EXPECT_EQ(m_tree.killed.value(0), toolPid);
    // After the kill, the session may still wait on liveness steps, which this call drives to the
    // end.
    finishMovingTime(done);
    ASSERT_TRUE(spinUntil([&] { return hasLine(u"Aplicativo encerrado (código -9)."_s); }));
    EXPECT_EQ(m_lines.last().level(), LogLevel::Warning);
    EXPECT_FALSE(hasLine(u"Performing hot reload...                                        "_s));
    EXPECT_TRUE(spinUntil([&] { return !m_tree.isAlive(appPid) && !m_tree.isAlive(toolPid); }));
    EXPECT_EQ(m_session.state(), RunState::Idle);
    EXPECT_EQ(m_states.front(), RunState::Stopping);
    EXPECT_EQ(m_states.back(), RunState::Idle);
    EXPECT_TRUE(m_registry.pids().isEmpty());
}

// In "leave" mode the tool exits with code 0 but its app stays up. Polls every liveness interval
// reach the deadline, and only then is the app ended: with 200 ms steps, that is fifteen steps to
// exactly 3000 ms.
TEST_F(RunSessionTest, ADescendantStillRunningAtTheDeadlineIsEnded)
{
    startRunning("leave");
    const qint64 appPid = app();
    const qint64 start = m_timers.elapsedMs();
    stopMovingTime();
    EXPECT_EQ(m_tree.killed, QList<qint64>{appPid});
    EXPECT_EQ(m_timers.elapsedMs() - start, 3000); // waited to the deadline, no longer
    EXPECT_TRUE(spinUntil([&] { return !m_tree.isAlive(appPid); }));
    EXPECT_TRUE(hasLine(u"Aplicativo encerrado (código 0)."_s));
}

// The app ends on its own after three intervals, so later polls find it gone and nothing is ever
// passed to killTree.
TEST_F(RunSessionTest, ADescendantGoneBeforeTheDeadlineIsNeverEnded)
{
    startRunning("leave");
    const qint64 appPid = app();
    bool done = false;
    QCoro::connect(m_session.stop(), &m_app, [&] { done = true; });
    // The tool has quit; the session now watches the app in steps of 200 ms.
    ASSERT_TRUE(spinUntil([&] {
        return hasLine(u"Aplicativo encerrado (código 0)."_s) && m_timers.pendingCount() > 0;
    }));
    m_timers.advance(RunSession::livenessInterval * 3);
    ::kill(pid_t(appPid), SIGTERM); // the app ends by itself
    ASSERT_TRUE(spinUntil([&] { return !m_tree.isAlive(appPid); }));
    finishMovingTime(done);
    EXPECT_TRUE(m_tree.killed.isEmpty());
    EXPECT_EQ(m_session.state(), RunState::Idle);
}

TEST_F(RunSessionTest, ACommandThatCannotStartLeavesTheSessionStarting)
{
    // An SDK folder with no launchers, so starting the tool fails.
    FakeSdk empty(false);
    RunSession session(
        FlutterCli(FlutterSdk(empty.root()), m_project.path(), m_registry),
        FlutterDevice::webServer(), [this](const LogLine &line) { m_lines.append(line); },
        [this](RunState state) { m_states.push_back(state); }, m_timers);
    // The failure surfaces as ProcessStartException from start(). The state stays Starting with no
    // process, only the command line is logged, and nothing is added to the registry.
    EXPECT_THROW(runTask(session.start()), ProcessStartException);
    EXPECT_EQ(session.state(), RunState::Starting);
    EXPECT_EQ(session.process(), nullptr);
    EXPECT_EQ(texts(m_lines), QStringList{u"> flutter run -d web-server"_s});
    EXPECT_EQ(m_states, std::vector<RunState>{RunState::Starting});
    // With no process, reload still reports no state.
    session.hotReload();
    EXPECT_EQ(m_states, std::vector<RunState>{RunState::Starting});
    EXPECT_TRUE(m_registry.pids().isEmpty());
}
