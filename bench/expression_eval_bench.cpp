// Evaluating every property of every node of a large page, as the preview does on each redraw.

#include "core/codec/flutter_flow_palette.h"
#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/widget_tree/dart_file_parser.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QString>

#include <vector>

using namespace Qt::StringLiterals;
using namespace pavlune::core;

namespace {

// An exported page: a list of product tiles with palette colours, paddings, decorations,
// theme text styles, icons, interpolated texts and screen-relative sizes, repeated until the
// text reaches `size` code units.
QString pageText(qsizetype size)
{
    // The page starts with a stateful widget whose state's build returns a Scaffold; the tiles go
    // inside the Column's children list, and the tail closes that list and every bracket opened
    // here.
    QString text = u"import 'package:flutter/material.dart';\n\n"
                   u"class CatalogWidget extends StatefulWidget {\n"
                   u"  const CatalogWidget({super.key, required this.nome});\n"
                   u"  final String nome;\n"
                   u"  @override\n"
                   u"  State<CatalogWidget> createState() => _CatalogWidgetState();\n"
                   u"}\n\n"
                   u"class _CatalogWidgetState extends State<CatalogWidget> {\n"
                   u"  @override\n"
                   u"  Widget build(BuildContext context) {\n"
                   u"    return Scaffold(\n"
                   u"      backgroundColor: FlutterFlowTheme.of(context).primaryBackground,\n"
                   u"      body: SingleChildScrollView(\n"
                   u"        child: Column(\n"
                   u"          mainAxisSize: MainAxisSize.max,\n"
                   u"          children: [\n"_s;
    // One product tile holds theme and palette colours, a screen-relative width, interpolated and
    // defaulted texts, icons and arithmetic. Every copy is identical, so the page's property count
    // grows linearly with the number of tiles.
    const QString tile =
        u"            Padding(\n"
        u"              padding: const EdgeInsetsDirectional.fromSTEB(16, 8, 16, 0),\n"
        u"              child: Container(\n"
        u"                width: MediaQuery.sizeOf(context).width * 0.9,\n"
        u"                height: 120,\n"
        u"                decoration: BoxDecoration(\n"
        u"                  color: FlutterFlowTheme.of(context).secondaryBackground,\n"
        u"                  borderRadius: BorderRadius.circular(12),\n"
        u"                  boxShadow: [BoxShadow(blurRadius: 4, color: Color(0x33000000), "
        u"offset: Offset(0, 2))],\n"
        u"                  border: Border.all(color: Colors.grey.shade300, width: 1),\n"
        u"                ),\n"
        u"                alignment: const AlignmentDirectional(0, 0),\n"
        u"                child: Row(\n"
        u"                  mainAxisAlignment: MainAxisAlignment.spaceBetween,\n"
        u"                  crossAxisAlignment: CrossAxisAlignment.center,\n"
        u"                  children: [\n"
        u"                    Icon(Icons.shopping_cart_outlined, color: "
        u"Theme.of(context).colorScheme.primary, size: 24),\n"
        u"                    FaIcon(FontAwesomeIcons.solidHeart, color: "
        u"Colors.red.withOpacity(0.8), size: 20),\n"
        u"                    Text(\n"
        u"                      'Olá, ${widget.nome}! Total: $total',\n"
        u"                      textAlign: TextAlign.start,\n"
        u"                      style: FlutterFlowTheme.of(context).bodyMedium.override(\n"
        u"                            fontFamily: 'Readex Pro',\n"
        u"                            fontSize: 16,\n"
        u"                            letterSpacing: 0.0,\n"
        u"                            fontWeight: FontWeight.w600,\n"
        u"                          ),\n"
        u"                    ),\n"
        u"                    Text(\n"
        u"                      valueOrDefault(widget.nome, 'Sem nome'),\n"
        u"                      maxLines: 2,\n"
        u"                      overflow: TextOverflow.ellipsis,\n"
        u"                      style: TextStyle(color: Color.fromRGBO(20, 30, 40, 1), "
        u"fontSize: 12 + 2),\n"
        u"                    ),\n"
        u"                  ],\n"
        u"                ),\n"
        u"              ),\n"
        u"            ),\n"_s;
    // The tail closes the children list, Column, SingleChildScrollView, Scaffold, build and the
    // state class, so the text stays one whole class however many tiles come before.
    const QString tail = u"          ],\n        ),\n      ),\n    );\n  }\n}\n"_s;
    // The loop adds a tile only while it and the tail still fit, so the result never exceeds
    // `size` unless the header and tail alone already do. With 102400, the page gets as many whole
    // tiles as fit.
    while (text.size() + tile.size() + tail.size() <= size) {
        text += tile;
    }
    return text + tail;
}

// One evaluation job: a property's parsed expression and the type its widget expects there, or an
// empty string when none is known.
struct Property
{
    ExprPtr expression;
    QString type;
};

// Flattens every node's properties from every class with a widget tree into one vector, so the
// timed loop walks a flat list and never the tree.
std::vector<Property> pageProperties(const ParsedFile &file)
{
    std::vector<Property> properties;
    for (const auto &widget : file.classes) {
        // Classes without a root have no widget tree to read.
        if (!widget.root) {
            continue;
        }
        for (const TeskNode &node : widget.root->descendants()) {
            for (const TeskProp &prop : node.props()) {
                // expectedTypeFor looks up the type by the node's widget type and the property
                // name. A missing entry becomes an empty QString, which the evaluator receives as
                // the type.
                properties.push_back(
                    {prop.expr, expectedTypeFor(node.type(), prop.name).value_or(QString())});
            }
        }
    }
    return properties;
}

// Shared by both benchmarks; the function-local static is built once, on first use, and then
// reused.
const EvalEnv &pageScope()
{
    // The palette is read from four colour fields in the theme's source form. The variables nome
    // and total give the tiles' interpolated texts values to resolve.
    static const EvalEnv scope({
        .palette = *FlutterFlowPalette::fromSource(
            u"late Color primary = const Color(0xFF4B39EF);\n"
            u"late Color primaryText = const Color(0xFF14181B);\n"
            u"late Color primaryBackground = const Color(0xFFF1F4F8);\n"
            u"late Color secondaryBackground = const Color(0xFFFFFFFF);\n"_s),
        .vars = {{u"nome"_s, EvalValue(u"Ana"_s)}, {u"total"_s, EvalValue(42.5)}},
    });
    return scope;
}

void BM_EvaluatePageProperties(benchmark::State &state)
{
    // 100 × 1024 = 102400 UTF-16 code units of page text.
    const QString text = pageText(100 * 1024);
    // Parsing and collecting happen before the timing loop, so only evaluation is measured.
    const auto file = parseDartFile(u"lib/catalog_widget.dart"_s, text, {});
    const std::vector<Property> properties = pageProperties(*file);
    const EvalEnv &scope = pageScope();
    // Counted once, outside the timed loop, so results that evaluate to unknown are reported
    // without adding work to the measurement.
    qint64 unknown = 0;
    for (const Property &property : properties) {
        unknown += evalExpr(property.expression, scope, property.type).isUnknown() ? 1 : 0;
    }
    for (auto _ : state) {
        for (const Property &property : properties) {
            // DoNotOptimize keeps each result alive, so the compiler cannot discard an evaluation
            // whose value is unused.
            benchmark::DoNotOptimize(evalExpr(property.expression, scope, property.type));
        }
    }
    state.counters["expressions"] = static_cast<double>(properties.size());
    state.counters["unknown"] = static_cast<double>(unknown);
    // kIsIterationInvariantRate multiplies the count by the iterations and divides by elapsed
    // time; kInvert turns that rate into seconds per expression. For example, 1000 expressions ×
    // 10 iterations in 0.05 s gives 200000 per second, shown as 5 µs each.
    state.counters["per_expression"] = benchmark::Counter(
        static_cast<double>(properties.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // QString holds UTF-16, two bytes per code unit, so the throughput counts the page's bytes
    // once per iteration.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_EvaluatePageProperties)->Unit(benchmark::kMillisecond);

// Times a single expression on the same scope. Parsing happens once outside the loop, and evalExpr
// is called without an expected type.
void BM_EvaluateOne(benchmark::State &state, const QString &source)
{
    const ExprPtr expression = parseExpression(source);
    const EvalEnv &scope = pageScope();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evalExpr(expression, scope));
    }
}
// Each capture registers a named variant that passes its string as `source`, one for each kind of
// expression the tiles contain.
BENCHMARK_CAPTURE(BM_EvaluateOne, themeColour, u"Theme.of(context).colorScheme.primary"_s);
BENCHMARK_CAPTURE(BM_EvaluateOne, paletteStyle,
                  u"FlutterFlowTheme.of(context).bodyMedium.override(fontSize: 16)"_s);
BENCHMARK_CAPTURE(BM_EvaluateOne, interpolation, u"'Olá, ${widget.nome}! Total: $total'"_s);
BENCHMARK_CAPTURE(BM_EvaluateOne, padding, u"EdgeInsetsDirectional.fromSTEB(16, 8, 16, 0)"_s);
BENCHMARK_CAPTURE(BM_EvaluateOne, fontAwesome, u"FontAwesomeIcons.solidHeart"_s);

} // namespace
