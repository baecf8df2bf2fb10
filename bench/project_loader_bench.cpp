// Opening a whole project: reading every lib source, collecting widget names, parsing and
// checking each file against the formatter. Runs over the largest project of the folder of real
// projects named by PAVLUNE_DART_CORPUS (the corpus tests' folder) and reports files per second;
// skipped, with the reason, when the variable is not set or the folder holds no project.

#include "core/project/project_loader.h"
#include "core/project/project_scanner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <optional>

using namespace Qt::StringLiterals;
using namespace pavlune::core;

namespace {

constexpr const char *kNoCorpus =
    "PAVLUNE_DART_CORPUS not set: the folder of Flutter projects to measure";

// The corpus folder; "" when the variable is not set.
QString corpusFolder()
{
    return qEnvironmentVariable("PAVLUNE_DART_CORPUS");
}

struct LargestProject
{
    QString folder;
    qsizetype files = 0;
};

// The folder with a pubspec.yaml, directly in the corpus or one level below, whose lib holds
// the most Dart sources.
std::optional<LargestProject> largestProject()
{
    std::optional<LargestProject> best;
    const QString corpus = corpusFolder();
    if (corpus.isEmpty()) {
        return best;
    }
    QStringList candidates = {corpus};
    for (const QFileInfo &entry : QDir(corpus).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        candidates.append(entry.filePath());
        for (const QFileInfo &inner :
             QDir(entry.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            candidates.append(inner.filePath());
        }
    }
    for (const QString &folder : candidates) {
        if (!QFileInfo(folder + u"/pubspec.yaml"_s).isFile()) {
            continue;
        }
        const qsizetype files = listDartFiles(folder).size();
        if (files > 0 && (!best || files > best->files)) {
            best = LargestProject{folder, files};
        }
    }
    return best;
}

const std::optional<LargestProject> &project()
{
    static const std::optional<LargestProject> largest = largestProject();
    return largest;
}

void BM_LoadLargestProject(benchmark::State &state)
{
    if (corpusFolder().isEmpty()) {
        state.SkipWithError(kNoCorpus);
        return;
    }
    if (!project()) {
        state.SkipWithError("no project with a pubspec.yaml and lib sources in the corpus");
        return;
    }
    qsizetype files = 0;
    for (auto _ : state) {
        const ProjectSnapshot snapshot = loadProjectSync(project()->folder);
        files = qsizetype(snapshot.files().size());
        benchmark::DoNotOptimize(snapshot.widgetNames().size());
    }
    state.SetLabel(QFileInfo(project()->folder).fileName().toStdString() + " (" +
                   std::to_string(files) + " files)");
    state.counters["files/s"] =
        benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadLargestProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing alone, to tell the file system's share from the parsing.
void BM_ListDartFilesOfLargestProject(benchmark::State &state)
{
    if (corpusFolder().isEmpty()) {
        state.SkipWithError(kNoCorpus);
        return;
    }
    if (!project()) {
        state.SkipWithError("no project with a pubspec.yaml and lib sources in the corpus");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(listDartFiles(project()->folder).size());
    }
    state.counters["files/s"] =
        benchmark::Counter(double(project()->files), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ListDartFilesOfLargestProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scanning the whole corpus folder for Flutter projects, as the home page does.
void BM_ScanCorpusForProjects(benchmark::State &state)
{
    if (corpusFolder().isEmpty()) {
        state.SkipWithError(kNoCorpus);
        return;
    }
    if (!QFileInfo(corpusFolder()).isDir()) {
        state.SkipWithError("PAVLUNE_DART_CORPUS names no folder");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        found = scanProjectsSync(corpusFolder()).size();
    }
    state.counters["projects"] = double(found);
}
BENCHMARK(BM_ScanCorpusForProjects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
