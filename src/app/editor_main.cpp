/*
 * Builds the editor's whole process inside one function: the Qt application with a Brazilian
 * Portuguese locale, then the long-lived services (timers, console, settings, SDK, frame
 * scheduler, clipboard) that the editor controller is given. The run controller, canvas, window
 * manager and start-screen context are built on top of the editor. An AppRoot widget gets them as
 * references and as callbacks that make inspectors, project pages, start pages and the settings
 * dialog on demand. Every service is a local of runEditor, so the references the callbacks capture
 * stay valid while QApplication::exec runs the event loop.
 */
#include "editor_main.h"

#include "app/root/app_root.h"
#include "app/root/program_setup.h"
#include "app/root/startup_probe.h"
#include "app_version.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "core/flutter_cli/process_registry.h"
#include "core/project/project_worker.h"
#include "features/canvas/canvas_state.h"
#include "features/flows/inspector_sections.h"
#include "features/inspector/make_inspector.h"
#include "features/inspector/properties_panel.h"
#include "features/interpreter/warm_up.h"
#include "features/project_pages/make_project_page.h"
#include "features/start/folder_picker.h"
#include "features/start/home_page.h"
#include "features/start/settings_dialog.h"
#include "features/start/start_context.h"
#include "features/start/update_dialog.h"
#include "features/start/welcome_page.h"
#include "features/versions/versions_page.h"
#include "platform/detached_task.h"
#include "platform/folder_watcher.h"
#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"
#include "ui/providers/editor_services.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/qt_window_manager.h"
#include "ui/widgets/startup_watch.h"
#include "ui/widgets/system_clipboard.h"
#include "ui/widgets/window_sequence.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace pavlune::app {

// The root composes the shared screen pieces.
using namespace pavlune::ui;

int runEditor(int argc, char *argv[], platform::HostChannel &host)
{
    // Started before QApplication, so the elapsed time the startup probe reports includes Qt's own
    // start-up.
    startupWatch().start();
    QApplication application(argc, argv);
    // The editor speaks Brazilian Portuguese: numbers, dates and Qt's own texts follow it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installQtTranslations(application);
    QApplication::setApplicationName(QStringLiteral("Pavlune"));
    QApplication::setApplicationVersion(appVersion.toString());
    // The preview's fonts, network support and name tables load while the editor starts.
    interpreter::warmUpPreviewInBackground();

    // One timer source is shared by the idle release, the console, the editor, the run controller,
    // the start context and the root.
    platform::QtTimerSource timers;
    // What the editor's work on long texts freed goes back to the system when it pauses.
    core::IdleMemoryRelease idleMemory(timers);
    core::ConsoleModel console(timers);
    SettingsController settings{core::SettingsStore(appDataDir())};
    SdkProvider sdk(settings);
    platform::QueuedFrameScheduler frames;
    SystemClipboard clipboard;
    core::EditorController editor(editorServicesFrom(settings, sdk, appDataDir(), timers, console,
                                                     &platform::systemFolderWatcher(), &frames,
                                                     &clipboard));
    // Every change notification of the editor counts as activity for the idle memory release.
    QObject::connect(&editor, &NotifierBase::changed, &editor,
                     [&idleMemory] { idleMemory.noteActivity(); });
    // The run controller comes with the editor, so a save always finds its hot-reload hook.
    core::RunController run(core::RunServices{
        .editor = editor,
        .console = console,
        .timers = timers,
        .sdk = [&sdk] { return sdk.current(); },
    });
    // The canvas starts on the default device that the settings hold at this moment.
    canvas::CanvasController canvas(settings.state().defaultDevice);

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    setProgramIcon(window);
    QtWindowManager windows(window);
    const auto logFault = [&console](const QString &text) {
        console.error(text);
    };
    // The window sequence runs detached; any fault it reports reaches the console as an error
    // through logFault.
    platform::runDetached(runWindowSequence(windows, frames, host), "window sequence", logFault);
    windows.setPreventClose(true);

    // The start screens' shared values: the projects under the projects folder and the latest
    // release, each computed once and kept for the run.
    start::NativeFolderPicker picker;
    // Both caches are locals declared before startContext, which keeps references to them, so they
    // outlive it.
    const std::unique_ptr<start::ProjectsCache> projects = start::makeProjectsCache(settings);
    const std::unique_ptr<start::ReleaseCache> latestRelease = start::makeReleaseCache();
    // startContext holds only references, so it is valid only until runEditor returns; the lambdas
    // below capture it by reference on that basis.
    const start::StartContext startContext{
        .settings = settings,
        .sdk = sdk,
        .editor = editor,
        .console = console,
        .windows = windows,
        .picker = picker,
        .projects = *projects,
        .latestRelease = *latestRelease,
        .update = {
            .stopChildren = [] { return core::ProcessRegistry::instance().killAll(); },
            .host = &host,
            .exit = [](int code) { std::exit(code); },
        },
        .timers = &timers,
    };

    // Read once; an empty value means that no startup probe was asked for.
    const QString probe = qEnvironmentVariable(startupProbeVariable);
    // Created without a parent; addWidget below reparents it into window, which then owns it.
    auto *root = new AppRoot(AppRoot::Services{
        .settings = settings,
        .editor = editor,
        .console = console,
        .windows = windows,
        .shutdownChildren = [] { return core::ProcessRegistry::instance().killAll(); },
        .afterFirstFrame =
            [&] {
                if (probe.isEmpty()) {
                    return;
                }
                // Writes the wall-clock time and the milliseconds since the watch started; if the
                // write fails the editor keeps running normally.
                if (!writeStartupProbe(probe, QDateTime::currentMSecsSinceEpoch(),
                                       startupWatch().elapsedMilliseconds())) {
                    return;
                }
                // Reports the window's title and whether it is visible ("visível") or hidden
                // ("oculta").
                QTextStream(stdout) << QStringLiteral("Sonda de início: janela \"%1\" %2\n")
                                           .arg(window.windowTitle(),
                                                window.isVisible() ? QStringLiteral("visível")
                                                                   : QStringLiteral("oculta"));
                // std::_Exit does not flush stdio buffers, so the report is flushed first or it
                // could be lost.
                std::fflush(stdout);
                // Ends the process at once with status 0, without running the destructors of this
                // function's locals or any atexit handlers.
                std::_Exit(0);
            },
        .offerUpdate =
            [&startContext](QWidget *caller) {
                return start::offerUpdateAtStartup(caller, startContext);
            },
        .timers = &timers,
        .canvas = &canvas,
        .run = &run,
        .sdk = &sdk,
        .makeInspector = [&editor, &timers, &sdk]() -> QWidget * {
            inspector::PropertiesPanel *panel = inspector::makeInspector(editor, timers, &sdk);
            // The flows sections are added to the panel before it is handed to the root.
            flows::installInspectorSections(*panel);
            return panel;
        },
        .makeProjectPage = [&editor, &console, &timers, &run, &clipboard,
                            &settings](core::EditorView view) -> QWidget * {
            // The versions view has its own page; every other view goes through makeProjectPage.
            if (view == core::EditorView::versions) {
                return new versions::VersionsPage(editor, settings,
                                                  versions::standardVersionsDialogs(), &timers);
            }
            return project_pages::makeProjectPage(view, project_pages::PageServices{
                                                            .editor = editor,
                                                            .console = console,
                                                            .timers = timers,
                                                            .run = &run,
                                                            .clipboard = &clipboard,
                                                        });
        },
        .openSettings =
            [&startContext, logFault](QWidget *opener) {
                // The settings dialog runs detached, and its faults are logged to the console like
                // the window sequence's.
                platform::runDetached(start::showSettingsDialog(opener, startContext), "settings",
                                      logFault);
            },
        .makeStartPage = [&startContext](AppRoot::Page kind, QWidget *parent) -> QWidget * {
            // Welcome gets the welcome page; every other kind gets the home page.
            if (kind == AppRoot::Page::Welcome) {
                return new start::WelcomePage(startContext, parent);
            }
            return new start::HomePage(startContext, parent);
        },
    });
    auto *layout = new QVBoxLayout(&window);
    // Zero margins let the root fill the frameless window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
    // The event loop's return value becomes the editor's exit code; the locals are destroyed after
    // it returns, in reverse order of construction.
    return QApplication::exec();
}

} // namespace pavlune::app
