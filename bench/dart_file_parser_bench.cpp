// Reading a large page into its widget classes and node trees (scan, parse, tree building).

#include "core/widget_tree/dart_file_parser.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace {

// A page of the shape exports have: a Scaffold whose body is a column of cards, each with
// padding, rows, texts with styles, conditions, list operations, an animation and a helper call,
// repeated until the text reaches `size` code units.
QString pageText(qsizetype size)
{
    // The header declares BigPageWidget with a title field and its State class with a `_badge`
    // helper, then leaves the children list of build's Column open; the cards go after it and the
    // closing brackets come last.
    QString text = u"import 'package:flutter/material.dart';\n\n"
                   u"class BigPageWidget extends StatefulWidget {\n"
                   u"  const BigPageWidget({super.key, this.title = 'Página'});\n"
                   u"  final String title;\n"
                   u"  @override\n"
                   u"  State<BigPageWidget> createState() => _BigPageWidgetState();\n"
                   u"}\n\n"
                   u"class _BigPageWidgetState extends State<BigPageWidget> {\n"
                   u"  Widget _badge(String label) => Container(\n"
                   u"        padding: const EdgeInsets.all(4),\n"
                   u"        child: Text(label),\n"
                   u"      );\n\n"
                   u"  @override\n"
                   u"  Widget build(BuildContext context) {\n"
                   u"    return Scaffold(\n"
                   u"      appBar: AppBar(title: Text(widget.title)),\n"
                   u"      body: SingleChildScrollView(\n"
                   u"        child: Column(\n"
                   u"          children: [\n"_s;
    // One card, appended whole each time; each copy holds `context` and `widget.title` uses, a
    // collection if-else, a spread of a mapped list, `.divide(...)` on a list literal, a call to
    // the `_badge` helper and an `.animateOnPageLoad(...)` chain, so the parser meets every one of
    // these forms once per card.
    const QString card =
        u"            Card(\n"
        u"              margin: const EdgeInsetsDirectional.fromSTEB(16, 8, 16, 8),\n"
        u"              child: Padding(\n"
        u"                padding: const EdgeInsets.all(12),\n"
        u"                child: Column(\n"
        u"                  crossAxisAlignment: CrossAxisAlignment.start,\n"
        u"                  children: [\n"
        u"                    Row(\n"
        u"                      children: [\n"
        u"                        const Icon(Icons.star, color: Color(0xFFFFC107), size: 20),\n"
        u"                        Expanded(\n"
        u"                          child: Text(\n"
        u"                            'Título do item',\n"
        u"                            style: Theme.of(context).textTheme.titleMedium?.copyWith(\n"
        u"                                  fontWeight: FontWeight.w600,\n"
        u"                                ),\n"
        u"                          ),\n"
        u"                        ),\n"
        u"                        _badge('novo'),\n"
        u"                      ].divide(const SizedBox(width: 8)),\n"
        u"                    ),\n"
        u"                    if (widget.title.isNotEmpty) Text(widget.title) else const "
        u"SizedBox(),\n"
        u"                    ...['a', 'b', 'c'].map((e) => Chip(label: Text(e))),\n"
        u"                    ElevatedButton(\n"
        u"                      onPressed: () async {\n"
        u"                        await Navigator.of(context).maybePop();\n"
        u"                      },\n"
        u"                      child: const Text('Abrir'),\n"
        u"                    ).animateOnPageLoad(animationsMap['buttonOnPageLoadAnimation']!),\n"
        u"                  ],\n"
        u"                ),\n"
        u"              ),\n"
        u"            ),\n"_s;
    // Cards are added until the text reaches `size` code units, so the result overshoots by less
    // than one card plus the closing brackets; a `size` at or below the header's length gets no
    // card at all.
    while (text.size() < size) {
        text += card;
    }
    // Closes, in order, the children list, the Column, the scroll view, the Scaffold, the return,
    // build and the State class, so the text stays balanced whatever number of cards went in.
    text += u"          ],\n        ),\n      ),\n    );\n  }\n}\n"_s;
    return text;
}

void BM_ParseDartFile(benchmark::State &state)
{
    // range(0) is the target length in UTF-16 code units, not bytes.
    const QString text = pageText(state.range(0));
    // The only widget class name handed to the parser.
    const QSet<QString> names = {u"BigPageWidget"_s};
    for (auto _ : state) {
        auto parsed = pavlune::core::parseDartFile(u"lib/big_page_widget.dart"_s, text, names);
        // The result is a local of the loop body, so it is also destroyed inside the timed loop
        // each iteration.
        benchmark::DoNotOptimize(parsed);
    }
    // Bytes of the file on disk (UTF-8), as the loader reads it.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
// About 10,000 and 100,000 code units, so the cost per byte can be compared between the two sizes.
BENCHMARK(BM_ParseDartFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Times the name-collecting pass alone, on the larger text only.
void BM_CollectWidgetClassNames(benchmark::State &state)
{
    const QString text = pageText(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(pavlune::core::collectWidgetClassNames(text));
    }
    // Counted in UTF-8 bytes as above, so the two throughputs compare; the text has accented
    // letters such as "Título" and "Página", which take two bytes each, so this is larger than the
    // code-unit length.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_CollectWidgetClassNames)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
