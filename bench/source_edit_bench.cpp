// Speed of the text primitives every visual edit goes through.

#include "core/edits/separated_list.h"
#include "core/edits/source_edit.h"
#include "core/edits/text_layout.h"

#include <benchmark/benchmark.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A page-sized text: `lines` lines of a multi-line children list with comments.
QString listText(int lines, std::vector<SourceSpan> *items = nullptr)
{
    QString text = u"Column(\n  children: [\n"_s;
    for (int i = 0; i < lines; ++i) {
        text += u"    /* item */ "_s;
        const auto start = static_cast<int>(text.size());
        const QString item = u"Text('line "_s + QString::number(i) + u"')"_s;
        text += item + u", // trailing\n"_s;
        if (items) {
            // Spans are appended in text order, one per line, as (start, length).
            items->emplace_back(start, static_cast<int>(item.size()));
        }
    }
    text += u"  ],\n)\n"_s;
    return text;
}

void BM_ApplyEdits(benchmark::State &state)
{
    const QString text = listText(400);
    std::vector<SourceEdit> edits;
    const auto count = static_cast<int>(state.range(0));
    // Each line is about 45 characters, so 400 lines are near 18,000 characters; at 1000 edits the
    // step is about 17, wider than the 3 characters each edit replaces.
    const int step = static_cast<int>(text.size()) / count;
    for (int i = count - 1; i >= 0; --i) { // given in reverse; applyEdits sorts them
        edits.emplace_back(i * step, 3, u"abcd"_s);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(applyEdits(text, edits));
    }
    // A QString holds UTF-16 code units, two bytes each, hence the factor 2.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ApplyEdits)->Arg(1)->Arg(100)->Arg(1000);

void BM_SeparatedListInsertRemove(benchmark::State &state)
{
    std::vector<SourceSpan> items;
    const QString text = listText(static_cast<int>(state.range(0)), &items);
    // The children list runs from the first '[' to the last ']'; the items themselves hold no
    // brackets.
    const auto open = static_cast<int>(text.indexOf(u'['));
    const auto close = static_cast<int>(text.lastIndexOf(u']'));
    const SeparatedList list(open, close, items, TextLayout(text));
    // With Arg(10) the middle index is 5.
    const int middle = list.size() / 2;
    for (auto _ : state) {
        // The list is const and never changes, so every iteration computes its edits from the same
        // starting list.
        benchmark::DoNotOptimize(list.insert(middle, u"Text('x')"_s, u"  "_s));
        benchmark::DoNotOptimize(list.remove(middle));
        // Inserting at size() appends after the last item, and here no indent is passed.
        benchmark::DoNotOptimize(list.insert(list.size(), u"Text('x')"_s));
    }
}
BENCHMARK(BM_SeparatedListInsertRemove)->Arg(10)->Arg(400);

void BM_TextLayout(benchmark::State &state)
{
    const QString text = listText(400);
    for (auto _ : state) {
        const TextLayout layout(text); // scans for "\r\n"
        benchmark::DoNotOptimize(layout.indentAt(static_cast<int>(text.size()) / 2));
        benchmark::DoNotOptimize(layout.skipTrivia(23));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_TextLayout);

} // namespace
