// pavlune-workbench PROJECT [--class NAME] [--light] [--select ID] [--png FILE]
//                   [--page app_settings|dependencies|assets|app_state|supabase [--section N]]
//
// The editor's building screens side by side over one project: the outline at the left, the
// canvas in the middle and the palette at the right, all on one editor controller, as the
// editor page will arrange them. With --png it waits until the page has settled, writes the
// window's picture and ends; without it the window stays open for trying things by hand.
// With --page it shows that project page instead (--section picks the app settings section,
// 0 to 3), as the editor page will when its navigation rail is chosen.
#include "app/look/editor_look.h"
#include "app/look/tesk_colors.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "features/canvas/canvas_view.h"
#include "features/palette/palette_panel.h"
#include "features/preview/canvas_state.h"
#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/app_state_page.h"
#include "features/project_pages/assets_page.h"
#include "features/project_pages/dependencies_page.h"
#include "features/project_pages/supabase_page.h"
#include "features/tree/node_menu.h"
#include "features/tree/tree_panel.h"
#include "platform/qt_timer_source.h"
#include "platform/run_to_end.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

struct Options
{
    QString project;
    std::optional<QString> className;
    std::optional<QString> selectId;
    std::optional<QString> png;
    std::optional<QString> page;
    int section = 0;
    bool light = false;
};

std::optional<Options> readOptions(const QStringList &args, QTextStream &err)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--class" && hasValue) {
            options.className = args[++i];
        } else if (arg == u"--select" && hasValue) {
            options.selectId = args[++i];
        } else if (arg == u"--png" && hasValue) {
            options.png = args[++i];
        } else if (arg == u"--page" && hasValue) {
            options.page = args[++i];
        } else if (arg == u"--section" && hasValue) {
            options.section = args[++i].toInt();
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
        err << "uso: pavlune-workbench PROJETO [--class NOME] [--light] [--select ID] "
               "[--png ARQUIVO]\n";
        return std::nullopt;
    }
    return options;
}

/// Waits for pictures and previews to arrive, then writes the window's picture.
int settleAndSave(QWidget &window, const QString &png, QTextStream &err)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!window.grab().save(png)) {
        err << "não foi possível gravar " << png << '\n';
        return 1;
    }
    return 0;
}

int showPage(QApplication &application, const Options &options, core::EditorController &editor,
             core::ConsoleModel &console, platform::TimerSource &timers, QTextStream &err)
{
    project_pages::PageServices services{.editor = editor, .console = console, .timers = timers};
    std::unique_ptr<QWidget> page;
    if (options.page == u"app_settings") {
        auto *settingsPage = new project_pages::AppSettingsPage(services);
        settingsPage->showSection(
            project_pages::AppSettingsPage::Section(std::clamp(options.section, 0, 3)));
        page.reset(settingsPage);
    } else if (options.page == u"dependencies") {
        page = std::make_unique<project_pages::DependenciesPage>(services);
    } else if (options.page == u"assets") {
        page = std::make_unique<project_pages::AssetsPage>(services);
    } else if (options.page == u"app_state") {
        page = std::make_unique<project_pages::AppStatePage>(services);
    } else if (options.page == u"supabase") {
        page = std::make_unique<project_pages::SupabasePage>(services);
    } else {
        err << "página desconhecida: " << *options.page << '\n';
        return 2;
    }
    page->setWindowTitle(u"Pavlune — "_s + *options.page);
    page->resize(1480, 900);
    page->show();
    if (!options.png) {
        return application.exec();
    }
    return settleAndSave(*page, *options.png, err);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const std::optional<Options> options = readOptions(application.arguments(), err);
    if (!options) {
        return 2;
    }
    app::EditorLook::apply(!options->light);

    platform::QtTimerSource timers;
    core::ConsoleModel console(timers);
    core::EditorController editor(timers, console);
    try {
        if (!platform::runToEnd(editor.openProject(options->project))) {
            err << "o projeto não abre: " << editor.state().loadError.value_or(QString()) << '\n';
            return 1;
        }
    } catch (const std::exception &failure) {
        err << "o projeto não abre: " << QString::fromUtf8(failure.what()) << '\n';
        return 1;
    }
    if (options->page) {
        return showPage(application, *options, editor, console, timers, err);
    }
    if (options->className) {
        editor.openClass(*options->className);
    }
    if (!editor.state().currentClass) {
        err << "nenhuma classe para mostrar\n";
        return 1;
    }
    preview::CanvasController canvasState;

    QSplitter window;
    window.setWindowTitle(u"Pavlune — "_s + *editor.state().currentClass);
    auto *tree = new tree::TreePanel(editor);
    auto *canvas = new canvas::CanvasView(editor, canvasState);
    auto *palette = new palette::PalettePanel(editor);
    canvas->setNodeMenu(
        [canvas, &editor](QPoint global) { tree::showNodeMenu(canvas, editor, global); });
    window.addWidget(tree);
    window.addWidget(canvas);
    window.addWidget(palette);
    window.setSizes({280, 900, 300});
    window.resize(1480, 900);
    window.show();
    if (options->selectId) {
        editor.select(*options->selectId);
    }

    if (!options->png) {
        return application.exec();
    }

    // Images load on later turns: give the page a moment to settle, then take the picture.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!window.grab().save(*options->png)) {
        err << "não foi possível gravar " << *options->png << '\n';
        return 1;
    }
    return 0;
}
