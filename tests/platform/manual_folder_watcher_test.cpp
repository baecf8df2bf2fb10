/*
 * Tests ManualFolderWatcher, a watcher whose events are delivered only when the test calls report.
 * Watches are held by unique_ptr; a reported event reaches every active watch whose canonical root
 * is the path or above it, and report returns how many listeners it reached. Stopped, destroyed
 * and ended watches hear nothing, and a watch can outlive the watcher.
 */
#include "platform/manual_folder_watcher.h"
#include "platform/path_rules.h"

#include <gtest/gtest.h>

using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

using Kind = FolderEventKind;

// Canonical forms, so comparisons with roots the watcher reports hold on any platform.
const QString root = canonicalPath(u"/p/lib"_s);
const QString other = canonicalPath(u"/q/lib"_s);

// Joins and then canonicalises, so the result matches paths the watcher compares against.
QString under(const QString &folder, const QString &relative)
{
    return canonicalPath(folder + u'/' + relative);
}

} // namespace

TEST(ManualFolderWatcher, ReportsReachTheWatchesAboveThePath)
{
    ManualFolderWatcher watcher;
    QList<FolderEvent> first;
    QList<FolderEvent> second;
    // The trailing slash here and the "./" below are normalised away, so both watches get
    // canonical roots.
    const auto a = watcher.watch(u"/p/lib/"_s, [&](const FolderEvent &e) { first.append(e); });
    const auto b = watcher.watch(u"/q/./lib"_s, [&](const FolderEvent &e) { second.append(e); });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->root(), root);
    EXPECT_EQ(watcher.activeRoots(), (QStringList{root, other}));

    const FolderEvent created{Kind::Created, under(root, u"pages/a.dart"_s)};
    const FolderEvent rescan{Kind::Rescan, other};
    // Each event reaches exactly one listener: the created file lies under root, and the rescan
    // names other itself.
    EXPECT_EQ(watcher.report(created), 1);
    EXPECT_EQ(watcher.report(rescan), 1);
    // The parent of a watched root is not inside it, so no watch hears it.
    EXPECT_EQ(watcher.report(Kind::Modified, under(u"/p"_s, u"pubspec.yaml"_s)), 0);
    // "/p/library" shares text with "/p/lib" but is not inside it; the match goes by path
    // components.
    EXPECT_EQ(watcher.report(Kind::Modified, canonicalPath(u"/p/library/x.dart"_s)), 0);
    EXPECT_EQ(first, QList<FolderEvent>{created});
    EXPECT_EQ(second, QList<FolderEvent>{rescan});
}

TEST(ManualFolderWatcher, StoppedDestroyedAndRootlessWatchesHearNothing)
{
    ManualFolderWatcher watcher;
    int heard = 0;
    const auto count = [&heard](const FolderEvent &) {
        ++heard;
    };
    auto stopped = watcher.watch(root, count);
    auto destroyed = watcher.watch(root, count);
    auto removed = watcher.watch(root, count);
    // Three ways a watch stops hearing: stop(), destroying the watch, and the reassignment of
    // removed below.
    stopped->stop();
    destroyed.reset();
    EXPECT_FALSE(stopped->isActive());

    // The removal of the root ends the watch before its listener hears of it.
    bool activeWhenTold = true;
    // Assigning a new watch destroys the one made above, so only this listener can still hear the
    // root.
    removed = watcher.watch(root, [&](const FolderEvent &) {
        ++heard;
        activeWhenTold = removed->isActive();
    });
    // Removing the root reaches this one listener, and the watch is already inactive when it runs.
    EXPECT_EQ(watcher.report(Kind::Removed, root), 1);
    EXPECT_FALSE(activeWhenTold);
    // After its root is removed the watch hears nothing further, and no root stays active.
    EXPECT_EQ(watcher.report(Kind::Created, under(root, u"a.dart"_s)), 0);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(watcher.activeRoots().isEmpty());
}

TEST(ManualFolderWatcher, RefusesOnDemandAndCountsEveryCall)
{
    ManualFolderWatcher watcher;
    watcher.setRefusing(true);
    // A refused watch and one with an empty root both come back null.
    EXPECT_FALSE(watcher.watch(root, [](const FolderEvent &) {}));
    watcher.setRefusing(false);
    EXPECT_FALSE(watcher.watch(QString(), [](const FolderEvent &) {}));
    EXPECT_TRUE(watcher.watch(root, [](const FolderEvent &) {}));
    // All three calls are counted, the refused and the empty one included.
    EXPECT_EQ(watcher.watchCalls(), 3);
}

TEST(ManualFolderWatcher, AListenerMayEndWatchesAndOutliveTheWatcher)
{
    std::unique_ptr<FolderWatch> first;
    std::unique_ptr<FolderWatch> second;
    int secondHeard = 0;
    {
        ManualFolderWatcher watcher;
        // The first listener destroys its own watch and stops the second one while the report is
        // running.
        first = watcher.watch(root, [&](const FolderEvent &) {
            first.reset();
            second->stop();
        });
        second = watcher.watch(root, [&](const FolderEvent &) { ++secondHeard; });
        // Only the first listener is reached: the second was stopped before its turn.
        EXPECT_EQ(watcher.report(Kind::Modified, under(root, u"a.dart"_s)), 1);
        EXPECT_EQ(first, nullptr);
    }
    // second still exists after the watcher is gone, and reads as inactive.
    EXPECT_EQ(secondHeard, 0);
    EXPECT_FALSE(second->isActive());
}
