// Pages of Material components built, laid out and painted from scratch, in Material 3 and
// Material 2:
// - a grid of 30 elevated cards, each with a title, a divider and a row of an elevated, an
//   outlined and a text button and an icon button, into a phone-wide frame;
// - a product page as a generated app writes one: a scaffold with an app bar (title and an
//   action), its body a list of 13 cards, each a rounded picture (a real PNG through the image
//   cache), a title, a description, a text field with a label and a row of two buttons: 201
//   widgets as the page's source spells them, drawn whole into a 412-wide frame tall enough to
//   show every card.

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include "toolkit/engine/image_widgets.h"
#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/list_view.h"
#include "toolkit/engine/material/scaffold.h"
#include "toolkit/engine/material/text_field.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace pavlune;
using namespace pavlune::engine;

void ensureApplication()
{
    // Left for the process to end with: Qt's font caches are gone by the time static objects
    // are destroyed, and an application destroyed then crashes removing its fonts.
    static QGuiApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "material_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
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
        auto buttons = std::make_shared<Row>(
            std::vector<WidgetPtr>{elevatedButton(text(QStringLiteral("Comprar"))),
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

// A page written the way generated apps write them; `count` adds up the widgets it spells.
class ProductPage
{
public:
    ProductPage()
    {
        QImage picture(640, 360, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
            }
        }
        m_path = m_folder.filePath(QStringLiteral("produto.png"));
        picture.save(m_path);
        // The picture is decoded once, as a page shown a second time finds it.
        const auto entry = ImageCache::shared().file(m_path);
        while (entry->state() == ImageEntry::State::loading) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    WidgetPtr build(const ThemeData &theme)
    {
        count = 0;
        const toolkit::IconData cart{0xe59c, QStringLiteral("MaterialIcons")};
        std::vector<WidgetPtr> cards;
        for (int i = 0; i < 13; ++i) {
            auto image = std::make_shared<Image>(Image::Source::file, m_path);
            image->width = kInfinity;
            image->height = 120;
            image->fit = toolkit::BoxFit::cover;
            toolkit::InputDecoration decoration;
            decoration.labelText = QStringLiteral("Quantidade");
            auto buttons = std::make_shared<Row>(std::vector<WidgetPtr>{
                counted(elevatedButton(counted(make<Text>(QStringLiteral("Comprar"))))),
                counted(make<SizedBox>(8.0, std::nullopt)),
                counted(outlinedButton(counted(make<Text>(QStringLiteral("Detalhes")))))});
            auto column = std::make_shared<Column>(std::vector<WidgetPtr>{
                counted(make<ClipRRect>(toolkit::BorderRadius::circular(8), counted(image))),
                counted(make<Padding>(
                    toolkit::EdgeInsets::fromLTRB(0, 8, 0, 0),
                    counted(make<Text>(QStringLiteral("Produto %1").arg(i),
                                       theme.textTheme.style(toolkit::TextRole::titleMedium))))),
                counted(make<Text>(QStringLiteral("Descrição curta do produto, em duas linhas "
                                                  "quando a largura não basta."))),
                counted(make<TextField>(decoration)), counted(buttons)});
            column->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;
            cards.push_back(counted(
                make<Card>(counted(make<Padding>(toolkit::EdgeInsets::all(12), counted(column))))));
        }
        auto list = std::make_shared<ListView>(std::move(cards));
        list->padding = toolkit::EdgeInsets::all(8);
        auto appBar = std::make_shared<AppBar>();
        appBar->title = counted(make<Text>(QStringLiteral("Produtos")));
        appBar->actions = {counted(make<IconButton>(counted(make<Icon>(cart))))};
        auto scaffold = std::make_shared<Scaffold>(counted(list));
        scaffold->appBar = counted(appBar);
        return make<Theme>(theme, counted(scaffold));
    }

    int count = 0;

private:
    WidgetPtr counted(WidgetPtr widget)
    {
        ++count;
        return widget;
    }

    QTemporaryDir m_folder;
    QString m_path;
};

void runProductPage(benchmark::State &state, const ThemeData &theme)
{
    ensureApplication();
    ProductPage page;
    const Size frame{412, 4000};
    {
        View warm(frame);
        warm.setRoot(page.build(theme));
        warm.drawFrame();
    }
    // Where the time goes, per frame: describing and building the tree, laying it out, painting
    // it (with clearing the frame), tearing it down.
    using Clock = std::chrono::steady_clock;
    Clock::duration build{}, layout{}, paint{}, teardown{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto view = std::make_unique<View>(frame);
        view->setRoot(page.build(theme));
        const auto built = Clock::now();
        view->layoutFrame();
        const auto laidOut = Clock::now();
        view->drawFrame();
        benchmark::DoNotOptimize(view->image().constBits());
        const auto painted = Clock::now();
        view.reset();
        const auto gone = Clock::now();
        build += built - start;
        layout += laidOut - built;
        paint += painted - laidOut;
        teardown += gone - painted;
    }
    state.counters["widgets"] = page.count;
    const auto perFrame = [&](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count() /
                                  static_cast<double>(state.iterations()));
    };
    state.counters["build_ms"] = perFrame(build);
    state.counters["layout_ms"] = perFrame(layout);
    state.counters["paint_ms"] = perFrame(paint);
    state.counters["teardown_ms"] = perFrame(teardown);
}

void BM_ProductPageM3(benchmark::State &state)
{
    runProductPage(state, ThemeData::light(true));
}
BENCHMARK(BM_ProductPageM3)->Unit(benchmark::kMillisecond);

void BM_ProductPageM2(benchmark::State &state)
{
    runProductPage(state, ThemeData::light(false));
}
BENCHMARK(BM_ProductPageM2)->Unit(benchmark::kMillisecond);

} // namespace
