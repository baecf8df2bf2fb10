// Speed of reading argument values: every inspector keystroke reads its text with
// parseExpression, and every parse of a file reads each property with exprFromAst.

#include "core/model/expression_reader.h"

#include "dart/ast.h"
#include "dart/parser.h"

#include <benchmark/benchmark.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

void BM_ParseExpression(benchmark::State &state)
{
    const QString texts[] = {
        u"16"_s,
        u"EdgeInsets.symmetric(horizontal: 16, vertical: 8)"_s,
        u"Theme.of(context).textTheme.bodyMedium!.copyWith(fontFamily: 'Inter', "
        u"color: FlutterFlowTheme.of(context).primaryText, fontSize: 14 * 1.5, "
        u"letterSpacing: 0.0, fontWeight: FontWeight.w600)"_s,
    };
    const QString &text = texts[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseExpression(text));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseExpression)->DenseRange(0, 2);

void BM_ExprFromAst(benchmark::State &state)
{
    // A list of many widget calls, read as one model.
    QString text = u"final x = ["_s;
    for (int i = 0; i < state.range(0); ++i) {
        text += u"Padding(padding: const EdgeInsets.all(8), child: Text('item "_s +
                QString::number(i) + u"', style: TextStyle(fontSize: 14 + 2.0))),\n"_s;
    }
    text += u"];"_s;
    const auto tree = pavlune::dart::parseCompilationUnit(text);
    const auto *declaration = pavlune::dart::cast<pavlune::dart::TopLevelVariableDeclaration>(
        tree->unit()->declarations()[0]);
    const pavlune::dart::Expression &list =
        *declaration->variables()->variables()[0]->initializer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(exprFromAst(list, tree->text()));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ExprFromAst)->Arg(10)->Arg(300);

} // namespace
