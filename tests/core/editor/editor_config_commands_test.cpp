/*
 * Exercises the editor's configuration commands (app details, native and FlutterFlow splash
 * screens, icons, and adding or removing platforms) through the editor controller, against
 * temporary projects and a fake Flutter tool. Each test opens a project through the fixture, runs
 * a command to completion with runTask, then checks the files on disk, the tool's recorded calls
 * and working folders, the console lines, the version subjects read back from the history folder,
 * and how many configuration announcements followed the opening. Commands that change files are
 * expected to save open buffers first, take a version named after the command, and then reopen or
 * refresh the project. Refusals are read as text through refusalOf and must arrive before anything
 * on disk changes. ConfigWithoutSdkTest builds the fixture without the fake tool's locator, so
 * commands that need the SDK can be checked for how they refuse.
 */
#include "core/backup/backup_service.h"
#include "core/editor/config_commands.h"
#include "core/editor/version_commands.h"
#include "core/editor/view_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/version_store.h"
#include "core/project/project_loader.h"
#include "editor_project_test_fixture.h"
#include "fake_flutter_tool.h"
#include "support/refusal_of.h"

#include "core/app_config/app_config_exception.h"
#include "core/assets/icon_exception.h"
#include "core/settings/data_folder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Text that SDK-dependent commands give when no SDK is found; one test uses it both as a refusal
// and as a console line.
const QString missingSdk =
    u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e compilar."_s;

// Encodes a side-by-side solid red ARGB image as PNG in memory, so a test can write a real picture
// anywhere; the red fill is what the icon test later reads back at a pixel.
QByteArray pngBytes(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes into `bytes`; it has to be open for writing before image.save can put the
    // encoded PNG there.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fixture whose projects come from makeProject and whose SDK is the fake tool, so every external
// command is recorded instead of run.
class ConfigCommandsTest : public EditorProjectTest
{
protected:
    // The locator lambda captures `this` and reads `tool` only when it is invoked. The base class
    // gets a way to find the fake SDK even though `tool` is built after it.
    ConfigCommandsTest() : EditorProjectTest([this] { return tool.locate(); }) {}

    // Opens a project "app" with a home page and `files`.
    void openApp(const QList<std::pair<QString, QString>> &files = {},
                 const QString &name = u"demo"_s)
    {
        // The home page is always written first and the caller's files after it, so every opened
        // project has lib/home.dart for the save and conflict tests.
        QList<std::pair<QString, QString>> all = {{u"lib/home.dart"_s, pageSource(u"Home"_s)}};
        all.append(files);
        root = makeProject(u"app"_s, all, name);
        ASSERT_TRUE(open(root));
        // Made after open() so the count starts at zero and includes only announcements from the
        // command under test; tests expect 0 for a no-op or refusal and 1 for a real change.
        configChanges = std::make_unique<Announcements>(controller.config().appConfig);
    }

    QString file(const QString &relative) const { return root + u'/' + relative; }
    bool exists(const QString &relative) const { return QFileInfo::exists(file(relative)); }

    // The subjects of the project's versions, newest first, read from the history folder.
    QStringList versionSubjects()
    {
        // The history is looked up under the project's current name from state(), so after a
        // rename or a restore this reads whichever name the project has at that moment.
        VersionStore store(DataFolder(data.path()).historyRoot(), state().projectName(), root);
        QStringList subjects;
        for (const ProjectVersion &version : runTask(store.list())) {
            subjects.append(version.subject);
        }
        return subjects;
    }

    // Leaves an unsaved edit in lib/home.dart that the save cannot write: another program
    // changed the file meanwhile, so the save holds it back as a conflict.
    QString leaveUnsavableEdit()
    {
        // The edited text is committed to the buffer only; the disk copy still holds the original
        // page.
        const QString home = file(u"lib/home.dart"_s);
        const QString edited = pageSource(u"Home"_s) + u"// editado\n"_s;
        controller.commit({{home, edited}});
        // The outside write makes the disk differ from what the buffer was based on, so the save
        // treats the file as a conflict. The counter gives each call its own text ("// de fora 1",
        // "// de fora 2", …), so no two calls write the same thing.
        writeFile(home, (pageSource(u"Home"_s) + u"// de fora "_s +
                         QString::number(++outsideEdits) + u'\n')
                            .toUtf8());
        return edited;
    }

    FakeFlutterTool tool;
    QString root;
    // Made by `openApp`, after the opening's own announcements.
    std::unique_ptr<Announcements> configChanges;
    // Counts calls to leaveUnsavableEdit; only used to vary the outside text.
    int outsideEdits = 0;
};

// The same commands without a Flutter SDK.
class ConfigWithoutSdkTest : public EditorProjectTest
{
};

// With no project open, each command must return its neutral value (default state, no splash, 0
// files, false), print nothing and never start the tool.
TEST_F(ConfigCommandsTest, WithoutAProjectEveryCommandGivesItsEmptyResult)
{
    EXPECT_EQ(controller.config().appConfig.state(), AppConfigDataState{});
    EXPECT_FALSE(controller.config().readNativeSplash().has_value());
    // applyAppConfig returns the number of files it changed, so 0 here means the plan was never
    // applied.
    EXPECT_EQ(runTask(controller.config().applyAppConfig(
                  u"x"_s, [](AppConfigPlan &plan) { plan.setDescription(u"y"_s); })),
              0);
    EXPECT_FALSE(runTask(controller.config().setNativeSplash(u"#FFFFFF"_s)));
    EXPECT_EQ(runTask(controller.config().setFfSplash(u"Colors.red"_s)), 0);
    EXPECT_EQ(runTask(controller.config().generateIcons(u"/nowhere.png"_s, false)), 0);
    EXPECT_FALSE(runTask(controller.config().addPlatform(u"web"_s)));
    EXPECT_FALSE(runTask(controller.config().removePlatform(u"web"_s)));
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_TRUE(tool.calls().isEmpty());
}

// Only an indented dependency line with a version value counts as the package being present. A
// top-level settings map with the same name, an indented key without a value, or no mention at all
// all give false.
TEST_F(ConfigCommandsTest, ReadsTheSplashPackageFlagFromADependencyLine)
{
    struct Case
    {
        const char *name;
        QString pubspecTail;
        bool flag;
    };
    const Case cases[] = {
        {"indented dependency", u"dev_dependencies:\n  flutter_native_splash: ^2.3.0\n"_s, true},
        {"top-level settings key", u"flutter_native_splash:\n  color: \"#FFFFFF\"\n"_s, false},
        {"indented key without value", u"dev_dependencies:\n  flutter_native_splash:\n"_s, false},
        {"absent", QString(), false},
    };
    openApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites pubspec.yaml on disk before reading, so one open project serves
        // every case.
        writeFile(file(u"pubspec.yaml"_s), (u"name: demo\n"_s + c.pubspecTail).toUtf8());
        const std::optional<NativeSplash> splash = controller.config().readNativeSplash();
        ASSERT_TRUE(splash.has_value());
        EXPECT_EQ(splash->hasPackage, c.flag);
    }
}

// A plan whose result equals the disk must take no version, not reopen, and not announce, though
// the open buffers are still saved.
TEST_F(ConfigCommandsTest, APlanThatChangesNothingLeavesNoTrace)
{
    openApp();
    const QString home = file(u"lib/home.dart"_s);
    // Leaves an undoable edit; canUndo staying true at the end shows that the project was not
    // reopened.
    controller.commit({{home, pageSource(u"Home"_s) + u"// 1\n"_s}});
    const QString pubspec = diskText(file(u"pubspec.yaml"_s));
    const struct
    {
        const char *name;
        std::function<void(AppConfigPlan &)> stage;
    } cases[] = {
        {"stages nothing",
         [](AppConfigPlan &) {
         }},
        {"stages the disk text",
         [](AppConfigPlan &plan) {
             // Putting back the exact disk text is a change in form only and must count as 0
             // changed files, the same as staging nothing.
             plan.put(u"pubspec.yaml"_s, *plan.text(u"pubspec.yaml"_s));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runTask(controller.config().applyAppConfig(u"Detalhes do app"_s, c.stage)), 0);
    }
    // The open files were saved, nothing else happened: no version, no reopening (the history
    // survives), no new revision of the configuration.
    EXPECT_EQ(diskText(home), buffer(home));
    EXPECT_EQ(diskText(file(u"pubspec.yaml"_s)), pubspec);
    EXPECT_TRUE(versionSubjects().isEmpty());
    EXPECT_TRUE(controller.undoStack().canUndo());
    EXPECT_EQ(configChanges->count(), 0);
}

TEST_F(ConfigCommandsTest, AppliesAfterAVersionAndABackupAndReopensOnTheSameView)
{
    openApp();
    const QString home = file(u"lib/home.dart"_s);
    const QString edited = pageSource(u"Home"_s) + u"// 1\n"_s;
    controller.commit({{home, edited}});
    // Set before the command so the test can check that the reopen returns to the same view.
    controller.view().setView(EditorView::appSettings);
    const QString pubspecBefore = diskText(file(u"pubspec.yaml"_s));

    const int changed =
        runTask(controller.config().applyAppConfig(u"Detalhes do app"_s, [](AppConfigPlan &plan) {
            plan.setDescription(u"Meu app"_s);
            plan.setVersion(u"2.0.0"_s, u"7"_s);
        }));

    // Description and version both live in pubspec.yaml, so two staged values give one changed
    // file.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(diskText(file(u"pubspec.yaml"_s)).contains(u"version: 2.0.0+7"_s));
    EXPECT_EQ(controller.config().appConfig.state().config.value().description, u"Meu app"_s);
    // The unsaved edit went to disk before the change, and the reopened project holds it.
    EXPECT_EQ(diskText(home), edited);
    EXPECT_EQ(buffer(home), edited);
    EXPECT_TRUE(consoleTexts().contains(u"Detalhes do app: 1 arquivo(s) alterado(s)."_s));
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de: Detalhes do app"_s});
    // The pubspec as it was is in this opening's backups.
    bool backedUp = false;
    // Walks every file under the backups folder; the test passes if any pubspec.yaml copy there
    // matches the text from before the change.
    QDirIterator it(data.filePath(u"backups"_s), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString copy = it.next();
        backedUp =
            backedUp || (copy.endsWith(u"/pubspec.yaml"_s) && diskText(copy) == pubspecBefore);
    }
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(state().view, EditorView::appSettings);
    EXPECT_EQ(state().root, root);
    // The reopen starts a fresh undo stack, so the earlier commit can no longer be undone.
    EXPECT_FALSE(controller.undoStack().canUndo());
    EXPECT_EQ(configChanges->count(), 1);
}

// Renaming the package must rewrite imports, move the history and backup folders to the new name,
// and still let the pre-rename version bring the old name back.
TEST_F(ConfigCommandsTest, ARenamedPackageKeepsItsVersionsAndBackupsAndCanGoBack)
{
    openApp({{u"lib/main.dart"_s, u"import 'package:demo/home.dart';\n"_s}});
    const QString mainBefore = diskText(file(u"lib/main.dart"_s));
    const DataFolder folder(data.path());

    ASSERT_EQ(runTask(controller.config().applyAppConfig(
                  u"Detalhes do app"_s,
                  [this](AppConfigPlan &plan) {
                      // The count of 2 matches pubspec.yaml plus lib/main.dart, the only file here
                      // that imports package:demo.
                      plan.renameProject(u"demo"_s, u"loja"_s, packageRenameFiles(root));
                  })),
              2);

    EXPECT_EQ(state().projectName(), u"loja"_s);
    EXPECT_EQ(diskText(file(u"lib/main.dart"_s)), u"import 'package:loja/home.dart';\n"_s);
    // The version taken before the rename is still there to go back to, and this opening's
    // copy of the pubspec moved along with the history.
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de: Detalhes do app"_s});
    // No folder is left under the old name: history and backups moved rather than copied.
    EXPECT_FALSE(QFileInfo::exists(folder.historyGitDir(u"demo"_s, root)));
    EXPECT_FALSE(QFileInfo::exists(folder.projectBackupsDir(u"demo"_s, root)));
    bool backedUp = false;
    QDirIterator it(folder.projectBackupsDir(u"loja"_s, root), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        backedUp = backedUp || it.next().endsWith(u"/pubspec.yaml"_s);
    }
    EXPECT_TRUE(backedUp);

    // The controller's store now points at the renamed history; its single entry is the version
    // taken before the rename.
    VersionStore store = *controller.versionStore();
    const QList<ProjectVersion> versions = runTask(store.list());
    ASSERT_EQ(versions.size(), 1);
    runTask(controller.versions().restoreVersion(versions.front()));

    // Restoring brings the old name back, and the history follows it again.
    EXPECT_EQ(state().projectName(), u"demo"_s);
    EXPECT_EQ(diskText(file(u"lib/main.dart"_s)), mainBefore);
    // Newest first: the restore itself, the safety version taken just before restoring, and the
    // original pre-rename version.
    EXPECT_EQ(versionSubjects(), (QStringList{u"Restaurado: Antes de: Detalhes do app"_s,
                                              u"Antes de restaurar \"Antes de: Detalhes do app\""_s,
                                              u"Antes de: Detalhes do app"_s}));
    // After the restore the history lives under "demo" again, and the "loja" folder is gone.
    EXPECT_FALSE(QFileInfo::exists(folder.historyGitDir(u"loja"_s, root)));
}

// The value "1bad" is refused. The exception leaves runTask, and no version was taken, because the
// check runs before any saving or snapshot.
TEST_F(ConfigCommandsTest, ARefusedValueReachesTheCallerBeforeAnythingChanges)
{
    openApp();
    EXPECT_THROW(
        runTask(controller.config().applyAppConfig(
            u"Detalhes do app"_s,
            [](AppConfigPlan &plan) { plan.setPackageId(u"com.a.b"_s, u"1bad"_s, std::nullopt); })),
        AppConfigException);
    EXPECT_TRUE(versionSubjects().isEmpty());
}

// A save that fails must stop the command: going on would reopen the project from disk and
// drop the edit that could not be saved.
TEST_F(ConfigCommandsTest, AFailedSaveStopsEveryCommandThatReopensOrMovesFiles)
{
    // Each case runs one command and reduces its result to whether it reported success, so all
    // five fit one loop.
    const struct
    {
        const char *name;
        std::function<bool(EditorController &)> run;
    } cases[] = {
        {"applyAppConfig",
         [](EditorController &c) {
             return runTask(
                        c.config().applyAppConfig(u"Detalhes do app"_s, [](AppConfigPlan &plan) {
                            plan.setDescription(u"novo"_s);
                        })) != 0;
         }},
        {"setNativeSplash",
         [](EditorController &c) {
             return runTask(c.config().setNativeSplash(u"#000000"_s));
         }},
        {"setFfSplash",
         [](EditorController &c) {
             // Passes a duration (10) so the command would edit main.dart's delay if it went
             // ahead.
             return runTask(c.config().setFfSplash(u"Colors.red"_s, 10)) != 0;
         }},
        {"addPlatform",
         [](EditorController &c) {
             return runTask(c.config().addPlatform(u"web"_s));
         }},
        {"removePlatform",
         [](EditorController &c) {
             return runTask(c.config().removePlatform(u"linux"_s));
         }},
    };
    // Gives every command something it would change: a linux folder to remove, a delay in
    // main.dart and a loading container in nav.dart for the FlutterFlow splash, and pubspec.yaml
    // for the rest.
    openApp(
        {{u"linux/runner.txt"_s, u"x"_s},
         {u"lib/main.dart"_s, u"void main() => Future.delayed(Duration(milliseconds: 1000),\n"
                              u"    () => _appStateNotifier.stopShowingSplashImage());\n"_s},
         {u"lib/flutter_flow/nav/nav.dart"_s,
          u"final x = appStateNotifier.loading ? Container(color: Colors.blue, child: x) : page;\n"_s}});
    const QString home = file(u"lib/home.dart"_s);
    const QString pubspec = diskText(file(u"pubspec.yaml"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own fresh conflict, because the previous iteration resolved the last
        // one.
        const QString edited = leaveUnsavableEdit();
        console.clear();

        // The save refusal must be what reaches the caller, whatever command was asked for.
        EXPECT_EQ(refusalOf([&] { c.run(controller); }),
                  u"Não foi possível salvar os arquivos abertos."_s);

        // The unsaved edit is still in the buffer, and no file, tool call, version or announcement
        // happened.
        EXPECT_EQ(buffer(home), edited);
        EXPECT_EQ(diskText(file(u"pubspec.yaml"_s)), pubspec);
        EXPECT_TRUE(exists(u"linux/runner.txt"_s));
        EXPECT_FALSE(exists(u"flutter_native_splash.yaml"_s));
        EXPECT_TRUE(tool.calls().isEmpty());
        EXPECT_TRUE(versionSubjects().isEmpty());
        EXPECT_EQ(configChanges->count(), 0);
        // Clears the conflict so the next case starts from a project whose save can succeed.
        controller.resolveConflict(state().conflicts.front(), true);
    }
}

// First run: the package is missing, so it is added with pub add, the image is copied in, the
// settings are written and the generator runs; second run: only the settings change and the
// generator runs again.
TEST_F(ConfigCommandsTest, NativeSplashAddsThePackageCopiesTheImageAndRunsTheGenerator)
{
    // An existing logo.png forces the copied picture to take the free name logo_1.png instead of
    // overwriting it.
    openApp({{u"assets/splash/logo.png"_s, u"old"_s}});
    const QString image = temp.filePath(u"logo.png"_s);
    writeFile(image, pngBytes(4));

    EXPECT_TRUE(runTask(controller.config().setNativeSplash(u"#FFFFFF"_s, image)));

    EXPECT_EQ(tool.calls(), (QStringList{u"flutter [pub] [add] [dev:flutter_native_splash]"_s,
                                         u"dart [run] [flutter_native_splash:create]"_s}));
    // Both commands run in the project root.
    EXPECT_EQ(tool.folders(), (QStringList{root, root}));
    // The name was taken: the copy goes beside it, and the old file stays.
    EXPECT_EQ(fileBytes(file(u"assets/splash/logo_1.png"_s)), fileBytes(image));
    EXPECT_EQ(diskText(file(u"assets/splash/logo.png"_s)), u"old"_s);
    // Neither settings file had the map: a new file holds only it.
    EXPECT_EQ(
        diskText(file(u"flutter_native_splash.yaml"_s)),
        u"flutter_native_splash:\n  color: \"#FFFFFF\"\n  image: assets/splash/logo_1.png\n"_s);
    EXPECT_TRUE(diskText(file(u"pubspec.yaml"_s)).contains(u"flutter_native_splash: ^1.0.0"_s));
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de: Splash nativo"_s});
    EXPECT_TRUE(consoleTexts().contains(u"> dart run flutter_native_splash:create"_s));
    EXPECT_EQ(configChanges->count(), 1);

    // With the package listed, the settings are edited where they are and nothing is added.
    EXPECT_TRUE(runTask(controller.config().setNativeSplash(u"#000000"_s)));
    // Three calls means one more generator run and no second pub add, because the package is now
    // listed.
    EXPECT_EQ(tool.calls().size(), 3);
    EXPECT_EQ(tool.calls().back(), u"dart [run] [flutter_native_splash:create]"_s);
    EXPECT_EQ(controller.config().readNativeSplash()->color, u"#000000"_s);
    EXPECT_EQ(controller.config().readNativeSplash()->image, u"assets/splash/logo_1.png"_s);
}

// Makes the fake pub add exit with code 65; the command must stop there, before copying the image
// or writing settings.
TEST_F(ConfigCommandsTest, NativeSplashStopsWhenThePackageCannotBeAdded)
{
    openApp();
    tool.scenario(u"pub-add.code"_s, "65");
    const QString image = temp.filePath(u"logo.png"_s);
    writeFile(image, pngBytes(4));

    EXPECT_FALSE(runTask(controller.config().setNativeSplash(u"#FFFFFF"_s, image)));

    EXPECT_EQ(tool.calls(), QStringList{u"flutter [pub] [add] [dev:flutter_native_splash]"_s});
    EXPECT_FALSE(exists(u"assets/splash"_s));
    EXPECT_FALSE(exists(u"flutter_native_splash.yaml"_s));
    EXPECT_TRUE(consoleTexts().contains(u"✗ Falhou (código 65)"_s));
}

// Two ways of failing without an SDK: setNativeSplash refuses, while addPlatform returns false and
// explains itself on the console.
TEST_F(ConfigWithoutSdkTest, SplashPackageAndPlatformsNeedTheSdk)
{
    // This local root shadows no member; the fixture here has no openApp helper.
    const QString root = makeProject(u"app"_s, {});
    ASSERT_TRUE(open(root));
    EXPECT_EQ(refusalOf([&] { runTask(controller.config().setNativeSplash(u"#FFFFFF"_s)); }),
              missingSdk);
    // A platform is added by the tool: without it the console says why and nothing changes.
    EXPECT_FALSE(runTask(controller.config().addPlatform(u"web"_s)));
    EXPECT_TRUE(consoleTexts().contains(missingSdk));
    EXPECT_FALSE(QFileInfo::exists(root + u"/web"_s));
}

// The FlutterFlow splash changes the loading container in nav.dart and the delay in main.dart, and
// copies the picture into assets/images under its own file name.
TEST_F(ConfigCommandsTest, FlutterFlowSplashTakesTheImageAsAnAssetAndEditsBothFiles)
{
    const QString nav = u"final child = appStateNotifier.loading\n"
                        u"    ? Container(\n"
                        u"        color: Colors.transparent,\n"
                        u"        child: Image.asset('assets/images/splash.png'),\n"
                        u"      )\n"
                        u"    : page;\n"_s;
    const QString main = u"    Future.delayed(Duration(milliseconds: 1000),\n"
                         u"        () => _appStateNotifier.stopShowingSplashImage());\n"_s;
    openApp({{u"lib/flutter_flow/nav/nav.dart"_s, nav}, {u"lib/main.dart"_s, main}});
    const QString image = temp.filePath(u"tela.png"_s);
    writeFile(image, pngBytes(4));

    // Returns 2, one for each edited Dart file; the duration 2500 replaces the 1000 ms delay.
    EXPECT_EQ(runTask(controller.config().setFfSplash(u"Color(0xFF112233)"_s, 2500, image)), 2);

    // The state is read back from appConfig, so the values shown come from the files after the
    // edit.
    const std::optional<FfSplash> splash = controller.config().appConfig.state().ffSplash;
    ASSERT_TRUE(splash.has_value());
    EXPECT_EQ(splash->image, u"assets/images/tela.png"_s);
    EXPECT_EQ(splash->color, u"Color(0xFF112233)"_s);
    EXPECT_EQ(splash->durationMs, 2500);
    EXPECT_TRUE(exists(u"assets/images/tela.png"_s));
    EXPECT_TRUE(consoleTexts().contains(u"Tela de carregamento: 2 arquivo(s) alterado(s)."_s));
}

// An export whose loading screen is a spinner has no picture and no colour to change: the
// picture is not copied into the project and no file changes.
TEST_F(ConfigCommandsTest, ASpinnerLoadingScreenRefusesAPictureAndAColourBeforeCopying)
{
    const QString nav = u"final child = appStateNotifier.loading\n"
                        u"    ? Center(\n"
                        u"        child: CircularProgressIndicator(color: Colors.blue),\n"
                        u"      )\n"
                        u"    : page;\n"_s;
    openApp(
        {{u"lib/flutter_flow/nav/nav.dart"_s, nav}, {u"lib/main.dart"_s, u"void main() {}\n"_s}});
    const QString pubspec = diskText(file(u"pubspec.yaml"_s));
    const QString image = temp.filePath(u"tela.png"_s);
    writeFile(image, pngBytes(4));

    // Only a picture is passed, with empty colour and duration.
    EXPECT_EQ(refusalOf([&] { runTask(controller.config().setFfSplash({}, {}, image)); }),
              ffSplashWithoutImageText());
    EXPECT_EQ(refusalOf([&] { runTask(controller.config().setFfSplash(u"Colors.red"_s)); }),
              ffSplashWithoutColorText());

    // Nothing was copied, and pubspec.yaml and nav.dart are byte for byte as before.
    EXPECT_FALSE(exists(u"assets/images"_s));
    EXPECT_EQ(diskText(file(u"pubspec.yaml"_s)), pubspec);
    EXPECT_EQ(diskText(file(u"lib/flutter_flow/nav/nav.dart"_s)), nav);
    EXPECT_TRUE(versionSubjects().isEmpty());
}

// Web icons are written over the existing files inside web/ after a version is taken. Icons for
// the app's other platforms write nothing when no such folder exists. A non-image file ends in
// IconException.
TEST_F(ConfigCommandsTest, IconsAreWrittenIntoThePlatformFoldersAfterAVersion)
{
    openApp({{u"web/index.html"_s, u"<html></html>"_s}});
    writeFile(file(u"web/favicon.png"_s), pngBytes(16));
    writeFile(file(u"web/icons/Icon-192.png"_s), pngBytes(192));
    const QString image = temp.filePath(u"icon.png"_s);
    writeFile(image, pngBytes(64));

    // Two images are produced: favicon.png and Icon-192.png, the two icon files that exist in
    // web/.
    EXPECT_EQ(runTask(controller.config().generateIcons(image, true)), 2);
    // Centre pixel of the 192×192 icon; the source is solid red, so any resize keeps it red.
    EXPECT_EQ(QImage(file(u"web/icons/Icon-192.png"_s)).pixelColor(96, 96), QColor(Qt::red));
    EXPECT_EQ(lastConsoleText(), u"Ícone da web: 2 imagem(ns) gerada(s)."_s);
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de trocar o ícone da web"_s});
    EXPECT_EQ(configChanges->count(), 1);

    // No folder of the app's platforms: nothing is written.
    EXPECT_EQ(runTask(controller.config().generateIcons(image, false)), 0);
    EXPECT_EQ(lastConsoleText(), u"Ícone do app: 0 imagem(ns) gerada(s)."_s);

    // A file that is not a picture reaches the caller.
    writeFile(temp.filePath(u"not.png"_s), "text");
    EXPECT_THROW(runTask(controller.config().generateIcons(temp.filePath(u"not.png"_s), true)),
                 IconException);
}

// Adding android takes the project name from the pubspec and the org from the iOS bundle id, then
// removes the extra files flutter create writes beside the platform.
TEST_F(ConfigCommandsTest, AddingAndroidKeepsTheAppsIdAndRemovesWhatCreateAddedBeside)
{
    openApp({{u"ios/Runner.xcodeproj/project.pbxproj"_s,
              u"\t\t\t\tPRODUCT_BUNDLE_IDENTIFIER = com.acme.myApp;\n"_s},
             {u"lib/main.dart"_s, u"// o app\nvoid main() {}\n"_s}},
            u"my_app"_s);
    controller.view().setView(EditorView::theme);

    EXPECT_TRUE(runTask(controller.config().addPlatform(u"android"_s)));

    // The bundle id com.acme.myApp splits into org "com.acme" (all but the last segment), and the
    // project name my_app comes from the pubspec.
    EXPECT_EQ(tool.calls(),
              QStringList{u"flutter [create] [--platforms=android] [--project-name] [my_app] "
                          u"[--org] [com.acme] [.]"_s});
    EXPECT_EQ(tool.folders(), QStringList{root});
    EXPECT_TRUE(diskText(file(u"android/app/build.gradle"_s))
                    .contains(u"applicationId \"com.acme.myApp\""_s));
    // The activity package follows the full bundle id (myApp), not the project name, and the
    // my_app folder create would make is gone.
    const QString activity = u"android/app/src/main/kotlin/com/acme/myApp/MainActivity.kt"_s;
    ASSERT_TRUE(exists(activity));
    EXPECT_TRUE(diskText(file(activity)).startsWith(u"package com.acme.myApp\n"_s));
    EXPECT_FALSE(exists(u"android/app/src/main/kotlin/com/acme/my_app"_s));
    // What the project had stays; what the tool added beside the platform goes.
    EXPECT_EQ(diskText(file(u"lib/main.dart"_s)), u"// o app\nvoid main() {}\n"_s);
    // Each of these is something flutter create adds to a project root that this project did not
    // have before.
    for (const QString &added : {u"README.md"_s, u"analysis_options.yaml"_s, u".gitignore"_s,
                                 u"test/widget_test.dart"_s, u".idea"_s, u"my_app.iml"_s}) {
        EXPECT_FALSE(exists(added)) << added.toStdString();
    }
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de adicionar android"_s});
    EXPECT_EQ(controller.config().appConfig.state().platforms,
              (QStringList{u"android"_s, u"ios"_s}));
    // The view ends on appSettings even though the test left it on theme.
    EXPECT_EQ(state().view, EditorView::appSettings);
    EXPECT_EQ(configChanges->count(), 1);
}

// Create exits with code 1, but the command still removes what create added, keeps the project's
// own README, and reopens on the same root and settings view.
TEST_F(ConfigCommandsTest, AFailingCreateStillCleansUpAndReopens)
{
    openApp({{u"README.md"_s, u"# meu\n"_s}});
    tool.scenario(u"create.code"_s, "1");

    EXPECT_FALSE(runTask(controller.config().addPlatform(u"web"_s)));

    EXPECT_EQ(tool.calls(),
              QStringList{u"flutter [create] [--platforms=web] [--project-name] [demo] [.]"_s});
    EXPECT_EQ(diskText(file(u"README.md"_s)), u"# meu\n"_s);
    EXPECT_FALSE(exists(u"lib/main.dart"_s));
    EXPECT_FALSE(exists(u"demo.iml"_s));
    EXPECT_EQ(state().root, root);
    EXPECT_EQ(state().view, EditorView::appSettings);
    EXPECT_TRUE(controller.config().appConfig.state().platforms.contains(u"web"_s));
}

// The project's files are outside input: their names and ids never shape the command line or
// a file name unless they are what they claim to be.
TEST_F(ConfigCommandsTest, ProjectNamesAndIdsAreCheckedBeforeCreateRuns)
{
    struct Case
    {
        const char *name;
        QString projectName;
        QString gradleId;
        QString platform;
        QStringList calls;
        QString line;
    };
    const Case cases[] = {
        {"a name that reads as an option",
         u"\"--template=plugin\""_s,
         QString(),
         u"web"_s,
         {},
         u"Não foi possível adicionar web: o nome do projeto no pubspec.yaml "
         u"(\"--template=plugin\") "
         u"não serve como nome de pacote. Use só letras minúsculas, números e _ (sem começar com "
         u"número)."_s},
        {"a name that climbs out",
         u"\"../x\""_s,
         QString(),
         u"web"_s,
         {},
         u"Não foi possível adicionar web: o nome do projeto no pubspec.yaml (\"../x\") não serve "
         u"como nome de pacote. Use só letras minúsculas, números e _ (sem começar com número)."_s},
        {"an id that is no id",
         u"demo"_s,
         u"com.acme;touch x"_s,
         u"web"_s,
         {u"flutter [create] [--platforms=web] [--project-name] [demo] [.]"_s},
         u"Identificador do app ignorado ao adicionar web (formato inválido): com.acme;touch x"_s},
        {"an unknown platform",
         u"demo"_s,
         QString(),
         u"fuchsia"_s,
         {},
         u"Plataforma desconhecida: \"fuchsia\". Use android, ios, web, macos, windows ou linux."_s},
        {"two platforms in one",
         u"demo"_s,
         QString(),
         u"web,linux"_s,
         {},
         u"Plataforma desconhecida: \"web,linux\". Use android, ios, web, macos, windows ou "
         u"linux."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own temporary project, so no pubspec or Gradle file leaks between
        // cases.
        QTemporaryDir folder;
        // The name is written as a quoted YAML string, so values like --template=plugin or ../x
        // reach the name check unchanged.
        writeFile(folder.filePath(u"pubspec.yaml"_s),
                  (u"name: "_s + c.projectName + u'\n').toUtf8());
        if (!c.gradleId.isEmpty()) {
            writeFile(folder.filePath(u"android/app/build.gradle"_s),
                      (u"applicationId \""_s + c.gradleId + u"\"\n"_s).toUtf8());
        }
        // Opened through the canonical path so the root matches however the temporary folder was
        // reached.
        ASSERT_TRUE(open(QFileInfo(folder.path()).canonicalFilePath()));
        // Removing the fake tool's call log makes tool.calls() show only this case's calls.
        QFile::remove(tool.root() + u"/calls.log"_s);
        console.clear();

        // What stops the tool before it runs is a refusal; what only leaves the id out is a
        // console line.
        const std::optional<QString> refusal =
            refusalOf([&] { runTask(controller.config().addPlatform(c.platform)); });

        EXPECT_EQ(tool.calls(), c.calls);
        if (c.calls.isEmpty()) {
            EXPECT_EQ(refusal, c.line);
        } else {
            EXPECT_EQ(refusal, std::nullopt);
            EXPECT_TRUE(consoleTexts().contains(c.line))
                << consoleTexts().join(u'\n').toStdString();
        }
        // Closes the project so the next case opens its own folder from a clean state.
        runTask(controller.closeProject());
    }
}

// Removing a platform moves its folder into the backups under platforms/<milliseconds>/; it takes
// a version and refreshes the configuration without reopening.
TEST_F(ConfigCommandsTest, RemovingAPlatformMovesItIntoItsOwnBackupFolder)
{
    openApp({{u"web/index.html"_s, u"<html></html>"_s}, {u"linux/CMakeLists.txt"_s, u"x"_s}});
    // The fixture's timers give a fixed clock, so the backup folder name can be predicted.
    const qint64 now = timers.now().toMSecsSinceEpoch();
    const QString platforms = controller.backups()->projectDir() + u"/platforms/"_s;

    EXPECT_TRUE(runTask(controller.config().removePlatform(u"web"_s)));

    const QString first = platforms + QString::number(now) + u"/web"_s;
    EXPECT_FALSE(exists(u"web"_s));
    EXPECT_EQ(diskText(first + u"/index.html"_s), u"<html></html>"_s);
    EXPECT_EQ(lastConsoleText(), u"Plataforma web removida (cópia em "_s + first + u")."_s);
    EXPECT_EQ(controller.config().appConfig.state().platforms, QStringList{u"linux"_s});
    EXPECT_EQ(versionSubjects(), QStringList{u"Antes de remover web"_s});
    EXPECT_EQ(configChanges->count(), 1);
    // Not reopened: the history is kept.
    EXPECT_EQ(state().root, root);

    // Gone: the second call gives false.
    EXPECT_FALSE(runTask(controller.config().removePlatform(u"web"_s)));

    // Within the same millisecond, the next removal still gets a folder of its own.
    writeFile(file(u"web/index.html"_s), "<p>2</p>");
    // The clock has not moved, so a folder named `now` already exists; the second removal goes
    // into `now + 1` and the first copy is left untouched.
    EXPECT_TRUE(runTask(controller.config().removePlatform(u"web"_s)));
    EXPECT_EQ(diskText(first + u"/index.html"_s), u"<html></html>"_s);
    EXPECT_EQ(diskText(platforms + QString::number(now + 1) + u"/web/index.html"_s), u"<p>2</p>"_s);
}

// Only the exact lower-case platform names are accepted, so path-like names, an absolute path, the
// empty string and a wrong case are all refused with the same message.
TEST_F(ConfigCommandsTest, RemovingTakesOnlyAPlatformFoldersOwnName)
{
    openApp({{u"web/index.html"_s, u"x"_s}});
    for (const QString &name :
         {u"lib"_s, u"../app"_s, u"web/../lib"_s, u"/tmp"_s, u""_s, u"WEB"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(refusalOf([&] { runTask(controller.config().removePlatform(name)); }),
                  u"Plataforma desconhecida: \""_s + name +
                      u"\". Use android, ios, web, macos, windows ou linux."_s);
    }
    // No refused name touched lib/ or web/, and no version was taken.
    EXPECT_TRUE(exists(u"lib/home.dart"_s));
    EXPECT_TRUE(exists(u"web/index.html"_s));
    EXPECT_TRUE(versionSubjects().isEmpty());
}

} // namespace
