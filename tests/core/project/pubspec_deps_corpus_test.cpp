// Every dependency of the real pubspec.yaml files below $PAVLUNE_DART_CORPUS changed, removed
// and added: each edit shows on the dependencies page as asked and leaves every other entry as
// it was. A pubspec without dependencies (a workspace root, a package that needs nothing but the
// SDK) gets only the additions, each into a section it does not have yet.

#include "core/project/pubspec_deps.h"

#include "support/corpus.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace pavlune::core;

namespace {

QList<PubDep> without(QList<PubDep> deps, const PubDep &gone)
{
    deps.removeAll(gone);
    return deps;
}

TEST(PubspecDepsCorpus, EveryDependencyChangedRemovedAndAdded)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("pubspecs");
    int edits = 0;
    for (const QString &path : pavlune::corpus::files(root, {u"pubspec.yaml"_s})) {
        SCOPED_TRACE(path.toStdString());
        const QString text = pavlune::testing::fileText(path);
        const QList<PubDep> deps = readDeps(text);
        tally.checked();

        for (const PubDep &dep : deps) {
            SCOPED_TRACE(dep.name.toStdString());
            QList<PubDep> expected = deps;
            const PubDep changed{dep.name, dep.section, DepSource::hosted, u">=9.0.0 <10.0.0"_s,
                                 std::nullopt};
            expected[expected.indexOf(dep)] = changed;
            EXPECT_EQ(readDeps(setDep(text, dep.section, dep.name, *changed.version)), expected);
            EXPECT_EQ(readDeps(removeDep(text, dep.section, dep.name)), without(deps, dep));
            edits += 2;
        }
        for (DepSection section : allDepSections()) {
            const QString added = setDep(text, section, u"zz_new_pkg"_s, u"^1.0.0"_s);
            const QList<PubDep> after = readDeps(added);
            const PubDep fresh{u"zz_new_pkg"_s, section, DepSource::hosted, u"^1.0.0"_s,
                               std::nullopt};
            EXPECT_EQ(without(after, fresh), deps);
            EXPECT_EQ(after.count(fresh), 1);
            // Added and removed again, the pubspec reads as before.
            EXPECT_EQ(readDeps(removeDep(added, section, u"zz_new_pkg"_s)), deps);
            ++edits;
        }
    }
    std::cout << "[ corpus   ] " << edits << " dependency edits\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace
