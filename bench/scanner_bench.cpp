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
    const QString card = uR"(/// Card number %1 of the catalogue.
class ProductCard%1 extends StatelessWidget {
  const ProductCard%1({super.key, required this.title, this.price = 0.0, this.tags = const []});

  final String title;
  final double price;
  final List<String> tags;

  @override
  Widget build(BuildContext context) {
    final theme = Theme.of(context);
    // Price with two decimals and the currency sign.
    final label = 'R\$ ${price.toStringAsFixed(2)} ($title)';
    return Card(
      elevation: 2,
      margin: const EdgeInsets.symmetric(horizontal: 16.0, vertical: 8),
      color: const Color(0xFF_FA_FA_FA),
      child: Padding(
        padding: const EdgeInsets.all(12),
        child: Column(
          crossAxisAlignment: CrossAxisAlignment.start,
          children: [
            Text(title, style: theme.textTheme.titleMedium?.copyWith(fontWeight: FontWeight.w600)),
            const SizedBox(height: 4),
            Text(label, maxLines: 1, overflow: TextOverflow.ellipsis),
            if (tags.isNotEmpty)
              Wrap(spacing: 4, children: [for (final t in tags) Chip(label: Text('#$t'))]),
            /* actions */
            Row(children: [
              TextButton(onPressed: () => debugPrint("tap %1 ${tags.length}"), child: const Text('Comprar')),
              IconButton(icon: const Icon(Icons.favorite_border), onPressed: null),
            ]),
          ],
        ),
      ),
    );
  }
}

)"_s;
    QString out;
    out.reserve(targetBytes + card.size() + 64);
    out += u"import 'package:flutter/material.dart';\n\n"_s;
    for (int i = 0; out.size() < targetBytes; ++i) {
        out += card.arg(i);
    }
    return out;
}

QString repeatedFixture(qsizetype targetBytes)
{
    QFile file(QStringLiteral(PAVLUNE_FIXTURES) + u"/dart/counter_page.dart"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString one = QString::fromUtf8(file.readAll());
    return one.repeated(targetBytes / one.size() + 1);
}

void runScan(benchmark::State &state, const QString &text)
{
    if (text.isEmpty()) {
        state.SkipWithError("no input");
        return;
    }
    if (!dart::scan(text).diagnostics.empty()) {
        state.SkipWithError("the input has scan errors");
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
// At 8 MiB the token array (~27 MB) is above glibc's mmap threshold, so every scan gets it
// fresh from the kernel and pays a page fault per 4 KiB touched; on virtual machines that cost
// dominates. GLIBC_TUNABLES=glibc.malloc.mmap_threshold=268435456 shows the scan alone.
BENCHMARK(BM_ScanGeneratedWidgets)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond);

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
