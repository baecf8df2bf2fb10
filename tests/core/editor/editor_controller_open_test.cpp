/*
 * Tests of how the editor controller opens, switches and closes a project. Each test builds a
 * project on disk with the EditorProjectTest fixture's makeProject, opens it through open() or
 * runTask(openProject), then checks state(), the console lines, the stored recent list, the
 * loadingProgress notifier and the per-project services. The fixture's frames, timers and watcher
 * are driven by hand through runFrame, advance and report, so tests choose when the overlay
 * leaves, when a watch delay ends and when an auto-save would fire.
 */
#include "core/backup/backup_service.h"
#include "core/editor/config_commands.h"
#include "core/editor/supabase_commands.h"
#include "core/editor/version_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/version_store.h"
#include "core/project/project_loader.h"
#include "editor_project_test_fixture.h"

#include "core/editor/deleted_marker.h"
#include "core/settings/data_folder.h"
#include "core/supabase/supabase_config.h"

#include "support/event_loop.h"

#include <QDirIterator>

#include <algorithm>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

using OpenTest = EditorProjectTest;

// Counts the lines that begin with prefix, so a test can check that a message such as "Projeto
// aberto: " appeared exactly once.
int count(const QStringList &lines, const QString &prefix)
{
    // count_if yields the iterator difference type; the cast to int lets it compare directly with
    // a plain literal in EXPECT_EQ.
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [&prefix](const QString &line) { return line.startsWith(prefix); }));
}

TEST_F(OpenTest, OpensOnTheAppsHomePageWithTheProjectsServices)
{
    // The android and web folders inside the project are what the app config is expected to list
    // as its platforms, in that order, in the check after the console message.
    QDir().mkpath(temp.filePath(u"app/android"_s));
    QDir().mkpath(temp.filePath(u"app/web"_s));
    // The third argument becomes the pubspec name, which the pubspec check, the console line, the
    // recent entry and the history folder all use. main.dart's home is HomePage, which makes it
    // the page shown.
    const QString root = makeProject(u"app"_s,
                                     {{u"lib/main.dart"_s, mainSource(u"HomePage"_s)},
                                      {u"lib/pages/about.dart"_s, pageSource(u"AboutPage"_s)},
                                      {u"lib/pages/home.dart"_s, pageSource(u"HomePage"_s)}},
                                     u"loja"_s);

    // open reports success as true; it is asserted because every check below reads the opened
    // state.
    ASSERT_TRUE(open(root));

    EXPECT_EQ(state().root, root);
    EXPECT_FALSE(state().loading);
    EXPECT_EQ(state().loadError, std::nullopt);
    EXPECT_EQ(state().pubspec->name, u"loja"_s);
    // Buffer keys come back sorted by absolute path, so main.dart comes before the pages folder.
    EXPECT_EQ(state().buffers.keys(),
              (QStringList{root + u"/lib/main.dart"_s, root + u"/lib/pages/about.dart"_s,
                           root + u"/lib/pages/home.dart"_s}));
    // Right after opening, the editor texts equal the disk texts, which is why isDirty is false
    // and the revision is still 0.
    EXPECT_EQ(state().disk, state().buffers);
    EXPECT_EQ(state().parsed.size(), 3);
    EXPECT_EQ(state().currentClass, u"HomePage"_s);
    EXPECT_EQ(state().selectedId, u"HomePage"_s);
    EXPECT_EQ(state().revision, 0);
    EXPECT_FALSE(state().canUndo);
    EXPECT_FALSE(state().isDirty());

    // The message names the pubspec name and counts the three .dart files that were read.
    EXPECT_EQ(lastConsoleText(), u"Projeto aberto: loja (3 arquivos .dart em 0 ms)"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Info);
    EXPECT_EQ(controller.config().appConfig.state().platforms,
              (QStringList{u"android"_s, u"web"_s}));

    // The project is first among the recent ones.
    ASSERT_EQ(stored.size(), 1);
    // The recent list is asserted non-empty before front() is read, so an empty list fails the
    // test instead of reading past its end.
    ASSERT_FALSE(stored.front().recent.isEmpty());
    EXPECT_EQ(stored.front().recent.front().path, root);
    EXPECT_EQ(stored.front().recent.front().name, u"loja"_s);

    // Backups and versions live in the data folder.
    const DataFolder folder(data.path());
    // With a data folder in the services, opening creates a backup service for this root under the
    // data folder's backups root.
    ASSERT_NE(controller.backups(), nullptr);
    EXPECT_EQ(controller.backups()->backupsRoot(), folder.backupsRoot());
    EXPECT_EQ(controller.backups()->projectPath(), root);
    ASSERT_NE(controller.versionStore(), nullptr);
    // The history git dir is derived from both the package name and the root, while the work tree
    // is the project itself.
    EXPECT_EQ(controller.versionStore()->gitDir(), folder.historyGitDir(u"loja"_s, root));
    EXPECT_EQ(controller.versionStore()->workTree(), root);
}

// Table of how the shown page is chosen. main.dart's home wins when it is a page. Otherwise the
// first page by class name is used: Basket comes before Menu, and Xylo before Yard. With no page,
// or no lib folder, nothing is shown.
TEST_F(OpenTest, ChoosesThePageToShow)
{
    const struct
    {
        const char *label;
        QList<std::pair<QString, QString>> files;
        std::optional<QString> page;
    } cases[] = {
        {"the home page of the app entry",
         {{u"lib/main.dart"_s, mainSource(u"Zeta"_s)},
          {u"lib/a.dart"_s, pageSource(u"Alpha"_s)},
          {u"lib/z.dart"_s, pageSource(u"Zeta"_s)}},
         u"Zeta"_s},
        {"a home that is no page: the first page by name",
         {{u"lib/main.dart"_s, mainSource(u"Splash"_s)},
          {u"lib/splash.dart"_s, dartFile(widgetClass(u"Splash"_s, u"Text('oi')"_s))},
          {u"lib/m.dart"_s, pageSource(u"Menu"_s)},
          {u"lib/b.dart"_s, pageSource(u"Basket"_s)}},
         u"Basket"_s},
        {"no app entry: the first page by name",
         {{u"lib/y.dart"_s, pageSource(u"Yard"_s)}, {u"lib/x.dart"_s, pageSource(u"Xylo"_s)}},
         u"Xylo"_s},
        {"no page at all",
         {{u"lib/card.dart"_s, dartFile(widgetClass(u"Card2"_s, u"Text('c')"_s))}},
         std::nullopt},
        {"no lib folder", {}, std::nullopt},
    };
    // n gives each case its own folder (p0 to p4), so the projects of different cases never share
    // files.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString root = makeProject(u"p"_s + QString::number(n++), c.files);
        ASSERT_TRUE(open(root));
        // The chosen page becomes both the current class and the selection, so both must match,
        // including nullopt.
        EXPECT_EQ(state().currentClass, c.page);
        EXPECT_EQ(state().selectedId, c.page);
    }
}

// Reading fills the first tenth of the bar in proportion to files read: 1 of 4 gives 0.025 and 4
// of 4 gives 0.1. Parsing fills from 0.1 to 0.95: 2 of 4 gives 0.1 + 2 × 0.85 / 4 = 0.525. A total
// of zero gives text only, with no fraction.
TEST(LoadingProgressOf, ShowsTheStageAndItsShareOfTheBar)
{
    const struct
    {
        LoadProgress report;
        LoadingProgress expected;
    } cases[] = {
        {{LoadStage::reading, 1, 4}, {0.025, u"Lendo arquivos (1 de 4)"_s}},
        {{LoadStage::reading, 4, 4}, {0.1, u"Lendo arquivos (4 de 4)"_s}},
        {{LoadStage::parsing, 2, 4},
         {0.1 + 2 * 0.85 / 4, u"Analisando páginas e componentes (2 de 4)"_s}},
        {{LoadStage::parsing, 4, 4}, {0.95, u"Analisando páginas e componentes (4 de 4)"_s}},
        {{LoadStage::reading, 0, 0}, {std::nullopt, u"Lendo arquivos (0 de 0)"_s}},
        {{LoadStage::parsing, 0, 0},
         {std::nullopt, u"Analisando páginas e componentes (0 de 0)"_s}},
    };
    for (const auto &c : cases) {
        const LoadingProgress got = loadingProgressOf(c.report);
        SCOPED_TRACE(got.text.toStdString());
        EXPECT_EQ(got.text, c.expected.text);
        // Presence is asserted before the optional values are dereferenced, so a missing fraction
        // stops the case instead of reading an empty optional.
        ASSERT_EQ(got.fraction.has_value(), c.expected.fraction.has_value());
        if (got.fraction) {
            // A double comparison is used because the expected fractions are computed in floating
            // point and may differ in the last bits.
            EXPECT_DOUBLE_EQ(*got.fraction, *c.expected.fraction);
        }
    }
}

// Records every overlay value and every loading flag while a two-file project opens. It then
// checks that the overlay stays through one frame after opening and leaves on the second.
TEST_F(OpenTest, TheOverlayRunsThroughTheStagesAndLeavesTwoFramesAfterTheOpening)
{
    const QString root = makeProject(
        u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}, {u"lib/b.dart"_s, pageSource(u"B"_s)}});
    // Each change of the notifier appends its value, so shown is the full sequence the overlay
    // went through.
    std::vector<std::optional<LoadingProgress>> shown;
    QObject::connect(&controller.loadingProgress, &NotifierBase::changed,
                     [&] { shown.push_back(controller.loadingProgress.value()); });
    std::vector<bool> loadingStates;
    QObject::connect(&controller, &NotifierBase::changed,
                     [&] { loadingStates.push_back(state().loading); });

    ASSERT_TRUE(open(root));

    // At least three values are needed: the first indeterminate "Lendo o projeto…" and the two
    // closing stages.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), (LoadingProgress{std::nullopt, u"Lendo o projeto…"_s}));
    // The second-to-last value is the editor preparation at 0.97, and the last is the page drawing
    // at 1.0.
    EXPECT_EQ(shown[shown.size() - 2], (LoadingProgress{0.97, u"Preparando o editor…"_s}));
    EXPECT_EQ(shown.back(), (LoadingProgress{1.0, u"Desenhando a página…"_s}));
    // The loader's reports in between come in order; one not delivered by the end of the read
    // may be missing.
    const std::vector<LoadingProgress> reports = {loadingProgressOf({LoadStage::reading, 1, 2}),
                                                  loadingProgressOf({LoadStage::reading, 2, 2}),
                                                  loadingProgressOf({LoadStage::parsing, 1, 2}),
                                                  loadingProgressOf({LoadStage::parsing, 2, 2})};
    size_t next = 0;
    // Only the values between the first and the last two are the loader's reports. next only moves
    // forward, so each one must match a report at or after the previous match. Skipping is
    // allowed, but going backward or an unknown value runs next past the end.
    for (size_t i = 1; i + 2 < shown.size(); ++i) {
        while (next < reports.size() && shown[i] != reports[next]) {
            ++next;
        }
        // Reaching the end of reports means the value at i matched none of the remaining expected
        // reports.
        EXPECT_LT(next, reports.size()) << "an unexpected or misordered report at " << i;
    }
    // The closed state, the reading state, then the opened one.
    ASSERT_GE(loadingStates.size(), 3u);
    // The controller first notifies while not yet loading, then with loading set. The last
    // notification has loading cleared.
    EXPECT_EQ(std::vector<bool>(loadingStates.begin(), loadingStates.begin() + 2),
              (std::vector<bool>{false, true}));
    EXPECT_FALSE(loadingStates.back());

    // One frame after opening, the overlay is still there; the second frame hides it.
    frames.runFrame();
    EXPECT_TRUE(controller.loadingProgress.value().has_value());
    frames.runFrame();
    EXPECT_FALSE(controller.loadingProgress.value().has_value());
}

// A controller given only timers and a console has no frames to wait for, so its overlay is gone
// as soon as the opening finishes. With no data folder, it has no backup service and no version
// store.
TEST_F(OpenTest, WithoutFramesTheOverlayLeavesAtOnce)
{
    const QString root = makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    EditorController bare(EditorServices{.timers = timers, .console = console});
    ASSERT_TRUE(runTask(bare.openProject(root)));
    EXPECT_FALSE(bare.loadingProgress.value().has_value());
    EXPECT_EQ(bare.backups(), nullptr);
    EXPECT_EQ(bare.versionStore(), nullptr);
}

// Each case first opens a good project, then fails to open a bad path. It checks that the failure
// clears the project, explains itself in Portuguese, logs an error line and leaves nothing
// scheduled.
TEST_F(OpenTest, AFailedOpeningSaysWhyInPortugueseAndLeavesNoProject)
{
    const QString missing = temp.filePath(u"missing"_s);

    const QString noPubspec = temp.filePath(u"no_pubspec"_s);
    // A folder with lib/main.dart but no pubspec.yaml.
    writeFile(noPubspec + u"/lib/main.dart"_s, "void main() {}\n");

    const QString damaged = temp.filePath(u"damaged"_s);
    // The unclosed bracket makes the pubspec invalid YAML.
    writeFile(damaged + u"/pubspec.yaml"_s, "name: [loja\n");
    writeFile(damaged + u"/lib/main.dart"_s, "void main() {}\n");

    const QString latin1 = makeProject(u"latin1"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    // A lone 0xE9 byte is not valid UTF-8, so the whole opening fails on b.dart even though a.dart
    // is fine.
    writeFile(latin1 + u"/lib/b.dart"_s, "// caf\xe9\nvoid b() {}\n");

    const QString aFile = temp.filePath(u"a_file"_s);
    writeFile(aFile, "not a folder\n");

    const struct
    {
        const char *label;
        QString path;
        QString message; // the whole message, or its start when `prefix`
        // When prefix is set, only the start of the error is compared, because the YAML parser's
        // text follows it.
        bool prefix = false;
    } cases[] = {
        {"missing folder", missing, u"A pasta do projeto não existe: "_s + missing},
        {"a file, not a folder", aFile, u"O caminho do projeto não é uma pasta: "_s + aFile},
        {"no pubspec", noPubspec,
         u"A pasta não tem pubspec.yaml e não parece ser um projeto Flutter: "_s + noPubspec +
             u"/pubspec.yaml"_s},
        {"damaged pubspec", damaged, u"O pubspec.yaml está danificado. YAML inválido na linha "_s,
         true},
        {"a source that is not UTF-8", latin1,
         u"O arquivo não está codificado em UTF-8: "_s + latin1 + u"/lib/b.dart"_s},
    };
    const QString good = makeProject(u"good"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A project is open before: the failed opening closes it.
        ASSERT_TRUE(open(good));
        // The two frames let the good project's overlay leave, so the overlay and frame checks
        // below see only what the failed opening left.
        frames.runFrame();
        frames.runFrame();
        // Lines logged before the failed opening, to prove that the failure adds at least one
        // line.
        const qsizetype linesBefore = console.lines().size();

        EXPECT_FALSE(open(c.path));

        EXPECT_EQ(state().root, std::nullopt);
        EXPECT_FALSE(state().loading);
        EXPECT_TRUE(state().buffers.isEmpty());
        EXPECT_EQ(state().currentClass, std::nullopt);
        ASSERT_TRUE(state().loadError.has_value());
        const QString error = *state().loadError;
        if (c.prefix) {
            EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        } else {
            EXPECT_EQ(error, c.message);
        }
        // None of these English fragments may appear, so that low-level error texts are not passed
        // through untranslated.
        for (const char *english : {"Failed", "error", "path =", "No such", "decode"}) {
            EXPECT_FALSE(error.contains(QLatin1StringView(english), Qt::CaseInsensitive))
                << error.toStdString();
        }
        EXPECT_EQ(controller.loadingProgress.value(), std::nullopt);
        EXPECT_EQ(controller.versionStore(), nullptr);
        ASSERT_GT(console.lines().size(), linesBefore);
        EXPECT_EQ(lastConsoleText(), u"Falha ao abrir projeto: "_s + error);
        EXPECT_EQ(console.lines().back().level(), LogLevel::Error);
        // Nothing is scheduled for the project that failed.
        EXPECT_EQ(frames.pendingCount(), 0);
        // The console's own notification timer is let fire first, so any timer still pending after
        // that would belong to the project.
        timers.advance(std::chrono::seconds(1)); // the console's own notification
        EXPECT_EQ(timers.pendingCount(), 0);
    }
}

// A second opening must drop all of the first project's state: undo history, conflicts, analyzer
// problems, hover and a pending auto-save.
TEST_F(OpenTest, OpeningAnotherProjectClosesTheFirst)
{
    // With auto-save on, the commit below schedules an auto-save that the second opening must
    // cancel.
    current.autoSave = true;
    const QString first = makeProject(u"first"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    const QString second = makeProject(u"second"_s, {{u"lib/b.dart"_s, pageSource(u"B"_s)}});
    const QString aPath = first + u"/lib/a.dart"_s;
    const QByteArray aOnDisk = "// de outro programa\n";
    ASSERT_TRUE(open(first));
    controller.commit({{aPath, pageSource(u"A"_s) + u"// mudou\n"_s}});
    ASSERT_TRUE(state().canUndo);
    ASSERT_TRUE(controller.autoSavePending());
    // Another program changed the file: the save keeps it back as a conflict.
    writeFile(aPath, aOnDisk);
    EXPECT_FALSE(save());
    ASSERT_EQ(state().conflicts.size(), 1u);
    // Analyzer problems and the hovered id are set only so the second opening can be seen to clear
    // them.
    console.setAnalyzerProblems({Problem{aPath, 1, u"aviso"_s, u"warning"_s}});
    controller.hoveredId.set(u"A/body"_s);
    const VersionStore *firstVersions = controller.versionStore();
    ASSERT_NE(firstVersions, nullptr);

    ASSERT_TRUE(open(second));

    EXPECT_EQ(state().root, second);
    EXPECT_EQ(state().buffers.keys(), QStringList{second + u"/lib/b.dart"_s});
    EXPECT_FALSE(state().canUndo);
    EXPECT_TRUE(state().conflicts.empty());
    EXPECT_TRUE(controller.undoStack().undoList().empty());
    EXPECT_TRUE(console.analyzerProblems().isEmpty());
    EXPECT_EQ(controller.hoveredId.value(), std::nullopt);
    EXPECT_FALSE(controller.autoSavePending());
    EXPECT_EQ(controller.versionStore()->workTree(), second);

    // The first project's pending auto-save never writes.
    timers.advance(std::chrono::seconds(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(aPath), aOnDisk);
}

// Both openings are started before either runs. Only the later one completes; the earlier one
// returns false and leaves no console line and no recent entry.
TEST_F(OpenTest, AnOpeningOvertakenByAnotherLeavesNoTrace)
{
    const QString first = makeProject(u"first"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    const QString second = makeProject(u"second"_s, {{u"lib/b.dart"_s, pageSource(u"B"_s)}});

    QCoro::Task<bool> overtaken = controller.openProject(first);
    QCoro::Task<bool> latest = controller.openProject(second);
    EXPECT_TRUE(runTask(std::move(latest)));
    EXPECT_FALSE(runTask(std::move(overtaken)));

    EXPECT_EQ(state().root, second);
    EXPECT_EQ(state().currentClass, u"B"_s);
    EXPECT_EQ(count(consoleTexts(), u"Projeto aberto: "_s), 1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front().recent.front().path, second);
}

// Closing an edited project clears the root, buffers, undo history, version store and Supabase
// tables and note.
TEST_F(OpenTest, ClosingReturnsToTheEmptyState)
{
    const QString root = makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    ASSERT_TRUE(open(root));
    // The commit gives the undo stack something, so closing can be seen to empty it.
    controller.commit({{root + u"/lib/a.dart"_s, pageSource(u"A"_s) + u"// x\n"_s}});

    runTask(controller.closeProject());

    EXPECT_EQ(state().root, std::nullopt);
    EXPECT_TRUE(state().buffers.isEmpty());
    EXPECT_EQ(state().loadError, std::nullopt);
    EXPECT_FALSE(controller.undoStack().canUndo());
    EXPECT_EQ(controller.versionStore(), nullptr);
    EXPECT_TRUE(controller.supabase().supabaseTables.value().empty());
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value(), QString());
    // Closed before the page was drawn: the overlay goes at once, and its pending hiding with
    // the project.
    EXPECT_EQ(controller.loadingProgress.value(), std::nullopt);
    EXPECT_EQ(frames.pendingCount(), 0);
    // Saving without a project fails quietly.
    EXPECT_FALSE(save());
}

// Opening starts the watch of lib, the editor's own saves come back unnoticed, another program's
// change is reloaded, and after closing nothing of the project's disk changes arrives.
TEST_F(OpenTest, TheOpenProjectIsWatchedUntilItCloses)
{
    // The watch covers lib only, and stays from opening until closing.
    const QString root = makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    const QString file = root + u"/lib/a.dart"_s;
    ASSERT_TRUE(open(root));
    EXPECT_EQ(watcher.activeRoots(), QStringList{root + u"/lib"_s});

    controller.commit({{file, pageSource(u"A"_s) + u"// mine\n"_s}});
    ASSERT_TRUE(save());
    const qsizetype linesAfterSave = console.lines().size();
    // The editor's own save coming back as a modified event logs nothing once the watch delay
    // passes.
    watcher.report(platform::FolderEventKind::Modified, file);
    timers.advance(core::EditorController::watchDelay);
    EXPECT_EQ(console.lines().size(), linesAfterSave);

    // Bytes written here differ from the editor's text, so the watch reloads them into the buffer
    // and logs the relative path.
    writeFile(file, (pageSource(u"A"_s) + u"// theirs\n"_s).toUtf8());
    watcher.report(platform::FolderEventKind::Modified, file);
    timers.advance(core::EditorController::watchDelay);
    EXPECT_EQ(buffer(file), pageSource(u"A"_s) + u"// theirs\n"_s);
    EXPECT_EQ(lastConsoleText(), u"Recarregado do disco: lib/a.dart"_s);

    // A change waiting in the delay when the project closes is dropped with it.
    writeFile(file, pageSource(u"A"_s).toUtf8());
    // The event is still waiting in the watch delay when the project closes, so it must not
    // produce a line after the delay ends.
    watcher.report(platform::FolderEventKind::Modified, file);
    runTask(controller.closeProject());
    const qsizetype linesAtClose = console.lines().size();
    timers.advance(core::EditorController::watchDelay);
    EXPECT_TRUE(watcher.activeRoots().isEmpty());
    EXPECT_EQ(console.lines().size(), linesAtClose);
    EXPECT_EQ(state().root, std::nullopt);
}

// Opening reads the cached Supabase schema for the project named in supabase_config.dart and shows
// its tables with the cache file's time.
TEST_F(OpenTest, TheSupabaseTablesComeFromTheCachedSchema)
{
    // The schema cache file is looked up with the URL's subdomain, the same value passed to
    // supabaseSchemaFile below.
    const QString url = u"https://abcdefghijklmnopqrst.supabase.co"_s;
    const QString root =
        makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)},
                               {u"lib/supabase_config.dart"_s,
                                supabaseConfigSource(url, u"anon-key-0123456789abcdef"_s)}});
    const DataFolder folder(data.path());
    // One cached row describes an orders table with a uuid primary key id, giving one table named
    // orders.
    writeFile(
        folder.supabaseSchemaFile(u"abcdefghijklmnopqrst"_s),
        R"([{"table_name":"orders","column_name":"id","udt_name":"uuid","is_nullable":"NO","is_pk":true}])");
    // The note shows the cache file's modification time in local time as yyyy-MM-dd HH:mm.
    const QDateTime written = QFileInfo(folder.supabaseSchemaFile(u"abcdefghijklmnopqrst"_s))
                                  .lastModified()
                                  .toLocalTime();

    ASSERT_TRUE(open(root));

    ASSERT_EQ(controller.supabase().supabaseTables.value().size(), 1u);
    EXPECT_EQ(controller.supabase().supabaseTables.value().front().name, u"orders"_s);
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value(),
              u"Último esquema baixado ("_s + written.toString(u"yyyy-MM-dd HH:mm"_s) + u")"_s);

    // Without a cached schema there is nothing to show.
    const QString plain = makeProject(u"plain"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    // Opening a project with no Supabase config replaces the first project's tables and note with
    // empty ones.
    ASSERT_TRUE(open(plain));
    EXPECT_TRUE(controller.supabase().supabaseTables.value().empty());
    EXPECT_EQ(controller.supabase().supabaseSchemaNote.value(), QString());
}

// With the daily version setting on, opening records an automatic version in the background and
// then refreshes the version list.
TEST_F(OpenTest, TheDailyVersionIsRecordedWhenTheSettingIsOn)
{
    current.dailyVersion = true;
    const QString root = makeProject(u"app"_s, {{u"lib/a.dart"_s, pageSource(u"A"_s)}});
    const QString line = u"Versão automática do dia salva (Versões)."_s;
    ASSERT_TRUE(open(root));
    // Waiting stops on the success line or on any warning, so a failed recording shows its console
    // output instead of waiting out the spin.
    ASSERT_TRUE(spinUntil([&] {
        return consoleTexts().contains(line) ||
               std::any_of(console.lines().cbegin(), console.lines().cend(),
                           [](const LogLine &l) { return l.level() == LogLevel::Warning; });
    })) << consoleTexts().join(u'\n').toStdString();
    EXPECT_TRUE(consoleTexts().contains(line)) << consoleTexts().join(u'\n').toStdString();
    // The version list follows without another opening.
    const auto listed = [&] {
        return controller.versions().versionList.state().versions;
    };
    // Exactly one version appears, and it is marked automatic.
    ASSERT_TRUE(spinUntil([&] { return listed().size() == 1; }));
    EXPECT_TRUE(listed().front().isAuto);
    runTask(controller.closeProject());
}

} // namespace
