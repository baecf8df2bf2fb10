/*
 * Tests AppConfigPlan, which stages whole-file texts as ordered path/text pairs in writes() and
 * main-activity moves as source/target pairs in moves(). Each test builds a plan from a reader
 * over a TempProject or an in-memory map, then stages changes through its setters or put().
 * applyPlan then writes those texts and performs the moves under the project root, returning the
 * paths it touched. The expected texts are built from the project's own files with withFragments.
 * The tests cover per-format escaping, line-ending and byte-order-mark preservation, refusals that
 * leave the plan empty, and moves that must stay inside the android folder.
 */
#include "core/app_config/app_config_plan.h"

#include "core/app_config/app_config.h"
#include "core/app_config/app_config_exception.h"
#include "core/app_config/app_config_test_support.h"

#include "yaml/yaml_exception.h"

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using namespace Qt::StringLiterals;

namespace {

// Paths relative to the TempProject root. kMovedActivity is where kActivity lands once the id
// becomes com.acme.shop, because its folders mirror the id.
const QString kManifest = u"android/app/src/main/AndroidManifest.xml"_s;
const QString kDebugManifest = u"android/app/src/debug/AndroidManifest.xml"_s;
const QString kGradle = u"android/app/build.gradle"_s;
const QString kActivity = u"android/app/src/main/kotlin/com/example/my_app/MainActivity.kt"_s;
const QString kMovedActivity = u"android/app/src/main/kotlin/com/acme/shop/MainActivity.kt"_s;
const QString kPlist = u"ios/Runner/Info.plist"_s;
const QString kPbxproj = u"ios/Runner.xcodeproj/project.pbxproj"_s;
const QString kIndex = u"web/index.html"_s;
const QString kWebManifest = u"web/manifest.json"_s;
const QString kWinCmake = u"windows/CMakeLists.txt"_s;
const QString kMainCpp = u"windows/runner/main.cpp"_s;
const QString kRunnerRc = u"windows/runner/Runner.rc"_s;
const QString kLinuxCmake = u"linux/CMakeLists.txt"_s;
const QString kLinuxApp = u"linux/runner/my_application.cc"_s;
const QString kXcconfig = u"macos/Runner/Configs/AppInfo.xcconfig"_s;
const QString kPubspec = u"pubspec.yaml"_s;

// One expected staged file: its path and the fragments that withFragments applies to the project's
// current text of that file.
struct FileChange
{
    QString file;
    QList<Fragment> fragments;
};

/// Checks that `plan` stages exactly `changes` (in this order), each file's text being the
/// fixture's text with the fragments replaced, and that applying it writes those texts.
void expectStagedAndApplied(const TempProject &project, const AppConfigPlan &plan,
                            const QList<FileChange> &changes)
{
    // ASSERT rather than EXPECT, so a size mismatch stops here and the at(i) calls below never
    // index past the end of writes().
    ASSERT_EQ(plan.writes().size(), size_t(changes.size()));
    QStringList expectedPaths;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const FileChange &change = changes.at(i);
        SCOPED_TRACE(change.file.toStdString());
        // Order is checked too: writes() keeps the order in which files were first staged.
        EXPECT_EQ(plan.writes().at(i).first, change.file);
        EXPECT_EQ(plan.writes().at(i).second,
                  withFragments(project.text(change.file), change.fragments));
        expectedPaths.append(change.file);
    }
    // Captured before applyPlan, because applying rewrites these same files and project.text would
    // then return the new texts.
    QStringList before;
    for (const FileChange &change : changes) {
        before.append(project.text(change.file));
    }
    // applyPlan returns the written paths in staging order, followed by each move target, which is
    // how expectedPaths is completed.
    const QStringList written = applyPlan(project.path(), plan);
    for (const auto &[source, target] : plan.moves()) {
        expectedPaths.append(target);
    }
    EXPECT_EQ(written, expectedPaths);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const FileChange &change = changes.at(i);
        // A moved file no longer exists at its old path, so its text cannot be compared there;
        // callers check the moved file at its target.
        if (std::any_of(plan.moves().begin(), plan.moves().end(),
                        [&](const auto &move) { return move.first == change.file; })) {
            continue;
        }
        EXPECT_EQ(project.text(change.file), withFragments(before.at(i), change.fragments))
            << change.file.toStdString();
    }
}

TEST(AppConfigPlan, DisplayNameWithQuotesAmpersandAndAccents)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.setDisplayName(u"Tom & \"Jerry\" Café"_s);

    // Markup form: & becomes &amp; and each double quote becomes &quot;, while é is written as is.
    const QString markup = u"Tom &amp; &quot;Jerry&quot; Café"_s;
    // Backslash-escaped form, shared by manifest.json and linux/runner/my_application.cc.
    const QString quoted = u"Tom & \\\"Jerry\\\" Café"_s;
    // Resource scripts escape a double quote by doubling it.
    const QString resourceQuoted = u"Tom & \"\"Jerry\"\" Café"_s;
    expectStagedAndApplied(
        project, plan,
        {
            {kManifest, {{u"android:label=\"My App\""_s, u"android:label=\""_s + markup + u'"'}}},
            {kPlist, {{u"<string>My App</string>"_s, u"<string>"_s + markup + u"</string>"_s}}},
            {kIndex,
             {{u"<title>my_app</title>"_s, u"<title>"_s + markup + u"</title>"_s},
              {u"content=\"my_app\""_s, u"content=\""_s + markup + u'"'}}},
            {kWebManifest, {{u"\"my_app\""_s, u'"' + quoted + u'"', 2}}},
            {kMainCpp, {{u"L\"my_app\""_s, u"L\"Tom & \\\"Jerry\\\" Caf\\u00e9\""_s}}},
            {kRunnerRc,
             {{u"\"FileDescription\", \"my_app\""_s,
               u"\"FileDescription\", \""_s + resourceQuoted + u'"'},
              {u"\"ProductName\", \"my_app\""_s,
               u"\"ProductName\", \""_s + resourceQuoted + u'"'}}},
            {kLinuxApp, {{u"\"my_app\""_s, u'"' + quoted + u'"', 2}}},
        });

    // CRLF files stay CRLF, and every file reads back the same name.
    for (const QString &crlf : {kManifest, kRunnerRc}) {
        // Equal counts mean every newline is preceded by a carriage return. The greater-than-five
        // check shows the file really is CRLF, so the equality is not passing on a file that has
        // no line breaks at all.
        const QByteArray bytes = fileBytes(project.file(crlf));
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << crlf.toStdString();
        EXPECT_GT(bytes.count("\r\n"), 5);
    }
    // A full read takes the name from the first slot that holds one.
    EXPECT_EQ(AppConfig::read(project.path()).displayName, u"Tom & \"Jerry\" Café"_s);
    for (const QString &file : {kPlist, kIndex, kWebManifest, kMainCpp, kRunnerRc, kLinuxApp}) {
        // Each file is read alone through memoryReader, so every slot must decode its own escaping
        // back to the same name.
        EXPECT_EQ(AppConfig::read(u"/p"_s, memoryReader({{file, project.text(file)}})).displayName,
                  u"Tom & \"Jerry\" Café"_s)
            << file.toStdString();
    }
}

// Staging a name that every slot already holds leaves both writes() and moves() empty.
TEST(AppConfigPlan, DisplayNameThatEverySlotHoldsStagesNothing)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.setDisplayName(u"Tom & Jerry"_s);
    // Confirms the first plan really changes the project, so the empty second plan proves the
    // rewrite is idempotent.
    ASSERT_FALSE(plan.isEmpty());
    applyPlan(project.path(), plan);

    AppConfigPlan again(project.reader());
    again.setDisplayName(u"Tom & Jerry"_s);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_TRUE(again.moves().empty());

    // Reading the name and writing it back unchanged is no change either.
    AppConfigPlan roundTrip(project.reader());
    // Whatever read decodes must re-encode to exactly the stored texts.
    roundTrip.setDisplayName(*AppConfig::read(project.path()).displayName);
    EXPECT_TRUE(roundTrip.isEmpty());
}

// The stored name contains escaped quotes and a backslash, so replacing it must consume the whole
// escaped literal. Stopping at the first escaped quote would leave a tail such as hi in the file.
TEST(AppConfigPlan, ReplacingANameWithEscapedQuotesReplacesAllOfIt)
{
    TempProject project;
    AppConfigPlan first(project.reader());
    first.setDisplayName(u"Say \"hi\" \\o/"_s);
    applyPlan(project.path(), first);
    // Taken after the first apply; the second replacement is checked against this escaped JSON.
    const QString quotedJson = project.text(kWebManifest);

    AppConfigPlan second(project.reader());
    second.setDisplayName(u"Novo"_s);
    applyPlan(project.path(), second);
    EXPECT_EQ(project.text(kWebManifest),
              withFragments(quotedJson, {{u"\"Say \\\"hi\\\" \\\\o/\""_s, u"\"Novo\""_s, 2}}));
    for (const QString &file : {kMainCpp, kRunnerRc, kLinuxApp}) {
        // No piece of the earlier name may survive in these files.
        EXPECT_FALSE(project.text(file).contains(u"hi"_s)) << file.toStdString();
        EXPECT_EQ(AppConfig::read(u"/p"_s, memoryReader({{file, project.text(file)}})).displayName,
                  u"Novo"_s);
    }
}

// A newline in the name throws AppConfigException before anything is staged.
TEST(AppConfigPlan, DisplayNameWithControlCharactersIsRefused)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    EXPECT_THROW(plan.setDisplayName(u"Linha\nnova"_s), AppConfigException);
    EXPECT_TRUE(plan.isEmpty());
}

// The second setter works on the texts the first one staged, not on the disk texts, and re-staging
// a file keeps its original position in writes().
TEST(AppConfigPlan, StagingBuildsOnStagedTextsAndDropsReverts)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.setDisplayName(u"First"_s);
    plan.setDisplayName(u"Second"_s);
    EXPECT_TRUE(plan.text(kIndex)->contains(u"<title>Second</title>"_s));
    EXPECT_EQ(plan.writes().front().first, kManifest);

    // Going back to the texts on disk removes the staged entries.
    plan.put(kIndex, project.text(kIndex));
    EXPECT_TRUE(std::none_of(plan.writes().begin(), plan.writes().end(),
                             [](const auto &w) { return w.first == kIndex; }));
    // After the revert, plan.text falls back to the reader's text.
    EXPECT_EQ(plan.text(kIndex), project.text(kIndex));
    // A path the reader doesn't know gives nullopt.
    EXPECT_EQ(plan.text(u"missing/file.txt"_s), std::nullopt);
}

// renameProject rewrites the pubspec name, the package imports of the Dart files it is given, and
// the native project names.
TEST(AppConfigPlan, RenameProject)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.renameProject(u"my_app"_s, u"shop_app"_s, packageRenameFiles(project.path()));

    expectStagedAndApplied(
        project, plan,
        {
            {kPubspec, {{u"name: my_app\n"_s, u"name: shop_app\n"_s}}},
            {u"lib/main.dart"_s, {{u"package:my_app/"_s, u"package:shop_app/"_s}}},
            {u"test/widget_test.dart"_s, {{u"package:my_app/"_s, u"package:shop_app/"_s, 2}}},
            {kWinCmake,
             {{u"project(my_app "_s, u"project(shop_app "_s},
              {u"BINARY_NAME \"my_app\""_s, u"BINARY_NAME \"shop_app\""_s}}},
            {kRunnerRc, {{u"\"my_app"_s, u"\"shop_app"_s, 4}}},
            {kLinuxCmake, {{u"BINARY_NAME \"my_app\""_s, u"BINARY_NAME \"shop_app\""_s}}},
            {kPlist, {{u"<string>my_app</string>"_s, u"<string>shop_app</string>"_s}}},
            {kXcconfig, {{u"PRODUCT_NAME = my_app"_s, u"PRODUCT_NAME = shop_app"_s}}},
            {kIndex, {{u"my_app"_s, u"shop_app"_s, 2}}},
            {kWebManifest, {{u"\"my_app\""_s, u"\"shop_app\""_s, 2}}},
            {kMainCpp, {{u"L\"my_app\""_s, u"L\"shop_app\""_s}}},
            {kLinuxApp, {{u"\"my_app\""_s, u"\"shop_app\""_s, 2}}},
        });
    // The display name that the user had chosen stays; a package with a longer name too.
    EXPECT_EQ(AppConfig::read(project.path()).displayName, u"My App"_s);
    // The old name is matched together with the trailing slash, so package:my_app_extras/ does not
    // match package:my_app/ and stays.
    EXPECT_TRUE(project.text(u"lib/pages/home_page.dart"_s).contains(u"package:my_app_extras/"_s));
    EXPECT_EQ(AppConfig::read(project.path()).name, u"shop_app"_s);
}

TEST(AppConfigPlan, RenameProjectRefusesAnInvalidName)
{
    TempProject project;
    // A space, a Dart reserved word, a double quote and an interpolation form are each refused.
    // Every case uses a fresh plan and must leave it empty.
    for (const QString &bad : {u"Shop App"_s, u"class"_s, u"shop\"app"_s, u"${x}"_s}) {
        AppConfigPlan plan(project.reader());
        EXPECT_THROW(plan.renameProject(u"my_app"_s, bad, packageRenameFiles(project.path())),
                     AppConfigException)
            << bad.toStdString();
        EXPECT_TRUE(plan.isEmpty());
    }
}

// Both changes go into the single pubspec write.
TEST(AppConfigPlan, VersionAndDescription)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.setVersion(u"2.3.4"_s, u"17"_s);
    plan.setDescription(u"Loja: \"ofertas\" # e mais"_s);
    ASSERT_EQ(plan.writes().size(), 1u);
    // The version is staged as name+build (2.3.4+17). The description is double-quoted with its
    // inner quotes escaped, so the # inside it is not read as a YAML comment.
    const QString expected = withFragments(
        project.text(kPubspec), {{u"version: 1.0.0+1"_s, u"version: 2.3.4+17"_s},
                                 {u"description: \"A new Flutter project.\""_s,
                                  u"description: \"Loja: \\\"ofertas\\\" # e mais\""_s}});
    EXPECT_EQ(plan.writes().front().second, expected);
    applyPlan(project.path(), plan);
    const AppConfig config = AppConfig::read(project.path());
    EXPECT_EQ(config.versionName, u"2.3.4"_s);
    EXPECT_EQ(config.buildNumber, u"17"_s);
    EXPECT_EQ(config.description, u"Loja: \"ofertas\" # e mais"_s);
}

// A CRLF pubspec without a description: version is replaced in place, the missing key is added,
// and every new line ends in CRLF.
TEST(AppConfigPlan, PubspecChangesKeepCrlfAndAddMissingKeys)
{
    AppConfigPlan plan(
        memoryReader({{kPubspec, u"name: a\r\n# comment\r\nversion: 1.0.0+1\r\n"_s}}));
    plan.setDescription(u"Nova"_s);
    plan.setVersion(u"1.0.1"_s, u"2"_s);
    ASSERT_EQ(plan.writes().size(), 1u);
    const QString text = plan.writes().front().second;
    EXPECT_TRUE(text.startsWith(u"name: a\r\n# comment\r\nversion: 1.0.1+2\r\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"description: Nova\r\n"_s)) << text.toStdString();
    EXPECT_EQ(text.count(u'\n'), text.count(u"\r\n"_s));

    // A pubspec that is not valid YAML throws YamlException from the setter and nothing is staged.
    AppConfigPlan broken(memoryReader({{kPubspec, u"name: [a\n"_s}}));
    EXPECT_THROW(broken.setVersion(u"1.0.0"_s, u"1"_s), pavlune::yaml::YamlException);
    EXPECT_TRUE(broken.isEmpty());

    // With no pubspec at all the setter stages nothing and does not throw.
    AppConfigPlan none(memoryReader({}));
    none.setDescription(u"x"_s);
    EXPECT_TRUE(none.isEmpty());
}

// The old id is replaced in gradle (twice), both manifests, the pbxproj, the xcconfig and the
// Linux CMake file. The activity's package line is also rewritten, and the activity is staged to
// move to the folder that mirrors the new id.
TEST(AppConfigPlan, PackageIdChangeMovesTheMainActivity)
{
    TempProject project;
    AppConfigPlan plan(project.reader());
    plan.setPackageId(u"com.example.my_app"_s, u"com.acme.shop"_s,
                      findMainActivity(project.path()));

    const QString oldId = u"com.example.my_app"_s;
    const QString newId = u"com.acme.shop"_s;
    const QString activityBefore = project.text(kActivity);
    expectStagedAndApplied(
        project, plan,
        {
            {kGradle, {{oldId, newId, 2}}},
            {kManifest, {{oldId, newId}}},
            {kDebugManifest, {{oldId, newId}}},
            {kPbxproj,
             {{u"= com.example.my_app.RunnerTests;"_s, u"= com.acme.shop.RunnerTests;"_s},
              {u"= com.example.my_app;"_s, u"= com.acme.shop;"_s}}},
            {kXcconfig, {{oldId, newId}}},
            {kLinuxCmake, {{oldId, newId}}},
            {kActivity, {{u"package com.example.my_app\n"_s, u"package com.acme.shop\n"_s}}},
        });
    ASSERT_EQ(plan.moves().size(), 1u);
    EXPECT_EQ(plan.moves().front(), std::make_pair(kActivity, kMovedActivity));

    // The ids that only contain the old one stay.
    const QString pbxproj = project.text(kPbxproj);
    // Ids that merely contain the old one, with a prefix or a longer last segment, must not be
    // replaced.
    EXPECT_TRUE(pbxproj.contains(u"org.com.example.my_app;"_s));
    EXPECT_TRUE(pbxproj.contains(u"com.example.my_apps;"_s));
    EXPECT_EQ(fileBytes(project.file(kManifest)).count("\r\n"),
              fileBytes(project.file(kManifest)).count('\n'));

    EXPECT_EQ(project.text(kMovedActivity),
              withFragments(activityBefore,
                            {{u"package com.example.my_app"_s, u"package com.acme.shop"_s}}));
    // After the move, the emptied com/example folders are removed, while kotlin/com stays because
    // it now holds acme/shop.
    EXPECT_FALSE(QFileInfo::exists(project.file(kActivity)));
    EXPECT_FALSE(QFileInfo::exists(project.file(u"android/app/src/main/kotlin/com/example"_s)));
    EXPECT_TRUE(QFileInfo(project.file(u"android/app/src/main/kotlin/com"_s)).isDir());
    EXPECT_EQ(AppConfig::read(project.path()).packageId, newId);
    EXPECT_EQ(findMainActivity(project.path()), kMovedActivity);
}

// Each case is one form of package line. Extra spaces after package collapse to one, a sub-package
// keeps its suffix, and a different id or a line not starting with package is left alone. A move
// to the java/com/acme/shop folder is staged in every case, even when the text stays the same.
TEST(AppConfigPlan, PackageLineForms)
{
    const struct
    {
        const char *label;
        QString activity;
        QString expected;
    } cases[] = {
        {"kotlin", u"package com.example.app\n\nclass A"_s, u"package com.acme.shop\n\nclass A"_s},
        {"java", u"// x\npackage  com.example.app;\nclass A"_s,
         u"// x\npackage com.acme.shop;\nclass A"_s},
        {"sub package", u"package com.example.app.ui\n"_s, u"package com.acme.shop.ui\n"_s},
        {"other id", u"package com.example.apps\n"_s, u"package com.example.apps\n"_s},
        {"not at line start", u"// package com.example.app\n"_s, u"// package com.example.app\n"_s},
    };
    const QString path = u"android/app/src/main/java/com/example/app/MainActivity.java"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AppConfigPlan plan(memoryReader({{path, c.activity}}));
        plan.setPackageId(u"com.example.app"_s, u"com.acme.shop"_s, path);
        EXPECT_EQ(plan.text(path), c.expected);
        ASSERT_EQ(plan.moves().size(), 1u);
        EXPECT_EQ(plan.moves().front().second,
                  u"android/app/src/main/java/com/acme/shop/MainActivity.java"_s);
    }

    // A main activity whose folder does not mirror the id keeps its place.
    const QString elsewhere =
        u"android/app/src/main/kotlin/com/example/my_project/MainActivity.kt"_s;
    // Here the folder mirrors neither the old id com.teste.receitas nor anything else the plan
    // recognises, so nothing is staged at all.
    AppConfigPlan plan(memoryReader({{elsewhere, u"package com.example.my_project\n"_s}}));
    plan.setPackageId(u"com.teste.receitas"_s, u"com.acme.shop"_s, elsewhere);
    EXPECT_TRUE(plan.isEmpty());
}

// Refused inputs: a new id containing a quote, a new id with one segment, an empty old id, and
// activity paths that leave the project, lie outside android, or climb out with ..
TEST(AppConfigPlan, PackageIdRefusals)
{
    TempProject project;
    const struct
    {
        QString oldId;
        QString newId;
        std::optional<QString> activity;
    } cases[] = {
        {u"com.example.my_app"_s, u"com.acme"_s + u"\"; evil"_s, std::nullopt},
        {u"com.example.my_app"_s, u"shop"_s, std::nullopt},
        {u""_s, u"com.acme.shop"_s, std::nullopt},
        {u"com.example.my_app"_s, u"com.acme.shop"_s, u"../outside/MainActivity.kt"_s},
        {u"com.example.my_app"_s, u"com.acme.shop"_s, u"lib/MainActivity.kt"_s},
        {u"com.example.my_app"_s, u"com.acme.shop"_s, u"android/../../x/MainActivity.kt"_s},
    };
    for (const auto &c : cases) {
        AppConfigPlan plan(project.reader());
        EXPECT_THROW(plan.setPackageId(c.oldId, c.newId, c.activity), AppConfigException)
            << c.newId.toStdString();
        EXPECT_TRUE(plan.isEmpty());
    }
}

// The plan stages the move without touching the disk; only applyPlan resolves the links and
// throws.
TEST(ApplyPlan, MovesStayInsideTheAndroidFolder)
{
    // A folder on the main activity's way is a link to a folder outside the project: the
    // source, or the source and the target, resolve outside android.
    for (const QString &linked : {u"com"_s, u"com/example"_s}) {
        SCOPED_TRACE(linked.toStdString());
        TempProject project;
        QTemporaryDir outside;
        const QString kotlin = project.file(u"android/app/src/main/kotlin"_s);
        ASSERT_TRUE(QDir(kotlin + u"/com"_s).removeRecursively());
        // Linking at com puts example/my_app below the outside folder; linking at com/example puts
        // only my_app there.
        const QString below = linked == u"com"_s ? u"/example/my_app"_s : u"/my_app"_s;
        writeFile(outside.path() + below + u"/MainActivity.kt"_s, "package com.example.my_app\n");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(kotlin + u'/' + linked).path()));
        ASSERT_TRUE(QFile::link(outside.path(), kotlin + u'/' + linked));

        AppConfigPlan plan(project.reader());
        plan.setPackageId(u"com.example.my_app"_s, u"com.acme.shop"_s, kActivity);
        ASSERT_EQ(plan.moves().size(), 1u);
        EXPECT_THROW(applyPlan(project.path(), plan), AppConfigException);
        EXPECT_TRUE(QFileInfo::exists(outside.path() + below + u"/MainActivity.kt"_s));
        EXPECT_FALSE(QFileInfo::exists(project.file(kMovedActivity)));
        // Exactly one entry left outside shows that applyPlan neither created nor removed anything
        // there.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                  1);
    }
}

// Folders emptied by a move are removed upward, stopping at the android folder itself or at a
// link.
TEST(ApplyPlan, EmptiedFoldersGoUpToTheAndroidFolderAndStopAtLinks)
{
    TempProject project;
    // A main activity directly below android: its emptied folders go, android stays.
    const QString shallow = u"android/com/example/app/MainActivity.kt"_s;
    writeFile(project.file(shallow), "package com.example.app\n");
    AppConfigPlan plan(memoryReader({{shallow, u"package com.example.app\n"_s}}));
    plan.setPackageId(u"com.example.app"_s, u"org.other.app"_s, shallow);
    // The package line of the shallow file is rewritten, so it is listed as written first,
    // followed by the move target.
    EXPECT_EQ(applyPlan(project.path(), plan),
              QStringList({shallow, u"android/org/other/app/MainActivity.kt"_s}));
    EXPECT_FALSE(QFileInfo::exists(project.file(u"android/com"_s)));
    EXPECT_EQ(project.text(u"android/org/other/app/MainActivity.kt"_s),
              u"package org.other.app\n"_s);
    EXPECT_TRUE(QFileInfo(project.file(u"android/app"_s)).isDir());

    // A folder on the way that is a link (here to a folder inside android) is kept, and so is
    // everything above it.
    const QString kotlin = project.file(u"android/app/src/main/kotlin"_s);
    // The real example folder moves to android/linked, and a link takes its old place.
    ASSERT_TRUE(QDir().rename(kotlin + u"/com/example"_s, project.file(u"android/linked"_s)));
    ASSERT_TRUE(QFile::link(project.file(u"android/linked"_s), kotlin + u"/com/example"_s));
    AppConfigPlan linked(project.reader());
    linked.setPackageId(u"com.example.my_app"_s, u"com.acme.shop"_s, kActivity);
    applyPlan(project.path(), linked);
    EXPECT_TRUE(QFileInfo::exists(project.file(kMovedActivity)));
    // The emptied my_app below the link is removed, but the link itself and its target folder are
    // kept.
    EXPECT_FALSE(QFileInfo::exists(project.file(u"android/linked/my_app"_s)));
    EXPECT_TRUE(QFileInfo(kotlin + u"/com/example"_s).isSymLink());
    EXPECT_TRUE(QFileInfo(project.file(u"android/linked"_s)).isDir());
}

// A UTF-8 byte order mark at the start of a file is written back in front of the new text.
TEST(ApplyPlan, WritesKeepAByteOrderMarkAndRefuseOutsidePaths)
{
    TempProject project;
    writeFile(project.file(kIndex), "\xEF\xBB\xBF<title>old</title>\n");
    AppConfigPlan plan(project.reader());
    plan.setDisplayName(u"Novo"_s);
    applyPlan(project.path(), plan);
    EXPECT_EQ(fileBytes(project.file(kIndex)), QByteArray("\xEF\xBB\xBF<title>Novo</title>\n"));

    // put accepts any path, but applyPlan refuses parent-relative, absolute, double-slash and
    // drive-letter paths.
    for (const QString &bad : {u"../escape.txt"_s, u"/etc/passwd"_s, u"a//b"_s, u"C:/x"_s}) {
        AppConfigPlan outside(memoryReader({}));
        outside.put(bad, u"x"_s);
        EXPECT_THROW(applyPlan(project.path(), outside), AppConfigException) << bad.toStdString();
    }
}

// The activity's package line names another package, so no write is staged, but the move still is.
TEST(ApplyPlan, MissingMoveSourceIsSkippedAndFailuresStopTheApply)
{
    TempProject project;
    // An activity whose package line names another package: only the move is staged.
    writeFile(project.file(kActivity), "package io.other\n");
    AppConfigPlan plan(memoryReader({{kActivity, u"package io.other\n"_s}}));
    plan.setPackageId(u"com.example.my_app"_s, u"com.acme.shop"_s, kActivity);
    ASSERT_TRUE(plan.writes().empty());
    ASSERT_EQ(plan.moves().size(), 1u);
    ASSERT_TRUE(QFile::remove(project.file(kActivity)));
    // A move whose source no longer exists is skipped without error and reported nowhere.
    EXPECT_EQ(applyPlan(project.path(), plan), QStringList());
    EXPECT_FALSE(QFileInfo::exists(project.file(kMovedActivity)));

    // A target that exists already fails the move; the source stays.
    writeFile(project.file(kActivity), "package io.other\n");
    writeFile(project.file(kMovedActivity), "package com.acme.shop\n");
    EXPECT_THROW(applyPlan(project.path(), plan), AppConfigException);
    EXPECT_TRUE(QFileInfo::exists(project.file(kActivity)));

    // A file whose folder is gone fails the apply with a message; earlier writes stay.
    AppConfigPlan failing(memoryReader({}));
    failing.put(u"pubspec.yaml"_s, u"name: x\n"_s);
    failing.put(u"no_such_folder/file.txt"_s, u"x"_s);
    EXPECT_THROW(applyPlan(project.path(), failing), AppConfigException);
    EXPECT_EQ(project.text(kPubspec), u"name: x\n"_s);
}

} // namespace
