// Scanning a large projects folder as the home page does: 200 Flutter projects among about
// 20,000 folders, generated once under a temporary folder. The home page expects the whole scan
// to finish in well under two seconds.
//
// The tree: 20 areas, each of 20 groups, each of 50 folders (the scan's full depth of three).
// One folder of every other group is a Flutter project with lib sources, platform folders and
// a build folder; the other folders are empty or hold a few files and deeper folders that the
// scan's depth limit leaves alone. The cache of the file system is warm after the first run,
// which is what a second scan ("Escanear de novo") meets.

#include "core/project/project_scanner.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace pavlune::core;

namespace {

namespace fs = std::filesystem;

constexpr int kAreas = 20;
constexpr int kGroups = 20;
constexpr int kFoldersPerGroup = 50;

void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void makeProject(const fs::path &folder, const std::string &name)
{
    fs::create_directories(folder / "lib" / "pages");
    writeFile(folder / "pubspec.yaml", "name: " + name +
                                           "\nenvironment:\n  sdk: '>=3.0.0 <4.0.0'\n"
                                           "dependencies:\n  flutter:\n    sdk: flutter\n"
                                           "  cupertino_icons: ^1.0.6\n"
                                           "flutter:\n  uses-material-design: true\n");
    writeFile(folder / "lib" / "main.dart", "void main() {}\n");
    for (int page = 0; page < 8; ++page) {
        writeFile(folder / "lib" / "pages" / ("page_" + std::to_string(page) + ".dart"),
                  "class Page {}\n");
    }
    for (const char *platform : {"android", "ios", "web", "build", ".dart_tool"}) {
        fs::create_directories(folder / platform / "inner");
    }
}

struct ScanTree
{
    std::unique_ptr<QTemporaryDir> dir;
    int folders = 0;
    int projects = 0;
};

ScanTree makeTree()
{
    ScanTree tree;
    tree.dir = std::make_unique<QTemporaryDir>();
    const fs::path root = tree.dir->path().toStdString();
    for (int a = 0; a < kAreas; ++a) {
        const fs::path area = root / ("area_" + std::to_string(a));
        for (int g = 0; g < kGroups; ++g) {
            const fs::path group = area / ("group_" + std::to_string(g));
            ++tree.folders;
            for (int f = 0; f < kFoldersPerGroup; ++f) {
                const fs::path folder = group / ("folder_" + std::to_string(f));
                ++tree.folders;
                if (f == 0 && g % 2 == 0) {
                    makeProject(folder, "app_" + std::to_string(a) + "_" + std::to_string(g));
                    ++tree.projects;
                } else if (f % 10 == 1) {
                    fs::create_directories(folder / "deeper" / "still");
                    writeFile(folder / "notes.txt", "notes\n");
                    writeFile(folder / "deeper" / "pubspec.yaml", "name: below_the_depth\n");
                } else {
                    fs::create_directories(folder);
                }
            }
        }
        ++tree.folders;
    }
    return tree;
}

const ScanTree &tree()
{
    static const ScanTree made = makeTree();
    return made;
}

void BM_ScanProjectsFolder(benchmark::State &state)
{
    const ScanTree &made = tree();
    if (!made.dir->isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        found = scanProjectsSync(made.dir->path()).size();
    }
    if (found != made.projects) {
        state.SkipWithError("the scan did not find every generated project");
        return;
    }
    state.counters["projects"] = double(found);
    state.counters["folders"] = double(made.folders);
    state.counters["folders/s"] =
        benchmark::Counter(double(made.folders), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanProjectsFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
