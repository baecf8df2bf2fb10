/*
 * Tests the settings controller, which keeps settings in memory, publishes each update at once and
 * writes the file later from a queued call; the SDK provider, which looks up the SDK of the
 * configured folder and keeps only the newest lookup's answer; and the editor services that send
 * settings reads, writes and SDK requests to those two. Each test gets its own temporary data
 * folder. drainEvents is needed after updates, because saves happen only when queued calls run.
 * Fake SDK folders and gated lookups let the tests decide what each lookup finds and when it ends.
 */
#include "core/console/console_model.h"
#include "platform/clipboard.h"
#include "platform/manual_timer_source.h"
#include "ui/providers/editor_services.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace pavlune::ui {
namespace {

using core::FlutterSdk;
using core::Settings;
using core::SettingsChange;
using core::SettingsStore;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

// Lets queued calls (the settings' saves) run.
void drainEvents()
{
    // Several passes, so that a queued call which queues another call still runs within one drain.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// Returns a copy with only the SDK path changed; every other setting stays as given.
Settings withSdkPath(const Settings &settings, const QString &path)
{
    return settings.copyWith(SettingsChange{.flutterSdkPath = path});
}

class SettingsControllerTest : public ::testing::Test
{
protected:
    ApplicationScope m_app;
    // A fresh folder for each test, removed afterwards, so no test sees another test's settings
    // file.
    QTemporaryDir m_data;

    QString settingsFile() const { return m_data.path() + u"/settings.json"_s; }
    // Reads the file back through a new store, as a later run of the program would.
    Settings onDisk() const { return SettingsStore(m_data.path()).load(); }
};

TEST_F(SettingsControllerTest, DefaultsWithoutAFileAndNothingWrittenUntilTheFirstUpdate)
{
    SettingsController controller{SettingsStore(m_data.path())};
    EXPECT_EQ(controller.state(), Settings{});
    // Even after the queued calls run, constructing the controller writes nothing.
    drainEvents();
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));

    controller.update([](const Settings &s) { return s.copyWith({.darkTheme = false}); });
    drainEvents();
    ASSERT_TRUE(QFileInfo::exists(settingsFile()));
    EXPECT_FALSE(onDisk().darkTheme);
}

TEST_F(SettingsControllerTest, LoadsTheFileAndABrokenOneGivesTheDefaults)
{
    // Keys that the file leaves out take their default values.
    writeFile(settingsFile(), R"({"autoSave": true, "projectsRoot": "/p"})");
    EXPECT_TRUE(SettingsController{SettingsStore(m_data.path())}.state().autoSave);
    EXPECT_EQ(SettingsController{SettingsStore(m_data.path())}.state().projectsRoot,
              std::optional<QString>(u"/p"_s));

    // Unclosed JSON: parsing fails and the controller starts from the defaults instead of failing.
    writeFile(settingsFile(), R"({"autoSave": "yes")");
    SettingsController broken{SettingsStore(m_data.path())};
    EXPECT_EQ(broken.state(), Settings{});
    // The next update replaces the broken file with the whole current state.
    broken.update([](const Settings &s) { return s.copyWith({.formatOnSave = false}); });
    drainEvents();
    Settings expected;
    expected.formatOnSave = false;
    // expected differs from the defaults only in formatOnSave, so the file was rewritten from the
    // whole state rather than patched.
    EXPECT_EQ(onDisk(), expected);
}

TEST_F(SettingsControllerTest, UpdatePublishesAtOnceThenWrites)
{
    SettingsController controller{SettingsStore(m_data.path())};
    QList<bool> seen;
    QObject::connect(&controller, &NotifierBase::changed,
                     [&] { seen.append(controller.state().autoSave); });

    controller.update([](const Settings &s) { return s.copyWith({.autoSave = true}); });
    // Published before the save had its turn.
    EXPECT_EQ(seen, QList<bool>{true});
    EXPECT_TRUE(controller.state().autoSave);
    // The file is not written yet; the save waits for its queued turn.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));

    drainEvents();
    EXPECT_EQ(onDisk(), controller.state());
}

TEST_F(SettingsControllerTest, QuickUpdatesLeaveTheLatestStateInTheFile)
{
    SettingsController controller{SettingsStore(m_data.path())};
    QList<QString> published;
    QObject::connect(&controller, &NotifierBase::changed,
                     [&] { published.append(controller.state().defaultDevice); });
    for (const QString &device : {u"tablet"_s, u"desktop"_s, u"custom"_s}) {
        // The lambda captures device by reference, which is sound only because update calls it at
        // once, as the immediate publishing shows.
        controller.update([&](const Settings &s) { return s.copyWith({.defaultDevice = device}); });
    }
    // Each update builds on the one before it.
    controller.update([](const Settings &s) { return s.copyWith({.welcomeDone = true}); });
    // The last entry repeats custom: only welcomeDone changed, and defaultDevice kept the previous
    // update's value.
    EXPECT_EQ(published, (QList<QString>{u"tablet"_s, u"desktop"_s, u"custom"_s, u"custom"_s}));

    drainEvents();
    EXPECT_EQ(onDisk().defaultDevice, u"custom"_s);
    EXPECT_TRUE(onDisk().welcomeDone);

    // An update after the first save went out is written as well.
    controller.update([](const Settings &s) { return s.copyWith({.defaultDevice = u"phone"_s}); });
    drainEvents();
    EXPECT_EQ(onDisk(), controller.state());
}

TEST_F(SettingsControllerTest, AWaitingSaveIsWrittenWhenTheControllerGoes)
{
    {
        SettingsController controller{SettingsStore(m_data.path())};
        controller.update([](const Settings &s) { return s.copyWith({.dailyVersion = false}); });
    }
    // Read back without draining, so the destructor itself wrote the waiting state.
    EXPECT_FALSE(onDisk().dailyVersion);
    drainEvents(); // the queued save of the destroyed controller must not run
}

TEST_F(SettingsControllerTest, AnUnwritableDataFolderStillChangesTheSettingsInMemory)
{
    // The data folder's place is taken by a file, so that neither it nor the settings file
    // can be made.
    const QString blocked = m_data.path() + u"/blocked"_s;
    writeFile(blocked, "not a folder");
    SettingsController controller{SettingsStore(blocked)};

    controller.update([](const Settings &s) { return s.copyWith({.projectsRoot = u"/work"_s}); });
    drainEvents();
    EXPECT_EQ(controller.state().projectsRoot, std::optional<QString>(u"/work"_s));
    // The failed save neither replaced the file with a folder nor changed its content.
    EXPECT_FALSE(QFileInfo(blocked).isDir());
    EXPECT_EQ(fileBytes(blocked), QByteArray("not a folder"));

    // A later update still builds on the in-memory state, including the change that could not be
    // saved.
    controller.update([](const Settings &s) { return s.copyWith({.autoSave = true}); });
    drainEvents();
    EXPECT_EQ(controller.state().projectsRoot, std::optional<QString>(u"/work"_s));
    EXPECT_TRUE(controller.state().autoSave);
}

TEST_F(SettingsControllerTest, TheDataFolderIsComputedOnceAndTakesOverTheOlderName)
{
    // The only reader of the data folder in this program, so its first call happens here.
    QTemporaryDir base;
    // Settings stored under the older folder name, which the first call must take over.
    writeFile(base.path() + u"/TeskWorks/settings.json"_s, R"({"autoSave": true})");
    // Points the data location at the temporary base.
    qputenv("XDG_DATA_HOME", base.path().toUtf8());

    const QString first = appDataDir();
    EXPECT_EQ(first, base.path() + u"/Pavlune"_s);
    // The older folder is moved, not copied: it no longer exists afterwards.
    EXPECT_FALSE(QFileInfo::exists(base.path() + u"/TeskWorks"_s));
    EXPECT_TRUE(SettingsStore(first).load().autoSave);

    QTemporaryDir elsewhere;
    // A later change of location is ignored, because the folder was computed once.
    qputenv("XDG_DATA_HOME", elsewhere.path().toUtf8());
    EXPECT_EQ(appDataDir(), first);
    // Unset so that later tests in the same process start from the usual location.
    qunsetenv("XDG_DATA_HOME");
}

// A copy of the fake SDK of tests/fixtures/flutter_sdk whose version comes from its `version`
// file, or from the launcher (`flutter --version --machine`) when none is given.
class FakeSdkFolder
{
public:
    // Creates bin and copies the fixture's launcher into it; when versionFile is given, it is
    // written as the version file at the root.
    explicit FakeSdkFolder(std::optional<QString> versionFile = std::nullopt)
    {
        QDir().mkpath(root() + u"/bin"_s);
        QFile::copy(fixturePath(u"flutter_sdk/bin/flutter"_s), root() + u"/bin/flutter"_s);
        if (versionFile) {
            writeFile(root() + u"/version"_s, versionFile->toUtf8());
        }
    }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

class SdkProviderTest : public SettingsControllerTest
{
protected:
    FakeSdkFolder m_older{u"3.24.5\n"_s};
    // No version file, so the version comes from the launcher.
    FakeSdkFolder m_newer; // 3.27.1 from the launcher
    // Built after the fake folders, on the same temporary data folder as the base fixture.
    SettingsController m_settings{SettingsStore(m_data.path())};

    // Changes only the SDK path, through the controller.
    void configure(const QString &path)
    {
        m_settings.update([&](const Settings &s) { return withSdkPath(s, path); });
    }
};

TEST_F(SdkProviderTest, ChangingTheSdkFolderLooksTheSdkUpAgain)
{
    configure(m_older.root());
    SdkProvider provider(m_settings);
    EXPECT_EQ(runTask(provider.current()), FlutterSdk(m_older.root(), u"3.24.5"_s));

    configure(m_newer.root());
    // A path change marks the provider unsettled until a new lookup ends.
    EXPECT_FALSE(provider.isSettled());
    EXPECT_EQ(runTask(provider.current()), FlutterSdk(m_newer.root(), u"3.27.1"_s));
    // Two lookups so far, one for each configured folder.
    EXPECT_EQ(provider.lookupCount(), 2u);

    // A folder without the launcher: none found.
    QTemporaryDir empty;
    configure(empty.path());
    EXPECT_EQ(runTask(provider.current()), std::nullopt);

    // An SDK whose version file cannot be read: a failed lookup, which gives none as well.
    FakeSdkFolder unreadable;
    // A folder named version makes the version file unreadable.
    QDir().mkpath(unreadable.root() + u"/version"_s);
    configure(unreadable.root());
    EXPECT_EQ(runTask(provider.current()), std::nullopt);
}

TEST_F(SdkProviderTest, OtherSettingsKeepTheLocatedSdk)
{
    configure(m_older.root());
    SdkProvider provider(m_settings);
    const std::optional<FlutterSdk> located = runTask(provider.current());
    ASSERT_TRUE(located);

    // Changes other fields and the recent list; none of these may start a new lookup.
    m_settings.update([](const Settings &s) {
        return s.copyWith({.projectsRoot = u"/projects"_s, .darkTheme = false})
            .withRecent(u"/projects/app"_s, u"app"_s);
    });
    // The same path given again is no change either.
    configure(m_older.root());
    EXPECT_TRUE(provider.isSettled());
    EXPECT_EQ(provider.lookupCount(), 1u);
    EXPECT_EQ(runTask(provider.current()), located);
}

// Lookups that end only when the test opens their gate, one per configured folder, so that
// lookups can overtake each other.
struct Gates
{
    // One promise per path: gate starts it and returns its future, which stays pending until
    // release finishes it.
    std::map<QString, QPromise<void>> promises;

    QFuture<void> gate(const QString &path)
    {
        // operator[] creates the promise the first time a path is gated.
        QPromise<void> &promise = promises[path];
        promise.start();
        return promise.future();
    }
    // at() throws for a path that was never gated.
    void release(const QString &path) { promises.at(path).finish(); }
};

TEST_F(SdkProviderTest, AnOvertakenLookupNeverWins)
{
    auto gates = std::make_shared<Gates>();
    // A lookup that waits on the gate for its path and then reports version 1.0, so the test
    // decides the order in which lookups end.
    SdkProvider::Lookup lookup =
        [gates](std::optional<QString> configured) -> QCoro::Task<std::optional<FlutterSdk>> {
        const QString path = configured.value_or(QString());
        co_await gates->gate(path);
        co_return FlutterSdk(path, u"1.0"_s);
    };
    configure(u"/first"_s);
    // The provider starts a lookup for /first, which /second overtakes at once.
    SdkProvider provider(m_settings, lookup);
    configure(u"/second"_s);

    std::optional<std::optional<FlutterSdk>> awaited;
    auto waiter = [&]() -> QCoro::Task<void> {
        // awaited gets a value only when current() resolves; while it is empty, the reader is
        // still waiting.
        awaited = co_await provider.current();
    };
    QCoro::Task<void> waiting = waiter();

    // The overtaken lookup ends first: the reader keeps waiting for the newer one.
    gates->release(u"/first"_s);
    drainEvents();
    EXPECT_FALSE(awaited.has_value());
    EXPECT_FALSE(provider.isSettled());
    gates->release(u"/second"_s);
    ASSERT_TRUE(spinUntil([&] { return awaited.has_value(); }));
    EXPECT_EQ(*awaited, FlutterSdk(u"/second"_s, u"1.0"_s));
    EXPECT_TRUE(provider.isSettled());

    // The overtaken lookup ends last: its result is dropped.
    configure(u"/fourth"_s);
    configure(u"/fifth"_s);
    gates->release(u"/fifth"_s);
    // /fifth ends while /fourth is still pending, and current() already gives /fifth.
    EXPECT_EQ(runTask(provider.current()), FlutterSdk(u"/fifth"_s, u"1.0"_s));
    gates->release(u"/fourth"_s);
    drainEvents();
    // The late result of /fourth does not replace it.
    EXPECT_EQ(runTask(provider.current()), FlutterSdk(u"/fifth"_s, u"1.0"_s));

    // A waiter that started before a change gets the SDK of the change.
    awaited.reset();
    // The lookup for /third starts before the waiter asks, so the waiter waits for it.
    configure(u"/third"_s);
    QCoro::Task<void> waitingAgain = waiter();
    EXPECT_FALSE(awaited.has_value());
    gates->release(u"/third"_s);
    ASSERT_TRUE(spinUntil([&] { return awaited.has_value(); }));
    EXPECT_EQ(*awaited, FlutterSdk(u"/third"_s, u"1.0"_s));
}

TEST_F(SdkProviderTest, AReaderWaitingWhenTheProviderGoesGetsNothing)
{
    auto gates = std::make_shared<Gates>();
    SdkProvider::Lookup lookup =
        [gates](std::optional<QString> configured) -> QCoro::Task<std::optional<FlutterSdk>> {
        const QString path = configured.value_or(QString());
        co_await gates->gate(path);
        co_return FlutterSdk(path);
    };
    configure(u"/slow"_s);
    auto provider = std::make_unique<SdkProvider>(m_settings, lookup);
    std::optional<std::optional<FlutterSdk>> awaited;
    auto waiter = [&]() -> QCoro::Task<void> {
        awaited = co_await provider->current();
    };
    QCoro::Task<void> waiting = waiter();
    EXPECT_FALSE(awaited.has_value());

    // Destroying the provider resolves the waiting reader with no SDK at once, without running the
    // event loop.
    provider.reset();
    ASSERT_TRUE(awaited.has_value());
    EXPECT_EQ(*awaited, std::nullopt);
    // The lookup ending afterwards finds the provider gone.
    gates->release(u"/slow"_s);
    drainEvents();
    // Settings changes no longer reach it.
    configure(u"/other"_s);
    // No gate was asked for /other, so the destroyed provider started no lookup.
    EXPECT_EQ(gates->promises.count(u"/other"_s), 0u);
}

TEST_F(SdkProviderTest, EditorServicesReadAndChangeTheSettingsAndLocateTheSdk)
{
    configure(m_older.root());
    SdkProvider provider(m_settings);
    platform::ManualTimerSource timers;
    core::ConsoleModel console(timers);
    // Built with no folder watcher, frame source or clipboard; optional trailing arguments supply
    // them.
    const core::EditorServices services =
        editorServicesFrom(m_settings, provider, m_data.path(), timers, console);

    EXPECT_EQ(&services.timers, &timers);
    EXPECT_EQ(&services.console, &console);
    EXPECT_EQ(services.folderWatcher, nullptr);
    EXPECT_EQ(services.frames, nullptr);
    EXPECT_EQ(services.clipboard, nullptr);
    platform::MemoryClipboard clipboard;
    EXPECT_EQ(editorServicesFrom(m_settings, provider, m_data.path(), timers, console, nullptr,
                                 nullptr, &clipboard)
                  .clipboard,
              &clipboard);
    EXPECT_EQ(services.appDataDir, m_data.path());
    EXPECT_EQ(services.settings(), m_settings.state());

    Settings next = services.settings().withRecent(u"/p/app"_s, u"app"_s);
    // updateSettings goes through the controller, so the state changes at once and the file
    // follows on the next drain.
    services.updateSettings(next);
    EXPECT_EQ(m_settings.state(), next);
    EXPECT_EQ(services.settings(), next);
    drainEvents();
    EXPECT_EQ(onDisk(), next);

    EXPECT_EQ(runTask(services.sdk()), FlutterSdk(m_older.root(), u"3.24.5"_s));
    // A path change made through the services makes sdk() look up the SDK again.
    services.updateSettings(withSdkPath(services.settings(), m_newer.root()));
    EXPECT_EQ(runTask(services.sdk()), FlutterSdk(m_newer.root(), u"3.27.1"_s));
}

} // namespace
} // namespace pavlune::ui
