/*
 * Drives Flutter runs and SDK commands for the toolbar and mirrors their progress in an immutable
 * RunUiState published through set. Most operations first resolve a FlutterCli through cli(),
 * which needs both an SDK from the services and an open project root. They then check that the
 * project has the platform folder of the device or build target. A run lives in a shared
 * RunSession that reports its state back through a callback, while one-off commands mark the state
 * busy so that only one runs at a time. The coroutines hold QPointers and return after an await
 * when the object they guard has gone.
 */
#include "core/editor/run_controller.h"

#include "base/refusal.h"
#include "core/editor/config_commands.h"

#include "core/app_config/app_config_validation.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "platform/child_process.h"
#include "platform/detached_task.h"

#include <QDir>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString noSdkText =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;
const QString missingPlatformText =
    u"O projeto não tem esta plataforma. Adicione em Configurações do app › Plataformas."_s;

// Console lines of a run or a command, dropped once the console is gone (a run that is still
// being stopped while the program closes).
LineCallback consoleLines(ConsoleModel &console)
{
    // The console is held through a QPointer, so lines that arrive after it is destroyed are
    // dropped instead of reaching a dead object.
    return [console = QPointer<ConsoleModel>(&console)](const LogLine &line) {
        if (console) {
            console->add(line);
        }
    };
}

// Keeps the session alive until its stop has ended.
QCoro::Task<void> stopAndRelease(std::shared_ptr<RunSession> session)
{
    // Taking the shared_ptr by value makes the coroutine frame own the session, so the session
    // outlives the controller that released it.
    co_await session->stop();
}

} // namespace

RunUiState RunUiState::copyWith(const Changes &changes) const
{
    // Starts from a copy, so every field not named in changes keeps its value.
    RunUiState next = *this;
    if (changes.devices) {
        next.devices = *changes.devices;
    }
    if (changes.device) {
        next.device = changes.device;
    }
    if (changes.state) {
        next.state = *changes.state;
    }
    if (changes.busy) {
        next.busy = changes.busy;
    }
    // clearBusy is applied after busy, so a Changes that sets both ends with busy empty.
    if (changes.clearBusy) {
        next.busy.reset();
    }
    if (changes.lastBuildDir) {
        next.lastBuildDir = changes.lastBuildDir;
    }
    if (changes.loadingDevices) {
        next.loadingDevices = *changes.loadingDevices;
    }
    return next;
}

QCoro::Task<void> openInFileExplorer(QString folder)
{
    platform::ProcessSpec invocation;
#if defined(Q_OS_WIN)
    invocation.program = u"explorer"_s;
#elif defined(Q_OS_MACOS)
    invocation.program = u"open"_s;
#else
    invocation.program = u"xdg-open"_s;
#endif
    // The folder is converted to native separators, e.g. C:/out/web becomes C:\out\web on Windows,
    // and it is passed as one argument.
    invocation.arguments = QStringList{QDir::toNativeSeparators(folder)};
    co_await platform::ChildProcess::run(std::move(invocation));
}

const std::vector<std::pair<QString, QStringList>> &RunController::buildTargets()
{
    // Built once on the first call and returned by reference; buildTarget matches its keys against
    // the target name.
    static const std::vector<std::pair<QString, QStringList>> targets = {
        {u"apk"_s, {u"build"_s, u"apk"_s, u"--release"_s}},
        {u"appbundle"_s, {u"build"_s, u"appbundle"_s, u"--release"_s}},
        {u"windows"_s, {u"build"_s, u"windows"_s, u"--release"_s}},
        {u"web"_s, {u"build"_s, u"web"_s, u"--release"_s}},
    };
    return targets;
}

RunController::RunController(RunServices services, QObject *parent)
    : Notifier<RunUiState>(RunUiState{}, parent), m_services(std::move(services))
{
    // Every save that wrote files reloads a running app.
    connect(&m_services.editor, &EditorController::saved, this, [this] {
        // Only a session in the Running state is reloaded; a session in any other state ignores
        // saves.
        if (m_session && m_session->state() == RunState::Running) {
            m_session->hotReload();
        }
    });
}

RunController::~RunController()
{
    // The stop below reports its states to nobody.
    m_disposed = true;
    // A session without a process needs no stop. The session is moved into the detached task,
    // which keeps it alive, and its state callback sees m_disposed and reports nothing.
    if (m_session && m_session->process()) {
        platform::runDetached(stopAndRelease(std::move(m_session)), "stopping the run",
                              [](const QString &) {});
    }
}

QCoro::Task<void> RunController::saveFirst()
{
    // A failed save stops neither the run nor the build: the user hears why, as of the
    // editor's own background work.
    EditorController &editor = m_services.editor;
    // The editor may be destroyed while the save runs; the guard keeps the signal from being
    // emitted on a dead object.
    const QPointer<EditorController> guard(&editor);
    std::optional<QString> refusal;
    try {
        QCoro::Task<bool> saving = editor.save();
        co_await saving;
    } catch (const Refusal &failure) {
        refusal = failure.message();
    }
    if (refusal && guard) {
        Q_EMIT guard->reported(*refusal);
    }
}

bool RunController::live() const
{
    // A session whose process has ended still exists but is not live, so run starts a new session
    // instead of restarting it.
    return m_session && m_session->process();
}

bool RunController::hasPlatform(const QString &folder) const
{
    return m_services.editor.config().hasPlatform(folder);
}

QCoro::Task<std::optional<FlutterCli>> RunController::cli()
{
    QPointer<RunController> self(this);
    std::optional<FlutterSdk> sdk;
    // An empty sdk function counts as no SDK and gives the same console error as a lookup that
    // finds none.
    if (m_services.sdk) {
        sdk = co_await m_services.sdk();
    }
    // The SDK lookup is awaited, so the controller may have been destroyed meanwhile.
    if (!self) {
        co_return std::nullopt;
    }
    if (!sdk) {
        m_services.console.error(noSdkText);
        co_return std::nullopt;
    }
    // Without an open project there is no root to run in; this case returns without a message,
    // unlike a missing SDK.
    const std::optional<QString> &root = m_services.editor.state().root;
    if (!root) {
        co_return std::nullopt;
    }
    co_return FlutterCli(*sdk, *root, m_services.registry);
}

bool RunController::allowed(const FlutterDevice &device) const
{
    // A device whose target platform maps to no project folder is allowed; only a mapped folder
    // that the project lacks excludes the device.
    const std::optional<QString> folder = platformOfDevice(device.targetPlatform);
    return !folder || hasPlatform(*folder);
}

bool RunController::platformOk(const std::optional<QString> &folder)
{
    if (!folder || hasPlatform(*folder)) {
        return true;
    }
    // Example: a missing folder "web" ends the message with " (web)".
    m_services.console.error(missingPlatformText % u" ("_s % *folder % u")"_s);
    return false;
}

QCoro::Task<void> RunController::refreshDevices()
{
    QPointer<RunController> self(this);
    const std::optional<FlutterCli> runner = co_await cli();
    if (!self || !runner) {
        co_return;
    }
    set(state().copyWith({.loadingDevices = true}));
    const QList<FlutterDevice> devices = co_await runner->devices();
    if (!self) {
        co_return;
    }

    std::optional<FlutterDevice> pick;
    // The chosen device is matched by id, and the entry from the new list replaces the old copy,
    // so its other fields are current.
    if (const std::optional<FlutterDevice> &chosen = state().device) {
        for (const FlutterDevice &device : devices) {
            if (device.id == chosen->id) {
                pick = device;
                break;
            }
        }
    }
    if (!pick) {
        for (const FlutterDevice &device : devices) {
            if (device.id == u"windows"_s && allowed(device)) {
                pick = device;
                break;
            }
        }
    }
    if (!pick) {
        for (const FlutterDevice &device : devices) {
            if (allowed(device)) {
                pick = device;
                break;
            }
        }
    }
    // The last fallback may pick a device of a platform the project lacks; run then refuses that
    // device through platformOk.
    if (!pick && !devices.isEmpty()) {
        pick = devices.first();
    }
    set(state().copyWith({.devices = devices, .device = pick, .loadingDevices = false}));
}

const RunUiState &RunController::chooseDevice(const FlutterDevice &device)
{
    set(state().copyWith({.device = device}));
    return state();
}

QCoro::Task<void> RunController::run()
{
    // A live run is hot-restarted instead of starting a second session.
    if (live()) {
        m_session->hotRestart();
        co_return;
    }
    QPointer<RunController> self(this);
    const std::optional<FlutterCli> runner = co_await cli();
    if (!self || !runner) {
        co_return;
    }
    if (!state().device) {
        // When the list is still empty after the refresh, the web server device is used below.
        co_await refreshDevices();
        if (!self) {
            co_return;
        }
    }
    const FlutterDevice device = state().device.value_or(FlutterDevice::webServer());
    // The check uses the device actually taken, so a fallback device whose platform folder is
    // missing stops here with a console error.
    if (!platformOk(platformOfDevice(device.targetPlatform))) {
        co_return;
    }
    // Saving comes after the checks, so a refused run writes no files.
    co_await saveFirst();
    if (!self) {
        co_return;
    }

    auto session = std::make_shared<RunSession>(
        *runner, device, consoleLines(m_services.console),
        [self](RunState runState) {
            if (self && !self->m_disposed) {
                self->set(self->state().copyWith({.state = runState}));
            }
        },
        m_services.timers);
    // The session is stored before start is awaited, so stop, hotReload and hotRestart can reach
    // it while it starts.
    m_session = session;
    try {
        co_await session->start();
    } catch (const platform::ProcessStartException &failure) {
        // The command line is in the console already; the run never began.
        if (self) {
            m_services.console.error(failure.message());
            set(state().copyWith({.state = RunState::Idle}));
        }
    }
}

QCoro::Task<void> RunController::stop()
{
    // The local copy keeps the session alive across the await even if m_session is replaced
    // meanwhile.
    const std::shared_ptr<RunSession> session = m_session;
    if (!session) {
        co_return;
    }
    QPointer<RunController> self(this);
    co_await session->stop();
    // A run started meanwhile (after the process had already gone) stays.
    if (self && m_session == session) {
        m_session.reset();
    }
}

void RunController::hotReload()
{
    if (m_session) {
        m_session->hotReload();
    }
}

void RunController::hotRestart()
{
    if (m_session) {
        m_session->hotRestart();
    }
}

QCoro::Task<void> RunController::buildTarget(QString target)
{
    // Without an SDK or a project the command would not run anyway: say only why.
    QPointer<RunController> self(this);
    const std::optional<FlutterCli> runner = co_await cli();
    // Each check ends without a further message here, because cli and platformOk write their own
    // console errors.
    if (!self || !runner || !platformOk(platformOfBuild(target))) {
        co_return;
    }
    QStringList arguments;
    // The loop visits every entry, and the last key equal to target sets the arguments.
    for (const auto &[name, targetArguments] : buildTargets()) {
        if (name == target) {
            arguments = targetArguments;
        }
    }
    if (arguments.isEmpty()) {
        // Callers offer only the targets of the table.
        co_return;
    }
    co_await runCommand(u"Build "_s + target, std::move(arguments), target);
}

QCoro::Task<void> RunController::runCommand(QString label, QStringList arguments,
                                            std::optional<QString> buildTarget)
{
    // A command asked for while another is busy is ignored, without a message.
    if (state().busy || arguments.isEmpty()) {
        co_return;
    }
    QPointer<RunController> self(this);
    const std::optional<FlutterCli> runner = co_await cli();
    if (!self || !runner) {
        co_return;
    }
    // Only builds save first; other commands such as pub get or clean run on the files already on
    // disk.
    if (buildTarget) {
        co_await saveFirst();
        if (!self) {
            co_return;
        }
    }
    // Checked again: another command may have begun while this one looked for the SDK or
    // saved.
    if (state().busy) {
        co_return;
    }
    set(state().copyWith({.busy = label}));
    std::optional<int> code;
    try {
        // A process that cannot start leaves code empty, so busy is still cleared below and no
        // build folder is recorded.
        code = co_await runner->run(std::move(arguments), consoleLines(m_services.console));
    } catch (const platform::ProcessStartException &failure) {
        if (self) {
            m_services.console.error(failure.message());
        }
    }
    if (!self) {
        co_return;
    }
    RunUiState::Changes changes{.clearBusy = true};
    // Only exit code 0 of a build records its output folder; a failed build keeps the previous
    // lastBuildDir.
    if (code == 0 && buildTarget) {
        changes.lastBuildDir = runner->buildOutputDir(*buildTarget);
    }
    set(state().copyWith(changes));
}

QCoro::Task<void> RunController::openBuildFolder()
{
    const std::optional<QString> folder = state().lastBuildDir;
    if (!folder || !m_services.openFolder) {
        co_return;
    }
    // Only the console is guarded, so a failure of the opener is reported whenever the console
    // still lives.
    QPointer<ConsoleModel> console(&m_services.console);
    try {
        co_await m_services.openFolder(*folder);
    } catch (const platform::ProcessStartException &failure) {
        if (console) {
            console->error(failure.message());
        }
    }
}

} // namespace pavlune::core
