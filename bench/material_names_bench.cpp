// Lookups that the preview makes for every property of every visible node, and the writer's
// number and colour forms.

#include "core/codec/dart_writer.h"
#include "core/codec/flutter_enums.h"
#include "core/codec/flutter_flow_palette.h"
#include "core/codec/material_names.h"
#include "toolkit/material_colors.h"
#include "toolkit/material_icons.h"

#include <benchmark/benchmark.h>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// The four names are read in turn, one per iteration, so a name that is absent from the index is
// timed alongside the ones that resolve.
void BM_MaterialIconByName(benchmark::State &state)
{
    const QString names[] = {u"home"_s, u"arrow_back_ios_new_rounded"_s, u"settings_outlined"_s,
                             u"no_such_icon"_s};
    toolkit::materialIcon(names[0]); // build the index outside the timing
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(toolkit::materialIcon(names[i++ % 4]));
    }
}
BENCHMARK(BM_MaterialIconByName);

void BM_FlutterEnumLookup(benchmark::State &state)
{
    const std::pair<QString, QString> refs[] = {{u"MainAxisAlignment"_s, u"spaceBetween"_s},
                                                {u"FontWeight"_s, u"w600"_s},
                                                {u"AlignmentDirectional"_s, u"topStart"_s},
                                                {u"Colors"_s, u"red"_s}};
    // Called once before the loop, as the icon index is above, so any first-call setup stays out
    // of the timing.
    core::flutterEnums();
    size_t i = 0;
    for (auto _ : state) {
        const auto &[type, member] = refs[i++ % 4];
        benchmark::DoNotOptimize(core::flutterEnums().find(type, member));
    }
}
BENCHMARK(BM_FlutterEnumLookup);

void BM_MaterialColorName(benchmark::State &state)
{
    // Three colours taken in turn, one per iteration.
    const toolkit::Color colors[] = {toolkit::Color(0xFF2196F3u), toolkit::Color(0xFF123456u),
                                     toolkit::Color(0x8A000000u)};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::materialColorName(colors[i++ % 3]));
    }
}
BENCHMARK(BM_MaterialColorName);

void BM_WriteNumber(benchmark::State &state)
{
    // A whole number and fractions of one to five digits, taken in turn.
    const double values[] = {8.0, 1.23456, 0.5, 1234.5678};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::DartWriter::number(values[i++ % 4]));
    }
}
BENCHMARK(BM_WriteNumber);

void BM_PaletteFromSource(benchmark::State &state)
{
    // Forty colour fields plus one string getter. For i = 1 the value is 0x100000 + 977 =
    // 0x1003D1, written as const Color(0xFF1003D1). Every i below 40 stays within six hex digits,
    // so each literal has eight.
    QString text = u"class LightModeTheme extends FlutterFlowTheme {\n"_s;
    for (int i = 0; i < 40; ++i) {
        text += u"  late Color color"_s + QString::number(i) + u" = const Color(0xFF"_s +
                QString::number(0x100000 + i * 977, 16).toUpper() + u");\n"_s;
    }
    text += u"  String get bodyFamily => 'Inter';\n}\n"_s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::FlutterFlowPalette::fromSource(text));
    }
    // A QString holds 16-bit code units, so its size times two counts the bytes parsed per
    // iteration.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_PaletteFromSource);

} // namespace
