/*
 * Tests RunController, which runs the flutter tool for the open project: listing and picking
 * devices, run sessions with hot reload and restart, one-at-a-time commands, builds, and opening
 * the last build folder. The fixture opens a project through EditorProjectTest and builds the
 * runner with services whose SDK lookup reads `located` on each call. It records in `states` every
 * state the runner announces after creation. A FakeSdk takes scenario keys that shape what its
 * fake tool prints and does, and tests read console lines to see what ran. Ending a run goes
 * through finishMovingTime, which advances the hand-driven timers once the tool's exit is logged.
 */
#include "core/editor/run_controller.h"

#include "core/flutter_cli/flutter_test_support.h"
#include "editor_project_test_fixture.h"
#include "support/event_loop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <vector>

namespace run_controller_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Tests compare whole console lines, so this text must match the runner's error exactly.
const QString noSdk =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;

// Expected refusal for a missing platform folder; missingPlatform("web") ends in "(web)".
QString missingPlatform(const QString &folder)
{
    return u"O projeto não tem esta plataforma. Adicione em Configurações do app › Plataformas. ("_s +
           folder + u')';
}

// The targetPlatform strings are what machineOutput reports for each device; oddDevice serves the
// refresh case where a device of no known platform is picked.
const FlutterDevice windowsDevice{u"windows"_s, u"Windows"_s, u"windows-x64"_s};
const FlutterDevice linuxDevice{u"linux"_s, u"Linux"_s, u"linux-x64"_s};
const FlutterDevice chromeDevice{u"chrome"_s, u"Chrome"_s, u"web-javascript"_s};
// Its id starts with "emulator", so machineOutput reports it as an emulator.
const FlutterDevice phoneDevice{u"emulator-5554"_s, u"sdk gphone64 x86 64"_s, u"android-x64"_s};
const FlutterDevice oddDevice{u"fuchsia-1"_s, u"Fuchsia"_s, u"fuchsia-arm64"_s};

// What `flutter devices --machine` prints for `devices`.
QByteArray machineOutput(const QList<FlutterDevice> &devices)
{
    // Each device becomes one JSON object, and every listed device is reported as supported.
    QJsonArray list;
    for (const FlutterDevice &device : devices) {
        list.append(QJsonObject{{u"name"_s, device.name},
                                {u"id"_s, device.id},
                                {u"isSupported"_s, true},
                                {u"targetPlatform"_s, device.targetPlatform},
                                {u"emulator"_s, device.id.startsWith(u"emulator"_s)}});
    }
    // The whole list goes out as one compact JSON line ending in a newline.
    return QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n';
}

// Wraps a ready value as a task. This lets the sdk service be a plain lambda that reads `located`
// each time it is called, so tests can change `located` after the runner exists.
QCoro::Task<std::optional<FlutterSdk>> giveSdk(std::optional<FlutterSdk> sdk)
{
    co_return sdk;
}

// A file that makes the folder of `platform` exist in a project.
std::pair<QString, QString> platformFolder(const QString &platform)
{
    // Only the path matters: an empty marker file makes the `platform/` folder exist in the
    // project.
    return {platform + u"/.keep"_s, QString()};
}

// The run controller over an open project, the fake SDK of tests/fixtures/flutter_sdk and a
// process tree that records what it was asked to end; time is moved by hand.
class RunControllerTest : public EditorProjectTest
{
protected:
    ~RunControllerTest() override
    {
        // No run outlives its test.
        if (runner && runner->session() && runner->session()->process()) {
            // A derived destructor runs before EditorProjectTest's, so the console, timers and
            // event loop that the stop needs still exist here.
            stopRun();
        }
    }

    // Replaces any earlier runner. Unless given an opener, it records asked-for folders in
    // `opened` instead of starting an explorer.
    void makeRunner(FolderOpener openFolder = {})
    {
        if (!openFolder) {
            openFolder = [this](QString folder) -> QCoro::Task<void> {
                opened.append(folder);
                return giveNothing();
            };
        }
        // The old runner is destroyed before the new one is built, so the two never exist at once.
        runner.reset();
        runner = std::make_unique<RunController>(RunServices{
            .editor = controller,
            .console = console,
            .timers = timers,
            .sdk = [this] { return giveSdk(located); },
            .registry = registry,
            .openFolder = std::move(openFolder),
        });
        // The connection is made after construction, so `states` holds only changes announced
        // after makeRunner returns.
        states.clear();
        QObject::connect(runner.get(), &NotifierBase::changed,
                         [this] { states.push_back(runner->state()); });
    }

    // An already finished task, returned by the recording opener.
    static QCoro::Task<void> giveNothing() { co_return; }
    static QCoro::Task<void> failToStart(QString)
    {
        throw platform::ProcessStartException(
            u"Não foi possível iniciar explorer: No such file or directory"_s);
        // The co_return makes this function a coroutine, so the exception is stored in the task
        // and thrown where it is awaited, not when failToStart is called.
        co_return;
    }

    // Opens a project with a page and the folders of `platforms`; gives its folder.
    QString openWith(const QStringList &platforms, const QString &folder = u"app"_s)
    {
        // Every project gets an entry point and the Home page; platform folders are added on top.
        QList<std::pair<QString, QString>> files = {{u"lib/main.dart"_s, mainSource(u"Home"_s)},
                                                    {u"lib/home.dart"_s, pageSource(u"Home"_s)}};
        for (const QString &platform : platforms) {
            files.append(platformFolder(platform));
        }
        // Tests that open several projects pass distinct folder names, so the projects share no
        // files.
        const QString root = makeProject(folder, files);
        // EXPECT rather than ASSERT, so the root is still returned when opening fails.
        EXPECT_TRUE(open(root));
        return root;
    }

    // Counts console lines equal to `text` in full, not lines that merely contain it.
    int count(const QString &text) const { return int(consoleTexts().count(text)); }
    bool hasLine(const QString &text) const { return consoleTexts().contains(text); }
    // Counts exit lines of any exit code; finishMovingTime compares this count with an earlier one
    // to tell that the tool has ended.
    int exits() const
    {
        const QStringList lines = consoleTexts();
        return int(std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.startsWith(u"Aplicativo encerrado"_s);
        }));
    }

    // The fake tool prints this exact line once per hot reload.
    int reloads() const
    {
        return count(u"Reloaded 1 of 710 libraries in 247ms (compile: 15 ms, reload: 97 ms, "
                     u"reassemble: 103 ms)."_s);
    }
    // Looks at every recorded state, because Reloading can already be replaced by Running when the
    // check runs.
    bool passedThrough(RunState runState) const
    {
        return std::any_of(states.cbegin(), states.cend(),
                           [&](const RunUiState &s) { return s.state == runState; });
    }

    // ASSERTs in a void helper return only from the helper, so a caller goes on after a failure
    // here.
    void runApp(const char *mode)
    {
        sdk.scenario(u"run.mode"_s, mode);
        runTask(runner->run());
        ASSERT_NE(runner->session(), nullptr);
        ASSERT_NE(runner->session()->process(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return runner->state().state == RunState::Running; }));
    }

    // Runs `task` to its end for a tool that quits on "q": once the tool's exit is logged, the
    // clock moves by the liveness interval whenever anything waits on it.
    void finishMovingTime(QCoro::Task<void> task, int exitsBefore)
    {
        // Set by the completion callback; the loop below keeps going until it is set.
        bool done = false;
        QCoro::connect(std::move(task), &app, [&] { done = true; });
        while (!done) {
            // Waits until the task ends, or until the tool has logged a new exit and something
            // waits on the timers. Only then is time moved.
            ASSERT_TRUE(spinUntil(
                [&] { return done || (exits() > exitsBefore && timers.pendingCount() > 0); }));
            if (!done) {
                // The loop repeats, because another wait may be set after this one fires.
                timers.advance(RunSession::livenessInterval);
            }
        }
    }

    // Passes the exit count from before the stop, so only this stop's exit line lets time move.
    void stopRun() { finishMovingTime(runner->stop(), exits()); }

    // Dirties lib/home.dart with a comment.
    void editHome(const QString &root, int version)
    {
        // Commits in memory, so home.dart becomes dirty. The version makes each edit distinct
        // text; version 2 appends "// 2" and a newline.
        controller.commit({{root + u"/lib/home.dart"_s,
                            pageSource(u"Home"_s) + u"// "_s + QString::number(version) + u'\n'}});
    }

    // The fake SDK whose scenario keys every test sets.
    FakeSdk sdk;
    // Records what it was asked to kill, in `killed`, and answers descendant and liveness queries.
    RecordingProcessTree tree;
    ProcessRegistry registry{tree};
    // Read by the sdk service on every call; tests set it to nullopt or to a broken SDK.
    std::optional<FlutterSdk> located = FlutterSdk(sdk.root());
    QStringList opened;
    std::vector<RunUiState> states;
    std::unique_ptr<RunController> runner;
};

} // namespace

// A new runner has the default UI state and no session; copyWith changes only the fields its patch
// names.
TEST_F(RunControllerTest, StartsIdleAndCopiesOnlyWhatIsGiven)
{
    makeRunner();
    EXPECT_EQ(runner->state(), RunUiState{});
    EXPECT_EQ(runner->session(), nullptr);

    const RunUiState full{.devices = {linuxDevice, FlutterDevice::webServer()},
                          .device = linuxDevice,
                          .state = RunState::Running,
                          .busy = u"pub get"_s,
                          .lastBuildDir = u"/p/build/web"_s,
                          .loadingDevices = true};
    EXPECT_EQ(full.copyWith({}), full);
    EXPECT_EQ(full.copyWith({.clearBusy = true}).busy, std::nullopt);
    // Clearing wins over a label given with it.
    EXPECT_EQ(full.copyWith({.busy = u"clean"_s, .clearBusy = true}).busy, std::nullopt);
    EXPECT_EQ(full.copyWith({.busy = u"clean"_s}).busy, u"clean"_s);
    const RunUiState changed = full.copyWith({.device = windowsDevice,
                                              .state = RunState::Idle,
                                              .lastBuildDir = u"/p/build/app"_s,
                                              .loadingDevices = false});
    EXPECT_EQ(changed.device, windowsDevice);
    EXPECT_EQ(changed.state, RunState::Idle);
    EXPECT_EQ(changed.lastBuildDir, u"/p/build/app"_s);
    EXPECT_FALSE(changed.loadingDevices);
    // Fields not named in the patch keep their values from `full`.
    EXPECT_EQ(changed.devices, full.devices);
    EXPECT_EQ(changed.busy, full.busy);

    // chooseDevice returns the new state and also stores it in the runner.
    EXPECT_EQ(runner->chooseDevice(phoneDevice).device, phoneDevice);
    EXPECT_EQ(runner->state().device, phoneDevice);
}

// Each operation must report only the SDK error when no SDK is located. With an SDK but no
// project, it must print nothing, change no state and start no session.
TEST_F(RunControllerTest, WithoutSdkOrProjectNothingStarts)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>(RunController &)> operation;
    };
    const std::vector<Case> cases = {
        {"refresh",
         [](RunController &r) {
             return r.refreshDevices();
         }},
        {"run",
         [](RunController &r) {
             return r.run();
         }},
        {"command",
         [](RunController &r) {
             return r.runCommand(u"pub get"_s, {u"pub"_s, u"get"_s});
         }},
        {"build",
         [](RunController &r) {
             return r.buildTarget(u"web"_s);
         }},
    };
    // Set so that a refresh that wrongly got past the checks would find a device list.
    sdk.scenario(u"devices.out"_s, machineOutput({linuxDevice}));

    // No project, no SDK: the SDK error; no project with an SDK: silence.
    for (const bool withSdk : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withSdk ? " with SDK" : " without SDK"));
            located = withSdk ? std::optional(FlutterSdk(sdk.root())) : std::nullopt;
            makeRunner();
            // Only lines added by this operation are compared.
            const qsizetype lines = console.lines().size();
            runTask(c.operation(*runner));
            const QStringList added = consoleTexts().mid(lines);
            if (withSdk) {
                EXPECT_TRUE(added.isEmpty()) << added.join(u'\n').toStdString();
            } else {
                EXPECT_EQ(added, QStringList{noSdk});
                EXPECT_EQ(console.lines().back().level(), LogLevel::Error);
            }
            // Not even a loading state may be announced before the checks fail.
            EXPECT_TRUE(states.empty());
            EXPECT_EQ(runner->session(), nullptr);
        }
    }

    // An open project without an SDK: the error, and nothing else happens.
    const QString root = openWith({u"web"_s});
    located.reset();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeRunner();
        // The edit shows the operations do not save when the SDK is missing.
        editHome(root, 1);
        const qsizetype lines = console.lines().size();
        runTask(c.operation(*runner));
        EXPECT_EQ(consoleTexts().mid(lines), QStringList{noSdk});
        EXPECT_TRUE(states.empty());
        EXPECT_FALSE(state().dirtyFiles().isEmpty()); // not saved either
    }
    // No process was registered in any case.
    EXPECT_TRUE(registry.pids().isEmpty());
}

TEST_F(RunControllerTest, RefreshPicksTheDeviceOfTheNextRun)
{
    struct Case
    {
        const char *name;
        QStringList platforms;
        QList<FlutterDevice> listed;
        std::optional<FlutterDevice> chosen;
        QString picked;
    };
    // Each case gives the project's platform folders, the devices the tool lists, an optional
    // device chosen before the refresh, and the expected id. Together they show this order: a
    // chosen device still listed stays; otherwise windows if its folder exists; otherwise a device
    // whose platform folder exists or whose platform is unknown; otherwise the first listed.
    const std::vector<Case> cases = {
        {"only the web server, with a web folder", {u"web"_s}, {}, {}, u"web-server"_s},
        {"windows first when allowed",
         {u"linux"_s, u"windows"_s},
         {linuxDevice, windowsDevice},
         {},
         u"windows"_s},
        {"windows skipped without its folder",
         {u"android"_s},
         {windowsDevice, phoneDevice},
         {},
         u"emulator-5554"_s},
        {"a device of no known platform is allowed",
         {},
         {windowsDevice, oddDevice},
         {},
         u"fuchsia-1"_s},
        {"nothing allowed: the first listed", {}, {windowsDevice, chromeDevice}, {}, u"windows"_s},
        {"the chosen device stays while listed, even when not allowed",
         {u"windows"_s},
         {windowsDevice, chromeDevice},
         chromeDevice,
         u"chrome"_s},
        {"a chosen device that is gone gives way to windows",
         {u"windows"_s, u"web"_s},
         {linuxDevice, windowsDevice},
         chromeDevice,
         u"windows"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh project: p0, p1 and so on.
        openWith(c.platforms, u"p"_s + QString::number(n++));
        sdk.scenario(u"devices.out"_s, machineOutput(c.listed));
        makeRunner();
        if (c.chosen) {
            runner->chooseDevice(*c.chosen);
        }
        // Drops the state from chooseDevice, so only the refresh's two changes are counted.
        states.clear();
        runTask(runner->refreshDevices());

        QList<FlutterDevice> expected = c.listed;
        // Each case expects the web server entry after the listed devices.
        expected.append(FlutterDevice::webServer());
        ASSERT_EQ(states.size(), 2u);
        // Loading first, with the old list; then the list and the pick together.
        EXPECT_TRUE(states[0].loadingDevices);
        EXPECT_TRUE(states[0].devices.isEmpty());
        EXPECT_FALSE(states[1].loadingDevices);
        EXPECT_EQ(states[1].devices, expected);
        ASSERT_TRUE(states[1].device.has_value());
        EXPECT_EQ(states[1].device->id, c.picked);
        // The device of the new list, not the chosen copy.
        EXPECT_TRUE(expected.contains(*states[1].device));
    }
}

TEST_F(RunControllerTest, RunWithoutAChoiceUsesTheWebServerWhenTheProjectHasWeb)
{
    for (const bool withWeb : {true, false}) {
        SCOPED_TRACE(withWeb ? "with web" : "without web");
        openWith(withWeb ? QStringList{u"web"_s} : QStringList{},
                 withWeb ? u"with"_s : u"without"_s);
        makeRunner();
        const qsizetype lines = console.lines().size();
        sdk.scenario(u"run.mode"_s, "quit");
        runTask(runner->run());
        const QStringList added = consoleTexts().mid(lines);
        // Without a choice the runner settles on the web server, even when the run is then
        // refused.
        EXPECT_EQ(runner->state().device, FlutterDevice::webServer());
        if (withWeb) {
            ASSERT_NE(runner->session(), nullptr);
            EXPECT_EQ(added.value(0), u"> flutter run -d web-server"_s);
            // Only the tool's own process is registered.
            EXPECT_EQ(registry.pids(), QList<qint64>{runner->session()->process()->pid()});
            ASSERT_TRUE(spinUntil([&] { return runner->state().state == RunState::Running; }));
            stopRun();
            EXPECT_EQ(runner->session(), nullptr);
        } else {
            // Without a web folder the run stops at a single refusal line and starts nothing.
            EXPECT_EQ(added, QStringList{missingPlatform(u"web"_s)});
            EXPECT_EQ(runner->session(), nullptr);
            EXPECT_TRUE(registry.pids().isEmpty());
        }
    }
}

TEST_F(RunControllerTest, RunSavesFirstAndFollowsTheSession)
{
    const QString root = openWith({u"linux"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);
    editHome(root, 1);
    states.clear();
    // runApp fails unless the run reaches Running, and the run saves first, as the next lines
    // show.
    runApp("quit");
    EXPECT_TRUE(state().dirtyFiles().isEmpty());
    EXPECT_TRUE(diskText(root + u"/lib/home.dart"_s).endsWith(u"// 1\n"_s));
    EXPECT_TRUE(hasLine(u"> flutter run -d linux"_s));
    ASSERT_FALSE(states.empty());
    // The first announced state is Starting and the last is Running.
    EXPECT_EQ(states.front().state, RunState::Starting);
    EXPECT_EQ(states.back().state, RunState::Running);

    // A save that wrote files reloads the app ("r"); the state passes through reloading.
    states.clear();
    editHome(root, 2);
    // The fixture's save reaches the runner, which reloads the live session.
    EXPECT_TRUE(save());
    EXPECT_TRUE(passedThrough(RunState::Reloading));
    ASSERT_TRUE(spinUntil([&] { return reloads() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return runner->state().state == RunState::Running; }));
    // A save with nothing to write reloads nothing.
    states.clear();
    // An unchanged project writes nothing, so no state is announced.
    EXPECT_TRUE(save());
    EXPECT_TRUE(states.empty());

    // The toolbar's reload and restart.
    runner->hotReload();
    EXPECT_TRUE(passedThrough(RunState::Reloading));
    ASSERT_TRUE(spinUntil([&] { return reloads() == 2; }));
    ASSERT_TRUE(spinUntil([&] { return runner->state().state == RunState::Running; }));
    runner->hotRestart();
    ASSERT_TRUE(spinUntil([&] { return count(u"Restarted application in 367ms."_s) == 1; }));

    stopRun();
    EXPECT_EQ(runner->session(), nullptr);
    EXPECT_EQ(runner->state().state, RunState::Idle);
    // The tool ended with code 0 after being told to quit.
    EXPECT_TRUE(hasLine(u"Aplicativo encerrado (código 0)."_s));
    EXPECT_TRUE(registry.pids().isEmpty());
    // Without a session, a save, reload and restart do nothing.
    editHome(root, 3);
    EXPECT_TRUE(save());
    runner->hotReload();
    runner->hotRestart();
    EXPECT_EQ(runner->state().state, RunState::Idle);
    // Still the single restart from before the stop.
    EXPECT_EQ(count(u"Restarted application in 367ms."_s), 1);
}

TEST_F(RunControllerTest, RunOnALiveSessionRestartsItInsteadOfStartingAnother)
{
    openWith({u"linux"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);

    // While starting, run does nothing: the first byte the tool gets is the one written here.
    sdk.scenario(u"run.mode"_s, "hold");
    runTask(runner->run());
    RunSession *session = runner->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(
        spinUntil([&] { return hasLine(u"Launching lib/main.dart on Linux in debug mode..."_s); }));
    // A second run while starting keeps the same session and state.
    runTask(runner->run());
    EXPECT_EQ(runner->session(), session);
    EXPECT_EQ(runner->state().state, RunState::Starting);
    session->process()->write("g");
    ASSERT_TRUE(spinUntil([&] { return runner->state().state == RunState::Running; }));
    EXPECT_TRUE(hasLine(u"received g"_s));

    // While running, run is a hot restart of the same process.
    const qint64 pid = session->process()->pid();
    states.clear();
    runTask(runner->run());
    EXPECT_TRUE(passedThrough(RunState::Reloading));
    ASSERT_TRUE(spinUntil([&] { return hasLine(u"Restarted application in 367ms."_s); }));
    EXPECT_EQ(runner->session(), session);
    EXPECT_EQ(registry.pids(), QList<qint64>{pid});
    // One run command line over the whole test: no second tool was launched.
    EXPECT_EQ(count(u"> flutter run -d linux"_s), 1);
    stopRun();
}

TEST_F(RunControllerTest, StopEndsWhatTheRunLeftBehind)
{
    openWith({u"linux"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);
    runApp("leave");
    // In "leave" mode the tool leaves one descendant behind, found through the process tree.
    const QList<qint64> app = runTask(tree.descendantPids(runner->session()->process()->pid()));
    ASSERT_EQ(app.size(), 1);
    states.clear();
    stopRun();
    // The stop kills exactly the processes the run left behind.
    EXPECT_EQ(tree.killed, app);
    EXPECT_TRUE(spinUntil([&] { return !tree.isAlive(app[0]); }));
    EXPECT_EQ(runner->session(), nullptr);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().state, RunState::Stopping);
    EXPECT_EQ(states.back().state, RunState::Idle);
    // Stopping without a session changes nothing.
    states.clear();
    // With no session, stop announces no state.
    runTask(runner->stop());
    EXPECT_TRUE(states.empty());
}

TEST_F(RunControllerTest, ARunThatEndsByItselfIsKeptButNotLive)
{
    struct Case
    {
        const char *name;
        QStringList platforms;
        FlutterDevice device;
        const char *mode;
        QString toolLine;
        QString exitLine;
        LogLevel exitLevel;
    };
    // Each case gives the fake tool's mode, a line the tool must print, and the exit line and
    // level the runner must log; code 0 gives Info and code 1 gives Warning.
    const std::vector<Case> cases = {
        {"the app crashes",
         {u"linux"_s},
         linuxDevice,
         "crash",
         u"Lost connection to device."_s,
         u"Aplicativo encerrado (código 0)."_s,
         LogLevel::Info},
        {"the device is not connected",
         {u"android"_s},
         phoneDevice,
         "quit",
         u"No supported devices found with name or id matching 'emulator-5554'."_s,
         u"Aplicativo encerrado (código 1)."_s,
         LogLevel::Warning},
    };
    sdk.scenario(u"devices.out"_s, machineOutput({linuxDevice, windowsDevice}));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.platforms, u"p"_s + QString::number(n++));
        makeRunner();
        runner->chooseDevice(c.device);
        sdk.scenario(u"run.mode"_s, c.mode);
        runTask(runner->run());
        RunSession *first = runner->session();
        ASSERT_NE(first, nullptr);
        // The ended session stays as runner->session() with a null process until the next run.
        ASSERT_TRUE(spinUntil([&] { return first->process() == nullptr; }));
        EXPECT_EQ(runner->state().state, RunState::Idle);
        EXPECT_TRUE(hasLine(c.toolLine));
        // The exit line is the last console line.
        const LogLine exit = console.lines().back();
        EXPECT_EQ(exit.text(), c.exitLine);
        EXPECT_EQ(exit.level(), c.exitLevel);
        EXPECT_EQ(runner->session(), first);

        // The next run starts a new session; reload and restart of the ended one do nothing.
        runner->hotRestart();
        EXPECT_EQ(runner->state().state, RunState::Idle);
        // Counted before the run so exactly one new command line is expected.
        const int commands = count(u"> flutter run -d "_s + c.device.id);
        runTask(runner->run());
        EXPECT_NE(runner->session(), first);
        EXPECT_EQ(count(u"> flutter run -d "_s + c.device.id), commands + 1);
        // Waits for the new session's tool to end too, so the destructor finds no live process to
        // stop.
        ASSERT_TRUE(spinUntil([&] { return runner->session()->process() == nullptr; }));
    }
}

TEST_F(RunControllerTest, ACommandRunsAloneAndLeavesTheProjectUnsaved)
{
    const QString root = openWith({});
    makeRunner();
    editHome(root, 1);
    states.clear();
    const qsizetype lines = console.lines().size();

    bool done = false;
    // Arguments with spaces, quotes, `;` and `$(...)` must reach the tool unchanged, one argument
    // each. echo-args prints the environment, the working directory and each argument back.
    QCoro::connect(runner->runCommand(u"pub get"_s, {u"echo-args"_s, u"a b"_s, u"'c\";$(d)"_s}),
                   &app, [&] { done = true; });
    // busy is set as soon as the command starts, before the first await ends.
    EXPECT_EQ(runner->state().busy, u"pub get"_s);
    // A second command while the first runs is dropped without a word.
    runTask(runner->runCommand(u"clean"_s, {u"clean"_s}));
    EXPECT_EQ(runner->state().busy, u"pub get"_s);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(runner->state().busy, std::nullopt);
    EXPECT_EQ(runner->state().lastBuildDir, std::nullopt);
    // The tool sees PUB_ENVIRONMENT set and runs in the project root; each argument arrives whole.
    EXPECT_EQ(consoleTexts().mid(lines),
              (QStringList{u"> flutter echo-args a b 'c\";$(d)"_s, u"PUB_ENVIRONMENT=pavlune"_s,
                           u"PWD="_s + root, u"arg=a b"_s, u"arg='c\";$(d)"_s,
                           u"✓ Concluído (flutter echo-args)"_s}));
    // `pub get`, `clean` and `analyze` do not save.
    EXPECT_EQ(state().dirtyFiles(), QStringList{root + u"/lib/home.dart"_s});
    // Two announcements: the busy label set, then cleared; the dropped command announced nothing.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].busy, u"pub get"_s);
    EXPECT_EQ(states[1].busy, std::nullopt);

    // Now free again: the next command runs.
    runTask(runner->runCommand(u"clean"_s, {u"clean"_s}));
    // Only the last two lines are checked, since they are all a plain `clean` prints.
    EXPECT_EQ(consoleTexts().mid(consoleTexts().size() - 2),
              (QStringList{u"> flutter clean"_s, u"✓ Concluído (flutter clean)"_s}));
}

TEST_F(RunControllerTest, BuildsSaveFirstAndKeepTheFolderOfTheLastSuccess)
{
    const QString root = openWith({u"android"_s, u"web"_s});
    makeRunner();
    // Four build targets exist; this test covers apk, appbundle and web, plus a refused windows.
    EXPECT_EQ(RunController::buildTargets().size(), 4u);

    // A successful build saves, runs "Build apk" and remembers its output folder.
    editHome(root, 1);
    states.clear();
    runTask(runner->buildTarget(u"apk"_s));
    EXPECT_TRUE(state().dirtyFiles().isEmpty());
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].busy, u"Build apk"_s);
    EXPECT_EQ(states[1].busy, std::nullopt);
    // The apk folder, under the project root.
    const QString apkFolder = root + u"/build/app/outputs/flutter-apk"_s;
    EXPECT_EQ(runner->state().lastBuildDir, apkFolder);
    EXPECT_TRUE(hasLine(u"> flutter build apk --release"_s));
    EXPECT_TRUE(hasLine(u"✓ Concluído (flutter build)"_s));

    // A failing build reports its code and leaves the older folder in place.
    sdk.scenario(u"build.code"_s, "1");
    sdk.scenario(u"build.err"_s, "Target file \"lib/main.dart\" not found.\n");
    runTask(runner->buildTarget(u"web"_s));
    EXPECT_TRUE(hasLine(u"> flutter build web --release"_s));
    EXPECT_TRUE(hasLine(u"✗ Falhou (código 1)"_s));
    EXPECT_EQ(runner->state().busy, std::nullopt);
    // A failed build leaves lastBuildDir at the last success.
    EXPECT_EQ(runner->state().lastBuildDir, apkFolder);
    // Opens the folder of the last successful build, the apk one.
    runTask(runner->openBuildFolder());
    EXPECT_EQ(opened, QStringList{apkFolder});

    // A target whose platform folder is missing is refused before anything runs.
    editHome(root, 2);
    states.clear();
    const qsizetype lines = console.lines().size();
    // This project has no windows folder, so nothing is saved, run or announced; only the refusal
    // line is logged at Error level.
    runTask(runner->buildTarget(u"windows"_s));
    EXPECT_EQ(consoleTexts().mid(lines), QStringList{missingPlatform(u"windows"_s)});
    EXPECT_EQ(console.lines().back().level(), LogLevel::Error);
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(state().dirtyFiles().isEmpty());

    // The other targets' folders.
    sdk.scenario(u"build.code"_s, "0");
    runTask(runner->buildTarget(u"appbundle"_s));
    EXPECT_EQ(runner->state().lastBuildDir, root + u"/build/app/outputs/bundle/release"_s);
    runTask(runner->buildTarget(u"web"_s));
    EXPECT_EQ(runner->state().lastBuildDir, root + u"/build/web"_s);
}

TEST_F(RunControllerTest, OpeningTheBuildFolderNeedsABuild)
{
    openWith({u"web"_s});
    makeRunner();
    // Without a successful build there is no folder to open.
    runTask(runner->openBuildFolder());
    EXPECT_TRUE(opened.isEmpty());
    runTask(runner->buildTarget(u"web"_s));
    runTask(runner->openBuildFolder());
    EXPECT_EQ(opened, QStringList{runner->state().lastBuildDir.value()});

    // An explorer that cannot be started is reported in the console, and nothing throws.
    makeRunner(failToStart);
    runTask(runner->buildTarget(u"web"_s));
    // The opener's exception is caught and logged at Error level.
    EXPECT_NO_THROW(runTask(runner->openBuildFolder()));
    EXPECT_EQ(consoleTexts().back(),
              u"Não foi possível iniciar explorer: No such file or directory"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Error);
}

TEST_F(RunControllerTest, DestroyingTheControllerStopsTheRunAndUnhooksTheSave)
{
    const QString root = openWith({u"linux"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);
    runApp("quit");
    const qint64 pid = runner->session()->process()->pid();
    const QList<qint64> app = runTask(tree.descendantPids(pid));
    // Destroying the runner while the app runs starts a stop that goes on without the runner.
    runner.reset();
    // The stop goes on by itself: the tool is told to quit and ends the app.
    ASSERT_TRUE(spinUntil([&] { return hasLine(u"Application finished."_s); }));
    ASSERT_TRUE(spinUntil([&] { return registry.pids().isEmpty(); }));
    EXPECT_TRUE(spinUntil([&] { return !tree.isAlive(pid) && !tree.isAlive(app.value(0)); }));
    // Nothing had to be killed, because the tool ended the app itself.
    EXPECT_TRUE(tree.killed.isEmpty());
    editHome(root, 1);
    // The save no longer reaches the destroyed runner and still succeeds.
    EXPECT_TRUE(save());
}

TEST_F(RunControllerTest, AFailedSaveStopsNeitherTheRunNorTheBuild)
{
    const QString root = openWith({u"linux"_s, u"web"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);
    // A regular file where the new file's folder should be: the save fails.
    writeFile(root + u"/lib/blocker"_s, "a file\n");
    controller.commit({{root + u"/lib/blocker/x.dart"_s, pageSource(u"X"_s)}});

    runTask(runner->buildTarget(u"web"_s));
    // The failed save is reported through the fixture's messages.
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(hasLine(u"> flutter build web --release"_s));
    // The build still ran and recorded its folder.
    EXPECT_EQ(runner->state().lastBuildDir, root + u"/build/web"_s);

    runApp("quit");
    // The run started even though the files are still dirty.
    EXPECT_FALSE(state().dirtyFiles().isEmpty());
    stopRun();
}

TEST_F(RunControllerTest, ASdkWhoseToolCannotStartLeavesNothingBusy)
{
    // A fake SDK whose tool cannot be started.
    FakeSdk broken(false);
    located = FlutterSdk(broken.root());
    openWith({u"linux"_s});
    makeRunner();
    runner->chooseDevice(linuxDevice);

    runTask(runner->run());
    EXPECT_EQ(runner->state().state, RunState::Idle);
    ASSERT_NE(runner->session(), nullptr);
    EXPECT_EQ(runner->session()->process(), nullptr);
    // The command line is logged, then the start error as the last line.
    EXPECT_EQ(consoleTexts().mid(consoleTexts().size() - 2).value(0), u"> flutter run -d linux"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Error);

    runTask(runner->runCommand(u"pub get"_s, {u"pub"_s, u"get"_s}));
    EXPECT_EQ(runner->state().busy, std::nullopt);
    EXPECT_EQ(consoleTexts().mid(consoleTexts().size() - 2).value(0), u"> flutter pub get"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Error);

    // Once the SDK is back, both work again.
    located = FlutterSdk(sdk.root());
    runTask(runner->runCommand(u"pub get"_s, {u"pub"_s, u"get"_s}));
    EXPECT_EQ(consoleTexts().back(), u"✓ Concluído (flutter pub)"_s);
    runApp("quit");
    stopRun();
}

#ifndef Q_OS_WIN
TEST(OpenInFileExplorerTest, GivesTheFolderToTheDesktopOpenerAsOneArgument)
{
    ApplicationScope application;
    QTemporaryDir bin;
    const QString record = bin.filePath(u"record"_s);
    const QString opener = bin.filePath(u"xdg-open"_s);
    // The fake opener writes each argument it gets as its own line to `record`, then exits with 4.
    writeFile(opener, ("#!/bin/sh\nfor a in \"$@\"; do echo \"arg=$a\"; done > '" +
                       record.toUtf8() + "'\nexit 4\n"));
    QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The fake opener comes first on PATH, so it is found before any real one.
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    // Spaces, `$(...)` and `;` must reach the opener as one unchanged argument.
    const QString folder = u"/tmp/a b/$(x); c"_s;
    runTask(openInFileExplorer(folder));
    // PATH is restored right after the call, before any expectation is checked.
    qputenv("PATH", path);
    EXPECT_EQ(QString::fromUtf8(fileBytes(record)), u"arg=/tmp/a b/$(x); c\n"_s);
}
#endif

} // namespace run_controller_test
