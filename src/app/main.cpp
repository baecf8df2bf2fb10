#include "app/root/app_root.h"
#include "app/root/startup_probe.h"
#include "app/settings/editor_services.h"
#include "app/settings/sdk_provider.h"
#include "app/settings/settings_controller.h"
#include "app/widgets/qt_window_manager.h"
#include "app/widgets/startup_watch.h"
#include "app/widgets/system_clipboard.h"
#include "app/widgets/window_sequence.h"
#include "app_version.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/flutter_cli/process_registry.h"
#include "platform/detached_task.h"
#include "platform/folder_watcher.h"
#include "platform/host_channel.h"
#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"

#include <QApplication>
#include <QLocale>
#include <QDateTime>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

using namespace pavlune;

int main(int argc, char *argv[])
{
    app::startupWatch().start();
    QApplication application(argc, argv);
    // The editor speaks Brazilian Portuguese: numbers, dates and Qt's own texts follow it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setApplicationName(QStringLiteral("Pavlune"));
    QApplication::setApplicationVersion(appVersion.toString());

    platform::QtTimerSource timers;
    core::ConsoleModel console(timers);
    app::SettingsController settings{core::SettingsStore(app::appDataDir())};
    app::SdkProvider sdk(settings);
    platform::QueuedFrameScheduler frames;
    app::SystemClipboard clipboard;
    core::EditorController editor(app::editorServicesFrom(settings, sdk, app::appDataDir(), timers,
                                                          console,
                                                          &platform::systemFolderWatcher(),
                                                          &frames, &clipboard));

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    app::QtWindowManager windows(window);
    platform::NoHostChannel host;
    const auto logFault = [&console](const QString &text) { console.error(text); };
    platform::runDetached(app::runWindowSequence(windows, frames, host), "window sequence",
                          logFault);
    windows.setPreventClose(true);

    const QString probe = qEnvironmentVariable(app::startupProbeVariable);
    auto *root = new app::AppRoot(app::AppRoot::Services{
        .settings = settings,
        .editor = editor,
        .console = console,
        .windows = windows,
        .shutdownChildren = [] { return core::ProcessRegistry::instance().killAll(); },
        .afterFirstFrame =
            [&] {
                if (probe.isEmpty())
                    return;
                if (!app::writeStartupProbe(probe, QDateTime::currentMSecsSinceEpoch(),
                                            app::startupWatch().elapsedMilliseconds()))
                    return;
                QTextStream(stdout) << QStringLiteral("Sonda de início: janela \"%1\" %2\n")
                                           .arg(window.windowTitle(),
                                                window.isVisible() ? QStringLiteral("visível")
                                                                   : QStringLiteral("oculta"));
                std::fflush(stdout);
                std::_Exit(0);
            },
        .timers = &timers,
    });
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
    return QApplication::exec();
}
