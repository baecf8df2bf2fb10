// The preview of a 200-node page: interpreted, laid out and painted from nothing, and again
// through the widget cache after a one-property edit.

#include "core/widget_tree/dart_file_parser.h"
#include "features/interpreter/interpreter.h"
#include "features/interpreter/node_marker.h"
#include "toolkit/engine/view.h"

#include <QGuiApplication>
#include <QSet>

#include <benchmark/benchmark.h>

using namespace pavlune;

namespace {

// Every benchmark in this file calls this first, so one QGuiApplication exists before any view is
// built or drawn; later calls find the static already set and do nothing.
void ensureApplication()
{
    // Kept to the end of the process: destroyed among the static objects at exit, the application
    // reaches into Qt's thread storage after it is gone.
    static QGuiApplication *const app = [] {
        // The offscreen platform is forced only when no platform was chosen, so the benchmark runs
        // without a display while a platform set in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // These are static because Qt requires argc and argv to stay valid for as long as the
        // application object lives.
        static int argc = 1;
        static char name[] = "preview_interpreter_bench";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// A column of 40 rows of five nodes each: 201 nodes. `firstPadding` is the edited property.
QString pageSource(int firstPadding)
{
    QString rows;
    for (int i = 0; i < 40; ++i) {
        // Only row 0 takes `firstPadding` and every other row pads by 4, so pageSource(4) and
        // pageSource(6) differ in one argument: "EdgeInsets.all(4)" against "EdgeInsets.all(6)" in
        // the first row.
        rows += QStringLiteral("Container(padding: EdgeInsets.all(%1), color: Color(0xFFEEEEEE), "
                               "child: Row(children: [Icon(Icons.star, size: 16), "
                               "Text('Item %2'), Expanded(child: SizedBox(height: 8))])),\n")
                    .arg(i == 0 ? firstPadding : 4)
                    .arg(i);
    }
    return QStringLiteral("import 'package:flutter/material.dart';\n"
                          "class Page extends StatelessWidget {\n"
                          "  const Page({super.key});\n"
                          "  @override\n"
                          "  Widget build(BuildContext context) {\n"
                          "    return Column(children: [\n") +
           rows + QStringLiteral("]);\n  }\n}\n");
}

// Parsing happens outside the timed loops; the benchmarks reuse the returned file and build from
// its first class's root.
std::shared_ptr<const core::ParsedFile> parsePage(int firstPadding)
{
    return core::parseDartFile(QStringLiteral("/p/lib/page.dart"), pageSource(firstPadding),
                               {QStringLiteral("Page")});
}

// Passing a null cache, as the from-nothing benchmark does, leaves widgetCache empty in the scope;
// the registry must outlive every build made with the scope.
interpreter::PreviewScope scopeFor(interpreter::MarkerRegistry &registry,
                                   interpreter::WidgetCache *cache)
{
    interpreter::PreviewScope scope;
    scope.registry = &registry;
    scope.widgetCache = cache;
    return scope;
}

// A new registry and view each iteration, with no widget cache, mean nothing built in one
// iteration is reused by the next.
void BM_PreviewPageFromNothing(benchmark::State &state)
{
    ensureApplication();
    const auto file = parsePage(4);
    const interpreter::Interpreter interpreter;
    for (auto _ : state) {
        interpreter::MarkerRegistry registry;
        engine::View view(engine::Size{390, 844});
        view.setRoot(interpreter.build(*file->classes.front().root, scopeFor(registry, nullptr)));
        view.drawFrame();
        benchmark::DoNotOptimize(view.image().constBits());
        // Detaching the root inside the loop puts the tree's release in the measured time, before
        // the view and registry go out of scope.
        view.setRoot(nullptr);
    }
}
BENCHMARK(BM_PreviewPageFromNothing)->Unit(benchmark::kMillisecond);

void BM_PreviewCachedRebuildAfterEdit(benchmark::State &state)
{
    ensureApplication();
    // Two parses of the same page that differ only in the first row's padding, 4 against 6, stand
    // for the state before and after a one-property edit.
    const std::shared_ptr<const core::ParsedFile> files[] = {parsePage(4), parsePage(6)};
    const interpreter::Interpreter interpreter;
    interpreter::MarkerRegistry registry;
    interpreter::WidgetCache cache;
    engine::View view(engine::Size{390, 844});
    int turn = 0;
    // Each pass builds through the cache, then advances the cache, then draws, so a build sees
    // what the previous pass left.
    auto passOver = [&](const core::ParsedFile &file) {
        view.setRoot(interpreter.build(*file.classes.front().root, scopeFor(registry, &cache)));
        cache.advance();
        view.drawFrame();
    };
    // Untimed warm-up: both versions go through the cache once before measuring.
    passOver(*files[0]);
    passOver(*files[1]);
    for (auto _ : state) {
        // turn runs 1, 0, 1, ..., so every timed pass after the first builds the version the
        // previous pass did not.
        turn ^= 1;
        passOver(*files[turn]);
        benchmark::DoNotOptimize(view.image().constBits());
    }
    // The root is cleared while the cache and registry it was built with are still alive.
    view.setRoot(nullptr);
}
BENCHMARK(BM_PreviewCachedRebuildAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace
