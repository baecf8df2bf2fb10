// Every dependency of the real pubspec.yaml files below $PAVLUNE_DART_CORPUS changed, removed
// and added: each edit shows on the dependencies page as asked and leaves every other entry as
// it was.

#include "core/project/pubspec_deps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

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
    const QString root = qEnvironmentVariable("PAVLUNE_DART_CORPUS");
    if (root.isEmpty())
        GTEST_SKIP() << "PAVLUNE_DART_CORPUS not set";
    QDirIterator it(root, {u"pubspec.yaml"_s}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_FALSE(files.isEmpty());

    int edits = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QList<PubDep> deps = readDeps(text);
        ASSERT_FALSE(deps.isEmpty());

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
    std::cout << "[ corpus   ] " << files.size() << " pubspecs, " << edits << " edits\n";
}

} // namespace
