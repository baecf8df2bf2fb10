#pragma once

#include "core/flutter_cli/flutter_cli.h"
#include "core/flutter_cli/flutter_device.h"
#include "platform/child_process.h"
#include "platform/timer_source.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace pavlune::core {

// The state of a run session. Only compared for identity.
enum class RunState { Idle, Starting, Running, Reloading, Stopping };

using RunStateCallback = std::function<void(RunState)>;

// One `flutter run` of the project on one device. The command stays alive while the user
// edits: a save sends a hot reload, the run button a hot restart, and stopping quits the app
// and makes sure that no process the command started is left behind.
//
//   idle -> starting (start) -> running (the SDK reports the app up) -> reloading (hot reload
//   or restart) -> running (the SDK reports the reload) ... -> stopping (stop) -> idle
//
// The exit of the process leads to idle from any state. A session is not restarted; a new run
// makes a new session. Every wait goes through the timer source. The session must outlive
// its `start` and `stop`; a session destroyed meanwhile ends them quietly.
class RunSession final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds quitTimeout{3000};
    static constexpr std::chrono::milliseconds descendantsTimeout{3000};
    static constexpr std::chrono::milliseconds livenessInterval{200};

    RunSession(FlutterCli cli, FlutterDevice device, LineCallback onLine, RunStateCallback onState,
               platform::TimerSource &timers, QObject *parent = nullptr);
    ~RunSession() override;

    const FlutterCli &cli() const { return m_cli; }
    const FlutterDevice &device() const { return m_device; }
    RunState state() const { return m_state; }
    // The running command, from its start until its exit is seen or the session is stopped.
    const std::shared_ptr<platform::ChildProcess> &process() const { return m_process; }

    // Starts `flutter run -d <device>`; completes once the command runs, without waiting for
    // the app. Throws `platform::ProcessStartException` when the command cannot start (the
    // state then stays starting).
    QCoro::Task<void> start();

    // Only while running: sets reloading and sends "r" (hot reload) or "R" (hot restart).
    void hotReload();
    void hotRestart();

    // Quits the app ("q"), ends the command's tree when it has not exited after
    // `quitTimeout`, then ends every process the command had started that still runs once
    // `descendantsTimeout` has passed; completes when the session is idle again. Does
    // nothing without a process.
    QCoro::Task<void> stop();

private:
    void set(RunState state);
    void send(QByteArrayView text);
    void onOutput(const LogLine &line);
    void onExit(const platform::ChildProcess *process, int code);

    FlutterCli m_cli;
    FlutterDevice m_device;
    LineCallback m_onLine;
    RunStateCallback m_onState;
    platform::TimerSource &m_timers;
    std::shared_ptr<platform::ChildProcess> m_process;
    RunState m_state = RunState::Idle;
};

} // namespace pavlune::core
