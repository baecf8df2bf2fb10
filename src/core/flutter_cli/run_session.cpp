#include "core/flutter_cli/run_session.h"

#include "platform/timer_delay.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Lines by which `flutter run` shows that the app is up, or that a reload or restart is done.
bool showsAppRunning(const QString &text)
{
    static const QStringList markers = {u"Flutter run key commands"_s, u"is available at"_s,
                                        u"To hot reload"_s, u"Reloaded"_s, u"Restarted"_s};
    for (const QString &marker : markers) {
        if (text.contains(marker)) {
            return true;
        }
    }
    return false;
}

} // namespace

RunSession::RunSession(FlutterCli cli, FlutterDevice device, LineCallback onLine,
                       RunStateCallback onState, platform::TimerSource &timers, QObject *parent)
    : QObject(parent), m_cli(std::move(cli)), m_device(std::move(device)),
      m_onLine(std::move(onLine)), m_onState(std::move(onState)), m_timers(timers)
{
}

RunSession::~RunSession() = default;

void RunSession::set(RunState state)
{
    m_state = state;
    if (m_onState) {
        m_onState(state);
    }
}

void RunSession::send(QByteArrayView text)
{
    if (m_process) {
        m_process->write(text);
    }
}

void RunSession::onOutput(const LogLine &line)
{
    m_onLine(line);
    if (showsAppRunning(line.text())) {
        set(RunState::Running);
    }
}

void RunSession::onExit(const platform::ChildProcess *process, int code)
{
    m_onLine(LogLine(u"Aplicativo encerrado (código "_s + QString::number(code) + u")."_s,
                     code != 0 ? LogLevel::Warning : LogLevel::Info));
    if (m_process.get() == process) {
        m_process.reset();
    }
    set(RunState::Idle);
}

QCoro::Task<void> RunSession::start()
{
    set(RunState::Starting);
    QPointer<RunSession> guard(this);
    const QStringList arguments = QStringList() << u"run"_s << u"-d"_s << m_device.id;
    LineCallback onLine = [guard](const LogLine &line) {
        if (guard) {
            guard->onOutput(line);
        }
    };
    std::shared_ptr<platform::ChildProcess> process =
        co_await m_cli.start(arguments, std::move(onLine));
    if (!guard) {
        co_return;
    }
    m_process = process;
    const platform::ChildProcess *raw = process.get();
    // Heard at once when the command has already ended. Waits before any wait of `stop`, so
    // that the exit is logged before a stop that waited for it goes on.
    QCoro::connect(process->waitForExit(), this, [this, raw](int code) { onExit(raw, code); });
}

void RunSession::hotReload()
{
    if (m_state != RunState::Running) {
        return;
    }
    set(RunState::Reloading);
    send("r");
}

void RunSession::hotRestart()
{
    if (m_state != RunState::Running) {
        return;
    }
    set(RunState::Reloading);
    send("R");
}

QCoro::Task<void> RunSession::stop()
{
    if (!m_process) {
        co_return;
    }
    QPointer<RunSession> guard(this);
    const std::shared_ptr<platform::ChildProcess> process = m_process;
    ProcessRegistry &registry = m_cli.registry();
    platform::ProcessTree &tree = registry.tree();
    platform::TimerSource &timers = m_timers;
    set(RunState::Stopping);

    // Collected before anything ends, while the list still holds the app and the tools that
    // the command started.
    const QList<qint64> descendants = co_await tree.descendantPids(process->pid());
    if (!guard) {
        co_return;
    }
    send("q");
    const std::optional<int> code = co_await process->waitForExit(timers, quitTimeout);
    if (!code) {
        co_await registry.killTree(process->pid());
    }

    // One deadline for all descendants: once it has passed, each one left is looked at once.
    const qint64 deadline = timers.elapsedMs() + descendantsTimeout.count();
    for (const qint64 pid : descendants) {
        while (tree.isAlive(pid) && timers.elapsedMs() < deadline) {
            co_await platform::TimerDelay{timers, livenessInterval};
        }
        if (tree.isAlive(pid)) {
            co_await registry.killTree(pid);
        }
    }
    if (!guard) {
        co_return;
    }
    if (m_process == process) {
        m_process.reset();
    }
    set(RunState::Idle);
}

} // namespace pavlune::core
