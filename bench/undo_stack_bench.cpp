// Recording an edit in the undo history: every visual edit of a file pushes the whole texts
// before and after it, so a push must cost map lookups, never work in proportion to the text.

#include "core/editor/undo_stack.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/projeto/lib/pages/home_page/home_page_widget.dart"_s;

// About 100 KB of Dart source.
QString largeFile()
{
    const QString line = u"          padding: const EdgeInsets.all(8.0), // linha de exemplo\n"_s;
    QString text;
    while (text.size() < 100 * 1024) {
        text += line;
    }
    return text;
}

// Pushes edits of one 100 KB file; with a key each push lands 10 ms after the one before and
// merges into the run, without one every push is a new entry (and the bound trims the oldest).
// The local times are made before the loop: reading the clock is not part of the push.
void pushEdits(benchmark::State &state, std::optional<QString> key)
{
    const QString before = largeFile();
    const QString after = before + u"// x"_s;
    std::vector<QDateTime> times;
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
    for (int i = 0; i < 1024; ++i) {
        times.push_back(start.addMSecs(i * 10));
    }
    UndoStack stack;
    size_t next = 0;
    for (auto _ : state) {
        HistoryEntry entry;
        entry.before.insert(kPath, before);
        entry.after.insert(kPath, after);
        entry.selectionBefore = u"HomePageWidget/Column"_s;
        entry.selectId = u"HomePageWidget/Column/Padding"_s;
        entry.coalesceKey = key;
        entry.time = times[next];
        next = (next + 1) % times.size();
        stack.push(std::move(entry));
    }
    benchmark::DoNotOptimize(stack.totalSize());
    state.SetItemsProcessed(state.iterations());
}

void BM_UndoPushMerged(benchmark::State &state)
{
    pushEdits(state, u"padding"_s);
}
BENCHMARK(BM_UndoPushMerged);

void BM_UndoPushNewEntry(benchmark::State &state)
{
    pushEdits(state, std::nullopt);
}
BENCHMARK(BM_UndoPushNewEntry);

} // namespace
