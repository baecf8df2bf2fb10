// The relay that the Windows watcher puts between its reader thread and the watch's thread,
// fed here by a producer thread of the test.
#include "platform/path_rules.h"
#include "platform/relayed_folder_watch.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

using Kind = FolderEventKind;
using Action = RawChangeAction;

// Hands its reports to the sink from a thread of its own, one after the other, as soon as it
// starts. Destroying it joins the thread, as the real reader does.
class ScriptedSource final : public RawChangeSource
{
public:
    // The thread starts as soon as the source is constructed and makes one sink call per report,
    // in order.
    ScriptedSource(RawChangeSink sink, std::vector<std::vector<RawFolderChange>> reports,
                   std::atomic<bool> *destroyed)
        : m_destroyed(destroyed)
    {
        m_thread = std::thread([this, sink = std::move(sink), reports = std::move(reports)] {
            for (const auto &report : reports) {
                sink(report);
            }
            // m_sent is atomic, so the test thread can poll it while the source thread sets it
            // after the last report.
            m_sent = true;
        });
    }

    ~ScriptedSource() override
    {
        // Joining first means that a true destroyed flag also says the source thread has finished.
        m_thread.join();
        *m_destroyed = true;
    }

    bool sent() const { return m_sent; }

private:
    // The flag belongs to the Relay, which outlives the source the watch owns.
    std::atomic<bool> *m_destroyed;
    std::atomic<bool> m_sent = false;
    std::thread m_thread;
};

// Fixture that joins a watch to a scripted source. Its listener records every event and reports
// whether any arrived off the application thread.
struct Relay
{
    QList<FolderEvent> events;
    bool onOtherThread = false;
    std::atomic<bool> sourceDestroyed = false;
    // A non-owning pointer: the watch owns the source after attach.
    ScriptedSource *source = nullptr;
    std::unique_ptr<RelayedFolderWatch> watch;
    // An optional hook run after each recorded event, so a test can act from inside the listener.
    std::function<void(const FolderEvent &)> extra;

    Relay(const QString &root, std::vector<std::vector<RawFolderChange>> reports)
    {
        watch =
            std::make_unique<RelayedFolderWatch>(canonicalPath(root), [this](const FolderEvent &e) {
                // Sticky: once one event arrives on another thread, the flag stays true.
                onOtherThread = onOtherThread || QThread::currentThread() != qApp->thread();
                events.append(e);
                if (extra) {
                    extra(e);
                }
            });
        // The source needs the watch's sink, so the watch comes first. The source's thread may
        // start feeding the sink before attach runs.
        auto scripted =
            std::make_unique<ScriptedSource>(watch->sink(), std::move(reports), &sourceDestroyed);
        source = scripted.get();
        watch->attach(std::move(scripted));
    }
};

// The path defaults to empty for reports that carry none, such as Overflow and RootGone.
RawFolderChange raw(Action action, const char16_t *relative = u"")
{
    return {action, std::u16string(relative)};
}

class RelayedFolderWatchTest : public ProcessTest
{
protected:
    QTemporaryDir m_dir;
    // Events carry canonical paths, so expectations are built the same way. key({}) is the root
    // itself.
    QString key(const QString &relative) const
    {
        return canonicalPath(m_dir.path() + u'/' + relative);
    }
};

} // namespace

TEST_F(RelayedFolderWatchTest, TurnsReportsIntoCanonicalEventsOnTheWatchThread)
{
    writeFile(m_dir.path() + u"/pages/a.dart"_s, "x");
    writeFile(m_dir.path() + u"/pkg/inner/b.dart"_s, "x");
    writeFile(m_dir.path() + u"/pkg/c.txt"_s, "x");
    writeFile(m_dir.path() + u"/x.dart"_s, "x");

    // The root is given with a trailing "/./"; the root() check below expects it back in canonical
    // form.
    Relay relay(m_dir.path() + u"/./"_s,
                {{raw(Action::Added, u"x.dart"), raw(Action::Modified, u"x.dart"),
                  raw(Action::Modified, u"x.dart"), raw(Action::Modified, u"pages")},
                 {raw(Action::RenamedFrom, u"old.dart"), raw(Action::RenamedTo, u"pages/a.dart")},
                 {raw(Action::Added, u"pkg"), raw(Action::Removed, u"gone//y.dart")},
                 {raw(Action::Overflow)}});
    // RenamedFrom comes out as Removed and RenamedTo as Created. The doubled slash in
    // "gone//y.dart" comes out single, and Overflow becomes one Rescan of the root.
    const QList<FolderEvent> expected = {
        {Kind::Created, key(u"x.dart"_s)},
        // Repeats in one report are one event; a folder's own times are none.
        {Kind::Modified, key(u"x.dart"_s)},
        {Kind::Removed, key(u"old.dart"_s)},
        {Kind::Created, key(u"pages/a.dart"_s)},
        // A folder that appears comes with its contents, each folder followed by its own.
        {Kind::Created, key(u"pkg"_s)},
        {Kind::Created, key(u"pkg/c.txt"_s)},
        {Kind::Created, key(u"pkg/inner"_s)},
        {Kind::Created, key(u"pkg/inner/b.dart"_s)},
        {Kind::Removed, key(u"gone/y.dart"_s)},
        {Kind::Rescan, key({})},
    };
    // spinUntil runs the event loop until every expected event has arrived, giving up after ten
    // seconds.
    ASSERT_TRUE(spinUntil([&] { return relay.events.size() >= expected.size(); },
                          std::chrono::seconds(10)));
    EXPECT_EQ(relay.events, expected);
    // Reports come from the source's thread, yet every event must reach the listener on the
    // application thread.
    EXPECT_FALSE(relay.onOtherThread);
    EXPECT_TRUE(relay.watch->isActive());
    EXPECT_EQ(relay.watch->root(), key({}));
}

TEST_F(RelayedFolderWatchTest, TheRootGoneEndsTheWatchAndItsReader)
{
    // RootGone in the middle of the first report: only a.dart and the root's removal are
    // delivered, and b.dart and c.dart never are.
    Relay relay(m_dir.path(), {{raw(Action::Added, u"a.dart"), raw(Action::RootGone),
                                raw(Action::Added, u"b.dart")},
                               {raw(Action::Added, u"c.dart")}});
    ASSERT_TRUE(spinUntil([&] { return relay.events.size() >= 2; }, std::chrono::seconds(10)));
    // Ending the watch also destroys its source, which is checked right after the second event.
    EXPECT_FALSE(relay.watch->isActive());
    EXPECT_TRUE(relay.sourceDestroyed);
    // The report after the end was posted or dropped; posted, it is not delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(relay.events,
              (QList<FolderEvent>{{Kind::Created, key(u"a.dart"_s)}, {Kind::Removed, key({})}}));
}

TEST_F(RelayedFolderWatchTest, ReportsWaitingWhenTheWatchEndsAreDropped)
{
    // Runs once ending the watch with stop() and once by destroying it; both must drop what is
    // queued.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "stopped");
        Relay relay(m_dir.path(),
                    {{raw(Action::Added, u"a.dart")}, {raw(Action::Added, u"b.dart")}});
        ScriptedSource *source = relay.source;
        // Every report is posted and none delivered: the event loop does not run meanwhile.
        while (!source->sent()) {
            std::this_thread::yield();
        }
        if (destroy) {
            relay.watch.reset();
        } else {
            relay.watch->stop();
            EXPECT_FALSE(relay.watch->isActive());
        }
        // Either way of ending the watch has already destroyed the source and joined its thread.
        EXPECT_TRUE(relay.sourceDestroyed);
        QCoreApplication::processEvents();
        EXPECT_TRUE(relay.events.isEmpty());
    }
}

// The listener destroys the watch on its first event. b.dart in the same report and c.dart in the
// next must not be delivered afterwards.
TEST_F(RelayedFolderWatchTest, TheListenerMayDestroyTheWatch)
{
    Relay relay(m_dir.path(), {{raw(Action::Added, u"a.dart"), raw(Action::Added, u"b.dart")},
                               {raw(Action::Added, u"c.dart")}});
    relay.extra = [&relay](const FolderEvent &) {
        relay.watch.reset();
    };
    ASSERT_TRUE(spinUntil([&] { return !relay.events.isEmpty(); }, std::chrono::seconds(10)));
    // Gives any reports still queued the chance to arrive after the watch is gone; none may.
    QCoreApplication::processEvents();
    EXPECT_EQ(relay.events, (QList<FolderEvent>{{Kind::Created, key(u"a.dart"_s)}}));
    EXPECT_TRUE(relay.sourceDestroyed);
}
