// Action flows: the inspector reads the flows of the selected widget on every selection, and the
// flow editor writes and re-reads a flow on every save. A typical FlutterFlow button callback
// with the redraw protocol, a condition and a dozen statements.

#include "core/actions/flow_reader.h"
#include "core/actions/flow_writer.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"

#include <benchmark/benchmark.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// The callback mixes statements of several shapes, all read by parseFlow as one function: awaited
// action calls, early returns, nested conditions, app-state writes and guarded safeSetState calls.
const QString kCallback = u"() async {\n"
                          u"  var _shouldSetState = false;\n"
                          u"  FocusScope.of(context).unfocus();\n"
                          u"  FocusManager.instance.primaryFocus?.unfocus();\n"
                          u"  if (_model.formKey.currentState == null ||\n"
                          u"      !_model.formKey.currentState!.validate()) {\n"
                          u"    return;\n"
                          u"  }\n"
                          u"  _model.result = await actions.submitOrder(\n"
                          u"    context,\n"
                          u"    _model.textController.text,\n"
                          u"  );\n"
                          u"  _shouldSetState = true;\n"
                          u"  if (_model.result!) {\n"
                          u"    FFAppState().cartCount = 0;\n"
                          u"    FFAppState().lastOrder = _model.textController.text;\n"
                          u"    FFAppState().update(() {});\n"
                          u"    context.pushNamed('OrderDone');\n"
                          u"  } else {\n"
                          u"    ScaffoldMessenger.of(context).showSnackBar(\n"
                          u"      SnackBar(content: Text('Falhou')),\n"
                          u"    );\n"
                          u"    if (_shouldSetState) safeSetState(() {});\n"
                          u"    return;\n"
                          u"  }\n"
                          u"  await Future.delayed(const Duration(milliseconds: 500));\n"
                          u"  if (_shouldSetState) safeSetState(() {});\n"
                          u"}"_s;

// Times reading a flow from a function expression. The text is parsed once outside the loop, so
// only parseFlow is measured.
void BM_ParseFlow(benchmark::State &state)
{
    const ExprPtr expr = parseExpression(kCallback);
    // The callback's top-level expression is a closure, read as ExprFunction.
    const auto *function = expr->as<ExprFunction>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseFlow(function));
    }
    // One flow per iteration, so items per second reads as flows per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFlow);

// Times writing a flow back to closure text. The flow is read once beforehand from the same
// callback.
void BM_BuildFlowClosure(benchmark::State &state)
{
    const ExprPtr expr = parseExpression(kCallback);
    const ActionFlow flow = parseFlow(expr->as<ExprFunction>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildFlowClosure(flow));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildFlowClosure);

// The flow editor's save check: write the flow, read the written closure again.
void BM_WriteAndReadBack(benchmark::State &state)
{
    const ExprPtr expr = parseExpression(kCallback);
    const ActionFlow flow = parseFlow(expr->as<ExprFunction>());
    for (auto _ : state) {
        // Each iteration writes the closure text, parses it again as an expression and reads its
        // flow. The time therefore covers all three steps the save check performs.
        const ExprPtr written = parseExpression(buildFlowClosure(flow));
        benchmark::DoNotOptimize(parseFlow(written->as<ExprFunction>()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteAndReadBack);

} // namespace
