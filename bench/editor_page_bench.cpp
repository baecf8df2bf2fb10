// The editor page on a real project, named by PAVLUNE_BENCH_PROJECT (a large FlutterFlow export,
// for instance; the benchmarks are skipped without it): from the start of opening the project
// to the page's first drawn canvas, and a switch from one visited page to another through to
// drawn pixels. After every page has been visited once, the peak resident memory is printed.
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen).

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "features/editor_page/editor_page.h"
#include "platform/manual_window_manager.h"
#include "platform/qt_timer_source.h"
#include "platform/run_to_end.h"
#include "ui/look/editor_look.h"
#include "ui/providers/settings_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "editor_page_bench";
    static char *argv[] = {name, nullptr};
    // Left for the process to end with: Qt's font caches are gone by the time static objects
    // are destroyed, and an application destroyed then crashes removing its fonts.
    static QApplication *const app = new QApplication(argc, argv);
    return *app;
}

double statusMiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').front().toDouble() /
                   1024.0;
        }
    }
    return 0;
}

/// The program's objects over one project, with the page shown.
struct Editor
{
    platform::QtTimerSource timers;
    core::ConsoleModel console{timers};
    QTemporaryDir data;
    ui::SettingsController settings{core::SettingsStore(data.path())};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings =
            [this] {
                core::Settings s = settings.state();
                s.dailyVersion = false;
                return s;
            },
        .appDataDir = data.path(),
    }};
    core::RunController run{
        core::RunServices{.editor = editor, .console = console, .timers = timers}};
    canvas::CanvasController canvas;
    platform::ManualWindowManager windows;
    std::unique_ptr<editor_page::EditorPage> page;
    QImage frame{1600, 960, QImage::Format_ARGB32_Premultiplied};

    bool open(const QString &project)
    {
        if (!platform::runToEnd(editor.openProject(project))) {
            return false;
        }
        page = std::make_unique<editor_page::EditorPage>(editor_page::EditorPageServices{
            .editor = editor,
            .run = run,
            .canvas = canvas,
            .settings = settings,
            .console = console,
            .windows = windows,
        });
        page->resize(frame.size());
        page->show();
        draw();
        return true;
    }

    /// The canvas brought up to date and the page drawn.
    void draw()
    {
        if (canvas::CanvasView *view = page->canvasView()) {
            view->refresh();
        }
        QPainter painter(&frame);
        page->render(&painter);
    }
};

QString project()
{
    return qEnvironmentVariable("PAVLUNE_BENCH_PROJECT");
}

void BM_OpenProjectToFirstCanvas(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    if (project().isEmpty()) {
        state.SkipWithError("PAVLUNE_BENCH_PROJECT is not set");
        return;
    }
    for (auto _ : state) {
        Editor editor;
        if (!editor.open(project())) {
            state.SkipWithError("the project does not open");
            return;
        }
        state.PauseTiming();
        editor.page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProjectToFirstCanvas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchToAVisitedPage(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    if (project().isEmpty()) {
        state.SkipWithError("PAVLUNE_BENCH_PROJECT is not set");
        return;
    }
    Editor editor;
    if (!editor.open(project())) {
        state.SkipWithError("the project does not open");
        return;
    }
    QStringList pages;
    for (const core::WidgetClassInfo *info : editor.editor.state().pages()) {
        pages << info->name;
    }
    // Every page visited once.
    for (const QString &name : pages) {
        editor.editor.view().openClass(name);
        editor.draw();
    }
    state.counters["pages"] = double(pages.size());
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
    qsizetype next = 0;
    for (auto _ : state) {
        editor.editor.view().openClass(pages[next++ % pages.size()]);
        editor.draw();
    }
    state.counters["peak_rss_after_MiB"] = statusMiB("VmHWM:");
}
BENCHMARK(BM_SwitchToAVisitedPage)->Unit(benchmark::kMillisecond);

} // namespace
