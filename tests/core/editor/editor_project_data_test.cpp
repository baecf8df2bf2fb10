// The project data of the pages (assets, pubspec dependencies, app configuration): what each
// notifier holds after an opening, after the command that changes its files, after another
// program changed them, and when they cannot be read.

#include "core/editor/asset_commands.h"
#include "core/editor/config_commands.h"
#include "core/editor/project_data.h"
#include "editor_project_test_fixture.h"
#include "support/refusal_of.h"

#include <QImage>

#include <qcoro/qcorotask.h>

#include <functional>

namespace {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using platform::FolderEventKind;

// The pubspec every store project starts with: its name, description and version give the
// configuration's name, description, versionName 1.2.0 and buildNumber 5, and its dependencies
// give the two names flutter and http. The declared assets/images/ folder is why a png can be
// added there without any pubspec announcement.
const QString pubspecText = u"name: demo\n"
                            u"description: Uma loja\n"
                            u"version: 1.2.0+5\n"
                            u"environment:\n"
                            u"  sdk: ^3.4.0\n"
                            u"dependencies:\n"
                            u"  flutter:\n"
                            u"    sdk: flutter\n"
                            u"  http: ^1.2.0\n"
                            u"flutter:\n"
                            u"  assets:\n"
                            u"    - assets/images/\n"_s;

// FlutterFlow's code splash: the loading container in the navigation file and the delay in
// main.dart.
const QString navText = u"final child = appStateNotifier.loading\n"
                        u"    ? Container(\n"
                        u"        color: Colors.transparent,\n"
                        u"        child: Image.asset('assets/images/splash.png'),\n"
                        u"      )\n"
                        u"    : page;\n"_s;
// Builds the main.dart call whose milliseconds the configuration reads as the splash duration;
// openStore passes 1000 and the watch test rewrites the file with 2500 to see the new value
// arrive.
QString mainWithDelay(int milliseconds)
{
    return u"    Future.delayed(Duration(milliseconds: "_s + QString::number(milliseconds) +
           u"),\n        () => _appStateNotifier.stopShowingSplashImage());\n"_s;
}

// Keeps only the paths, in the notifier's own order, so a test compares the whole list in one
// expectation.
QStringList relativePaths(const QList<AssetItem> &assets)
{
    QStringList paths;
    for (const AssetItem &asset : assets) {
        paths.append(asset.relativePath);
    }
    return paths;
}

// Keeps only the names, in the notifier's order, so a whole dependency list is compared at once.
QStringList dependencyNames(const QList<PubDep> &dependencies)
{
    QStringList names;
    for (const PubDep &dep : dependencies) {
        names.append(dep.name);
    }
    return names;
}

// Each test opens its own project through the fixture; root remembers its folder so that file()
// can build paths inside it.
class ProjectDataTest : public EditorProjectTest
{
protected:
    // Opens a project in `folder` with the pubspec above, one asset, the android and web
    // folders, and the code splash.
    void openStore(const QString &folder = u"loja"_s)
    {
        // The applicationId in build.gradle is where the configuration's packageId comes from, and
        // the android and web folders become the platforms list, android first.
        root = makeProject(folder,
                           {{u"lib/main.dart"_s, mainWithDelay(1000)},
                            {u"lib/flutter_flow/nav/nav.dart"_s, navText},
                            {u"assets/images/logo.png"_s, u"png"_s},
                            {u"android/app/build.gradle"_s,
                             u"android {\n  defaultConfig {\n    applicationId \"com.acme.loja\"\n"
                             u"  }\n}\n"_s},
                            {u"web/index.html"_s, u"<html></html>"_s}});
        // The pubspec is written after makeProject and before open, so the reading done at opening
        // already sees it.
        writeFile(file(u"pubspec.yaml"_s), pubspecText.toUtf8());
        // A failed ASSERT here only returns from openStore, and the calling test goes on running.
        ASSERT_TRUE(open(root));
    }
    QString file(const QString &relative) const { return root + u'/' + relative; }

    AssetCommands &assets() { return controller.assets(); }
    ConfigCommands &config() { return controller.config(); }

    QString root;
};

TEST_F(ProjectDataTest, AnOpenedProjectFillsEveryNotifierAndClosingEmptiesThem)
{
    // Before any project is opened, the asset list holds a default state.
    EXPECT_EQ(assets().assetList.state(), AssetListState{});
    openStore();

    const AssetListState &list = assets().assetList.state();
    EXPECT_EQ(list.status, DataStatus::ready);
    EXPECT_EQ(relativePaths(list.assets), QStringList{u"assets/images/logo.png"_s});
    EXPECT_EQ(list.error, std::nullopt);

    const PubspecDataState &pubspec = assets().pubspecData.state();
    EXPECT_EQ(pubspec.status, DataStatus::ready);
    EXPECT_EQ(dependencyNames(pubspec.dependencies), (QStringList{u"flutter"_s, u"http"_s}));

    const AppConfigDataState &data = config().appConfig.state();
    EXPECT_EQ(data.status, DataStatus::ready);
    ASSERT_TRUE(data.config.has_value());
    EXPECT_EQ(data.config->name, u"demo"_s);
    EXPECT_EQ(data.config->description, u"Uma loja"_s);
    EXPECT_EQ(data.config->versionName, u"1.2.0"_s);
    EXPECT_EQ(data.config->buildNumber, u"5"_s);
    EXPECT_EQ(data.config->packageId, u"com.acme.loja"_s);
    EXPECT_EQ(data.platforms, (QStringList{u"android"_s, u"web"_s}));
    ASSERT_TRUE(data.ffSplash.has_value());
    EXPECT_EQ(data.ffSplash->durationMs, 1000);
    EXPECT_EQ(data.ffSplash->image, u"assets/images/splash.png"_s);
    EXPECT_TRUE(config().hasPlatform(u"web"_s));

    // closeProject returns a task that runTask drives to its end; afterwards every notifier is
    // back to its default state and no platform is reported, so nothing of the closed project
    // outlives it.
    runTask(controller.closeProject());
    EXPECT_EQ(assets().assetList.state(), AssetListState{});
    EXPECT_EQ(assets().pubspecData.state(), PubspecDataState{});
    EXPECT_EQ(config().appConfig.state(), AppConfigDataState{});
    EXPECT_FALSE(config().hasPlatform(u"web"_s));
}

TEST_F(ProjectDataTest, EachCommandAnnouncesTheDataItChangedOnce)
{
    // The inputs lie in the temporary folder outside the project; the checks then expect them
    // under assets/ inside it.
    const QString picture = temp.filePath(u"entrada/banner.png"_s);
    writeFile(picture, "png");
    const QString font = temp.filePath(u"entrada/Inter.ttf"_s);
    writeFile(font, "ttf");
    // One row per command: it runs on a fresh project, gives the expected count of announcements
    // for each of the three notifiers, and ends with its own check.
    struct Row
    {
        const char *name;
        std::function<void()> run;
        // Announcements of the asset list, the pubspec data and the configuration.
        int assets, pubspec, config;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"an asset in a declared folder", [&] { runTask(assets().addAssets({picture})); }, 1, 0, 0,
         [this] {
             // The new banner comes before logo.png in the list the notifier holds.
             EXPECT_EQ(relativePaths(assets().assetList.state().assets),
                       (QStringList{u"assets/images/banner.png"_s, u"assets/images/logo.png"_s}));
         }},
        {"an asset that declares its folder", [&] { runTask(assets().addAssets({font})); }, 1, 1, 0,
         [this] {
             // The font lands in assets/fonts, a folder the pubspec did not declare, which is why
             // this row also expects one pubspec announcement.
             EXPECT_EQ(relativePaths(assets().assetList.state().assets),
                       (QStringList{u"assets/fonts/Inter.ttf"_s, u"assets/images/logo.png"_s}));
         }},
        {"a removed asset",
         [this] { runTask(assets().removeAsset(assets().assetList.state().assets.front())); }, 1, 0,
         0,
         [this] {
             // The store has only logo.png, so removing the front asset leaves the list empty.
             EXPECT_TRUE(assets().assetList.state().assets.isEmpty());
         }},
        {"a set dependency",
         [this] { assets().setDependency(DepSection::dev, u"lints"_s, u"^4.0.0"_s); }, 0, 1, 0,
         [this] {
             // The dev entry lints appears in the same list, after flutter and http.
             EXPECT_EQ(dependencyNames(assets().pubspecData.state().dependencies),
                       (QStringList{u"flutter"_s, u"http"_s, u"lints"_s}));
         }},
        {"a removed dependency",
         [this] { assets().removeDependency(DepSection::dependencies, u"http"_s); }, 0, 1, 0,
         [this] {
             EXPECT_EQ(dependencyNames(assets().pubspecData.state().dependencies),
                       QStringList{u"flutter"_s});
         }},
        {"a removed platform", [this] { runTask(config().removePlatform(u"web"_s)); }, 0, 0, 1,
         [this] {
             // Both the state's platforms and those inside the parsed configuration lose web.
             EXPECT_EQ(config().appConfig.state().platforms, QStringList{u"android"_s});
             EXPECT_EQ(config().appConfig.state().config->platforms, QStringList{u"android"_s});
             EXPECT_FALSE(config().hasPlatform(u"web"_s));
         }},
        {"new web icons",
         [this] {
             // A 32 by 32 blue picture saved as a PNG is the source the icons are made from.
             QImage image(32, 32, QImage::Format_ARGB32);
             image.fill(Qt::blue);
             const QString path = temp.filePath(u"icone.png"_s);
             ASSERT_TRUE(image.save(path));
             // An Icon-192.png already exists with other bytes; the call reports 1, and only the
             // configuration is announced.
             writeFile(file(u"web/icons/Icon-192.png"_s), "old");
             EXPECT_EQ(runTask(config().generateIcons(path, true)), 1);
         },
         0, 0, 1,
         [this] {
             EXPECT_EQ(config().appConfig.state().status, DataStatus::ready);
         }},
        {"a description applied by reopening",
         [this] {
             // The plan callback only sets the description, and the test expects the new
             // description after the reopening.
             runTask(config().applyAppConfig(u"Detalhes do app"_s, [](AppConfigPlan &plan) {
                 plan.setDescription(u"Nova"_s);
             }));
         },
         // The reopening reads everything again, each notifier once.
         1, 1, 1,
         [this] {
             EXPECT_EQ(config().appConfig.state().config->description, u"Nova"_s);
         }},
    };
    int row = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets its own folder, loja1, loja2 and so on, so that what one row removed or
        // added cannot reach the next.
        openStore(u"loja"_s + QString::number(++row));
        // The counters start after the opening, so the opening's own announcements are not
        // counted.
        const Announcements assetChanges(assets().assetList);
        const Announcements pubspecChanges(assets().pubspecData);
        const Announcements configChanges(config().appConfig);
        r.run();
        EXPECT_EQ(assetChanges.count(), r.assets);
        EXPECT_EQ(pubspecChanges.count(), r.pubspec);
        EXPECT_EQ(configChanges.count(), r.config);
        r.check();
    }
}

TEST_F(ProjectDataTest, ChangesOfOtherProgramsReachTheNotifiersAfterTheWatchDelay)
{
    openStore();
    struct Row
    {
        const char *name;
        QString file;
        QByteArray text;
        // The notifier the row's written file is expected to reach, held by reference because
        // notifiers live in the controller.
        const NotifierBase &notifier;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"a copied asset", u"assets/images/novo.png"_s, "png", assets().assetList,
         [this] {
             EXPECT_EQ(relativePaths(assets().assetList.state().assets),
                       (QStringList{u"assets/images/logo.png"_s, u"assets/images/novo.png"_s}));
         }},
        {"a new splash delay", u"lib/main.dart"_s, mainWithDelay(2500).toUtf8(), config().appConfig,
         [this] {
             ASSERT_TRUE(config().appConfig.state().ffSplash.has_value());
             EXPECT_EQ(config().appConfig.state().ffSplash->durationMs, 2500);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Announcements changes(r.notifier);
        // The check for an existing file must come before the write: novo.png is new and is
        // reported as Created, while main.dart already exists and is reported as Modified.
        const QString path = platform::canonicalPath(file(r.file));
        const bool existed = QFileInfo::exists(path);
        writeFile(file(r.file), r.text);
        // The test watcher receives the event by hand, with the same canonical path form as the
        // check above.
        watcher.report(existed ? FolderEventKind::Modified : FolderEventKind::Created,
                       platform::canonicalPath(file(r.file)));
        // One millisecond short of watchDelay there must be no reading yet; the last millisecond
        // must cause exactly one.
        timers.advance(EditorController::watchDelay - std::chrono::milliseconds(1));
        EXPECT_EQ(changes.count(), 0) << "read before the burst of changes is over";
        timers.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(changes.count(), 1);
        r.check();
    }
}

TEST_F(ProjectDataTest, AnAssetsFolderMadeByTheFirstAssetIsWatchedFromThen)
{
    // An empty project has no assets folder and no pubspec, so the first addAssets has to make
    // assets/images itself.
    root = makeProject(u"vazio"_s, {{u"lib/main.dart"_s, mainWithDelay(1000)}});
    ASSERT_TRUE(open(root));
    const QString picture = temp.filePath(u"entrada/a.png"_s);
    writeFile(picture, "png");
    runTask(assets().addAssets({picture}));

    // The counter starts after the add, so only the reading caused by the watched event is
    // counted.
    const Announcements changes(assets().assetList);
    writeFile(file(u"assets/images/b.png"_s), "png");
    watcher.report(FolderEventKind::Created,
                   platform::canonicalPath(file(u"assets/images/b.png"_s)));
    // The whole watchDelay passes at once, which must be enough for the new folder's event to be
    // read.
    timers.advance(EditorController::watchDelay);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(relativePaths(assets().assetList.state().assets),
              (QStringList{u"assets/images/a.png"_s, u"assets/images/b.png"_s}));
}

TEST_F(ProjectDataTest, AFileThatCannotBeReadIsSaidAndTheLastDataStays)
{
    openStore();
    struct Row
    {
        const char *name;
        QByteArray pubspec;
        QString error;
    };
    // Each row holds broken pubspec bytes and a piece of the expected message, matched as a
    // substring because the full message also carries details.
    const Row rows[] = {
        {"not UTF-8", QByteArray("name: demo\ndescription: \xff\xfe\n"),
         u"O arquivo não está codificado em UTF-8: "_s},
        {"not YAML", QByteArray("name: demo\ndependencies: [a\n"), u"linha"_s},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The good pubspec is restored and read first, so every row fails from a good reading and
        // the kept entries can be checked.
        writeFile(file(u"pubspec.yaml"_s), pubspecText.toUtf8());
        assets().refreshPubspec();
        config().refreshAppConfig();
        writeFile(file(u"pubspec.yaml"_s), r.pubspec);
        // The counters start after the good reading and before the broken one, so each must see
        // exactly one announcement.
        const Announcements pubspecChanges(assets().pubspecData);
        const Announcements configChanges(config().appConfig);

        // The refreshes are called directly, without the watcher or its delay.
        assets().refreshPubspec();
        config().refreshAppConfig();

        EXPECT_EQ(pubspecChanges.count(), 1);
        EXPECT_EQ(configChanges.count(), 1);
        const PubspecDataState &pubspec = assets().pubspecData.state();
        EXPECT_EQ(pubspec.status, DataStatus::failed);
        ASSERT_TRUE(pubspec.error.has_value());
        EXPECT_TRUE(pubspec.error->contains(r.error)) << pubspec.error->toStdString();
        // The entries of the last good reading stay beside the error.
        EXPECT_EQ(dependencyNames(pubspec.dependencies), (QStringList{u"flutter"_s, u"http"_s}));

        const AppConfigDataState &data = config().appConfig.state();
        EXPECT_EQ(data.status, DataStatus::failed);
        // Unlike the pubspec data, the configuration keeps nothing from the pubspec after a failed
        // reading.
        EXPECT_FALSE(data.config.has_value());
        ASSERT_TRUE(data.error.has_value());
        EXPECT_TRUE(data.error->contains(r.error)) << data.error->toStdString();
        // The platform folders do not depend on the pubspec.
        EXPECT_EQ(data.platforms, (QStringList{u"android"_s, u"web"_s}));
    }
}

} // namespace
