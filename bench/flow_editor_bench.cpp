// The flow editor on a callback of 60 blocks (actions, conditions with both branches, a stop and
// periodic frames): opening the editor up to its first painted frame (the entries, the diagram's
// layout, the forms column, layout of the widgets and one paint), and one frame of the diagram
// after a pan and after a zoom step.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/flow_editor.h"
#include "platform/manual_timer_source.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

core::FlowNodePtr step(core::StepKind kind, const QString &text = {})
{
    return core::makeAction(core::ActionStep{.kind = kind, .text = text});
}

/// 60 blocks: six groups of an action, a condition (two actions / an action and a stop), a
/// periodic block around two actions and a wait.
std::shared_ptr<core::ActionFlow> sixtyBlocks()
{
    auto flow = std::make_shared<core::ActionFlow>();
    for (int i = 0; i < 6; ++i) {
        flow->nodes.push_back(step(core::StepKind::snackbar, u"Mensagem %1"_s.arg(i)));
        flow->nodes.push_back(std::make_shared<core::FlowCondition>(
            u"FFAppState().count > %1"_s.arg(i),
            core::FlowNodes{step(core::StepKind::print, u"sim"_s), step(core::StepKind::back)},
            core::FlowNodes{step(core::StepKind::unfocus), std::make_shared<core::FlowStop>()}));
        flow->nodes.push_back(std::make_shared<core::FlowPeriodic>(
            u"1000"_s, true, u"_model.instantTimer"_s, true,
            core::FlowNodes{step(core::StepKind::rebuild),
                            step(core::StepKind::print, u"tick"_s)}));
        flow->nodes.push_back(step(core::StepKind::wait));
    }
    if (flow->actionCount() != 60) {
        throw std::logic_error("the flow must hold 60 blocks");
    }
    return flow;
}

struct Fixture
{
    Fixture()
    {
        static int argc = 1;
        static char name[] = "flow_editor_bench";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) {
            app = std::make_unique<QApplication>(argc, argv);
        }
    }
    std::unique_ptr<QApplication> app;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [] { return core::Settings{}; },
        .appDataDir = data.path(),
    }};
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

flows::FlowEntryPtr entryOf(std::shared_ptr<core::ActionFlow> flow)
{
    auto entry = std::make_shared<flows::FlowEntry>();
    entry->title = u"Ao clicar"_s;
    entry->flow = std::move(flow);
    return entry;
}

void BM_OpenToFirstPaint(benchmark::State &state)
{
    Fixture &f = fixture();
    const auto flow = sixtyBlocks();
    QImage frame(1300, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        flows::FlowEditor editor(f.editor, u"FFButtonWidget"_s, {entryOf(flow)}, 0, {});
        editor.resize(1300, 760);
        editor.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);

void frames(benchmark::State &state, bool zoom)
{
    Fixture &f = fixture();
    flows::FlowEditor editor(f.editor, u"FFButtonWidget"_s, {entryOf(sixtyBlocks())}, 0, {});
    editor.resize(1300, 760);
    QImage frame(1300, 760, QImage::Format_ARGB32_Premultiplied);
    editor.render(&frame);
    flows::FlowCanvas *canvas = editor.canvas();
    QImage canvasFrame(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        if (zoom) {
            canvas->zoomBy(step++ % 2 == 0 ? 1.2 : 1 / 1.2);
        } else {
            canvas->view().pan(QPointF(step++ % 2 == 0 ? 12 : -12, 8));
        }
        canvas->render(&canvasFrame);
        benchmark::DoNotOptimize(canvasFrame.constBits());
    }
}

void BM_PanFrame(benchmark::State &state)
{
    frames(state, false);
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond);

void BM_ZoomFrame(benchmark::State &state)
{
    frames(state, true);
}
BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond);

} // namespace
