#pragma once

#include "base/refusal.h"
#include "platform/process_output.h"
#include "platform/timer_source.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pavlune::platform {

// A child process could not be started (program missing, not executable, no permission).
class ProcessStartException : public Refusal
{
public:
    using Refusal::Refusal;
};

enum class ProcessChannel { StandardOutput, StandardError };

// What to start. The program and its arguments stay a list all the way down: no command text
// is ever built by joining user input, on any platform.
struct ProcessSpec
{
    QString program;
    QStringList arguments;
    // Empty: the editor's current folder.
    QString workingDirectory;
    // None: the editor's own environment, unchanged.
    std::optional<QProcessEnvironment> environment;
    // Windows: start through `cmd.exe` (needed for batch files), with every argument escaped
    // for the shell (see process_command_line.h). Elsewhere programs are started directly
    // and this changes nothing.
    bool throughShell = false;
    OutputEncoding encoding = OutputEncoding::Utf8;
};

// The whole result of a process that was run to its end.
struct ProcessResult
{
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

// A running child process whose output arrives line by line.
//
// Nothing that a process does can be missed by arriving early: the line handler is given to
// `start` and set up before the process starts, and the exit is a state (`hasExited`,
// `exitCode`) that `waitForExit` answers at any time, at once when the process has already
// ended, which may happen before `start` has even returned. There is deliberately no exit
// signal to connect to after the fact.
//
// The object lives at least until the process has exited, whether or not anybody keeps the
// pointer (a command that was started and forgotten still has its output delivered); after
// that it lives as long as a pointer to it does. It belongs to the thread that started it.
//
// Exit codes: the code the process returned; on Posix a process ended by a signal gives the
// signal's number negated (-9 for SIGKILL).
class ChildProcess final : public QObject
{
public:
    using LineHandler = std::function<void(const QString &line, ProcessChannel channel)>;

    ~ChildProcess() override;

    // Starts the process; `onLine` gets each line of its standard output and standard error
    // (decoded with `invocation.encoding`, split as `ProcessOutputLines` says), the two streams
    // independently, in arrival order, every line before the exit is known. Completes once
    // the process runs (it may have ended by then); throws `ProcessStartException` when it
    // cannot start.
    static QCoro::Task<std::shared_ptr<ChildProcess>> start(ProcessSpec invocation,
                                                            LineHandler onLine = {});

    // Runs the process to its end, collecting its output as bytes. Throws
    // `ProcessStartException` when it cannot start.
    static QCoro::Task<ProcessResult> run(ProcessSpec invocation);

    // The operating system's id of the process.
    qint64 pid() const { return m_pid; }
    bool hasExited() const { return m_exitCode.has_value(); }
    std::optional<int> exitCode() const { return m_exitCode; }

    // Writes to the process's standard input, unchanged. Once the input is closed (the
    // process exited) the write is dropped silently.
    void write(QByteArrayView bytes);
    void closeInput();

    // The exit code, once the process has exited: at once when it already has. Coroutines
    // waiting together are resumed in the order they began to wait, after the last line.
    // `QCoro::connect(process->waitForExit(), context, callback)` turns it into a callback.
    QCoro::Task<int> waitForExit();

    // The exit code, or nothing when `timeout` passes on `timers` first.
    QCoro::Task<std::optional<int>> waitForExit(TimerSource &timers,
                                                std::chrono::milliseconds timeout);

private:
    // Suspend a coroutine until the exit (or a time limit), registered in `m_exitWaiters`
    // while they wait.
    struct ExitWaiter;
    struct ExitOrTimeout;

    ChildProcess(ProcessSpec invocation, LineHandler onLine);
    QCoro::Task<void> launch();
    void readChannel(ProcessChannel channel);
    void flushLines(ProcessChannel channel, const QStringList &lines);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void resumeExitWaiters();
    static void release(ChildProcess *process);

    ProcessSpec m_spec;
    LineHandler m_onLine;
    QProcess m_process;
    ProcessOutputLines m_stdoutLines;
    ProcessOutputLines m_stderrLines;
    bool m_collect = false;
    QByteArray m_collectedOutput;
    QByteArray m_collectedError;
    qint64 m_pid = 0;
    std::optional<int> m_exitCode;
    // In the order they began to wait.
    std::vector<ExitWaiter *> m_exitWaiters;
    // Keeps the object alive while the process runs.
    std::shared_ptr<ChildProcess> m_self;
};

} // namespace pavlune::platform
