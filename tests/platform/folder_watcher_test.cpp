// The machine's folder watcher on real folders, through the real event loop.
#include "platform/folder_watcher.h"
#include "platform/path_rules.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

using Kind = FolderEventKind;

// A temporary folder holding the watched "lib" and a sibling "outside" it.
class Tree
{
public:
    // Both folders exist before any watch starts; mkpath results are not checked here.
    Tree()
    {
        QDir().mkpath(lib());
        QDir().mkpath(outside());
    }

    // These paths are built from the temporary folder as given and may not be canonical; `key` is
    // what events are compared against.
    QString lib() const { return m_dir.path() + u"/lib"_s; }
    QString outside() const { return m_dir.path() + u"/outside"_s; }
    QString parent() const { return m_dir.path(); }
    QString inLib(const QString &relative) const { return lib() + u'/' + relative; }
    QString inOutside(const QString &relative) const { return outside() + u'/' + relative; }

    // The canonical path of an entry of lib, as events name it.
    QString key(const QString &relative) const
    {
        // An empty `relative` names the root itself, as in key({}) for the watch's root.
        return relative.isEmpty() ? canonicalPath(lib()) : canonicalPath(inLib(relative));
    }

private:
    QTemporaryDir m_dir;
};

// The default content "x" makes a non-empty file; the cases rely on writeFile making missing
// parent folders, as with "n1/n2/f.dart".
void put(const QString &path, const QByteArray &bytes = "x")
{
    writeFile(path, bytes);
}

void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Append mode keeps the existing bytes, so the change is a modification of an existing file
    // rather than a new one.
    ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    file.write(bytes);
}

void move(const QString &from, const QString &to)
{
    // All paths lie under one temporary folder, so the rename moves the entry in place instead of
    // copying it.
    ASSERT_TRUE(QDir().rename(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

// The events a listener received.
struct Recorder
{
    QList<FolderEvent> events;

    // The listener captures `this`; the Recorder must outlive any watch using it, which is why
    // each test declares its recorder before the watch.
    FolderListener listener()
    {
        return [this](const FolderEvent &event) {
            events.append(event);
        };
    }

    bool saw(const FolderEvent &event) const { return events.contains(event); }

    // `expected` occurs within the events in this order, with anything in between.
    bool sawInOrder(const QList<FolderEvent> &expected) const
    {
        qsizetype found = 0;
        for (const FolderEvent &event : events) {
            if (found < expected.size() && event == expected[found]) {
                ++found;
            }
        }
        return found == expected.size();
    }

    // One event per line, for failure messages.
    std::string dump() const
    {
        QString text;
        for (const FolderEvent &event : events) {
            text += describe(event) + u'\n';
        }
        return text.toStdString();
    }
};

class FolderWatcherTest : public ProcessTest
{
protected:
    // Runs the event loop until `recorder` saw `expected` in order.
    static void expectInOrder(const Recorder &recorder, const QList<FolderEvent> &expected,
                              const char *what)
    {
        // Events arrive through the event loop, so this spins it for up to 10 seconds instead of
        // checking once.
        EXPECT_TRUE(
            spinUntil([&] { return recorder.sawInOrder(expected); }, std::chrono::seconds(10)))
            << what << "; events:\n"
            << recorder.dump();
    }

    // Every event names a canonical path at or below the root.
    static void expectAllWithin(const Recorder &recorder, const QString &root, const char *what)
    {
        for (const FolderEvent &event : recorder.events) {
            // Equal to its own canonical form means the event path is already canonical.
            EXPECT_EQ(event.path, canonicalPath(event.path))
                << what << ": " << describe(event).toStdString();
            // The equality accepts the root itself; isWithin under the native rules accepts paths
            // below it.
            EXPECT_TRUE(event.path == root || paths::isWithin(root, event.path, nativePathRules()))
                << what << ": " << describe(event).toStdString();
        }
    }

    // Makes a change in `folder` and waits until a second watch of it sees the change: by
    // then the event loop has handed out whatever any watch had pending from before.
    static void settle(const QString &folder)
    {
        Recorder sentinel;
        const std::unique_ptr<FolderWatch> watch =
            systemFolderWatcher().watch(folder, sentinel.listener());
        ASSERT_TRUE(watch);
        // The marker goes into the settled folder itself, so its Created event is queued behind
        // anything already pending there.
        const QString marker = folder + u"/.settle-marker"_s;
        put(marker);
        ASSERT_TRUE(spinUntil(
            [&] {
                return sentinel.saw({Kind::Created, canonicalPath(marker)});
            },
            std::chrono::seconds(10)));
        // The marker is removed so later checks of the folder's contents do not see it.
        QFile::remove(marker);
    }
};

// One scenario: the starting state, the change, the events it must produce, and an optional
// follow-up change with its events.
struct ChangeCase
{
    const char *name;
    // Runs before the watch starts, so what it makes is starting state and must not be reported.
    std::function<void(const Tree &)> before; // the tree before the watch starts
    std::function<void(const Tree &)> act;
    QList<std::pair<Kind, QString>> expected; // in this order; paths relative to lib
    // A second change after the first was seen, showing that the watches kept up.
    std::function<void(const Tree &)> then;
    QList<std::pair<Kind, QString>> thenExpected;
};

QList<FolderEvent> events(const Tree &tree, const QList<std::pair<Kind, QString>> &list)
{
    QList<FolderEvent> result;
    for (const auto &[kind, relative] : list) {
        // Relative names become canonical keys under this tree's lib.
        result.append({kind, tree.key(relative)});
    }
    return result;
}

} // namespace

TEST_F(FolderWatcherTest, ReportsEveryKindOfChangeWithItsCanonicalPath)
{
    // A `before` that leaves lib empty.
    const auto nothing = [](const Tree &) {
    };
    // Renames show as a removal of the old name followed by a creation of the new one. Folders
    // made or moved in after the watch starts get events for each level and entry, parent before
    // child, and the follow-up changes show those new folders are watched too.
    const ChangeCase cases[] = {
        {"create",
         nothing,
         [](const Tree &t) { put(t.inLib(u"a.dart"_s)); },
         {{Kind::Created, u"a.dart"_s}}},
        {"modify",
         [](const Tree &t) { put(t.inLib(u"a.dart"_s)); },
         [](const Tree &t) { append(t.inLib(u"a.dart"_s), "more"); },
         {{Kind::Modified, u"a.dart"_s}}},
        {"delete",
         [](const Tree &t) { put(t.inLib(u"a.dart"_s)); },
         [](const Tree &t) { QFile::remove(t.inLib(u"a.dart"_s)); },
         {{Kind::Removed, u"a.dart"_s}}},
        {"rename within",
         [](const Tree &t) { put(t.inLib(u"pages/a.dart"_s)); },
         [](const Tree &t) { move(t.inLib(u"pages/a.dart"_s), t.inLib(u"pages/b.dart"_s)); },
         {{Kind::Removed, u"pages/a.dart"_s}, {Kind::Created, u"pages/b.dart"_s}}},
        {"move in from outside",
         [](const Tree &t) {
             // `pages` already exists, so the only new entry in lib is the moved file.
             put(t.inOutside(u"x.dart"_s));
             QDir().mkpath(t.inLib(u"pages"_s));
         },
         [](const Tree &t) { move(t.inOutside(u"x.dart"_s), t.inLib(u"pages/x.dart"_s)); },
         {{Kind::Created, u"pages/x.dart"_s}}},
        {"move out",
         [](const Tree &t) { put(t.inLib(u"a.dart"_s)); },
         [](const Tree &t) { move(t.inLib(u"a.dart"_s), t.inOutside(u"a.dart"_s)); },
         {{Kind::Removed, u"a.dart"_s}}},
        {"nested folders created, a file written in them at once",
         nothing,
         [](const Tree &t) { put(t.inLib(u"n1/n2/f.dart"_s)); },
         {{Kind::Created, u"n1"_s},
          {Kind::Created, u"n1/n2"_s},
          {Kind::Created, u"n1/n2/f.dart"_s}},
         [](const Tree &t) { put(t.inLib(u"n1/n2/g.dart"_s)); },
         {{Kind::Created, u"n1/n2/g.dart"_s}}},
        {"subfolder deleted, then made again",
         [](const Tree &t) { put(t.inLib(u"sub/deep/y.dart"_s)); },
         [](const Tree &t) { QDir(t.inLib(u"sub"_s)).removeRecursively(); },
         {{Kind::Removed, u"sub/deep/y.dart"_s},
          {Kind::Removed, u"sub/deep"_s},
          {Kind::Removed, u"sub"_s}},
         [](const Tree &t) { put(t.inLib(u"sub/deep/z.dart"_s)); },
         {{Kind::Created, u"sub"_s},
          {Kind::Created, u"sub/deep"_s},
          {Kind::Created, u"sub/deep/z.dart"_s}}},
        {"files that are not Dart sources",
         nothing,
         [](const Tree &t) {
             // None of these are Dart sources; all three must still be reported, so the watch does
             // not filter by name.
             put(t.inLib(u"notes.txt"_s));
             put(t.inLib(u".hidden"_s));
             put(t.inLib(u"a.g.dart"_s));
         },
         {{Kind::Created, u"notes.txt"_s},
          {Kind::Created, u".hidden"_s},
          {Kind::Created, u"a.g.dart"_s}}},
        {"folder with contents moved in from outside",
         [](const Tree &t) {
             // A folder with a nested folder is prepared outside, so a single rename brings a
             // whole tree into lib.
             put(t.inOutside(u"pkg/a.dart"_s));
             put(t.inOutside(u"pkg/deep/b.dart"_s));
         },
         [](const Tree &t) { move(t.inOutside(u"pkg"_s), t.inLib(u"pkg"_s)); },
         {{Kind::Created, u"pkg"_s},
          {Kind::Created, u"pkg/a.dart"_s},
          {Kind::Created, u"pkg/deep"_s},
          {Kind::Created, u"pkg/deep/b.dart"_s}},
         [](const Tree &t) { append(t.inLib(u"pkg/deep/b.dart"_s), "more"); },
         {{Kind::Modified, u"pkg/deep/b.dart"_s}}},
        {"folder renamed within",
         [](const Tree &t) { put(t.inLib(u"old/a.dart"_s)); },
         [](const Tree &t) { move(t.inLib(u"old"_s), t.inLib(u"new"_s)); },
         {{Kind::Removed, u"old"_s}, {Kind::Created, u"new"_s}, {Kind::Created, u"new/a.dart"_s}},
         [](const Tree &t) { put(t.inLib(u"new/b.dart"_s)); },
         {{Kind::Created, u"new/b.dart"_s}}},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Tree for each case, so no file from an earlier case is present.
        const Tree tree;
        c.before(tree);
        Recorder recorder;
        const std::unique_ptr<FolderWatch> watch =
            systemFolderWatcher().watch(tree.lib(), recorder.listener());
        ASSERT_TRUE(watch);
        // The watch's root is the canonical lib, the same key events use.
        EXPECT_EQ(watch->root(), tree.key({}));
        EXPECT_TRUE(recorder.events.isEmpty()); // what was there at the start is not reported

        c.act(tree);
        expectInOrder(recorder, events(tree, c.expected), "the change");
        if (c.then) {
            c.then(tree);
            expectInOrder(recorder, events(tree, c.thenExpected), "the change that follows");
        }
        // Checked after all waits, so it covers every event this case produced.
        expectAllWithin(recorder, tree.key({}), c.name);
        // Removals and moves inside lib must not end the watch; only the root going away does.
        EXPECT_TRUE(watch->isActive());
    }
}

TEST_F(FolderWatcherTest, NamesEventsByTheCanonicalRootWhateverFormItWasGivenIn)
{
    const Tree tree;
    Recorder recorder;
    const std::unique_ptr<FolderWatch> watch =
        systemFolderWatcher().watch(tree.parent() + u"/outside/../lib//"_s, recorder.listener());
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->root(), canonicalPath(tree.lib()));
    put(tree.inLib(u"pages/a.dart"_s));
    expectInOrder(recorder, {{Kind::Created, tree.key(u"pages/a.dart"_s)}}, "a file");
}

TEST_F(FolderWatcherTest, FollowsLinkedFoldersAndSurvivesALinkBackUp)
{
    const Tree tree;
    QDir().mkpath(tree.inOutside(u"shared"_s));
    // "shared" links to a folder outside lib; "loop" links lib back to itself, a cycle the watch
    // must set up through and keep working with.
    ASSERT_TRUE(QFile::link(tree.inOutside(u"shared"_s), tree.inLib(u"shared"_s)));
    ASSERT_TRUE(QFile::link(tree.lib(), tree.inLib(u"loop"_s)));
    Recorder recorder;
    const std::unique_ptr<FolderWatch> watch =
        systemFolderWatcher().watch(tree.lib(), recorder.listener());
    ASSERT_TRUE(watch);

    // The file is written through the link's target, not through the link, and the event is
    // expected under the key for lib/shared/u.dart.
    put(tree.inOutside(u"shared/u.dart"_s));
    expectInOrder(recorder, {{Kind::Created, tree.key(u"shared/u.dart"_s)}},
                  "a file written through the linked folder's target");
}

TEST_F(FolderWatcherTest, AMissingRootOrAFileGivesNoWatch)
{
    const Tree tree;
    put(tree.inLib(u"a.dart"_s));
    // Counts listener calls; none may happen, since no watch should exist.
    int calls = 0;
    const auto listener = [&calls](const FolderEvent &) {
        ++calls;
    };
    // A missing folder, a regular file and an empty path each give a null watch.
    EXPECT_FALSE(systemFolderWatcher().watch(tree.inLib(u"missing"_s), listener));
    EXPECT_FALSE(systemFolderWatcher().watch(tree.inLib(u"a.dart"_s), listener));
    EXPECT_FALSE(systemFolderWatcher().watch(QString(), listener));
    // Pumps the loop with a real change in lib, so a stray call would have arrived before the
    // count is checked.
    settle(tree.lib());
    EXPECT_EQ(calls, 0);
}

TEST_F(FolderWatcherTest, TheRootGoingAwayIsReportedLastAndEndsTheWatch)
{
    // Two ways for the root to go away: removed with all its contents, or renamed.
    const std::function<void(const Tree &)> ways[] = {
        [](const Tree &t) { QDir(t.lib()).removeRecursively(); },
        [](const Tree &t) { move(t.lib(), t.parent() + u"/renamed"_s); },
    };
    for (const auto &way : ways) {
        const Tree tree;
        put(tree.inLib(u"pages/a.dart"_s));
        Recorder recorder;
        // Starts true and is overwritten at each event, so it ends as the watch's state during the
        // last call, which must be the root's removal.
        bool activeWhenTold = true;
        // The listener reads `watch`, which is assigned before the event loop delivers any event.
        const std::unique_ptr<FolderWatch> watch =
            systemFolderWatcher().watch(tree.lib(), [&](const FolderEvent &event) {
                recorder.events.append(event);
                activeWhenTold = watch->isActive();
            });
        ASSERT_TRUE(watch);

        way(tree);
        expectInOrder(recorder, {{Kind::Removed, tree.key({})}}, "the root");
        EXPECT_FALSE(watch->isActive());
        EXPECT_FALSE(activeWhenTold);

        // A new folder of the same name is not watched.
        const qsizetype seen = recorder.events.size();
        // This makes a new lib folder at the old path.
        put(tree.inLib(u"b.dart"_s));
        // Settled on the parent, which still exists after either way of removing lib.
        settle(tree.parent());
        EXPECT_EQ(recorder.events.size(), seen) << recorder.dump();
        // The root's removal stays the last event ever delivered.
        EXPECT_EQ(recorder.events.last(), (FolderEvent{Kind::Removed, tree.key({})}));
    }
}

TEST_F(FolderWatcherTest, NothingIsDeliveredAfterStopOrDestruction)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        const Tree tree;
        Recorder recorder;
        std::unique_ptr<FolderWatch> watch =
            systemFolderWatcher().watch(tree.lib(), recorder.listener());
        ASSERT_TRUE(watch);
        // Changes whose events wait in the queue when the watch ends.
        for (int i = 0; i < 20; ++i) {
            put(tree.inLib(u"f%1.dart"_s.arg(i)));
        }
        // Making a subfolder also gives the watch a new folder to start watching, and late.dart
        // goes into it after the watch ends.
        QDir().mkpath(tree.inLib(u"sub"_s));
        if (destroy) {
            watch.reset();
        } else {
            watch->stop();
            EXPECT_FALSE(watch->isActive());
        }
        put(tree.inLib(u"sub/late.dart"_s));
        // Gives the loop time to deliver anything queued for the ended watch; none of it may reach
        // the recorder.
        settle(tree.lib());
        EXPECT_TRUE(recorder.events.isEmpty()) << recorder.dump();
    }
}

TEST_F(FolderWatcherTest, TheListenerMayStopOrDestroyTheWatch)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        const Tree tree;
        Recorder recorder;
        // Declared before the listener is made so the listener can capture it, and assigned
        // afterwards.
        std::unique_ptr<FolderWatch> watch;
        watch = systemFolderWatcher().watch(tree.lib(), [&](const FolderEvent &event) {
            recorder.events.append(event);
            if (destroy) {
                // The watch is destroyed from inside its own listener call.
                watch.reset();
            } else {
                watch->stop();
            }
        });
        ASSERT_TRUE(watch);
        for (int i = 0; i < 20; ++i) {
            put(tree.inLib(u"f%1.dart"_s.arg(i)));
        }
        ASSERT_TRUE(
            spinUntil([&] { return !recorder.events.isEmpty(); }, std::chrono::seconds(10)));
        settle(tree.lib());
        // Only the first event arrives; the other 19 files' events that were queued are not
        // delivered.
        EXPECT_EQ(recorder.events.size(), 1) << recorder.dump();
        // `stop` leaves the object in place, while resetting leaves the pointer null.
        EXPECT_EQ(watch == nullptr, destroy);
    }
}

TEST_F(FolderWatcherTest, AFolderMovedOutIsNoLongerWatched)
{
    const Tree tree;
    put(tree.inLib(u"sub/a.dart"_s));
    Recorder recorder;
    const std::unique_ptr<FolderWatch> watch =
        systemFolderWatcher().watch(tree.lib(), recorder.listener());
    ASSERT_TRUE(watch);

    // Moves the subfolder and its file out of lib.
    move(tree.inLib(u"sub"_s), tree.inOutside(u"sub"_s));
    expectInOrder(recorder, {{Kind::Removed, tree.key(u"sub"_s)}}, "the folder");
    const qsizetype seen = recorder.events.size();
    // A new file and a change to the old one in the moved folder must add no event.
    put(tree.inOutside(u"sub/b.dart"_s));
    append(tree.inOutside(u"sub/a.dart"_s), "more");
    // Settled on outside, where the changes were made.
    settle(tree.outside());
    EXPECT_EQ(recorder.events.size(), seen) << recorder.dump();
    expectAllWithin(recorder, tree.key({}), "moved out");
}

TEST_F(FolderWatcherTest, AnOverflowIsAScanOfTheRootAndWatchingGoesOn)
{
    // inotify's queue limit; each new empty file queues two events (created, closed after
    // writing).
    QFile limitFile(u"/proc/sys/fs/inotify/max_queued_events"_s);
    // The limit is read from the kernel setting; a missing or unreadable file gives 0.
    const int limit =
        limitFile.open(QIODevice::ReadOnly) ? limitFile.readAll().trimmed().toInt() : 0;
    // Skips when no limit can be read or it is above the test's cap.
    if (limit <= 0 || limit > 100000) {
        GTEST_SKIP() << "no queue limit small enough to reach: " << limit;
    }
    // Each file queues two events, so limit / 2 files fill the queue and 100 more make it
    // overflow. For example, a limit of 1000 gives 600 files, or 1200 events.
    const int files = limit / 2 + 100;
    const Tree tree;
    Recorder recorder;
    const std::unique_ptr<FolderWatch> watch =
        systemFolderWatcher().watch(tree.lib(), recorder.listener());
    ASSERT_TRUE(watch);

    for (int i = 0; i < files; ++i) {
        // Opening WriteOnly creates an empty file, and closing it at the end of each iteration
        // queues the second event.
        QFile file(tree.inLib(u"f%1"_s.arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Made while the queue is full: its creation is lost, and only the rescan finds it.
    QDir().mkpath(tree.inLib(u"late"_s));
    // The overflow is reported as a Rescan of the root, and the watch stays active.
    expectInOrder(recorder, {{Kind::Rescan, tree.key({})}}, "the overflow");
    EXPECT_TRUE(watch->isActive());

    // A file in the folder whose creation was lost still gets an event, so the rescan started
    // watching that folder.
    put(tree.inLib(u"late/x.dart"_s));
    expectInOrder(recorder,
                  {{Kind::Rescan, tree.key({})}, {Kind::Created, tree.key(u"late/x.dart"_s)}},
                  "a file in the folder made during the overflow");
}
