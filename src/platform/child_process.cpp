/*
 * Starts a child process through QProcess and turns its start and exit into coroutine waits.
 * `start` and `run` create the object with `release` as the shared pointer's deleter, then await
 * `launch`, which sets up QProcess, connects the output and finish signals and suspends on
 * `StartedOrFailed` until the process runs or fails. Output goes either into byte buffers
 * (`m_collect`, used by `run`) or through the two line splitters to the line handler. `onFinished`
 * drains both channels, records the exit code and resumes the registered `ExitWaiter`s in the
 * order they joined. `m_self` keeps a started object alive until then.
 */
#include "platform/child_process.h"

#include "platform/process_command_line.h"

#include <QCoreApplication>
#include <QDir>

#include <coroutine>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

namespace {

// Resumes a coroutine once a process that is being started runs, or has failed to start.
struct StartedOrFailed
{
    QProcess &process;
    QMetaObject::Connection started;
    QMetaObject::Connection failed;

    // There is no suspension once the process has left the Starting state, whether it now runs or
    // has failed.
    bool await_ready() const { return process.state() != QProcess::Starting; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        // Both connections are dropped before resuming, so a later started or error signal cannot
        // resume the same coroutine a second time.
        const auto resume = [this, handle] {
            QObject::disconnect(started);
            QObject::disconnect(failed);
            handle.resume();
        };
        started = QObject::connect(&process, &QProcess::started, &process, resume);
        failed = QObject::connect(&process, &QProcess::errorOccurred, &process,
                                  [resume](QProcess::ProcessError error) {
                                      // Other errors, such as a crash or a read or write error,
                                      // come after a start and do not end this wait.
                                      if (error == QProcess::FailedToStart) {
                                          resume();
                                      }
                                  });
    }

    // This is true only when the process reached Running; after FailedToStart the state is no
    // longer Running.
    bool await_resume() const { return process.state() == QProcess::Running; }
};

} // namespace

// Resumes a coroutine with the exit code, at once when the process has already exited.
struct ChildProcess::ExitWaiter
{
    ChildProcess &process;
    std::coroutine_handle<> handle;
    // This is true while `this` is listed in `m_exitWaiters`; `stopWaiting` and
    // `resumeExitWaiters` clear it.
    bool waiting = false;

    explicit ExitWaiter(ChildProcess &process) : process(process) {}
    // The compiler may copy an awaiter before it waits; a copy waits on its own.
    ExitWaiter(const ExitWaiter &other) : process(other.process) {}
    ExitWaiter &operator=(const ExitWaiter &) = delete;
    // A coroutine destroyed while it waits is forgotten.
    ~ExitWaiter() { stopWaiting(); }

    bool await_ready() const { return process.hasExited(); }

    void await_suspend(std::coroutine_handle<> suspended)
    {
        handle = suspended;
        waiting = true;
        // The list holds the awaiter's own address, which stays valid because the awaiter sits in
        // the suspended coroutine's frame.
        process.m_exitWaiters.push_back(this);
    }

    // After a resume from the exit, the code is set. `ExitOrTimeout` also reaches this after a
    // timeout, when the code is still empty.
    std::optional<int> await_resume() const { return process.exitCode(); }

    // The waiter is erased only while it is still registered, so a timeout followed by destruction
    // does not touch the list twice.
    void stopWaiting()
    {
        if (waiting) {
            waiting = false;
            std::erase(process.m_exitWaiters, this);
        }
    }
};

// Resumes a coroutine with the exit code, or with nothing once the timeout has passed on the
// timer source, whichever comes first.
struct ChildProcess::ExitOrTimeout : ExitWaiter
{
    TimerSource &timers;
    std::chrono::milliseconds timeout;
    // 0 means that no timer runs; a fired or cancelled timer resets it, so it is never cancelled
    // twice.
    TimerId timer = 0;

    ExitOrTimeout(ChildProcess &process, TimerSource &timers, std::chrono::milliseconds timeout)
        : ExitWaiter(process), timers(timers), timeout(timeout)
    {
    }
    ExitOrTimeout(const ExitOrTimeout &other)
        : ExitWaiter(other), timers(other.timers), timeout(other.timeout)
    {
    }
    ~ExitOrTimeout() { cancelTimer(); }

    // The waiter registers for the exit first and then starts the timer. Whichever comes first
    // undoes the other: the timeout unregisters the waiter, and an exit resume cancels the timer
    // in `await_resume`.
    void await_suspend(std::coroutine_handle<> suspended)
    {
        ExitWaiter::await_suspend(suspended);
        timer = timers.startSingleShot(timeout, [this] {
            // The timer is cleared before resuming, so that `cancelTimer` does not cancel a timer
            // that already fired.
            timer = 0;
            stopWaiting();
            handle.resume();
        });
    }

    std::optional<int> await_resume()
    {
        // After an exit resume the timer is still pending; cancelling it here keeps it from
        // resuming the coroutine later.
        cancelTimer();
        return ExitWaiter::await_resume();
    }

    void cancelTimer()
    {
        if (timer != 0) {
            timers.cancel(std::exchange(timer, 0));
        }
    }
};

ChildProcess::ChildProcess(ProcessSpec invocation, LineHandler onLine)
    : m_spec(std::move(invocation)), m_onLine(std::move(onLine)), m_stdoutLines(m_spec.encoding),
      m_stderrLines(m_spec.encoding)
{
}

ChildProcess::~ChildProcess()
{
    // Only reached after the exit, or when the start failed: nothing is left to end.
    m_process.disconnect(this);
}

// This is the deleter of every shared pointer made by `start` and `run`.
void ChildProcess::release(ChildProcess *process)
{
    // The last pointer may go away inside one of the object's own signals.
    if (QCoreApplication::instance() != nullptr) {
        // `deleteLater` defers the deletion to the event loop; without an application object there
        // is no loop, so the object is deleted at once.
        process->deleteLater();
    } else {
        delete process;
    }
}

QCoro::Task<std::shared_ptr<ChildProcess>> ChildProcess::start(ProcessSpec invocation,
                                                               LineHandler onLine)
{
    // The private constructor and the custom deleter rule out `make_shared`.
    std::shared_ptr<ChildProcess> child(new ChildProcess(std::move(invocation), std::move(onLine)),
                                        &ChildProcess::release);
    // When `launch` throws, `child` is released here and the exception leaves `start`.
    co_await child->launch();
    // A process that already exited needs no self-reference; otherwise `m_self` holds the object
    // until `onFinished` clears it.
    if (!child->hasExited()) {
        child->m_self = child;
    }
    co_return child;
}

QCoro::Task<ProcessResult> ChildProcess::run(ProcessSpec invocation)
{
    ProcessResult result;
    std::shared_ptr<ChildProcess> child(new ChildProcess(std::move(invocation), {}),
                                        &ChildProcess::release);
    // The flag is set before `launch` connects the output signals, so no bytes ever reach the line
    // splitters.
    child->m_collect = true;
    co_await child->launch();
    // No `m_self` is set here, because this coroutine's `child` holds the object until the exit.
    result.exitCode = co_await child->waitForExit();
    result.standardOutput = std::move(child->m_collectedOutput);
    result.standardError = std::move(child->m_collectedError);
    co_return result;
}

QCoro::Task<void> ChildProcess::launch()
{
#ifdef _WIN32
    if (m_spec.throughShell) {
        const QProcessEnvironment env =
            m_spec.environment.value_or(QProcessEnvironment::systemEnvironment());
        // The shell comes from ComSpec in the environment the child will get, and falls back to
        // `cmd.exe` when that is unset.
        const QString shell = env.value(u"ComSpec"_s, u"cmd.exe"_s);
        const QString program = QDir::toNativeSeparators(m_spec.program);
        const bool batchFile = program.endsWith(u".bat"_s, Qt::CaseInsensitive) ||
                               program.endsWith(u".cmd"_s, Qt::CaseInsensitive);
        m_process.setProgram(shell);
        // Native arguments bypass QProcess's own quoting: `shellCommandArguments` builds the whole
        // command line and is told whether the target is a batch file.
        m_process.setNativeArguments(shellCommandArguments(program, m_spec.arguments, batchFile));
    } else {
        m_process.setProgram(m_spec.program);
        m_process.setArguments(m_spec.arguments);
    }
#else
    m_process.setProgram(m_spec.program);
    m_process.setArguments(m_spec.arguments);
#endif
    if (!m_spec.workingDirectory.isEmpty()) {
        m_process.setWorkingDirectory(m_spec.workingDirectory);
    }
    if (m_spec.environment) {
        m_process.setProcessEnvironment(*m_spec.environment);
    }
    // These are connected before `start`, so output or a finish that comes early is not missed.
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { readChannel(ProcessChannel::StandardOutput); });
    connect(&m_process, &QProcess::readyReadStandardError, this,
            [this] { readChannel(ProcessChannel::StandardError); });
    connect(&m_process, &QProcess::finished, this, &ChildProcess::onFinished);

    // ReadWrite keeps standard input open for `write` and `closeInput`.
    m_process.start(QIODevice::ReadWrite);
    const bool started = co_await StartedOrFailed{m_process, {}, {}};
    if (!started) {
        throw ProcessStartException(u"Não foi possível iniciar "_s + m_spec.program + u": "_s +
                                    m_process.errorString());
    }
    // `m_pid` stays 0 when the start fails, because the throw comes first.
    m_pid = m_process.processId();
}

void ChildProcess::readChannel(ProcessChannel channel)
{
    const bool out = channel == ProcessChannel::StandardOutput;
    const QByteArray bytes =
        out ? m_process.readAllStandardOutput() : m_process.readAllStandardError();
    // An empty read, such as a second drain in `onFinished`, does nothing.
    if (bytes.isEmpty()) {
        return;
    }
    if (m_collect) {
        (out ? m_collectedOutput : m_collectedError).append(bytes);
        return;
    }
    // Whatever the splitter returns for these bytes goes to the handler at once; its `finish`
    // output follows at the exit.
    flushLines(channel, (out ? m_stdoutLines : m_stderrLines).feed(bytes));
}

void ChildProcess::flushLines(ProcessChannel channel, const QStringList &lines)
{
    if (!m_onLine) {
        return;
    }
    for (const QString &line : lines) {
        m_onLine(line, channel);
    }
}

void ChildProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // The output still buffered is read before the exit is recorded, so every line reaches the
    // handler before any waiter sees `hasExited`.
    readChannel(ProcessChannel::StandardOutput);
    readChannel(ProcessChannel::StandardError);
    if (!m_collect) {
        flushLines(ProcessChannel::StandardOutput, m_stdoutLines.finish());
        flushLines(ProcessChannel::StandardError, m_stderrLines.finish());
    }
#ifdef _WIN32
    Q_UNUSED(status);
    m_exitCode = exitCode;
#else
    // QProcess reports the signal's number as the code of a process that a signal ended.
    m_exitCode = status == QProcess::CrashExit ? -exitCode : exitCode;
#endif
    // A waiter may drop the last outside pointer; `m_self` keeps the object until after.
    const std::shared_ptr<ChildProcess> keep = std::exchange(m_self, nullptr);
    resumeExitWaiters();
}

void ChildProcess::resumeExitWaiters()
{
    // No waiter joins from now on (the exit is known); one that a resumed coroutine destroys
    // leaves the list itself.
    while (!m_exitWaiters.empty()) {
        // The waiter is taken off the list before it resumes, so its destructor's `stopWaiting`
        // finds it no longer waiting.
        ExitWaiter *waiter = m_exitWaiters.front();
        m_exitWaiters.erase(m_exitWaiters.begin());
        waiter->waiting = false;
        waiter->handle.resume();
    }
}

void ChildProcess::write(QByteArrayView bytes)
{
    // Writes before the process runs or after its exit are dropped.
    if (hasExited() || m_process.state() != QProcess::Running) {
        return;
    }
    m_process.write(bytes.data(), bytes.size());
}

void ChildProcess::closeInput()
{
    if (m_process.state() == QProcess::Running) {
        m_process.closeWriteChannel();
    }
}

QCoro::Task<int> ChildProcess::waitForExit()
{
    ExitWaiter waiter(*this);
    const std::optional<int> code = co_await waiter;
    // The plain waiter resumes only from the exit, so the code is always set here.
    co_return *code;
}

QCoro::Task<std::optional<int>> ChildProcess::waitForExit(TimerSource &timers,
                                                          std::chrono::milliseconds timeout)
{
    ExitOrTimeout waiter(*this, timers, timeout);
    // The result is empty when the timer fired first.
    co_return co_await waiter;
}

} // namespace pavlune::platform
