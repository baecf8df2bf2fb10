// A page of Material components: 30 elevated cards, each with a title, a divider and a row of
// an elevated, an outlined and a text button and an icon button (about 200 widgets), built,
// laid out and painted from scratch into a phone-sized frame, in Material 3 and Material 2.

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace pavlune;
using namespace pavlune::engine;

void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "material_bench";
        static char *argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

WidgetPtr text(const QString &value)
{
    return make<Text>(value);
}

WidgetPtr page(const ThemeData &theme)
{
    const toolkit::IconData favorite{0xe25b, QStringLiteral("MaterialIcons")};
    std::vector<WidgetPtr> cards;
    for (int i = 0; i < 30; ++i) {
        auto buttons = std::make_shared<Row>(std::vector<WidgetPtr>{
            elevatedButton(text(QStringLiteral("Comprar"))),
            outlinedButton(text(QStringLiteral("Detalhes"))),
            textButton(text(QStringLiteral("Depois")), i % 3 != 0),
            make<IconButton>(make<Icon>(favorite))});
        auto column = std::make_shared<Column>(std::vector<WidgetPtr>{
            text(QStringLiteral("Produto %1").arg(i)), make<Divider>(), buttons});
        column->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;
        cards.push_back(make<Card>(make<Padding>(toolkit::EdgeInsets::all(12), column)));
    }
    auto list = std::make_shared<Column>(std::move(cards));
    list->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return make<Theme>(theme, make<Material>(make<Align>(toolkit::Alignment::topCenter(), list)));
}

void runPage(benchmark::State &state, const ThemeData &theme)
{
    ensureApplication();
    {
        // The first frame fills the font caches.
        View warm({412, 4000});
        warm.setRoot(page(theme));
        warm.drawFrame();
    }
    for (auto _ : state) {
        View view({412, 4000});
        view.setRoot(page(theme));
        view.drawFrame();
        benchmark::DoNotOptimize(view.image().constBits());
    }
}

void BM_MaterialPageM3(benchmark::State &state)
{
    runPage(state, ThemeData::light(true));
}
BENCHMARK(BM_MaterialPageM3)->Unit(benchmark::kMillisecond);

void BM_MaterialPageM2(benchmark::State &state)
{
    runPage(state, ThemeData::light(false));
}
BENCHMARK(BM_MaterialPageM2)->Unit(benchmark::kMillisecond);

} // namespace
