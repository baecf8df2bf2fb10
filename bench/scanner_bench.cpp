// Scanner throughput on large Dart files, in bytes of UTF-8 source per second.

#include "dart/scanner.h"

#include <benchmark/benchmark.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace pavlune;

namespace {

/// About `targetBytes` of Flutter widget code: many small widget classes with strings,
/// interpolation, comments, numbers and collection literals.
QString generatedWidgets(qsizetype targetBytes)
{
    QString out;
    out.reserve(targetBytes + 4096);
    out += u"import 'package:flutter/material.dart';\n\n"_s;
    for (int i = 0; out.size() < targetBytes; ++i) {
        const QString n = QString::number(i);
        out += u"/// Card number "_s + n + u" of the catalogue.\n"_s
               u"class ProductCard"_s + n + u" extends StatelessWidget {\n"_s
               u"  const ProductCard"_s + n +
               u"({super.key, required this.title, this.price = 0.0, this.tags = const []});\n\n"_s
               u"  final String title;\n  final double price;\n  final List<String> tags;\n\n"_s
               u"  @override\n  Widget build(BuildContext context) {\n"_s
               u"    final theme = Theme.of(context);\n"_s
               u"    // Price with two decimals and the currency sign.\n"_s
               u"    final label = 'R\\$ ${price.toStringAsFixed(2)} ($title)';\n"_s
               u"    return Card(\n      elevation: 2,\n      margin: const EdgeInsets.symmetric(horizontal: 16.0, vertical: 8),\n"_s
               u"      color: const Color(0xFF_FA_FA_FA),\n"_s
               u"      child: Padding(\n        padding: const EdgeInsets.all(12),\n"_s
               u"        child: Column(\n          crossAxisAlignment: CrossAxisAlignment.start,\n"_s
               u"          children: [\n"_s
               u"            Text(title, style: theme.textTheme.titleMedium?.copyWith(fontWeight: FontWeight.w600)),\n"_s
               u"            const SizedBox(height: 4),\n"_s
               u"            Text(label, maxLines: 1, overflow: TextOverflow.ellipsis),\n"_s
               u"            if (tags.isNotEmpty) Wrap(spacing: 4, children: [for (final t in tags) Chip(label: Text('#$t'))]),\n"_s
               u"            /* actions */\n"_s
               u"            Row(children: [\n"_s
               u"              TextButton(onPressed: () => debugPrint(\"tap "_s + n +
               u" ${tags.length}\"), child: const Text('Comprar')),\n"_s
               u"              IconButton(icon: const Icon(Icons.favorite_border), onPressed: null),\n"_s
               u"            ]),\n          ],\n        ),\n      ),\n    );\n  }\n}\n\n"_s;
    }
    return out;
}

QString repeatedFixture(qsizetype targetBytes)
{
    QFile file(QStringLiteral(PAVLUNE_FIXTURES) + u"/dart/counter_page.dart"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString one = QString::fromUtf8(file.readAll());
    return one.repeated(targetBytes / one.size() + 1);
}

void runScan(benchmark::State &state, const QString &text)
{
    if (text.isEmpty()) {
        state.SkipWithError("no input");
        return;
    }
    const qsizetype bytes = text.toUtf8().size();
    for (auto _ : state) {
        dart::Scan result = dart::scan(text);
        benchmark::DoNotOptimize(result.tokens.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["tokens"] = static_cast<double>(dart::scan(text).tokens.size());
}

void BM_ScanGeneratedWidgets(benchmark::State &state)
{
    runScan(state, generatedWidgets(state.range(0)));
}
// 256 KiB is a big Flutter screen; 1 MiB about the largest real files; 8 MiB a stress case.
BENCHMARK(BM_ScanGeneratedWidgets)->Arg(256 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

void BM_ScanRepeatedFixture(benchmark::State &state)
{
    runScan(state, repeatedFixture(state.range(0)));
}
BENCHMARK(BM_ScanRepeatedFixture)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ScanSmallFile(benchmark::State &state)
{
    static const QString text = repeatedFixture(1);
    runScan(state, text);
}
BENCHMARK(BM_ScanSmallFile)->Unit(benchmark::kMicrosecond);

} // namespace
