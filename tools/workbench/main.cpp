// pavlune-workbench PROJECT [--class NAME] [--light] [--select ID] [--png FILE]
//
// The editor's building screens side by side over one project: the outline at the left, the
// canvas in the middle and the palette at the right, all on one editor controller, as the
// editor page will arrange them. With --png it waits until the page has settled, writes the
// window's picture and ends; without it the window stays open for trying things by hand.
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "features/palette/palette_panel.h"
#include "features/tree/node_menu.h"
#include "features/tree/tree_panel.h"
#include "platform/qt_timer_source.h"
#include "platform/run_to_end.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>

#include <exception>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const std::optional<Options> options = readOptions(application.arguments(), err);
    if (!options) {
        return 2;
    }
    ui::EditorLook::apply(!options->light);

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
    if (options->className) {
        editor.openClass(*options->className);
    }
    if (!editor.state().currentClass) {
        err << "nenhuma classe para mostrar\n";
        return 1;
    }
    canvas::CanvasController canvasState;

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
