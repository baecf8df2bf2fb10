// Parser throughput: scan + parse + tree of a 100 KB widget file, in bytes of UTF-8 source per
// second (target: at least 50 MB/s on one core).

#include "dart/parser.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace pavlune;

namespace {

/// About `targetBytes` of page code in the style of generated Flutter apps: a stateful page
/// with a model, theme lookups, callbacks with awaits, navigation and nested widget trees.
QString widgetFile(qsizetype targetBytes)
{
    const QString page = uR"(/// Lista de pedidos %1.
class OrdersPage%1Widget extends StatefulWidget {
  const OrdersPage%1Widget({super.key, this.customerId, required this.title});

  final int? customerId;
  final String title;

  @override
  State<OrdersPage%1Widget> createState() => _OrdersPage%1WidgetState();
}

class _OrdersPage%1WidgetState extends State<OrdersPage%1Widget> {
  late OrdersPageModel _model;
  final scaffoldKey = GlobalKey<ScaffoldState>();

  @override
  void initState() {
    super.initState();
    _model = createModel(context, () => OrdersPageModel());
    SchedulerBinding.instance.addPostFrameCallback((_) async {
      _model.items = await OrdersTable().queryRows(
        queryFn: (q) => q.eq('customer_id', widget.customerId ?? 0).order('created_at'),
      );
      safeSetState(() {});
    });
    _model.textController ??= TextEditingController();
  }

  @override
  Widget build(BuildContext context) {
    context.watch<FFAppState>();
    return GestureDetector(
      onTap: () => FocusScope.of(context).unfocus(),
      child: Scaffold(
        key: scaffoldKey,
        backgroundColor: FlutterFlowTheme.of(context).primaryBackground,
        appBar: AppBar(
          title: Text(
            widget.title,
            style: FlutterFlowTheme.of(context).headlineMedium.override(
                  fontFamily: 'Inter',
                  color: Colors.white,
                  fontSize: 22.0,
                  letterSpacing: 0.0,
                ),
          ),
          actions: const [],
          centerTitle: false,
          elevation: 2.0,
        ),
        body: SafeArea(
          top: true,
          child: Column(
            mainAxisSize: MainAxisSize.max,
            children: [
              Padding(
                padding: const EdgeInsetsDirectional.fromSTEB(16.0, 12.0, 16.0, 0.0),
                child: TextFormField(
                  controller: _model.textController,
                  obscureText: false,
                  decoration: InputDecoration(
                    labelText: 'Buscar pedido',
                    hintStyle: FlutterFlowTheme.of(context).labelMedium,
                    enabledBorder: OutlineInputBorder(
                      borderSide: BorderSide(color: FlutterFlowTheme.of(context).alternate, width: 2.0),
                      borderRadius: BorderRadius.circular(8.0),
                    ),
                  ),
                  validator: _model.textControllerValidator.asValidator(context),
                ),
              ),
              Expanded(
                child: ListView.builder(
                  padding: EdgeInsets.zero,
                  itemCount: _model.items.length,
                  itemBuilder: (context, index) {
                    final item = _model.items[index];
                    return InkWell(
                      onTap: () async {
                        context.pushNamed('OrderDetails', queryParameters: {
                          'orderId': serializeParam(item.id, ParamType.int),
                        }.withoutNulls);
                        if (item.total > 100 && !(item.paid ?? false)) {
                          FFAppState().update(() => FFAppState().pending = item.id);
                        } else {
                          ScaffoldMessenger.of(context).showSnackBar(
                            SnackBar(content: Text('Pedido ${item.id}: R\$ ${item.total.toStringAsFixed(2)}')),
                          );
                        }
                      },
                      child: ListTile(
                        title: Text(item.name, style: const TextStyle(fontWeight: FontWeight.w600)),
                        subtitle: Text(dateTimeFormat('d/M/y', item.createdAt)),
                        trailing: Icon(Icons.chevron_right, color: Color(0xFF57636C), size: 24.0),
                      ),
                    );
                  },
                ),
              ),
            ].divide(const SizedBox(height: 8.0)),
          ),
        ),
      ),
    );
  }
}

)"_s;
    QString out;
    out.reserve(targetBytes + page.size() + 256);
    out +=
        u"import 'package:flutter/material.dart';\nimport '/flutter_flow/flutter_flow_theme.dart';\n\n"_s;
    for (int i = 0; out.toUtf8().size() < targetBytes; ++i) {
        out += page.arg(i);
    }
    return out;
}

void BM_ParseWidgetFile(benchmark::State &state)
{
    const QString text = widgetFile(state.range(0));
    const qsizetype bytes = text.toUtf8().size();
    if (dart::parseCompilationUnit(text)->hasErrors()) {
        state.SkipWithError("the generated file does not parse cleanly");
        return;
    }
    for (auto _ : state) {
        auto tree = dart::parseCompilationUnit(text);
        benchmark::DoNotOptimize(tree->root());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    const auto tree = dart::parseCompilationUnit(text);
    state.counters["arena_kb"] = double(tree->arenaBytes()) / 1024.0;
    state.counters["tokens"] = double(tree->scan().tokens.size());
}
BENCHMARK(BM_ParseWidgetFile)
    ->Arg(25 * 1024)
    ->Arg(100 * 1024)
    ->Arg(400 * 1024)
    ->Unit(benchmark::kMicrosecond);

void BM_ParseExpression(benchmark::State &state)
{
    const QString text = u"const EdgeInsetsDirectional.fromSTEB(16.0, 12.0, 16.0, 0.0)"_s;
    for (auto _ : state) {
        auto tree = dart::parseExpression(text);
        benchmark::DoNotOptimize(tree->root());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseExpression);

} // namespace
