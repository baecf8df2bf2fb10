// Console throughput: a running app or a build may print thousands of lines a second, each
// scanned for a file reference and appended to a model that is already at its cap.

#include "core/console/console_model.h"
#include "platform/manual_timer_source.h"

#include <benchmark/benchmark.h>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

const QString kPlain = u"I/flutter ( 4321): carregando produtos da página inicial"_s;
const QString kReference =
    u"lib/pages/home_page/home_page_widget.dart:142:17: Error: The getter 'x' isn't defined."_s;

void addToAFullConsole(benchmark::State &state, const QString &text)
{
    ManualTimerSource timers;
    ConsoleModel model(timers);
    for (qsizetype i = 0; i < ConsoleModel::maxLines; ++i) {
        model.info(text);
    }
    for (auto _ : state) {
        model.add(LogLine(text, LogLevel::Info));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConsoleAddPlainLine(benchmark::State &state)
{
    addToAFullConsole(state, kPlain);
}
BENCHMARK(BM_ConsoleAddPlainLine);

void BM_ConsoleAddLineWithFileReference(benchmark::State &state)
{
    addToAFullConsole(state, kReference);
}
BENCHMARK(BM_ConsoleAddLineWithFileReference);

// A long line of words and spaces without a reference, such as a dump of a response body.
void BM_LogLineLongWithoutReference(benchmark::State &state)
{
    const QString text = u"palavra "_s.repeated(int(state.range(0)) / 8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LogLine(text, LogLevel::Info));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_LogLineLongWithoutReference)->Arg(200)->Arg(4000);

// The same with a reference at its end.
void BM_LogLineLongWithReferenceAtEnd(benchmark::State &state)
{
    const QString text = u"palavra "_s.repeated(int(state.range(0)) / 8) + u"lib/main.dart:3"_s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LogLine(text, LogLevel::Info));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_LogLineLongWithReferenceAtEnd)->Arg(200)->Arg(4000);

} // namespace
