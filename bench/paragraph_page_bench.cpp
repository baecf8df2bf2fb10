// Text layout of a page: 100 paragraphs of mixed styles (sizes, weights, italics, colours,
// spacing, decorations), laid out at a phone's content width with the font caches warm.

#include "toolkit/engine/paragraph.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace pavlune;
using toolkit::Color;
using toolkit::TextStyle;

void ensureApplication()
{
    // Kept to the end of the process: destroyed among the static objects at exit, the application
    // reaches into Qt's thread storage after it is gone.
    static QGuiApplication *const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "paragraph_page_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

std::vector<engine::TextSpan> page()
{
    std::vector<engine::TextSpan> paragraphs;
    for (int i = 0; i < 100; ++i) {
        TextStyle root;
        root.fontFamily = QStringLiteral("Roboto");
        root.fontSize = 12 + (i % 6) * 2;
        root.color = Color(0xFF202124);
        if (i % 4 == 0) {
            root.height = 1.4;
        }
        TextStyle bold;
        bold.fontWeight = toolkit::FontWeight::bold();
        bold.color = Color(0xFF1A73E8);
        TextStyle italic;
        italic.fontStyle = toolkit::FontStyle::italic;
        italic.letterSpacing = 0.5;
        TextStyle underlined;
        underlined.decoration = toolkit::TextDecoration::underline();
        underlined.fontSize = 18;
        engine::TextSpan span{
            QStringLiteral("Parágrafo %1: o preço do produto ").arg(i),
            root,
            {engine::TextSpan{QStringLiteral("R$ %1,90 "), bold, {}},
             engine::TextSpan{QStringLiteral("com entrega grátis para todo o Brasil "), italic, {}},
             engine::TextSpan{QStringLiteral("e troca em até trinta dias."), underlined, {}}}};
        paragraphs.push_back(std::move(span));
    }
    return paragraphs;
}

// Each paragraph made (shaped) and laid out, as when the page is built again.
void BM_PageBuildAndLayout(benchmark::State &state)
{
    ensureApplication();
    const auto spans = page();
    const TextStyle defaults;
    {
        // The first layout fills the font caches.
        for (const auto &span : spans) {
            engine::Paragraph(span, defaults).layout(0, 358);
        }
    }
    for (auto _ : state) {
        double height = 0;
        for (const auto &span : spans) {
            engine::Paragraph paragraph(span, defaults);
            paragraph.layout(0, 358);
            height += paragraph.height();
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PageBuildAndLayout)->Unit(benchmark::kMillisecond);

// The same paragraphs laid out again for another width (a device change).
void BM_PageRelayout(benchmark::State &state)
{
    ensureApplication();
    const auto spans = page();
    std::vector<std::unique_ptr<engine::Paragraph>> paragraphs;
    for (const auto &span : spans) {
        paragraphs.push_back(std::make_unique<engine::Paragraph>(span, TextStyle()));
        paragraphs.back()->layout(0, 358);
    }
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        double height = 0;
        for (auto &paragraph : paragraphs) {
            paragraph->layout(0, narrow ? 300 : 358);
            height += paragraph->height();
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PageRelayout)->Unit(benchmark::kMillisecond);

} // namespace
