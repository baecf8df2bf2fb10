/*
 * Tests the read side of the app configuration. It covers AppConfig::read over a TempProject or an
 * in-memory reader, AppConfig::platformsOf, readPackageId, findMainActivity and
 * packageRenameFiles. The read tests show the defaults that apply when pubspec.yaml is sparse and
 * which slot supplies the display name. They also show how each file format's escaping is decoded.
 * The lookup tests pin which files and links count when searching for the main activity and the
 * Dart files to rename.
 */
#include "core/app_config/app_config.h"

#include "core/app_config/app_config_test_support.h"
#include "core/project/project_file_reader.h"

#include "yaml/yaml_exception.h"

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using namespace Qt::StringLiterals;

namespace {

// Platforms come back in a fixed order (android, ios, web, macos, windows, linux), not
// alphabetically.
TEST(AppConfigRead, FixtureProject)
{
    TempProject project;
    const AppConfig config = AppConfig::read(project.path());
    EXPECT_EQ(config.name, u"my_app"_s);
    EXPECT_EQ(config.description, u"A new Flutter project."_s);
    EXPECT_EQ(config.versionName, u"1.0.0"_s);
    EXPECT_EQ(config.buildNumber, u"1"_s);
    EXPECT_EQ(config.displayName, u"My App"_s);
    EXPECT_EQ(config.packageId, u"com.example.my_app"_s);
    EXPECT_EQ(config.platforms, QStringList({u"android"_s, u"ios"_s, u"web"_s, u"macos"_s,
                                             u"windows"_s, u"linux"_s}));
}

// Only folders count: an ios file is ignored, and the result keeps the fixed order, web before
// linux.
TEST(AppConfigRead, PlatformsFollowTheFoldersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"linux"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"web"_s));
    writeFile(dir.path() + u"/ios"_s, "a file, not a folder");
    EXPECT_EQ(AppConfig::platformsOf(dir.path()), QStringList({u"web"_s, u"linux"_s}));
}

struct PubspecCase
{
    const char *label;
    QString pubspec;
    QString name;
    QString description;
    QString versionName;
    QString buildNumber;
};

// The project path ends in a slash, yet the name still falls back to folder_name. Without +, the
// build number defaults to 1, and with two + signs, 1.2.3+4+5 gives 1.2.3 and 4. YAML numbers come
// back as their text, so 1.50 reads as 1.5. A pubspec alone never yields a display name or package
// id.
TEST(AppConfigRead, PubspecValues)
{
    const PubspecCase cases[] = {
        {"no +", u"name: a\nversion: 2.1.0\n"_s, u"a"_s, u""_s, u"2.1.0"_s, u"1"_s},
        {"no version", u"name: a\n"_s, u"a"_s, u""_s, u"1.0.0"_s, u"1"_s},
        {"two +", u"name: a\nversion: 1.2.3+4+5\n"_s, u"a"_s, u""_s, u"1.2.3"_s, u"4"_s},
        {"null values", u"name:\ndescription:\nversion:\n"_s, u"folder_name"_s, u""_s, u"1.0.0"_s,
         u"1"_s},
        {"not a map", u"- a\n- b\n"_s, u"folder_name"_s, u""_s, u"1.0.0"_s, u"1"_s},
        {"empty", u""_s, u"folder_name"_s, u""_s, u"1.0.0"_s, u"1"_s},
        {"numbers as text", u"name: 12\ndescription: 1.50\nversion: 3\n"_s, u"12"_s, u"1.5"_s,
         u"3"_s, u"1"_s},
    };
    for (const PubspecCase &c : cases) {
        SCOPED_TRACE(c.label);
        const AppConfig config = AppConfig::read(u"/projects/folder_name/"_s,
                                                 memoryReader({{u"pubspec.yaml"_s, c.pubspec}}));
        EXPECT_EQ(config.name, c.name);
        EXPECT_EQ(config.description, c.description);
        EXPECT_EQ(config.versionName, c.versionName);
        EXPECT_EQ(config.buildNumber, c.buildNumber);
        EXPECT_EQ(config.displayName, std::nullopt);
        EXPECT_EQ(config.packageId, std::nullopt);
    }
}

// A YAML error in pubspec.yaml is not swallowed; read throws YamlException.
TEST(AppConfigRead, BrokenPubspecFails)
{
    EXPECT_THROW(AppConfig::read(u"/p"_s, memoryReader({{u"pubspec.yaml"_s, u"name: [a\n"_s}})),
                 pavlune::yaml::YamlException);
}

// Bytes that are not valid UTF-8 in index.html fail the whole read with ProjectFileException
// rather than being skipped.
TEST(AppConfigRead, FileThatIsNotUtf8Fails)
{
    TempProject project;
    writeFile(project.file(u"web/index.html"_s), "<title>\xff\xfe</title>");
    writeFile(project.file(u"android/app/src/main/AndroidManifest.xml"_s), "<manifest/>");
    writeFile(project.file(u"ios/Runner/Info.plist"_s), "<plist/>");
    EXPECT_THROW(AppConfig::read(project.path()), ProjectFileException);
}

struct DisplayNameCase
{
    const char *label;
    QHash<QString, QString> files;
    std::optional<QString> displayName;
};

// Slots are tried in order, such as the manifest before index.html, and within index.html the
// apple-mobile-web-app-title meta before the title. Values are trimmed, blank ones are skipped,
// and entities and escapes are decoded: an unknown entity stays literal, while a title of only
// spaces gives nullopt.
TEST(AppConfigRead, DisplayNameComesFromTheFirstNonBlankSlot)
{
    const DisplayNameCase cases[] = {
        {"manifest first",
         {{u"android/app/src/main/AndroidManifest.xml"_s,
           u"<application android:label=\"  Tom &amp; &quot;Jerry&quot;  \">"_s},
          {u"web/index.html"_s, u"<title>Web</title>"_s}},
         u"Tom & \"Jerry\""_s},
        {"blank manifest label skipped",
         {{u"android/app/src/main/AndroidManifest.xml"_s, u"<application android:label=\" \">"_s},
          {u"ios/Runner/Info.plist"_s,
           u"<key>CFBundleDisplayName</key>\n\t<string>Caf&#233; &#xE9;</string>"_s}},
         u"Café é"_s},
        {"second slot of a file",
         {{u"web/index.html"_s,
           u"<meta name=\"apple-mobile-web-app-title\" content=\"Web &lt;1&gt;\"><title></title>"_s}},
         u"Web <1>"_s},
        {"json escapes",
         {{u"web/manifest.json"_s, u"{\"name\": \"\", \"short_name\": \"A \\\"b\\\" \\u00e9\"}"_s}},
         u"A \"b\" é"_s},
        {"windows runner escapes",
         {{u"windows/runner/main.cpp"_s, u"window.Create(L\"Caf\\u00e9 \\\"x\\\" \\\\\", o, s)"_s}},
         u"Café \"x\" \\"_s},
        {"resource script doubles",
         {{u"windows/runner/Runner.rc"_s,
           u"VALUE \"FileDescription\", \"A \"\"b\"\" \\\\ c\" \"\\0\"\r\n"_s}},
         u"A \"b\" \\ c"_s},
        {"older linux layout",
         {{u"linux/my_application.cc"_s, u"gtk_window_set_title(window, \"Linux\");"_s}},
         u"Linux"_s},
        {"unknown entity kept",
         {{u"web/index.html"_s, u"<title>a &nbsp; b</title>"_s}},
         u"a &nbsp; b"_s},
        {"none", {{u"web/index.html"_s, u"<title>  </title>"_s}}, std::nullopt},
    };
    for (const DisplayNameCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AppConfig::read(u"/p"_s, memoryReader(c.files)).displayName, c.displayName);
    }
}

// build.gradle wins over build.gradle.kts, and only double-quoted ids are read.
TEST(AppConfigRead, PackageIdFromGradleFiles)
{
    const struct
    {
        const char *label;
        QHash<QString, QString> files;
        std::optional<QString> id;
    } cases[] = {
        {"groovy", {{u"android/app/build.gradle"_s, u"applicationId \"com.a.b\""_s}}, u"com.a.b"_s},
        {"kotlin script",
         {{u"android/app/build.gradle.kts"_s, u"applicationId = \"com.k.t\""_s}},
         u"com.k.t"_s},
        {"groovy before kotlin",
         {{u"android/app/build.gradle"_s, u"applicationId \"g.g\""_s},
          {u"android/app/build.gradle.kts"_s, u"applicationId = \"k.k\""_s}},
         u"g.g"_s},
        {"single quotes not read",
         {{u"android/app/build.gradle"_s, u"applicationId 'com.single'"_s}},
         std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readPackageId(memoryReader(c.files)), c.id);
    }
}

// The Kotlin folder is searched before Java, other Java files are ignored, and with neither folder
// the result is nullopt.
TEST(FindMainActivity, KotlinThenJavaThenNothing)
{
    TempProject project;
    EXPECT_EQ(findMainActivity(project.path()),
              u"android/app/src/main/kotlin/com/example/my_app/MainActivity.kt"_s);

    ASSERT_TRUE(QDir(project.file(u"android/app/src/main/kotlin"_s)).removeRecursively());
    writeFile(project.file(u"android/app/src/main/java/io/flutter/plugins/Registrant.java"_s),
              "class Registrant {}");
    writeFile(project.file(u"android/app/src/main/java/org/demo/MainActivity.java"_s),
              "package org.demo;");
    EXPECT_EQ(findMainActivity(project.path()),
              u"android/app/src/main/java/org/demo/MainActivity.java"_s);

    ASSERT_TRUE(QDir(project.file(u"android/app/src/main/java"_s)).removeRecursively());
    EXPECT_EQ(findMainActivity(project.path()), std::nullopt);
}

// A link leading outside android is not followed, so nothing is found, while a link to a folder
// inside android is followed.
TEST(FindMainActivity, LinksStayInsideTheAndroidFolder)
{
    TempProject project;
    QTemporaryDir outside;
    writeFile(outside.path() + u"/com/x/MainActivity.kt"_s, "package com.x");
    ASSERT_TRUE(QDir(project.file(u"android/app/src/main/kotlin"_s)).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(project.file(u"android/app/src/main/kotlin"_s)));
    ASSERT_TRUE(QFile::link(outside.path() + u"/com"_s,
                            project.file(u"android/app/src/main/kotlin/com"_s)));
    EXPECT_EQ(findMainActivity(project.path()), std::nullopt);

    // A link that stays inside android is followed.
    writeFile(project.file(u"android/shared/MainActivity.kt"_s), "package shared");
    ASSERT_TRUE(QFile::link(project.file(u"android/shared"_s),
                            project.file(u"android/app/src/main/kotlin/shared"_s)));
    EXPECT_EQ(findMainActivity(project.path()),
              u"android/app/src/main/kotlin/shared/MainActivity.kt"_s);
}

// Only .dart files are listed, from lib, test, bin and tool, as sorted relative paths, so
// lib/notes.txt is excluded.
TEST(PackageRenameFiles, DartFilesOfTheKnownFolders)
{
    TempProject project;
    writeFile(project.file(u"bin/tool.dart"_s), "void main() {}");
    writeFile(project.file(u"tool/other.dart"_s), "void main() {}");
    writeFile(project.file(u"lib/notes.txt"_s), "not dart");
    EXPECT_EQ(packageRenameFiles(project.path()),
              QStringList({u"bin/tool.dart"_s, u"lib/main.dart"_s, u"lib/pages/home_page.dart"_s,
                           u"test/widget_test.dart"_s}));
}

} // namespace
