/*
 * Tests ChildProcess by running small bash scripts that print to both channels, read input, exit
 * with a code or get killed. The fixture's `start` runs the start task to its end through runTask
 * and records each line with its channel in m_lines, in arrival order. Waits are either connected
 * with QCoro::connect and pumped with spinUntil, or run to their end with runTask. Timed waits
 * take a ManualTimerSource, so the test moves time by hand, and ChildProcess::run gives the whole
 * output as bytes instead of lines.
 */
#include "platform/child_process.h"
#include "platform/manual_timer_source.h"
#include "platform/process_tree.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Line = std::pair<QString, ProcessChannel>;

// The script follows -c, so bash takes "teste" as $0 and the extra arguments arrive as $1, $2 and
// so on, which is what "$@" in the scripts walks.
ProcessSpec bash(const QString &script, const QStringList &arguments = {})
{
    ProcessSpec invocation;
    invocation.program = u"/bin/bash"_s;
    invocation.arguments = QStringList{u"-c"_s, script, u"teste"_s} + arguments;
    return invocation;
}

class ChildProcessTest : public ProcessTest
{
protected:
    // Every line the callback received, in order, across both channels; tests clear it or read it
    // after the exit.
    std::vector<Line> m_lines;

    // The callback captures `this`, so it may already have filled m_lines by the time the start
    // task finishes and this returns.
    std::shared_ptr<ChildProcess> start(ProcessSpec invocation)
    {
        return runTask(ChildProcess::start(std::move(invocation),
                                           [this](const QString &line, ProcessChannel channel) {
                                               m_lines.emplace_back(line, channel);
                                           }));
    }
};

} // namespace

// A process that ends at once often has ended before `start` returns; a caller who attaches
// only then still gets every line and the exit, whether it attaches right away (the race) or
// once the exit is certainly behind it.
TEST_F(ChildProcessTest, DeliversEveryLineOfBothStreamsBeforeTheExit)
{
    // The script writes "um\r\n", yet the expected line is "um": a carriage return before the
    // newline is dropped. "fim" has no newline and must still arrive as a line.
    const std::vector<Line> expectedOut{{u"um"_s, ProcessChannel::StandardOutput},
                                        {u"dois"_s, ProcessChannel::StandardOutput},
                                        {u"fim"_s, ProcessChannel::StandardOutput}};
    const std::vector<Line> expectedErr{{u"erro"_s, ProcessChannel::StandardError}};
    // Even rounds attach to the exit at once, racing the process; odd rounds first spin until
    // hasExited, so the exit is already behind them. Twenty rounds give both timings several
    // tries.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        m_lines.clear();
        auto process = start(bash(u"printf 'um\\r\\ndois\\n'; printf 'erro\\n' >&2; printf 'fim'; "
                                  u"exit 3"_s));
        EXPECT_GT(process->pid(), 0);
        if (round % 2 == 1) {
            ASSERT_TRUE(spinUntil([&] { return process->hasExited(); }));
        }
        std::optional<int> heard;
        std::vector<Line> atExit;
        // `atExit` copies m_lines at the moment the exit is heard, so the checks below prove that
        // every line came before the exit, not merely at some time.
        QCoro::connect(process->waitForExit(), &m_app, [&](int code) {
            heard = code;
            atExit = m_lines;
        });
        ASSERT_TRUE(spinUntil([&] { return heard.has_value(); }));
        EXPECT_EQ(*heard, 3);
        EXPECT_EQ(process->exitCode(), std::optional<int>(3));

        std::vector<Line> out;
        std::vector<Line> err;
        // The order between the two channels is not fixed, so lines are split by channel and only
        // the order within each is checked.
        for (const Line &line : atExit) {
            (line.second == ProcessChannel::StandardOutput ? out : err).push_back(line);
        }
        EXPECT_EQ(out, expectedOut);
        EXPECT_EQ(err, expectedErr);
    }
}

TEST_F(ChildProcessTest, PassesArgumentsWorkingFolderAndEnvironmentUnchanged)
{
    QTemporaryDir folder;
    // The folder name holds a space, non-ASCII letters and both kinds of quote, so any shell
    // quoting of the working folder would show in `pwd`.
    const QString workDir = folder.path() + u"/pasta com espaço 'e aspas\""_s;
    ASSERT_TRUE(QDir().mkpath(workDir));
    // Each argument is echoed inside brackets, so the empty last argument shows as "[]" instead of
    // vanishing, and "$HOME;&|" must come back unexpanded.
    ProcessSpec invocation =
        bash(u"pwd; echo \"$VARIAVEL\"; for a in \"$@\"; do echo \"[$a]\"; done"_s,
             {u"meu app"_s, u"a\"b'c"_s, u"$HOME;&|"_s, u""_s});
    invocation.workingDirectory = workDir;
    QProcessEnvironment environment;
    environment.insert(u"VARIAVEL"_s, u"valor ção"_s);
    invocation.environment = environment;
    auto process = start(std::move(invocation));
    EXPECT_EQ(runTask(process->waitForExit()), 0);
    QStringList lines;
    for (const Line &line : m_lines) {
        lines.append(line.first);
    }
    EXPECT_EQ(lines, (QStringList{workDir, u"valor ção"_s, u"[meu app]"_s, u"[a\"b'c]"_s,
                                  u"[$HOME;&|]"_s, u"[]"_s}));
}

TEST_F(ChildProcessTest, StartFailuresThrowWithAPortugueseMessage)
{
    ProcessSpec missing;
    missing.program = u"/nao/existe/programa"_s;
    ProcessSpec badFolder = bash(u"true"_s);
    badFolder.workingDirectory = u"/nao/existe/pasta"_s;
    // Both specs must make `start` throw: one names a program that does not exist, the other a
    // working folder that does not exist.
    for (ProcessSpec invocation : {missing, badFolder}) {
        try {
            start(invocation);
            ADD_FAILURE() << "started " << invocation.program.toStdString();
        } catch (const ProcessStartException &e) {
            EXPECT_TRUE(e.message().startsWith(u"Não foi possível iniciar "_s))
                << e.message().toStdString();
        }
    }
}

TEST_F(ChildProcessTest, WritesToStandardInputAndIgnoresWritesAfterTheExit)
{
    auto process = start(bash(u"read -r linha; echo \"lido: $linha\""_s));
    // Written before bash reaches `read`, so the input must be kept until the script reads it.
    process->write("olá\n");
    EXPECT_EQ(runTask(process->waitForExit()), 0);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].first, u"lido: olá"_s);
    process->write("depois do fim\n"); // dropped without a failure
    // Closing input after the exit must also pass without a failure or any new line.
    process->closeInput();
    EXPECT_EQ(m_lines.size(), 1u);
}

TEST_F(ChildProcessTest, WaitWithTimeoutFollowsTheTimerSource)
{
    ManualTimerSource timers;
    auto process = start(bash(u"read -r _"_s));

    std::optional<std::optional<int>> waited;
    // Nothing fires on its own: 2999ms is 1ms short of the 3s timeout, and the next 1ms reaches it
    // exactly.
    QCoro::connect(process->waitForExit(timers, 3s), &m_app,
                   [&](std::optional<int> code) { waited = code; });
    timers.advance(2999ms);
    EXPECT_FALSE(waited.has_value());
    timers.advance(1ms);
    ASSERT_TRUE(waited.has_value());
    EXPECT_EQ(*waited, std::nullopt); // timed out: the process still runs
    EXPECT_FALSE(process->hasExited());

    // The exit beats the timeout.
    waited.reset();
    QCoro::connect(process->waitForExit(timers, 3s), &m_app,
                   [&](std::optional<int> code) { waited = code; });
    // Closing input makes `read` hit end of input, so bash exits with 1 and that exit reaches the
    // second wait before its timer.
    process->closeInput();
    ASSERT_TRUE(spinUntil([&] { return waited.has_value(); }));
    EXPECT_EQ(*waited, std::optional<int>(1)); // read fails at the end of its input
    // A wait that ended by the exit leaves no timer behind in the source.
    EXPECT_EQ(timers.pendingCount(), 0);

    // After the exit both waits answer at once, without a timer.
    EXPECT_EQ(runTask(process->waitForExit(timers, 3s)), std::optional<int>(1));
    EXPECT_EQ(runTask(process->waitForExit()), 1);
    EXPECT_EQ(timers.pendingCount(), 0);
}

TEST_F(ChildProcessTest, AProcessEndedByASignalGivesTheSignalNegated)
{
    auto process = start(bash(u"read -r _"_s));
    // The expected -9 is signal 9 (SIGKILL) given as a negative exit code.
    runTask(systemProcessTree().killTree(process->pid()));
    EXPECT_EQ(runTask(process->waitForExit()), -9);
}

TEST_F(ChildProcessTest, RunCollectsTheWholeOutput)
{
    // `run` collects raw bytes for each channel: no trailing newline is added to "a\nb", and
    // stderr's "x" stays apart from stdout.
    const ProcessResult result =
        runTask(ChildProcess::run(bash(u"printf 'a\\nb'; printf 'x' >&2; exit 4"_s)));
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.standardOutput, QByteArray("a\nb"));
    EXPECT_EQ(result.standardError, QByteArray("x"));
}

TEST_F(ChildProcessTest, AStartedProcessOutlivesItsLastPointer)
{
    // Declared outside the block, so the callbacks can still write to them after `process` has
    // been destroyed.
    bool exited = false;
    std::vector<QString> lines;
    {
        // The only pointer dies at the end of the block, possibly while bash is still running; the
        // line and the exit must still arrive afterwards.
        auto process = runTask(ChildProcess::start(
            bash(u"read -r _; echo depois"_s),
            [&](const QString &line, ProcessChannel) { lines.push_back(line); }));
        QCoro::connect(process->waitForExit(), &m_app, [&] { exited = true; });
        process->write("\n");
    }
    ASSERT_TRUE(spinUntil([&] { return exited; }));
    EXPECT_EQ(lines, std::vector<QString>{u"depois"_s});
}
