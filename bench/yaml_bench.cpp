// Reading and editing a 300-line pubspec.yaml: the load that every pubspec read does, and a
// dependency change (load, edit, reparse of the result) as the dependencies page makes it.

#include "core/project/pubspec_deps.h"
#include "yaml/yaml_document.h"
#include "yaml/yaml_editor.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace pavlune;

namespace {

QString pubspec()
{
    // PAVLUNE_FIXTURES is joined to the relative path by string-literal concatenation at compile
    // time.
    QFile file(QStringLiteral(PAVLUNE_FIXTURES "/yaml/pubspec_300.yaml"));
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing fixture stops the run instead of benchmarking an empty text.
        throw std::runtime_error("fixture pubspec_300.yaml missing");
    }
    return QString::fromUtf8(file.readAll());
}

void BM_LoadPubspec(benchmark::State &state)
{
    const QString text = pubspec();
    for (auto _ : state) {
        const yaml::YamlDocument doc = yaml::YamlDocument::load(text);
        // Reading the root's size keeps the parsed document from being optimised away.
        benchmark::DoNotOptimize(doc.root().size());
    }
    // Two bytes per UTF-16 code unit.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_LoadPubspec);

void BM_LoadAndSetOneDependency(benchmark::State &state)
{
    const QString text = pubspec();
    for (auto _ : state) {
        // The editor is built inside the loop, so each iteration pays for the load as well as the
        // update, always starting from the unchanged text.
        yaml::YamlEditor editor(text);
        // The key path dependencies → intl names the entry whose value is replaced.
        editor.update({u"dependencies"_s, u"intl"_s}, yaml::YamlValue(u">=0.19.0 <0.20.0"_s));
        benchmark::DoNotOptimize(editor.text().size());
    }
}
BENCHMARK(BM_LoadAndSetOneDependency);

void BM_AddDependencyWithSetDep(benchmark::State &state)
{
    const QString text = pubspec();
    for (auto _ : state) {
        // setDep returns a new text and leaves its input alone, so every iteration adds the same
        // dependency to the same source.
        const QString out =
            core::setDep(text, core::DepSection::dependencies, u"zxing2"_s, u"^0.2.0"_s);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_AddDependencyWithSetDep);

void BM_ReadDeps(benchmark::State &state)
{
    const QString text = pubspec();
    for (auto _ : state) {
        const auto deps = core::readDeps(text);
        benchmark::DoNotOptimize(deps.size());
    }
}
BENCHMARK(BM_ReadDeps);

} // namespace
