// The slowest shape of real pages: a scroll view of 24 cards, each a rounded box with a
// gradient and a blurred shadow around an avatar with a gradient, two texts, a row of an icon
// and a text, and a chevron (about 400 nodes), on a phone screen. The page from nothing (its
// shadows blurred afresh), its next frame through the widget cache, and a one-property edit
// through to new pixels (the page parsed again, interpreted with the widget cache, laid out
// and painted).

#include "core/widget_tree/dart_file_parser.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "toolkit/engine/decoration.h"
#include "toolkit/engine/view.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

void ensureApplication()
{
    // Kept to the end of the process: destroyed among the static objects at exit, the application
    // reaches into Qt's thread storage after it is gone.
    static QGuiApplication *const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "card_page_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// `title` is the text of the first card's title: the edited property.
QString pageSource(const QString &title)
{
    QString cards;
    for (int i = 0; i < 24; ++i) {
        cards += uR"(
          Container(
            margin: EdgeInsets.fromLTRB(16, 8, 16, 8),
            padding: EdgeInsets.all(12),
            decoration: BoxDecoration(
              gradient: LinearGradient(
                colors: [Color(0xFFFFFFFF), Color(0xFFF1F4F8)],
                begin: Alignment.topLeft,
                end: Alignment.bottomRight,
              ),
              borderRadius: BorderRadius.circular(16),
              boxShadow: [
                BoxShadow(blurRadius: 12, color: Color(0x33000000), offset: Offset(0, 4)),
              ],
            ),
            child: Row(
              children: [
                Container(
                  width: 48,
                  height: 48,
                  decoration: BoxDecoration(
                    shape: BoxShape.circle,
                    gradient: LinearGradient(colors: [Color(0xFF4B39EF), Color(0xFF39D2C0)]),
                  ),
                  child: Center(child: Icon(Icons.person, color: Colors.white, size: 24)),
                ),
                SizedBox(width: 12),
                Expanded(
                  child: Column(
                    crossAxisAlignment: CrossAxisAlignment.start,
                    children: [
                      Text('%1', style: TextStyle(fontSize: 16, fontWeight: FontWeight.w600)),
                      Padding(
                        padding: EdgeInsets.only(top: 4),
                        child: Text('Descrição do item %2', style: TextStyle(color: Color(0xFF57636C))),
                      ),
                      Row(children: [
                        Icon(Icons.schedule, size: 14, color: Color(0xFF57636C)),
                        SizedBox(width: 4),
                        Text('há %2 min', style: TextStyle(fontSize: 12)),
                      ]),
                    ],
                  ),
                ),
                Icon(Icons.chevron_right, color: Color(0xFF57636C)),
              ],
            ),
          ),)"_s.arg(i == 0 ? title : u"Cartão %1"_s.arg(i))
                     .arg(i);
    }
    return uR"(import 'package:flutter/material.dart';

class CardsPage extends StatelessWidget {
  const CardsPage({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      backgroundColor: Color(0xFFF1F4F8),
      body: SingleChildScrollView(
        child: Column(children: [%1
        ]),
      ),
    );
  }
}
)"_s.arg(cards);
}

std::shared_ptr<const core::ParsedFile> parsePage(const QString &title)
{
    return core::parseDartFile(u"/p/lib/cards_page.dart"_s, pageSource(title), {u"CardsPage"_s});
}

int nodeCount(const core::ParsedFile &file)
{
    int count = 0;
    for ([[maybe_unused]] const core::TeskNode &node : file.classes.front().root->descendants()) {
        ++count;
    }
    return count;
}

struct Page
{
    interpreter::Interpreter interpreter;
    interpreter::MarkerRegistry registry;
    interpreter::WidgetCache cache;
    engine::View view{engine::Size{390, 844}};

    void show(const core::ParsedFile &file)
    {
        interpreter::PreviewScope scope;
        scope.registry = &registry;
        scope.widgetCache = &cache;
        view.setRoot(interpreter.build(*file.classes.front().root, scope));
        cache.advance();
        view.drawFrame();
        benchmark::DoNotOptimize(view.image().constBits());
    }
};

void BM_CardPageFromNothing(benchmark::State &state)
{
    ensureApplication();
    const auto file = parsePage(u"Cartão 0"_s);
    for (auto _ : state) {
        engine::forgetBlurredShadows();
        Page page;
        page.show(*file);
    }
    state.counters["nodes"] = nodeCount(*file);
}
BENCHMARK(BM_CardPageFromNothing)->Unit(benchmark::kMillisecond);

void BM_CardPageNextFrame(benchmark::State &state)
{
    ensureApplication();
    const auto file = parsePage(u"Cartão 0"_s);
    Page page;
    page.show(*file);
    for (auto _ : state) {
        page.show(*file);
    }
}
BENCHMARK(BM_CardPageNextFrame)->Unit(benchmark::kMillisecond);

void BM_CardPageEditToPixels(benchmark::State &state)
{
    ensureApplication();
    Page page;
    page.show(*parsePage(u"Cartão 0"_s));
    int round = 0;
    for (auto _ : state) {
        const auto file = parsePage(u"Título %1"_s.arg(round++ % 7));
        page.show(*file);
    }
}
BENCHMARK(BM_CardPageEditToPixels)->Unit(benchmark::kMillisecond);

} // namespace
