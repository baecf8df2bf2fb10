/*
 * Tests ProcessRegistry, the ordered set of process ids that a FlutterCli adds its started tools
 * to and that killAll ends through an injected ProcessTree. RecordingProcessTree passes each call
 * on to the system's tree and notes every id it is asked to end. That lets the tests check both
 * the order of the kills and that the real processes are gone afterwards.
 */
#include "core/flutter_cli/flutter_cli.h"
#include "core/flutter_cli/process_registry.h"
#include "flutter_test_support.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

// A duplicate add keeps its first position (10 stays second), removing an unknown id such as 99
// does nothing, and instance() returns the same object on every call.
TEST(ProcessRegistry, KeepsIdsInInsertionOrder)
{
    RecordingProcessTree tree;
    ProcessRegistry registry(tree);
    for (const qint64 pid : {30, 10, 20, 10}) {
        registry.add(pid);
    }
    EXPECT_EQ(registry.pids(), (QList<qint64>{30, 10, 20}));
    registry.remove(10);
    registry.remove(99);
    EXPECT_EQ(registry.pids(), (QList<qint64>{30, 20}));
    EXPECT_TRUE(registry.contains(20));
    EXPECT_FALSE(registry.contains(10));
    EXPECT_EQ(&ProcessRegistry::instance(), &ProcessRegistry::instance());
}

using ProcessRegistryTest = ProcessTest;

// With no ids, killAll makes no killTree call at all.
TEST_F(ProcessRegistryTest, KillAllOnAnEmptyRegistryDoesNothing)
{
    RecordingProcessTree tree;
    ProcessRegistry registry(tree);
    runTask(registry.killAll());
    EXPECT_TRUE(tree.killed.isEmpty());
    EXPECT_TRUE(registry.pids().isEmpty());
}

TEST_F(ProcessRegistryTest, KillAllEndsEveryRegisteredTreeInOrderAndEmptiesTheSet)
{
    RecordingProcessTree tree;
    ProcessRegistry registry(tree);
    // With run.mode set to "ignore", each started tool stays up with one app process below it.
    FakeSdk sdk;
    sdk.scenario(u"run.mode"_s, "ignore");
    QTemporaryDir project;
    const FlutterCli cli(FlutterSdk(sdk.root()), project.path(), registry);
    QList<LogLine> lines;
    const LineCallback collect = [&lines](const LogLine &line) {
        lines.append(line);
    };

    // Two runs, each with its app running below it.
    auto first = runTask(cli.start({u"run"_s, u"-d"_s, u"linux"_s}, collect));
    auto second = runTask(cli.start({u"run"_s, u"-d"_s, u"chrome"_s}, collect));
    // Both tools must have printed their key commands before their descendants are read; otherwise
    // the apps may not exist yet.
    ASSERT_TRUE(spinUntil([&] { return texts(lines).count(u"Flutter run key commands."_s) == 2; }));
    // The app ids are taken before killAll, because once a tree has ended its descendants can no
    // longer be looked up.
    const QList<qint64> firstApp = runTask(tree.descendantPids(first->pid()));
    const QList<qint64> secondApp = runTask(tree.descendantPids(second->pid()));
    ASSERT_EQ(firstApp.size(), 1);
    ASSERT_EQ(secondApp.size(), 1);
    // An id that is no longer running: ending it fails quietly.
    registry.add(0x7ffffff0);
    EXPECT_EQ(registry.pids(), (QList<qint64>{first->pid(), second->pid(), 0x7ffffff0}));

    runTask(registry.killAll());
    // The trees are ended in insertion order. The id that is no longer running is still passed to
    // killTree, its failure does not stop the rest, and the set ends up empty anyway.
    EXPECT_EQ(tree.killed, (QList<qint64>{first->pid(), second->pid(), 0x7ffffff0}));
    EXPECT_TRUE(registry.pids().isEmpty());
    EXPECT_EQ(runTask(first->waitForExit()), -9);
    EXPECT_EQ(runTask(second->waitForExit()), -9);
    // Each app is polled until gone, which shows that killTree ended the whole tree below a tool
    // and not just the tool.
    for (const qint64 pid : firstApp + secondApp) {
        EXPECT_TRUE(spinUntil([&] { return !tree.isAlive(pid); })) << pid;
    }
}
