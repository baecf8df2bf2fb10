// pavlune-workbench PROJECT [--class NAME] [--light] [--select ID] [--code] [--view N]
//                   [--section N] [--issues TAB] [--tab LEFT-TAB] [--picker color|icon]
//                   [--size WxH] [--png FILE]
//
// The editor page over one project, outside the program's start-up: the top bar, the rail and
// the build view (or the project page of view N, 0 … 8, in the rail's order), on one editor
// controller, with the settings in a fresh temporary folder. --code opens the code view beside
// the canvas, --section shows section N (0 … 3) of the app settings page, --issues opens the
// problems panel on tab 0, 1 or 2, --picker opens the colour or the icon picker as the inspector's
// rows open them. --size sets the window's size (1600x960 without it). With --png it waits until
// the page has settled, writes the window's picture and ends; without it the window stays open for
// trying things by hand.
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/project/project_worker.h"
#include "features/canvas/canvas_state.h"
#include "features/console/issues_buttons.h"
#include "features/editor_page/editor_page.h"
#include "features/inspector/make_inspector.h"
#include "features/inspector/panel_model.h"
#include "features/inspector/properties_panel.h"
#include "features/pickers/color_picker.h"
#include "features/pickers/icon_picker.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/make_project_page.h"
#include "platform/detached_task.h"
#include "platform/manual_window_manager.h"
#include "platform/qt_timer_source.h"
#include "platform/run_to_end.h"
#include "toolkit/theme_data.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/providers/settings_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// The parsed command line; unset options leave that part of the page as the editor opens it.
struct Options
{
    QString project;
    std::optional<QString> className;
    std::optional<QString> selectId;
    std::optional<QString> png;
    bool light = false;
    bool code = false;
    std::optional<QString> tab;
    std::optional<int> view;
    std::optional<int> issues;
    std::optional<QString> picker;
    std::optional<int> section;
    // The window size when --size is absent.
    QSize size{1600, 960};
};

// Fills Options from the arguments, or prints the reason or the usage on `err` and gives none.
std::optional<Options> readOptions(const QStringList &args, QTextStream &err)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        // An option that needs a value but comes last fails this test and is reported as unknown.
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--class" && hasValue) {
            options.className = args[++i];
        } else if (arg == u"--select" && hasValue) {
            options.selectId = args[++i];
        } else if (arg == u"--size" && hasValue) {
            // "1280x720" gives 1280 and 720; "1280" or "0x720" fail the check below, since a
            // missing or non-numeric side reads as 0.
            const QStringList sides = args[++i].split(u'x');
            const int width = sides.value(0).toInt();
            const int height = sides.value(1).toInt();
            if (sides.size() != 2 || width <= 0 || height <= 0) {
                err << "tamanho inválido: " << args[i] << '\n';
                return std::nullopt;
            }
            options.size = QSize(width, height);
        } else if (arg == u"--png" && hasValue) {
            options.png = args[++i];
        } else if (arg == u"--view" && hasValue) {
            // Not range-checked here; main ignores views outside 0 … 8.
            options.view = args[++i].toInt();
        } else if (arg == u"--issues" && hasValue) {
            // Passed as it stands to the problems panel; no range is checked.
            options.issues = args[++i].toInt();
        } else if (arg == u"--tab" && hasValue) {
            options.tab = args[++i];
        } else if (arg == u"--section" && hasValue) {
            options.section = args[++i].toInt();
        } else if (arg == u"--picker" && hasValue) {
            options.picker = args[++i];
        } else if (arg == u"--code") {
            options.code = true;
        } else if (arg == u"--light") {
            options.light = true;
        } else if (!arg.startsWith(u"--") && options.project.isEmpty()) {
            options.project = arg;
        } else {
            err << "argumento desconhecido: " << arg << '\n';
            return std::nullopt;
        }
    }
    if (options.project.isEmpty()) {
        err << "uso: pavlune-workbench PROJETO [--class NOME] [--light] [--select ID] [--code] "
               "[--view N] [--section N] [--issues ABA] [--tab ABA] [--picker color|icon] "
               "[--size LxA] [--png ARQUIVO]\n";
        return std::nullopt;
    }
    return options;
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
    // As in the program: what the work on long texts freed goes back when the editor pauses.
    core::IdleMemoryRelease idleMemory(timers);
    core::ConsoleModel console(timers);
    QTemporaryDir data;
    ui::SettingsController settings{core::SettingsStore(data.path())};
    settings.update([](core::Settings s) {
        s.welcomeDone = true;
        s.dailyVersion = false;
        return s;
    });
    core::EditorController editor(core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [&settings] { return settings.state(); },
        .appDataDir = data.path(),
    });
    // Every change the editor announces counts as activity, so the release waits for a pause after
    // the last change.
    QObject::connect(&editor, &NotifierBase::changed, &editor,
                     [&idleMemory] { idleMemory.noteActivity(); });
    // Opening can fail in two ways: an unsuccessful result, reported with the editor's load error,
    // or a thrown exception, reported with its text.
    try {
        if (!platform::runToEnd(editor.openProject(options->project))) {
            err << "o projeto não abre: " << editor.state().loadError.value_or(QString()) << '\n';
            return 1;
        }
    } catch (const std::exception &failure) {
        err << "o projeto não abre: " << QString::fromUtf8(failure.what()) << '\n';
        return 1;
    }
    // Opening a named class happens before the check below, so a name that leaves no class current
    // also ends here.
    if (options->className) {
        editor.view().openClass(*options->className);
    }
    // The editor page needs a current class; without one the tool exits with 1.
    if (!editor.state().currentClass) {
        err << "nenhuma classe para mostrar\n";
        return 1;
    }
    core::RunController run(
        core::RunServices{.editor = editor, .console = console, .timers = timers});
    canvas::CanvasController canvasState;
    platform::ManualWindowManager windows;

    // Declared after the editor, run controller and canvas, so it is destroyed first and the
    // page's references to them stay valid while it lives.
    QWidget window;
    window.setWindowTitle(u"Pavlune — "_s + editor.state().projectName());
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page builds the inspector and the project pages on demand through these factories, which
    // capture the locals above by reference.
    auto *page = new editor_page::EditorPage(editor_page::EditorPageServices{
        .editor = editor,
        .run = run,
        .canvas = canvasState,
        .settings = settings,
        .console = console,
        .windows = windows,
        .timers = &timers,
        .makeInspector = [&editor, &timers]() -> QWidget * {
            // Built without a parent; the page that asks for it takes it in.
            return inspector::makeInspector(editor, timers, nullptr);
        },
        .makeProjectPage = [&editor, &console, &timers, &run](core::EditorView view) -> QWidget * {
            return project_pages::makeProjectPage(view, project_pages::PageServices{
                                                            .editor = editor,
                                                            .console = console,
                                                            .timers = timers,
                                                            .run = &run,
                                                        });
        },
    });
    layout->addWidget(page);
    window.resize(options->size);
    window.show();
    // Selection, code view, tab and view are applied after the window is shown, through the same
    // editor and page calls the user's actions use.
    if (options->selectId) {
        editor.select(*options->selectId);
    }
    if (options->code) {
        editor.view().toggleCode(true);
    }
    if (options->tab) {
        page->showLeftTab(*options->tab);
    }
    // Indexes the rail's list of views; values outside 0 … 8 are ignored.
    if (options->view && *options->view >= 0 && *options->view < 9) {
        editor.view().setView(core::editorViews()[*options->view]);
    }
    if (options->section && *options->section >= 0 && *options->section < 4) {
        // Found only when the current view has built an app settings page; otherwise the section
        // is silently ignored.
        if (auto *settings = window.findChild<project_pages::AppSettingsPage *>()) {
            settings->showSection(project_pages::AppSettingsPage::Section(*options->section));
        }
    }
    if (options->issues) {
        // Runs detached so main goes on while the panel is open.
        platform::runDetached(console::showIssues(page,
                                                  console::IssuesServices{editor, run, console},
                                                  *options->issues),
                              "issues", [](const QString &) {});
    }

    // Any value other than color or icon opens no picker.
    if (options->picker == u"color") {
        platform::runDetached(
            [](QWidget *opener, core::EditorController &editor) -> QCoro::Task<void> {
                // The picker gets its own shared copy of the project's theme, taken from the
                // editor's state as it is now.
                co_await pickers::pickColor(
                    opener, std::nullopt,
                    {.projectTheme = std::make_shared<const toolkit::ThemeData>(
                         inspector::projectThemeOf(editor.state())),
                     .editor = &editor});
            }(page, editor),
            "colour picker", [](const QString &) {});
    } else if (options->picker == u"icon") {
        platform::runDetached(
            [](QWidget *opener, core::EditorController &editor) -> QCoro::Task<void> {
                co_await pickers::pickIcon(opener, editor.widgets().hasFontAwesome(), false);
            }(page, editor),
            "icon picker", [](const QString &) {});
    }

    // Without --png the window stays open until it is closed by hand.
    if (!options->png) {
        return application.exec();
    }

    // Images load on later turns: give the page a moment to settle, then take the picture.
    QElapsedTimer settle;
    settle.start();
    // About 1.5 seconds of event processing, in slices of up to 50 ms each, before the picture is
    // taken.
    while (settle.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!window.grab().save(*options->png)) {
        err << "não foi possível gravar " << *options->png << '\n';
        return 1;
    }
    // A normal return, so the temporary settings folder is removed on the way out.
    return 0;
}
