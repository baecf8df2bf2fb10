// The preview engine on a page of about 200 widgets in a phone-sized view (390x844): a first
// frame (descriptions made, elements and render objects built, laid out, painted into the
// image) and the frame after one leaf of the page changed, whose description is new while the
// rest of the page keeps its descriptions (as the interpreter's cache hands them back).

#include "toolkit/border.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include <benchmark/benchmark.h>

using namespace pavlune::engine;
namespace toolkit = pavlune::toolkit;

namespace {

constexpr int kCards = 18; // 11 widgets each, with the column and the root: about 200

WidgetPtr card(int index, double leafWidth)
{
    toolkit::BoxDecoration decoration;
    decoration.color = toolkit::Color(0xFFFFFFFFu);
    decoration.borderRadius = toolkit::BorderRadius::circular(8);
    decoration.border = toolkit::Border::all(toolkit::Color(0xFFDDDDDDu), 1);
    auto container = std::make_shared<Container>(make<Row>(std::vector<WidgetPtr>{
        make<Expanded>(
            make<ColoredBox>(toolkit::Color(0xFF2196F3u), make<SizedBox>(std::nullopt, 20.0))),
        make<SizedBox>(leafWidth, std::nullopt),
        make<Opacity>(0.8,
                      make<ClipRRect>(toolkit::BorderRadius::circular(12),
                                      make<SizedBox>(24.0, 24.0,
                                                     make<ColoredBox>(toolkit::Color(
                                                         0xFF000000u | (index * 0x0D0D0Du))))))}));
    container->decoration = decoration;
    container->padding = toolkit::EdgeInsets::all(8);
    return make<Padding>(toolkit::EdgeInsets::symmetric(12, 4), container);
}

std::vector<WidgetPtr> cards()
{
    std::vector<WidgetPtr> result;
    for (int i = 0; i < kCards; ++i) {
        result.push_back(card(i, 8));
    }
    return result;
}

WidgetPtr page(std::vector<WidgetPtr> children)
{
    return make<ColoredBox>(toolkit::Color(0xFFF5F5F5u), make<Column>(std::move(children)));
}

void firstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        View view({390, 844});
        view.setRoot(page(cards()));
        view.drawFrame();
        benchmark::DoNotOptimize(view.image().constBits());
    }
}
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond);

// One leaf's width changes back and forth; `paint` also paints the frame.
void leafChange(benchmark::State &state, bool paint)
{
    std::vector<WidgetPtr> shared = cards();
    std::vector<WidgetPtr> changed = shared;
    changed[kCards / 2] = card(kCards / 2, 16);
    View view({390, 844});
    view.setRoot(page(shared));
    view.drawFrame();
    int next = 1;
    for (auto _ : state) {
        // A new root description holding the page's (mostly unchanged) children.
        view.setRoot(make<ColoredBox>(toolkit::Color(0xFFF5F5F5u),
                                      next == 1 ? make<Column>(changed) : make<Column>(shared)));
        if (paint) {
            view.drawFrame();
        } else {
            view.layoutFrame();
        }
        next = 1 - next;
    }
}
BENCHMARK_CAPTURE(leafChange, layout, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(leafChange, layoutAndPaint, true)->Unit(benchmark::kMicrosecond);

} // namespace
