// A page of frosted-glass cards, the shape of an exported page that shows a desktop and a mobile
// component side by side: over a gradient background (and a decoration image, left out here: the
// benchmark has no project folder), a side menu of 8 tiles and a wrap of 16 cards, each a
// `BackdropFilter` blurring (sigma 4 in the menu, 10 in the cards) inside a `ClipRRect`, over a
// gradient circle, around an avatar, two texts and a chevron: about 420 nodes on the desktop screen
// (1440 × 900), every card in view. Paint: a built and laid-out page painted for the first time
// (timed: the paint alone). Repaint: the same page painted again, nothing changed. Next frame: a
// pass through the widget cache, layout and paint. Edit on a card: a card's title changed, to new
// pixels (what lies beneath the cards unchanged). Edit beneath: the background's middle colour
// changed, to new pixels (every backdrop blurred again). Then single blurs: a card's, a menu
// tile's, a phone screen's, and the whole desktop screen's.

#include "core/widget_tree/dart_file_parser.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "toolkit/engine/decoration.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/view.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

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
        static char name[] = "glass_page_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// One glass card: a gradient circle behind a blurred, rounded pane.
QString card(int i, const QString &title, const QString &width, const QString &sigma, int height)
{
    return uR"(
        Stack(
          children: [
            Positioned(
              left: %1.0,
              top: %2.0,
              child: Container(
                width: 96.0,
                height: 96.0,
                decoration: BoxDecoration(
                  shape: BoxShape.circle,
                  gradient: LinearGradient(
                    colors: [Color(0xFFFF5963), Color(0xFF4B39EF)],
                    begin: AlignmentDirectional(-1.0, -1.0),
                    end: AlignmentDirectional(1.0, 1.0),
                  ),
                ),
              ),
            ),
            Padding(
              padding: EdgeInsetsDirectional.fromSTEB(0.0, 16.0, 0.0, 0.0),
              child: ClipRRect(
                borderRadius: BorderRadius.circular(16.0),
                child: BackdropFilter(
                  filter: ImageFilter.blur(
                    sigmaX: %3,
                    sigmaY: %3,
                  ),
                  child: Container(
                    width: %4,
                    height: %5.0,
                    decoration: BoxDecoration(
                      color: Color(0x33FFFFFF),
                      borderRadius: BorderRadius.circular(16.0),
                      border: Border.all(color: Color(0x4DFFFFFF), width: 1.0),
                    ),
                    child: Padding(
                      padding: EdgeInsets.all(12.0),
                      child: Row(
                        mainAxisSize: MainAxisSize.max,
                        children: [
                          Container(
                            width: 44.0,
                            height: 44.0,
                            decoration: BoxDecoration(
                              shape: BoxShape.circle,
                              gradient: LinearGradient(colors: [Color(0xFF39D2C0), Color(0xFF4B39EF)]),
                            ),
                            child: Icon(Icons.person, color: Colors.white, size: 24.0),
                          ),
                          SizedBox(width: 12.0),
                          Expanded(
                            child: Column(
                              mainAxisSize: MainAxisSize.max,
                              crossAxisAlignment: CrossAxisAlignment.start,
                              children: [
                                Text('%6', style: TextStyle(color: Colors.white, fontSize: 16.0, fontWeight: FontWeight.w600)),
                                Text('Pedido %7 · há %8 min', style: TextStyle(color: Color(0xCCFFFFFF), fontSize: 13.0)),
                              ],
                            ),
                          ),
                          Icon(Icons.chevron_right, color: Colors.white, size: 20.0),
                        ],
                      ),
                    ),
                  ),
                ),
              ),
            ),
          ],
        ),)"_s.arg(12 + (i * 37) % 140)
        .arg((i * 23) % 40)
        .arg(sigma, width)
        .arg(height)
        .arg(title)
        .arg(1000 + i)
        .arg(i + 2);
}

QString component(const QString &name, const QString &body)
{
    return uR"(
class %1 extends StatefulWidget {
  const %1({super.key});

  @override
  State<%1> createState() => _%1State();
}

class _%1State extends State<%1> {
  @override
  Widget build(BuildContext context) {
    return %2;
  }
}
)"_s.arg(name, body);
}

// `title` is the first card's title, `middle` the background's middle colour: the edited
// properties.
QString pageSource(const QString &title, const QString &middle)
{
    QString cards;
    for (int i = 0; i < 16; ++i) {
        cards += card(i, i == 0 ? title : u"Cartão %1"_s.arg(i), u"260.0"_s, u"10.0"_s, 96);
    }
    QString tiles;
    for (int i = 16; i < 24; ++i) {
        tiles += card(i, u"Cartão %1"_s.arg(i), u"double.infinity"_s, u"4.0"_s, 72);
    }
    return uR"(import 'dart:ui';

import 'package:flutter/material.dart';

class GlassPageWidget extends StatefulWidget {
  const GlassPageWidget({super.key});

  @override
  State<GlassPageWidget> createState() => _GlassPageWidgetState();
}

class _GlassPageWidgetState extends State<GlassPageWidget> {
  @override
  Widget build(BuildContext context) {
    return Scaffold(
      backgroundColor: Color(0xFF14181B),
      body: Container(
        width: double.infinity,
        height: double.infinity,
        decoration: BoxDecoration(
          image: DecorationImage(
            fit: BoxFit.cover,
            image: Image.asset('assets/images/glass_background.jpg').image,
          ),
          gradient: LinearGradient(
            colors: [Color(0xFF1D2428), Color(%1), Color(0xFFEE8B60)],
            stops: [0.0, 0.6, 1.0],
            begin: AlignmentDirectional(-1.0, -1.0),
            end: AlignmentDirectional(1.0, 1.0),
          ),
        ),
        child: Row(
          mainAxisSize: MainAxisSize.max,
          crossAxisAlignment: CrossAxisAlignment.start,
          children: [
            if (responsiveVisibility(
              context: context,
              phone: false,
              tablet: false,
            ))
              Container(
                width: 280.0,
                padding: EdgeInsetsDirectional.fromSTEB(16.0, 0.0, 16.0, 0.0),
                child: GlassSideMenuWidget(),
              ),
            if (responsiveVisibility(
              context: context,
              tabletLandscape: false,
              desktop: false,
            ))
              Expanded(
                child: Padding(
                  padding: EdgeInsetsDirectional.fromSTEB(16.0, 0.0, 16.0, 0.0),
                  child: GlassCardsWidget(),
                ),
              ),
          ],
        ),
      ),
    );
  }
}
)"_s.arg(middle) +
           component(u"GlassSideMenuWidget"_s, uR"(Column(
      mainAxisSize: MainAxisSize.max,
      children: [%1
      ],
    ))"_s.arg(tiles)) +
           component(u"GlassCardsWidget"_s, uR"(Wrap(
      spacing: 16.0,
      runSpacing: 8.0,
      children: [%1
      ],
    ))"_s.arg(cards));
}

std::shared_ptr<const core::ParsedFile> parsePage(const QString &title,
                                                  const QString &middle = u"0xFF4B39EF"_s)
{
    return core::parseDartFile(
        u"/p/lib/pages/glass_page_widget.dart"_s, pageSource(title, middle),
        {u"GlassPageWidget"_s, u"GlassSideMenuWidget"_s, u"GlassCardsWidget"_s});
}

struct Page
{
    interpreter::Interpreter interpreter;
    interpreter::MarkerRegistry registry;
    interpreter::WidgetCache cache;
    interpreter::ProjectClasses classes;
    std::shared_ptr<const core::ParsedFile> file;
    engine::View view{engine::Size{1440, 900}};
    int nodes = 0;

    // Builds and lays out `parsed` without painting.
    void build(std::shared_ptr<const core::ParsedFile> parsed)
    {
        file = std::move(parsed);
        classes = {};
        const core::WidgetClassInfo *page = nullptr;
        for (const core::WidgetClassInfo &info : file->classes) {
            if (!classes.contains(info.name)) {
                classes.insert(info.name, &info);
            }
            if (info.name == u"GlassPageWidget") {
                page = &info;
            }
        }
        interpreter::PreviewScope scope;
        scope.registry = &registry;
        scope.widgetCache = &cache;
        scope.projectClasses = &classes;
        view.setRoot(interpreter.build(*page->root, scope));
        cache.advance();
        view.layoutFrame();
        nodes = scope.memo->counts.nodes;
    }

    void paint()
    {
        view.drawFrame();
        benchmark::DoNotOptimize(view.image().constBits());
    }

    void show(std::shared_ptr<const core::ParsedFile> parsed)
    {
        build(std::move(parsed));
        paint();
    }
};

// How much of the last frame was painted again, and how many frames painted only a part.
void paintedCounters(benchmark::State &state, const engine::View &view)
{
    state.counters["painted"] =
        double(view.lastPaintedPixels()) / double(view.image().width() * view.image().height());
    state.counters["partial"] = view.partialFrames();
}

void BM_GlassPagePaint(benchmark::State &state)
{
    ensureApplication();
    const auto file = parsePage(u"Cartão 0"_s);
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::forgetBlurredShadows();
        auto page = std::make_unique<Page>();
        page->build(file);
        nodes = page->nodes;
        state.ResumeTiming();
        page->paint();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_GlassPagePaint)->Unit(benchmark::kMillisecond);

void BM_GlassPageRepaint(benchmark::State &state)
{
    ensureApplication();
    Page page;
    page.show(parsePage(u"Cartão 0"_s));
    for (auto _ : state) {
        page.paint();
    }
}
BENCHMARK(BM_GlassPageRepaint)->Unit(benchmark::kMillisecond);

void BM_GlassPageNextFrame(benchmark::State &state)
{
    ensureApplication();
    const auto file = parsePage(u"Cartão 0"_s);
    Page page;
    page.show(file);
    for (auto _ : state) {
        page.show(file);
    }
}
BENCHMARK(BM_GlassPageNextFrame)->Unit(benchmark::kMillisecond);

void BM_GlassPageEditOnCard(benchmark::State &state)
{
    ensureApplication();
    Page page;
    page.show(parsePage(u"Cartão 0"_s));
    int round = 0;
    for (auto _ : state) {
        page.show(parsePage(u"Título %1"_s.arg(round++ % 7)));
    }
    paintedCounters(state, page.view);
}
BENCHMARK(BM_GlassPageEditOnCard)->Unit(benchmark::kMillisecond);

void BM_GlassPageEditBeneath(benchmark::State &state)
{
    ensureApplication();
    Page page;
    page.show(parsePage(u"Cartão 0"_s));
    int round = 0;
    for (auto _ : state) {
        page.show(parsePage(u"Cartão 0"_s, u"0xFF4B39%1"_s.arg(16 + round++ % 7 * 16, 2, 16)));
    }
    paintedCounters(state, page.view);
}
BENCHMARK(BM_GlassPageEditBeneath)->Unit(benchmark::kMillisecond);

// The page's gradient with a few of its circles, as a backdrop reads it.
QImage backdropPicture()
{
    QImage picture(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1440, 900);
    gradient.setColorAt(0, QColor(0x1D, 0x24, 0x28));
    gradient.setColorAt(0.6, QColor(0x4B, 0x39, 0xEF));
    gradient.setColorAt(1, QColor(0xEE, 0x8B, 0x60));
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
        QLinearGradient circle(0, 0, 96, 96);
        circle.setColorAt(0, QColor(0xFF, 0x59, 0x63));
        circle.setColorAt(1, QColor(0x4B, 0x39, 0xEF));
        painter.setBrush(circle);
        painter.drawEllipse(
            QRectF(300 + (i % 4) * 276 + (i * 37) % 140, 20 + (i / 4) * 140, 96, 96));
    }
    return picture;
}

// A backdrop of `width` × `height` device pixels at the page's middle, blurred with `sigma`:
// what lies beneath it within the blur's reach read, blurred, and the backdrop's pixels made.
void BM_BackdropBlur(benchmark::State &state)
{
    ensureApplication();
    const QImage picture = backdropPicture();
    const double sigma = double(state.range(0));
    const int margin = int(std::ceil(3 * sigma));
    const QRect region(600, 400, int(state.range(1)), int(state.range(2)));
    const QRect source = region.adjusted(-margin, -margin, margin, margin);
    const QImage beneath = picture.copy(source);
    for (auto _ : state) {
        const QImage blurred =
            engine::backdropBlur(beneath, region.translated(-source.topLeft()), sigma, sigma);
        benchmark::DoNotOptimize(blurred.constBits());
    }
}
BENCHMARK(BM_BackdropBlur)
    ->Args({10, 260, 96})
    ->Args({4, 248, 72})
    ->Args({4, 390, 844})
    ->Unit(benchmark::kMicrosecond);

// The whole desktop screen blurred with sigma 4, as a full-screen frosted page blurs it: its
// stripes are shared among threads, so the time is the wall clock's and the CPU time that of
// every thread of the process.
void BM_BackdropBlurScreen(benchmark::State &state)
{
    ensureApplication();
    const QImage picture = backdropPicture();
    for (auto _ : state) {
        const QImage blurred = engine::backdropBlur(picture, picture.rect(), 4, 4);
        benchmark::DoNotOptimize(blurred.constBits());
    }
}
BENCHMARK(BM_BackdropBlurScreen)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
