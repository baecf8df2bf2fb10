// The editor page on a project that grows with its widget classes: one page (`HomePage`, in
// lib/pages/home_page.dart) beside N small StatelessWidget classes in one design file
// (lib/components/items.dart, about 300 bytes a class: 34,079 classes make 10 MB). The argument
// pairs are N and the left panel's tab (0: "Páginas", 1: "Árvore").
//
// - BM_Open: from the start of opening the project to the page's first drawn frame, with the
//   peak resident memory. Run it alone (--benchmark_filter) for a peak of its own.
// - BM_Edit: one text edit of the page through the controller, the screens rebuilt and the page
//   drawn again.
// - BM_EditAndSave: the same edit, then the save to the disk.
// - BM_EditComponent: one text edit of the component in the middle of the design file (the file
//   of N classes), shown on the canvas, through the controller, the screens rebuilt and drawn.
// - BM_EditComponentAndSave: the same edit inside the design file, then the save to the disk
//   (formatted on save, as by default, once the file is known to be formatted).
// - BM_Redraw: the screens drawn again after the edit inside the design file, nothing changed
//   since: what one `draw` adds to each figure above (the saves' benchmarks draw twice an
//   iteration, after the edit and after the save).
// - BM_SwitchPage: opening the other class (the page, then the first component, in turn), the
//   screens rebuilt and drawn.
// - BM_EditComponentAfterPause: that edit when the editor has handed the freed memory back before
//   it, as it does when it pauses.
// - BM_EditsDownTheFile: forty components opened and edited, each further down the design file:
//   the heap in use and the resident size after the first edit, after the last, and once the
//   editor has paused and given the freed memory back.
//
// The CPU column is the calling thread's: the UI thread's work per iteration. Run it on the
// offscreen platform (QT_QPA_PLATFORM=offscreen).

#include "design_file.h"

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/run_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/project/project_worker.h"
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
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

#include <malloc.h>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "editor_scale_bench";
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

/// The bytes the allocator has handed out and not had back, in MiB: unlike the resident size,
/// blind to memory freed and kept by the allocator.
double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The project of one page and `classes` components, written under `root`.
bool writeProject(const QString &root, int classes)
{
    const QByteArray items = bench::designFileText(classes).toUtf8();
    const QByteArray page = R"(import 'package:flutter/material.dart';
import '/components/items.dart';

class HomePage extends StatelessWidget {
  const HomePage({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: const Text('Início')),
      body: Column(
        children: [
          const Text('Olá'),
          const Item0Widget(),
        ],
      ),
    );
  }
}
)";
    const QByteArray main = R"(import 'package:flutter/material.dart';
import '/pages/home_page.dart';

void main() => runApp(const MyApp());

class MyApp extends StatelessWidget {
  const MyApp({super.key});

  @override
  Widget build(BuildContext context) {
    return const MaterialApp(home: HomePage());
  }
}
)";
    const QByteArray pubspec = "name: escala\ndescription: A project of many classes.\n"
                               "environment:\n  sdk: '>=3.0.0 <4.0.0'\n"
                               "dependencies:\n  flutter:\n    sdk: flutter\n";
    return writeFile(root + u"/pubspec.yaml"_s, pubspec) &&
           writeFile(root + u"/lib/main.dart"_s, main) &&
           writeFile(root + u"/lib/pages/home_page.dart"_s, page) &&
           writeFile(root + u"/lib/components/items.dart"_s, items);
}

/// The program's objects over one project, with the page shown.
struct Editor
{
    platform::QtTimerSource timers;
    /// The times the freed memory went back, as the program gives it back when it pauses.
    std::atomic<int> releases = 0;
    core::IdleMemoryRelease idleMemory{timers, core::IdleMemoryRelease::defaultQuiet, [this] {
                                           platform::releaseFreedMemory();
                                           ++releases;
                                       }};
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

    bool open(const QString &project, const QString &tab)
    {
        QObject::connect(&editor, &NotifierBase::changed, &editor,
                         [this] { idleMemory.noteActivity(); });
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
        page->showLeftTab(tab);
        editor.view().openClass(u"HomePage"_s);
        draw();
        return true;
    }

    /// The screens' pending rebuilds run, the canvas brought up to date and the page drawn.
    void draw()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (canvas::CanvasView *view = page->canvasView()) {
            view->refresh();
        }
        QPainter painter(&frame);
        page->render(&painter);
    }
};

QString tabOf(benchmark::State &state)
{
    return state.range(1) == 0 ? u"Páginas"_s : u"Árvore"_s;
}

/// A project of the benchmark's size, written once per size.
QString projectOf(benchmark::State &state)
{
    static QTemporaryDir folder;
    const QString root = folder.path() + u"/escala_"_s + QString::number(state.range(0));
    if (!QFile::exists(root + u"/pubspec.yaml"_s) && !writeProject(root, int(state.range(0)))) {
        return {};
    }
    return root;
}

void BM_Open(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    const QString root = projectOf(state);
    for (auto _ : state) {
        Editor editor;
        if (!editor.open(root, tabOf(state))) {
            state.SkipWithError("the project does not open");
            return;
        }
        state.PauseTiming();
        editor.page.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
}

/// The editor over the benchmark's project, opened; none (the benchmark skipped) when it does
/// not open.
std::unique_ptr<Editor> openedEditor(benchmark::State &state)
{
    application();
    ui::EditorLook::apply(true);
    auto editor = std::make_unique<Editor>();
    if (!editor->open(projectOf(state), tabOf(state))) {
        state.SkipWithError("the project does not open");
        return {};
    }
    return editor;
}

/// Edits the page's first text to a new value each time.
void edit(Editor &editor, int &count)
{
    editor.editor.widgets().setProp(u"HomePage/body/children.0"_s, u"#0"_s,
                                    u"'Olá %1'"_s.arg(++count));
    editor.draw();
}

void BM_Edit(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        edit(*editor, count);
    }
}

void BM_EditAndSave(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    int count = 0;
    for (auto _ : state) {
        edit(*editor, count);
        if (!platform::runToEnd(editor->editor.save())) {
            state.SkipWithError("the save failed");
            return;
        }
        editor->draw();
    }
}

/// Opens the component in the middle of the design file and gives its name.
QString openMiddleComponent(Editor &editor, benchmark::State &state)
{
    const QString name = u"Item%1Widget"_s.arg(state.range(0) / 2);
    editor.editor.view().openClass(name);
    editor.draw();
    return name;
}

/// Edits the component's text to a new value each time.
void editComponent(Editor &editor, const QString &name, int &count)
{
    editor.editor.widgets().setProp(name + u"/child"_s, u"#0"_s, u"'Item %1'"_s.arg(++count));
    editor.draw();
}

void BM_EditComponent(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    const QString name = openMiddleComponent(*editor, state);
    int count = 0;
    for (auto _ : state) {
        editComponent(*editor, name, count);
    }
}

/// The edit inside the design file after a pause: the freed memory handed back before each, as
/// the editor hands it back when it pauses, so the edit's texts take fresh pages.
void BM_EditComponentAfterPause(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    const QString name = openMiddleComponent(*editor, state);
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::releaseFreedMemory();
        state.ResumeTiming();
        editComponent(*editor, name, count);
    }
}

void BM_EditComponentAndSave(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    const QString name = openMiddleComponent(*editor, state);
    int count = 0;
    for (auto _ : state) {
        editComponent(*editor, name, count);
        if (!platform::runToEnd(editor->editor.save())) {
            state.SkipWithError("the save failed");
            return;
        }
        editor->draw();
    }
}

void BM_Redraw(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    const QString name = openMiddleComponent(*editor, state);
    int count = 0;
    editComponent(*editor, name, count);
    for (auto _ : state) {
        editor->draw();
    }
}

void BM_SwitchPage(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    const QString classes[] = {u"Item0Widget"_s, u"HomePage"_s};
    int next = 0;
    for (auto _ : state) {
        editor->editor.view().openClass(classes[next++ % 2]);
        editor->draw();
    }
}

/// Opens and edits forty components, each further down the design file than the last, and
/// gives the memory after the first edit and after the last: the heap in use (what the texts,
/// trees and undo history the edits keep alive hold) and the resident size (which also keeps
/// what the allocator was given back and did not return).
void BM_EditsDownTheFile(benchmark::State &state)
{
    const std::unique_ptr<Editor> editor = openedEditor(state);
    if (!editor) {
        return;
    }
    constexpr int kEdits = 40;
    const int step = std::max(1, int(state.range(0)) / kEdits);
    double first = 0;
    double firstHeap = 0;
    int count = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            const QString name = u"Item%1Widget"_s.arg(i * step);
            editor->editor.view().openClass(name);
            editComponent(*editor, name, count);
            if (i == 0) {
                first = statusMiB("VmRSS:");
                firstHeap = heapInUseMiB();
            }
        }
    }
    state.counters["rss_first_MiB"] = first;
    state.counters["rss_last_MiB"] = statusMiB("VmRSS:");
    state.counters["heap_first_MiB"] = firstHeap;
    state.counters["heap_last_MiB"] = heapInUseMiB();
    // The editor pauses: its workers end their jobs (the formatting of the last edit), and the
    // freed memory goes back once they have been quiet a while.
    const int releases = editor->releases;
    for (int waited = 0; editor->releases == releases && waited < 60000; waited += 10) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    state.counters["rss_idle_MiB"] = statusMiB("VmRSS:");
    state.counters["heap_idle_MiB"] = heapInUseMiB();
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"classes", "tree_tab"});
    for (const int classes : {1000, 8000, 34079}) {
        for (const int tab : {0, 1}) {
            bench->Args({classes, tab});
        }
    }
}

BENCHMARK(BM_Open)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Edit)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EditAndSave)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EditComponent)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EditComponentAfterPause)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EditComponentAndSave)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Redraw)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_SwitchPage)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EditsDownTheFile)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
