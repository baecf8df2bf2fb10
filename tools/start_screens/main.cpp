// pavlune-start-screens SCREEN [--light] [--png FILE] [--root DIR] [--project DIR]
//                       [--history N] [--origin URL --ca PEM] [--sdk DIR]
//
// One start screen or dialog outside the program's start-up, for screenshots and for trying it
// by hand: welcome, home, new-project, settings, about, licences, update or versions. The
// settings live in a fresh temporary folder; --root sets the projects folder (the home page
// then lists its projects and takes its first three as recent ones), --sdk the Flutter SDK.
// update reads the manifest from --origin (a local HTTPS server whose authority is the PEM
// file --ca), shows the dialog and starts the download at once; the installer is never run.
// versions opens --project and first saves N versions (--history), each after a small change
// of lib/main.dart. With --png it waits until the screen has settled, writes the window's
// picture and ends; without it the window stays open.
#include "base/refusal.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/version_commands.h"
#include "core/project/project_scanner.h"
#include "core/update/update_service.h"
#include "features/start/folder_picker.h"
#include "features/start/home_page.h"
#include "features/start/new_project_dialog.h"
#include "features/start/settings_dialog.h"
#include "features/start/start_context.h"
#include "features/start/update_dialog.h"
#include "features/start/welcome_page.h"
#include "features/versions/versions_page.h"
#include "platform/detached_task.h"
#include "platform/manual_window_manager.h"
#include "platform/qt_timer_source.h"
#include "platform/run_to_end.h"
#include "ui/look/editor_look.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <cstdlib>
#include <optional>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// The parsed command line; any option left unset keeps the default below.
struct Options
{
    // The screen to show; it must be one of the eight names checked in readOptions.
    QString screen;
    bool light = false;
    std::optional<QString> png;
    std::optional<QString> root;
    std::optional<QString> project;
    std::optional<QString> sdk;
    // Number of versions to save before the versions page opens; 0 saves none.
    int history = 0;
    // Empty means the update options keep their own origin.
    QString origin;
    std::optional<QString> ca;
};

// Fills Options from the arguments, or prints the reason or the usage on `err` and gives none.
std::optional<Options> readOptions(const QStringList &args, QTextStream &err)
{
    Options options;
    // Starts at 1 to skip the program's own path.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        // An option that needs a value but comes last fails this test, drops to the final branch
        // and is reported as unknown.
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--light") {
            options.light = true;
        } else if (arg == u"--png" && hasValue) {
            options.png = args[++i];
        } else if (arg == u"--root" && hasValue) {
            options.root = args[++i];
        } else if (arg == u"--project" && hasValue) {
            options.project = args[++i];
        } else if (arg == u"--sdk" && hasValue) {
            options.sdk = args[++i];
        } else if (arg == u"--history" && hasValue) {
            // toInt gives 0 for text that is not a number, so "--history x" saves no versions.
            options.history = args[++i].toInt();
        } else if (arg == u"--origin" && hasValue) {
            options.origin = args[++i];
        } else if (arg == u"--ca" && hasValue) {
            options.ca = args[++i];
        } else if (!arg.startsWith(u"--") && options.screen.isEmpty()) {
            options.screen = arg;
        } else {
            err << "argumento desconhecido: " << arg << '\n';
            return std::nullopt;
        }
    }
    const QStringList screens = {u"welcome"_s, u"home"_s,     u"new-project"_s, u"settings"_s,
                                 u"about"_s,   u"licences"_s, u"update"_s,      u"versions"_s};
    // Also catches a missing screen, since the empty name is not in the list.
    if (!screens.contains(options.screen)) {
        err << "uso: pavlune-start-screens " << screens.join(u'|')
            << " [--light] [--png ARQUIVO] [--root PASTA] [--project PASTA] [--history N]"
               " [--origin URL --ca PEM] [--sdk PASTA]\n";
        return std::nullopt;
    }
    return options;
}

// Saves `count` versions of the open project, each after a line added to lib/main.dart.
bool saveHistory(core::EditorController &editor, const QString &project, int count,
                 QTextStream &err)
{
    // The version subjects cycle: with 7 versions, i = 5 and i = 6 reuse the first and second
    // subjects.
    const QStringList subjects = {u"Primeira tela"_s, u"Tela de login pronta"_s, u"Cores do tema"_s,
                                  u"Lista de produtos"_s, u"Ajustes no cabeçalho"_s};
    for (int i = 0; i < count; ++i) {
        QFile main(project + u"/lib/main.dart"_s);
        if (!main.open(QIODevice::Append)) {
            err << "não foi possível mudar lib/main.dart\n";
            return false;
        }
        // Appending one numbered comment line before each save gives every version a change to
        // record.
        main.write("// " + QByteArray::number(i) + "\n");
        main.close();
        const QString subject = subjects[i % subjects.size()];
        try {
            // A falsy result is only reported and the loop goes on; only a refusal stops it.
            if (!platform::runToEnd(editor.versions().saveVersion(subject))) {
                err << "nenhuma versão gravada: " << subject << '\n';
            }
        } catch (const Refusal &refusal) {
            err << "a versão \"" << subject << "\" falhou: " << refusal.message() << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const std::optional<Options> options = readOptions(application.arguments(), err);
    if (!options) {
        // Exit code 2 marks bad usage; failures after parsing exit with 1.
        return 2;
    }
    ui::EditorLook::apply(!options->light);

    platform::QtTimerSource timers;
    core::ConsoleModel console(timers);
    // Settings and editor data live in this folder, so each run starts from empty settings.
    QTemporaryDir data;
    QTemporaryDir downloads;
    ui::SettingsController settings{core::SettingsStore(data.path())};
    settings.update([&options](core::Settings s) {
        // The welcome flag stays unset only when the welcome screen itself is shown.
        s.welcomeDone = options->screen != u"welcome"_s;
        s.dailyVersion = true;
        s.darkTheme = !options->light;
        if (options->root) {
            s.projectsRoot = *options->root;
        }
        if (options->sdk) {
            s.flutterSdkPath = *options->sdk;
        }
        return s;
    });
    ui::SdkProvider sdk(settings);
    core::EditorController editor(core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [&settings] { return settings.state(); },
        .appDataDir = data.path(),
    });
    platform::ManualWindowManager windows;
    start::NativeFolderPicker picker;
    // Both caches are built before the context because the context holds them by reference.
    const std::unique_ptr<start::ProjectsCache> projects = start::makeProjectsCache(settings);
    core::UpdateOptions updateOptions;
    if (!options->origin.isEmpty()) {
        updateOptions.origin = options->origin;
    }
    if (options->ca) {
        // Every certificate read from the PEM file is trusted for the update server.
        updateOptions.trustedCertificates = QSslCertificate::fromPath(*options->ca);
    }
    const std::unique_ptr<start::ReleaseCache> latest = start::makeReleaseCache(updateOptions);
    // The update hooks do nothing: no child is stopped, the downloaded installer is never launched
    // and exit does not end the program.
    const start::StartContext context{
        .settings = settings,
        .sdk = sdk,
        .editor = editor,
        .console = console,
        .windows = windows,
        .picker = picker,
        .projects = *projects,
        .latestRelease = *latest,
        .update = {
            .downloadFolder = downloads.path(),
            .options = updateOptions,
            .stopChildren = []() -> QCoro::Task<void> { co_return; },
            .host = nullptr,
            .launch = [](QString) -> QCoro::Task<void> { co_return; },
            .exit = [](int) {},
        },
        .timers = &timers,
    };

    // Only the home screen with --root gets recent projects; they come from a synchronous scan of
    // that folder.
    if (options->root && options->screen == u"home"_s) {
        // The first three projects found also serve as recent ones.
        const QList<core::ProjectInfo> found = core::scanProjectsSync(*options->root);
        settings.update([&found](core::Settings s) {
            // Takes at most three: with two projects found, only two recent entries are added.
            for (qsizetype i = 0; i < std::min<qsizetype>(3, found.size()); ++i) {
                s.recent.append(core::RecentProject{found[i].path, found[i].name,
                                                    found[i].lastModified.addSecs(-3600 * i)});
            }
            return s;
        });
    }

    QWidget window;
    window.setWindowTitle(u"Pavlune"_s);
    // The window owns the layout and, through it, the screen widget added below.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stays the parent for every dialog opened further down.
    QWidget *screen = nullptr;
    if (options->screen == u"welcome"_s) {
        screen = new start::WelcomePage(context);
    } else if (options->screen == u"versions"_s) {
        if (!options->project) {
            err << "versions pede --project\n";
            return 2;
        }
        // The project must be open before saveHistory, which saves versions through the editor.
        if (!platform::runToEnd(editor.openProject(*options->project))) {
            err << "o projeto não abre\n";
            return 1;
        }
        if (!saveHistory(editor, *options->project, options->history, err)) {
            return 1;
        }
        screen = new versions::VersionsPage(editor, settings, versions::standardVersionsDialogs(),
                                            &timers);
    } else {
        // Home is also the backdrop for new-project, settings, about, licences and update, whose
        // dialogs open over it.
        screen = new start::HomePage(context);
    }
    layout->addWidget(screen);
    window.resize(1280, 860);
    window.show();

    // Each dialog runs as a detached task, so main goes on to --png or exec while it is open;
    // their error handlers discard the message.
    if (options->screen == u"new-project"_s) {
        platform::runDetached(
            [](QWidget *opener, start::StartContext context) -> QCoro::Task<void> {
                co_await start::showNewProjectDialog(opener, context);
            }(screen, context),
            "new project", [](const QString &) {});
    } else if (options->screen == u"settings"_s) {
        platform::runDetached(start::showSettingsDialog(screen, context), "settings",
                              [](const QString &) {});
    } else if (options->screen == u"about"_s) {
        platform::runDetached(start::showPavluneAbout(screen), "about", [](const QString &) {});
    } else if (options->screen == u"licences"_s) {
        platform::runDetached(start::showLicences(screen), "licences", [](const QString &) {});
    } else if (options->screen == u"update"_s) {
        // Waits for the release cache to settle; both an empty outer result and an inner none
        // count as no release below.
        const std::optional<std::optional<core::Release>> settled =
            platform::runToEnd(latest->settled());
        const std::optional<core::Release> release = settled ? *settled : std::nullopt;
        if (!release) {
            err << "nenhuma versão no manifesto de " << updateOptions.origin << '\n';
            return 1;
        }
        platform::runDetached(start::showUpdateDialog(screen, context, *release), "update",
                              [](const QString &) {});
        // One pass of the event loop, so the dialog exists before findChild looks for its form.
        QCoreApplication::processEvents();
        // Without a form the download is not started and the dialog stays as shown.
        if (auto *form = window.findChild<start::UpdateForm *>()) {
            form->startUpdate();
        }
    }

    if (!options->png) {
        // Without --png the window stays open until it is closed by hand.
        return application.exec();
    }
    QElapsedTimer settle;
    settle.start();
    // About 2.5 seconds of event processing, in slices of up to 50 ms each, so the screen can
    // settle before its picture is taken.
    while (settle.elapsed() < 2500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!window.grab().save(*options->png)) {
        err << "não foi possível gravar " << *options->png << '\n';
        return 1;
    }
    std::fflush(stdout);
    // Ends without running destructors, so the running tasks and open dialogs are not torn down
    // and the temporary folders are left on disk.
    std::_Exit(0);
}
