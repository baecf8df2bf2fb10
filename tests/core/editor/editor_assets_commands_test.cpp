/*
 * Checks the asset and pubspec commands of EditorController. Added files are copied into a folder
 * chosen by their kind, under a free name, and the folder is declared in pubspec.yaml; removed
 * assets are kept as copies under the data folder's backups. Asset paths are checked against the
 * assets folder, usages are found in held buffers, and an image asset can be placed in the
 * selected widget. Dependencies are edited on disk or added through `flutter pub add`, which
 * FakeFlutterTool records and runs one at a time. `openApp` builds and opens a project, clears the
 * console and only then starts counting announcements.
 */
#include "core/editor/asset_commands.h"
#include "core/editor/view_commands.h"
#include "editor_project_test_fixture.h"
#include "fake_flutter_tool.h"
#include "support/refusal_of.h"

#include "core/assets/asset_exception.h"
#include "core/editor/deleted_marker.h"

#include <QDirIterator>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

class AssetsCommandsTest : public EditorProjectTest
{
protected:
    // The controller finds its SDK through the fake tool, which records each call and the folder
    // it ran in.
    AssetsCommandsTest() : EditorProjectTest([this] { return tool.locate(); }) {}

    // Opens a project "app" whose pubspec.yaml is `pubspec` (none: the fixture's).
    void openApp(const std::optional<QString> &pubspec = std::nullopt,
                 const QList<std::pair<QString, QString>> &files = {})
    {
        QList<std::pair<QString, QString>> all = {{u"lib/home.dart"_s, pageSource(u"Home"_s)}};
        all.append(files);
        root = makeProject(u"app"_s, all);
        if (pubspec) {
            writeFile(file(u"pubspec.yaml"_s), pubspec->toUtf8());
        }
        // A failed open stops the test here, because every later step needs the project.
        ASSERT_TRUE(open(root));
        console.clear();
        // The counters are made after opening, so the announcements from opening the project are
        // not counted.
        assetChanges = std::make_unique<Announcements>(controller.assets().assetList);
        pubspecChanges = std::make_unique<Announcements>(controller.assets().pubspecData);
    }

    QString file(const QString &relative) const { return root + u'/' + relative; }
    QString pubspec() const { return diskText(file(u"pubspec.yaml"_s)); }

    // A file outside the project, to be added.
    QString outside(const QString &name, const QByteArray &bytes = "bytes")
    {
        // Placed in the temporary folder's "in/" directory, outside the project, so adding has to
        // copy it in.
        const QString path = temp.filePath(u"in/"_s + name);
        writeFile(path, bytes);
        return path;
    }

    FakeFlutterTool tool;
    QString root;
    // Made by `openApp`, after the opening's own announcements.
    std::unique_ptr<Announcements> assetChanges;
    std::unique_ptr<Announcements> pubspecChanges;
};

// Adds nothing to the base fixture; its test uses the fixture's defaults, with no fake tool set
// up.
class AssetsWithoutSdkTest : public EditorProjectTest
{
};

// Its `flutter:` section has no assets list, so the first add has to insert one.
const QString basePubspec = u"name: demo\n"
                            u"environment:\n"
                            u"  sdk: ^3.4.0\n"
                            u"dependencies:\n"
                            u"  flutter:\n"
                            u"    sdk: flutter\n"
                            u"flutter:\n"
                            u"  uses-material-design: true\n"_s;

TEST_F(AssetsCommandsTest, AddedFilesGoToTheirKindsFolderUnderFreeNamesAndAreDeclaredOnce)
{
    openApp(basePubspec);
    const QString logo = outside(u"logo.png"_s, "png");

    // The second logo.png is renamed logo_1.png because the first copy already exists. The ".JSON"
    // file goes to animations despite its uppercase extension, and a file without an extension
    // goes to files.
    EXPECT_EQ(runTask(controller.assets().addAssets({logo})),
              QStringList{u"assets/images/logo.png"_s});
    EXPECT_EQ(runTask(controller.assets().addAssets(
                  {logo, outside(u"data.JSON"_s), outside(u"LEIAME"_s)})),
              (QStringList{u"assets/images/logo_1.png"_s, u"assets/animations/data.JSON"_s,
                           u"assets/files/LEIAME"_s}));

    EXPECT_EQ(fileBytes(file(u"assets/images/logo_1.png"_s)), "png");
    // The assets list goes right under `flutter:` and before the existing key, with folders in the
    // order they were first used.
    EXPECT_EQ(pubspec(), QString(basePubspec)
                             .replace(u"flutter:\n  uses"_s, u"flutter:\n"
                                                             u"  assets:\n"
                                                             u"    - assets/images/\n"
                                                             u"    - assets/animations/\n"
                                                             u"    - assets/files/\n"
                                                             u"  uses"_s));
    EXPECT_EQ(state().pubspec->assets,
              (QStringList{u"assets/images/"_s, u"assets/animations/"_s, u"assets/files/"_s}));
    // Each add reports the folders of that call, including assets/images, which was already
    // declared.
    EXPECT_EQ(consoleTexts(),
              (QStringList{
                  u"pubspec.yaml: pastas de assets declaradas (assets/images)."_s,
                  u"Assets adicionados: assets/images/logo.png"_s,
                  u"pubspec.yaml: pastas de assets declaradas (assets/images, assets/animations, "
                  u"assets/files)."_s,
                  u"Assets adicionados: assets/images/logo_1.png, assets/animations/data.JSON, "
                  u"assets/files/LEIAME"_s,
              }));
    EXPECT_EQ(assetChanges->count(), 2);
    // The first write of the pubspec in this opening left a copy of it behind.
    bool backedUp = false;
    // Looks through every file under backups for a pubspec.yaml copy that still has the text from
    // before the first write.
    QDirIterator it(data.filePath(u"backups"_s), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString copy = it.next();
        backedUp = backedUp || (copy.endsWith(u"/pubspec.yaml"_s) && diskText(copy) == basePubspec);
    }
    EXPECT_TRUE(backedUp);
    // Four assets are listed: the two logos, the JSON file and LEIAME.
    EXPECT_EQ(controller.assets().assetList.state().assets.size(), 4);
}

TEST_F(AssetsCommandsTest, AnEnclosingDeclaredFolderNeedsNoNewLine)
{
    // Declaring assets/ covers assets/fonts, so the pubspec is left as it was and no declaration
    // is reported.
    const QString declared = basePubspec + u"  assets:\n    - assets/\n"_s;
    openApp(declared);
    EXPECT_EQ(runTask(controller.assets().addAssets({outside(u"a.ttf"_s)})),
              QStringList{u"assets/fonts/a.ttf"_s});
    EXPECT_EQ(pubspec(), declared);
    EXPECT_EQ(consoleTexts(), QStringList{u"Assets adicionados: assets/fonts/a.ttf"_s});
}

TEST_F(AssetsCommandsTest, APubspecWhereNoFolderCanBeDeclaredRefusesTheAssets)
{
    // Broken YAML, and a `flutter:` or `assets:` that takes no folder: adding would break the
    // first further and give the second a second `flutter:` key, after which the project no
    // longer opens.
    const QString pubspecs[] = {
        u"name: demo\nflutter: [a\n"_s,
        u"name: demo\nflutter: true\n"_s,
        u"name: demo\nflutter:\n  assets: images/\n"_s,
    };
    for (const QString &text : pubspecs) {
        SCOPED_TRACE(text.toStdString());
        openApp(basePubspec);
        // The broken text is written to disk after opening; the command reads the pubspec from
        // disk when it runs.
        writeFile(file(u"pubspec.yaml"_s), text.toUtf8());
        const std::optional<QString> refusal =
            refusalOf([&] { runTask(controller.assets().addAssets({outside(u"logo.png"_s)})); });
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->startsWith(u"pubspec.yaml: "_s)) << refusal->toStdString();
        EXPECT_EQ(pubspec(), text);
        EXPECT_FALSE(QFileInfo::exists(file(u"assets/images/logo.png"_s)));
        // Nothing was copied and the asset list was not announced.
        EXPECT_EQ(assetChanges->count(), 0);
        // The project folder is removed so that the next openApp can create "app" again from
        // scratch.
        EXPECT_TRUE(QDir(temp.filePath(u"app"_s)).removeRecursively());
    }
}

TEST_F(AssetsCommandsTest, RemovedAssetsKeepEveryCopy)
{
    openApp(basePubspec, {{u"assets/images/logo.png"_s, u"1"_s}});
    // Removed assets are copied under backups/<pubspec name>-removidos, keeping their relative
    // path.
    const QString kept = data.path() + u"/backups/demo-removidos/assets/images/"_s;
    // The second removal of logo.png finds a copy already kept and stores its own as logo_1.png,
    // so neither copy is lost.
    const std::pair<QByteArray, QString> removals[] = {{"1", u"logo.png"_s},
                                                       {"2", u"logo_1.png"_s}};
    for (const auto &[content, copy] : removals) {
        writeFile(file(u"assets/images/logo.png"_s), content);
        const QList<AssetItem> items = listAssets(root);
        ASSERT_EQ(items.size(), 1);
        runTask(controller.assets().removeAsset(items.front()));
        EXPECT_FALSE(QFileInfo::exists(file(u"assets/images/logo.png"_s)));
        EXPECT_EQ(fileBytes(kept + copy), content);
        EXPECT_EQ(lastConsoleText(), u"Asset removido (cópia em "_s + kept + copy + u")."_s);
    }
    EXPECT_EQ(assetChanges->count(), 2);
    // The declarations stay as they were.
    EXPECT_EQ(pubspec(), basePubspec);
}

TEST_F(AssetsCommandsTest, AnItemOutsideTheAssetsFolderIsRefused)
{
    openApp(basePubspec, {{u"assets/images/logo.png"_s, u"1"_s}});
    // A parent step, a path outside assets, an empty segment and a drive-like segment are each
    // refused. The item's real path points at the logo, so the check is made on relativePath.
    for (const QString &relative : {u"assets/../pubspec.yaml"_s, u"lib/home.dart"_s,
                                    u"assets//x.png"_s, u"assets/C:x.png"_s}) {
        SCOPED_TRACE(relative.toStdString());
        AssetItem item;
        item.path = file(u"assets/images/logo.png"_s);
        item.relativePath = relative;
        try {
            runTask(controller.assets().removeAsset(item));
            ADD_FAILURE() << "not refused";
        } catch (const AssetException &refusal) {
            EXPECT_EQ(refusal.message(),
                      u"O asset "_s + relative + u" não está na pasta assets do projeto."_s);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(file(u"pubspec.yaml"_s)));
    EXPECT_TRUE(QFileInfo::exists(file(u"lib/home.dart"_s)));
    EXPECT_TRUE(QFileInfo::exists(file(u"assets/images/logo.png"_s)));
    EXPECT_EQ(assetChanges->count(), 0);
}

TEST_F(AssetsCommandsTest, UsagesAreTheHeldFilesThatNameTheAsset)
{
    openApp(basePubspec,
            {{u"lib/a.dart"_s, u"final a = Image.asset('assets/images/logo.png');\n"_s},
             {u"lib/b.dart"_s, u"final b = 1;\n"_s}});
    // The edited text counts, not the disk's.
    controller.commit({{file(u"lib/b.dart"_s), u"final b = 'assets/images/logo.png';\n"_s}});
    controller.commit({{file(u"lib/a.dart"_s), deletedMarker()}});
    EXPECT_EQ(controller.assets().assetUsages(u"assets/images/logo.png"_s),
              QStringList{u"lib/b.dart"_s});
    EXPECT_TRUE(controller.assets().assetUsages(u"assets/images/other.png"_s).isEmpty());
}

TEST_F(AssetsCommandsTest, AnImageAssetReplacesASelectedAssetPathOrGoesWhereAPaletteTapPutsIt)
{
    const QString gallery =
        dartFile(widgetClass(u"Gallery"_s, u"Scaffold(body: Column(children: [\n"
                                           u"      Image.asset('assets/images/old.png'),\n"
                                           u"      Image.network('https://example.com/a.png'),\n"
                                           u"    ]))"_s));
    const QString lone = dartFile(widgetClass(u"Lone"_s, u"Text('só')"_s));
    struct Case
    {
        QString page;
        QString selected;
        QString asset;
        QString written; // the code the page holds afterwards; empty: unchanged
        QString key;     // the history entry's coalescing key ("-" for none); empty: no entry
        QString message;
    };
    const QString newAsset = u"Image.asset('assets/images/new.png')"_s;
    // The cases: replace a selected Image.asset, add after a selected Image.network, escape ' and
    // $ in the path, and refuse a widget that takes no children.
    const Case cases[] = {
        {u"Gallery"_s,
         u"Gallery/body/children.0"_s,
         u"assets/images/new.png"_s,
         u"Image.asset('assets/images/new.png'),\n      Image.network("_s,
         u"Gallery/body/children.0:#0"_s,
         {}},
        // An Image.network is not an Image.asset: the new image goes right after it.
        {u"Gallery"_s,
         u"Gallery/body/children.1"_s,
         u"assets/images/new.png"_s,
         u"Image.network('https://example.com/a.png'),\n      "_s + newAsset,
         u"-"_s,
         {}},
        // A path is written as a Dart string, quotes and dollar signs escaped.
        {u"Gallery"_s,
         u"Gallery/body/children.0"_s,
         u"assets/images/it's $5.png"_s,
         u"Image.asset('assets/images/it\\'s \\$5.png')"_s,
         u"Gallery/body/children.0:#0"_s,
         {}},
        {u"Lone"_s,
         u"Lone"_s,
         u"assets/images/new.png"_s,
         {},
         {},
         u"Selecione um widget que aceite filhos (ou uma lista)."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.toStdString() + " " + c.asset.toStdString());
        openApp(basePubspec, {{u"lib/gallery.dart"_s, gallery}, {u"lib/lone.dart"_s, lone}});
        controller.view().openClass(c.page);
        controller.select(c.selected);
        // The command is run from the assets view; a successful placement switches the editor back
        // to the build view.
        controller.view().setView(EditorView::assets);
        // Page files are named after the class in lowercase, e.g. Gallery → lib/gallery.dart.
        const QString before = buffer(file(u"lib/"_s + c.page.toLower() + u".dart"_s));
        const std::optional<QString> refusal =
            refusalOf([&] { controller.assets().useImageAsset(c.asset); });

        const QString after = buffer(file(u"lib/"_s + c.page.toLower() + u".dart"_s));
        if (c.written.isEmpty()) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(controller.undoStack().undoList().empty());
        } else {
            EXPECT_TRUE(after.contains(c.written)) << after.toStdString();
            ASSERT_EQ(controller.undoStack().undoList().size(), 1u);
            // Replacing an argument is recorded under the node's coalescing key; inserting a new
            // widget has none, which shows here as "-".
            EXPECT_EQ(controller.undoStack().undoList().back().coalesceKey.value_or(u"-"_s), c.key);
        }
        EXPECT_EQ(refusal, c.message.isEmpty() ? std::nullopt : std::optional(c.message));
        if (!refusal) {
            EXPECT_EQ(state().view, EditorView::build);
        }
    }
}

TEST_F(AssetsCommandsTest, DependenciesAreRewrittenOnDiskAndSummarised)
{
    openApp(basePubspec + u"dev_dependencies:\n  lints: ^4.0.0\n"_s);

    EXPECT_TRUE(
        controller.assets().setDependency(DepSection::dependencies, u"http"_s, u"^1.2.0"_s));
    EXPECT_TRUE(pubspec().contains(u"  http: ^1.2.0\n"_s));
    // Added after flutter, which is already listed.
    EXPECT_EQ(state().pubspec->dependencies, (QStringList{u"flutter"_s, u"http"_s}));
    EXPECT_EQ(lastConsoleText(), u"pubspec.yaml: http: ^1.2.0 (dependencies)"_s);
    EXPECT_EQ(pubspecChanges->count(), 1);

    // The same value again changes nothing and says nothing.
    const qsizetype lines = console.lines().size();
    // Setting the same value again returns false, writes no console line and makes no
    // announcement.
    EXPECT_FALSE(
        controller.assets().setDependency(DepSection::dependencies, u"http"_s, u"^1.2.0"_s));
    EXPECT_EQ(console.lines().size(), lines);
    EXPECT_EQ(pubspecChanges->count(), 1);

    // The last development dependency takes its section along.
    EXPECT_TRUE(controller.assets().removeDependency(DepSection::dev, u"lints"_s));
    EXPECT_FALSE(pubspec().contains(u"dev_dependencies"_s));
    EXPECT_EQ(lastConsoleText(), u"pubspec.yaml: lints removido (dev_dependencies)"_s);
    // Two dependencies remain: flutter and http.
    EXPECT_EQ(controller.assets().pubspecData.state().dependencies.size(), 2);
    EXPECT_EQ(pubspecChanges->count(), 2);
}

TEST_F(AssetsCommandsTest, APubspecThatCannotBeEditedIsReportedAndLeftAlone)
{
    const QString broken = u"name: demo\ndependencies: [a\n"_s;
    openApp(basePubspec);
    writeFile(file(u"pubspec.yaml"_s), broken.toUtf8());
    const std::optional<QString> refusal = refusalOf([&] {
        controller.assets().setDependency(DepSection::dependencies, u"http"_s, u"^1.0.0"_s);
    });
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith(u"pubspec.yaml: "_s)) << refusal->toStdString();
    // The refusal gives a detail after the "pubspec.yaml: " prefix.
    EXPECT_GT(refusal->size(), QString(u"pubspec.yaml: "_s).size());
    EXPECT_EQ(pubspec(), broken);
    EXPECT_EQ(pubspecChanges->count(), 0);
}

TEST_F(AssetsCommandsTest, PubAddRunsTheToolAndRefreshesTheSummary)
{
    openApp(basePubspec);
    // The second call passes true, which adds --dev to the command.
    EXPECT_EQ(runTask(controller.assets().pubAdd(u"http"_s)), 0);
    EXPECT_EQ(runTask(controller.assets().pubAdd(u"mocktail"_s, true)), 0);
    // Each argument is recorded in brackets, so a name can be seen to arrive as a single argument.
    EXPECT_EQ(tool.calls(), (QStringList{u"flutter [pub] [add] [http]"_s,
                                         u"flutter [pub] [add] [--dev] [mocktail]"_s}));
    EXPECT_EQ(tool.folders(), (QStringList{root, root}));
    // The summary is read again from the pubspec after the tool has written to it, in the order
    // the fake tool wrote the entries.
    EXPECT_EQ(state().pubspec->dependencies, (QStringList{u"http"_s, u"flutter"_s}));
    EXPECT_EQ(pubspecChanges->count(), 2);

    // A failing run refreshes all the same and gives its code.
    tool.scenario(u"pub-add.code"_s, "66");
    // The tool's exit code is returned, and the summary is refreshed even though the run failed.
    EXPECT_EQ(runTask(controller.assets().pubAdd(u"nada"_s)), 66);
    EXPECT_EQ(pubspecChanges->count(), 3);
    EXPECT_EQ(lastConsoleText(), u"✗ Falhou (código 66)"_s);
}

// The name reaches the tool as an argument of its own; what could read as an option, a path or
// a source description is refused before anything runs.
TEST_F(AssetsCommandsTest, APackageNameIsCheckedBeforePubAdd)
{
    openApp(basePubspec);
    // Refused: an option, an uppercase letter, a leading digit, a space, a source description, a
    // version constraint, the empty name and a trailing newline. pubAdd and setDependency give the
    // same message.
    for (const QString &name : {u"--path=../x"_s, u"Http"_s, u"1http"_s, u"a b"_s,
                                u"pkg:{path: ..}"_s, u"http:^1.0.0"_s, u""_s, u"http\n"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString refused =
            u"Nome de pacote inválido: \""_s + name +
            u"\". Use letras minúsculas, números e _, sem começar com número."_s;
        EXPECT_EQ(refusalOf([&] { runTask(controller.assets().pubAdd(name)); }), refused);
        EXPECT_EQ(refusalOf([&] {
                      controller.assets().setDependency(DepSection::dependencies, name,
                                                        u"^1.0.0"_s);
                  }),
                  refused);
    }
    EXPECT_TRUE(tool.calls().isEmpty());
    EXPECT_EQ(pubspec(), basePubspec);
    // A name that starts with an underscore and holds digits is accepted.
    EXPECT_EQ(runTask(controller.assets().pubAdd(u"_ok_2"_s)), 0);
}

TEST_F(AssetsCommandsTest, OnePubAddRunsAtATime)
{
    openApp(basePubspec);
    // Each fake run sleeps 0.3 s, so two runs started together would overlap if they were not kept
    // apart.
    tool.scenario(u"pub-add.sleep"_s, "0.3");
    QCoro::Task<std::optional<int>> first = controller.assets().pubAdd(u"aaa"_s);
    QCoro::Task<std::optional<int>> second = controller.assets().pubAdd(u"bbb"_s);
    // The second task is awaited first, yet the recorded order shows aaa finishing before bbb
    // starts: runs go in the order they were called.
    EXPECT_EQ(runTask(std::move(second)), 0);
    EXPECT_EQ(runTask(std::move(first)), 0);
    EXPECT_EQ(tool.pubAddOrder(),
              (QStringList{u"start aaa"_s, u"end aaa"_s, u"start bbb"_s, u"end bbb"_s}));
    EXPECT_TRUE(pubspec().contains(u"  aaa: ^1.0.0\n"_s));
    EXPECT_TRUE(pubspec().contains(u"  bbb: ^1.0.0\n"_s));
}

TEST_F(AssetsCommandsTest, PubGetSaysHowItEnded)
{
    openApp(basePubspec);
    EXPECT_EQ(runTask(controller.assets().pubGet()), 0);
    EXPECT_EQ(lastConsoleText(), u"flutter pub get concluído."_s);
    tool.scenario(u"pub-get.code"_s, "2");
    EXPECT_EQ(runTask(controller.assets().pubGet()), 2);
    EXPECT_EQ(lastConsoleText(), u"flutter pub get falhou (código 2). Veja a aba Saída."_s);
    EXPECT_EQ(tool.calls(), (QStringList{u"flutter [pub] [get]"_s, u"flutter [pub] [get]"_s}));
    // pub get changes no pubspec summary, so nothing is announced.
    EXPECT_EQ(pubspecChanges->count(), 0);
}

TEST_F(AssetsWithoutSdkTest, WithoutSdkOrProjectNothingRunsAndNothingIsSaid)
{
    // Before any project is open, the commands return empty, false or no value and leave the lists
    // at their defaults.
    EXPECT_TRUE(runTask(controller.assets().addAssets({u"/x.png"_s})).isEmpty());
    EXPECT_EQ(controller.assets().assetList.state(), AssetListState{});
    EXPECT_EQ(controller.assets().pubspecData.state(), PubspecDataState{});
    EXPECT_FALSE(controller.assets().removeDependency(DepSection::dependencies, u"x"_s));
    EXPECT_EQ(controller.assets().pubspecPath(), std::nullopt);
    const QString root = makeProject(u"app"_s, {});
    ASSERT_TRUE(open(root));
    console.clear();
    const Announcements pubspecChanges(controller.assets().pubspecData);
    // With a project open but no SDK locator, the tool commands return no value and print nothing.
    EXPECT_EQ(runTask(controller.assets().pubAdd(u"http"_s)), std::nullopt);
    EXPECT_EQ(runTask(controller.assets().pubGet()), std::nullopt);
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(pubspecChanges.count(), 0);
}

} // namespace
