#pragma once

#include "base/notifier.h"
#include "core/flutter_cli/flutter_cli.h"
#include "core/flutter_cli/flutter_device.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/flutter_cli/process_registry.h"
#include "core/flutter_cli/run_session.h"
#include "platform/timer_source.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

class ConsoleModel;
class EditorController;

/// What the toolbar shows of running and building: the devices, the chosen one, the state of
/// the run, the SDK command in progress and the folder of the last successful build.
/// Immutable; replaced as a whole.
struct RunUiState
{
    /// The devices of the last refresh; the web server is always the last of them.
    QList<FlutterDevice> devices;
    /// The device of the next run; none until chosen or until a refresh picks one.
    std::optional<FlutterDevice> device;
    /// The state of the run, as the session reports it.
    RunState state = RunState::Idle;
    /// The label of the SDK command running now; none when none is.
    std::optional<QString> busy;
    /// The output folder of the last build that ended with exit code 0.
    std::optional<QString> lastBuildDir;
    /// The device list is being read.
    bool loadingDevices = false;

    /// What `copyWith` changes: an absent field keeps the old value. `clearBusy` drops `busy`
    /// whatever `busy` says. The device and the build folder can only be replaced.
    struct Changes
    {
        std::optional<QList<FlutterDevice>> devices;
        std::optional<FlutterDevice> device;
        std::optional<RunState> state;
        std::optional<QString> busy;
        std::optional<QString> lastBuildDir;
        std::optional<bool> loadingDevices;
        bool clearBusy = false;
    };
    RunUiState copyWith(const Changes &changes) const;

    friend bool operator==(const RunUiState &, const RunUiState &) = default;
};

/// Opens a folder in the system's file manager; completes when the file manager was started.
using FolderOpener = std::function<QCoro::Task<void>(QString folder)>;

/// The file explorer of the machine: "explorer" with the folder on Windows, the desktop's
/// opener ("open", "xdg-open") elsewhere, each given the folder as its one argument. Its exit
/// code is not read. Throws `platform::ProcessStartException` when it cannot be started.
QCoro::Task<void> openInFileExplorer(QString folder);

/// What the run controller needs. Whatever is referenced must outlive the controller.
struct RunServices
{
    EditorController &editor;
    ConsoleModel &console;
    /// The waits of a stopping run.
    platform::TimerSource &timers;
    /// Locates the Flutter SDK; none (or a function that gives none): nothing runs.
    std::function<QCoro::Task<std::optional<FlutterSdk>>()> sdk;
    /// Where the commands that it starts are registered until they exit.
    ProcessRegistry &registry = ProcessRegistry::instance();
    /// Opens the build folder.
    FolderOpener openFolder = openInFileExplorer;
};

/// Runs and builds the open project with the Flutter SDK: lists the devices the project can
/// run on, keeps one run of the app alive on the chosen device (the run button hot-restarts a
/// live one), sends hot reload and hot restart, runs one SDK command at a time for the toolbar
/// (builds, `pub get`, `clean`, `analyze`) and opens the output folder of the last successful
/// build. Every line of output goes to the console.
///
/// It holds no project data: the project folder and its platforms come from the editor
/// controller, which it also hooks so that every save that wrote files hot-reloads a running
/// app. Destroying the controller stops the run (without waiting for it) and removes the hook.
class RunController final : public Notifier<RunUiState>
{
    Q_OBJECT

public:
    /// The SDK arguments of each build target, in the toolbar's order.
    static const std::vector<std::pair<QString, QStringList>> &buildTargets();

    explicit RunController(RunServices services, QObject *parent = nullptr);
    ~RunController() override;

    /// The current run: none before the first run and after `stop`. A run whose process has
    /// ended stays here, no longer live, until the next `run` replaces it.
    RunSession *session() const { return m_session.get(); }

    /// Reads the device list and picks the device of the next run: the chosen one when it is
    /// still listed, else the "windows" device when the project may run on it, else the first
    /// device the project may run on, else the first one.
    QCoro::Task<void> refreshDevices();
    /// Makes `device` the device of the next run.
    const RunUiState &chooseDevice(const FlutterDevice &device);
    /// Hot-restarts a live run; otherwise saves the project and starts a run on the chosen
    /// device (refreshing the list first when none is chosen; the web server when there still
    /// is none). Completes once the run's process has started.
    QCoro::Task<void> run();
    /// Stops the run and forgets it.
    QCoro::Task<void> stop();
    void hotReload();
    void hotRestart();
    /// Saves and builds `target` (a key of `buildTargets`) as the command "Build <target>",
    /// when the project has the target's platform folder.
    QCoro::Task<void> buildTarget(QString target);
    /// Runs `flutter <arguments>` labelled `label`, unless another command is running (then
    /// nothing happens). A build (`buildTarget` given) saves first; when it succeeds its output
    /// folder becomes `lastBuildDir`.
    QCoro::Task<void> runCommand(QString label, QStringList arguments,
                                 std::optional<QString> buildTarget = std::nullopt);
    /// Opens `lastBuildDir` in the file explorer, when there is one.
    QCoro::Task<void> openBuildFolder();

private:
    /// Saves the open files; a refused save is reported and the caller goes on.
    QCoro::Task<void> saveFirst();
    QCoro::Task<std::optional<FlutterCli>> cli();
    bool allowed(const FlutterDevice &device) const;
    bool platformOk(const std::optional<QString> &folder);
    bool hasPlatform(const QString &folder) const;
    bool live() const;

    RunServices m_services;
    std::shared_ptr<RunSession> m_session;
    bool m_disposed = false;
};

} // namespace pavlune::core
