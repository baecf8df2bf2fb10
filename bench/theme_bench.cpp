// The theme work of a preview build: a scheme from a seed, the whole theme, and reading the
// project's theme source.

#include "core/preview/theme_reader.h"
#include "toolkit/color_scheme.h"
#include "toolkit/theme_data.h"

#include <benchmark/benchmark.h>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// Seeds of different hues, so that no run repeats the previous one's palettes.
constexpr std::uint32_t kSeeds[] = {0xFF2196F3u, 0xFF6750A4u, 0xFF4CAF50u, 0xFFFF9800u,
                                    0xFF000000u, 0xFFE91E63u, 0xFF009688u, 0xFFFFFFFFu};

void BM_ColorSchemeFromSeed(benchmark::State &state)
{
    const auto brightness =
        state.range(0) == 0 ? toolkit::Brightness::light : toolkit::Brightness::dark;
    toolkit::ColorScheme::fromSeed(toolkit::Color(kSeeds[0]), brightness); // warm the tables
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            toolkit::ColorScheme::fromSeed(toolkit::Color(kSeeds[i++ % 8]), brightness));
    }
}
BENCHMARK(BM_ColorSchemeFromSeed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ThemeDataMaterial2(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(toolkit::ThemeData::make({.useMaterial3 = false}));
    }
}
BENCHMARK(BM_ThemeDataMaterial2)->Unit(benchmark::kMicrosecond);

void BM_ReadProjectThemeSeeded(benchmark::State &state)
{
    const auto source = u"ThemeData(useMaterial3: true, colorScheme: ColorScheme.fromSeed("
                        u"seedColor: const Color(0xFF2196F3), brightness: Brightness.dark))"_s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::readProjectTheme(source).localized());
    }
}
BENCHMARK(BM_ReadProjectThemeSeeded)->Unit(benchmark::kMicrosecond);

} // namespace
