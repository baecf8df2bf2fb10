// The canvas on a page of about 200 nodes (a scrolling column of 40 rows, each a padded row of
// an icon and two texts, under a scaffold): a pointer move that lands on another node (the hit
// test, the hover change and the repaint of the overlay over the kept page image), and a
// property change of one text through to new pixels (the edit, the page interpreted again with
// the widget cache, laid out, painted and shown), a zoom step of the wheel, and pans at zoom 4.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "core/project/project_snapshot.h"
#include "core/widget_tree/dart_file_parser.h"
#include "features/canvas/canvas_state.h"
#include "features/canvas/canvas_view.h"
#include "platform/manual_timer_source.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

const QString kPagePath = u"/projeto/lib/pages/lista_widget.dart"_s;

QString pageSource()
{
    QString rows;
    for (int i = 0; i < 40; ++i) {
        rows += uR"(
          Padding(
            padding: const EdgeInsets.symmetric(horizontal: 16, vertical: 6),
            child: Row(children: [
              const Icon(Icons.star, color: Colors.amber),
              Text('Item %1', style: const TextStyle(fontSize: 16)),
              const Text('detalhe'),
            ]),
          ),)"_s.arg(i);
    }
    return uR"(import 'package:flutter/material.dart';

class ListaWidget extends StatelessWidget {
  const ListaWidget({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: const Text('Lista')),
      body: SingleChildScrollView(
        child: Column(children: [%1
        ]),
      ),
    );
  }
}
)"_s.arg(rows);
}

QApplication &application()
{
    static int argc = 1;
    static char name[] = "canvas_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Left for the process to end with: Qt's font caches are gone by the time static objects
    // are destroyed, and an application destroyed then crashes removing its fonts.
    static QApplication *const app = new QApplication(argc, argv);
    return *app;
}

struct Fixture
{
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    core::EditorController editor{timers, console};
    canvas::CanvasController canvasState;
    std::unique_ptr<canvas::CanvasView> view;
    int nodes = 0;

    Fixture()
    {
        application();
        const QString page = pageSource();
        QStringList names;
        for (const QString &name : core::collectWidgetClassNames(page)) {
            names.append(name);
        }
        const QSet<QString> nameSet(names.cbegin(), names.cend());
        std::vector<std::shared_ptr<const core::ParsedFile>> parses = {
            core::parseDartFile(kPagePath, page, nameSet)};
        core::PubspecInfo pubspec;
        pubspec.name = u"projeto"_s;
        pubspec.sdk = u">=3.0.0 <4.0.0"_s;
        editor.installProject(
            core::ProjectSnapshot(u"/projeto"_s, pubspec, std::move(parses), {true}, names));
        editor.setTexts({}, std::nullopt, u"ListaWidget"_s);
        const core::WidgetClassInfo *info = editor.state().current();
        if (info == nullptr || !info->root) {
            throw std::runtime_error("the page has no tree");
        }
        for ([[maybe_unused]] const core::TeskNode &node : info->root->descendants()) {
            ++nodes;
        }
        view = std::make_unique<canvas::CanvasView>(editor, canvasState);
        view->resize(1200, 1000);
        view->show();
        QApplication::processEvents();
        view->refresh();
        view->repaint();
    }

    // The ids of the texts "Item n", in page order.
    QStringList itemTexts() const
    {
        QStringList ids;
        for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
            if (node.type() == u"Text" && node.prop(u"#0") &&
                node.prop(u"#0")->source().startsWith(u"'Item")) {
                ids.append(node.id());
            }
        }
        return ids;
    }
};

void BM_CanvasPointerMove(benchmark::State &state)
{
    Fixture fixture;
    const QStringList texts = fixture.itemTexts();
    const QPointF first = fixture.view->rectOf(texts[3])->center();
    const QPointF second = fixture.view->rectOf(texts[4])->center();
    bool flip = false;
    for (auto _ : state) {
        const QPointF at = flip ? first : second;
        flip = !flip;
        QMouseEvent move(QEvent::MouseMove, at, fixture.view->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.view.get(), &move);
        fixture.view->repaint();
    }
    if (fixture.editor.hoveredId.value() != texts[flip ? 4 : 3]) {
        state.SkipWithError("the pointer did not hover the text it moved over");
    }
    state.counters["nodes"] = fixture.nodes;
}
BENCHMARK(BM_CanvasPointerMove)->Unit(benchmark::kMicrosecond);

void BM_CanvasEditToPixels(benchmark::State &state)
{
    Fixture fixture;
    const QString id = fixture.itemTexts()[20];
    int round = 0;
    for (auto _ : state) {
        fixture.editor.widgets().setProp(id, u"#0"_s, u"'Texto %1'"_s.arg(round++ % 7));
        fixture.view->refresh();
        fixture.view->repaint();
    }
    if (fixture.view->previewBuilds() < int(state.iterations())) {
        state.SkipWithError("the page was not interpreted after each edit");
    }
    state.counters["nodes"] = fixture.nodes;
}
BENCHMARK(BM_CanvasEditToPixels)->Unit(benchmark::kMillisecond);

// A step of the wheel with Ctrl, in and out by turns: the page image made again at the new
// zoom, the frame's shadow blurred again for its new size, and the canvas shown.
void BM_CanvasWheelZoom(benchmark::State &state)
{
    Fixture fixture;
    const QPointF at = fixture.view->frameRect().center();
    bool in = true;
    for (auto _ : state) {
        QWheelEvent wheel(at, fixture.view->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        in = !in;
        QApplication::sendEvent(fixture.view.get(), &wheel);
        fixture.view->repaint();
    }
    state.counters["nodes"] = fixture.nodes;
}
BENCHMARK(BM_CanvasWheelZoom)->Unit(benchmark::kMillisecond);

// Panning at zoom 4 by steps of range(0) canvas pixels, down the page and back up: small steps
// stay inside the page image's margin and show it again, large ones draw a new part of the page.
// The counters give the page image's size and how many times it was drawn per pan.
void BM_CanvasPanAtHighZoom(benchmark::State &state)
{
    Fixture fixture;
    const double step = double(state.range(0));
    fixture.canvasState.setView({-100, -200}, 4);
    fixture.view->refresh();
    fixture.view->repaint();
    const int rendersBefore = fixture.view->pageRenders();
    int steps = 0;
    double direction = -1;
    for (auto _ : state) {
        const canvas::CanvasState &view = fixture.canvasState.state();
        if (view.offset.dy < -2400 || view.offset.dy > -200) {
            direction = -direction;
        }
        fixture.canvasState.setView({view.offset.dx, view.offset.dy + direction * step}, view.zoom);
        fixture.view->repaint();
        ++steps;
    }
    const QImage &image = fixture.view->pageImage(fixture.view->devicePixelRatioF());
    state.counters["image_MB"] = double(image.sizeInBytes()) / (1024.0 * 1024.0);
    state.counters["renders_per_pan"] =
        double(fixture.view->pageRenders() - rendersBefore) / std::max(1, steps);
}
BENCHMARK(BM_CanvasPanAtHighZoom)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
