/*
 * Checks NativeSplash, which finds splash settings in flutter_native_splash.yaml or under the same
 * key in pubspec.yaml and writes colour and image back into the file it chose. memoryReader serves
 * the texts from a table, so each case fixes exactly which files exist. write either edits an
 * existing map in place, keeping comments and line endings, or appends a new section. Each written
 * text is read back to prove the values survive, and a corpus test repeats the round trip on every
 * app.
 */
#include "core/app_config/native_splash.h"

#include "core/app_config/app_config_test_support.h"
#include "support/corpus.h"

#include "yaml/yaml_document.h"
#include "yaml/yaml_exception.h"

#include <iostream>

namespace native_splash_test {

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using namespace Qt::StringLiterals;

namespace {

const QString kOwn = u"flutter_native_splash.yaml"_s;
const QString kPubspec = u"pubspec.yaml"_s;

// When the own file exists it is the source even without settings, and the pubspec is then
// ignored. The pubspec is chosen only when the own file is missing and the pubspec holds the map.
// In every other row the result names the own file as the place to write.
TEST(NativeSplash, ReadsFromItsOwnFileOrThePubspec)
{
    const struct
    {
        const char *label;
        QHash<QString, QString> files;
        QString file;
        std::optional<QString> color;
        std::optional<QString> image;
    } cases[] = {
        {"pubspec without settings",
         {{kPubspec, u"name: a\n"_s}},
         kOwn,
         std::nullopt,
         std::nullopt},
        {"pubspec with settings",
         {{kPubspec,
           u"name: a\nflutter_native_splash:\n  color: \"#42a5f5\"\n  image: assets/s.png\n"_s}},
         kPubspec,
         u"#42a5f5"_s,
         u"assets/s.png"_s},
        {"own file first",
         {{kOwn, u"flutter_native_splash:\n  color: \"#000000\"\n"_s},
          {kPubspec, u"flutter_native_splash:\n  color: \"#ffffff\"\n"_s}},
         kOwn,
         u"#000000"_s,
         std::nullopt},
        {"own file without the map; the pubspec is not read",
         {{kOwn, u"# only comments\n"_s},
          {kPubspec, u"flutter_native_splash:\n  color: \"#ffffff\"\n"_s}},
         kOwn,
         std::nullopt,
         std::nullopt},
        {"section that is not a map",
         {{kPubspec, u"flutter_native_splash: yes\n"_s}},
         kOwn,
         std::nullopt,
         std::nullopt},
        {"not a map document", {{kOwn, u"- a\n"_s}}, kOwn, std::nullopt, std::nullopt},
        {"numbers and nulls",
         {{kOwn, u"flutter_native_splash:\n  color: 123\n  image:\n"_s}},
         kOwn,
         u"123"_s,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The second argument is reported back as hasPackage, and with it true every row yields a
        // splash, even one without any settings.
        const std::optional<NativeSplash> splash = NativeSplash::read(memoryReader(c.files), true);
        ASSERT_TRUE(splash.has_value());
        EXPECT_EQ(splash->file, c.file);
        EXPECT_TRUE(splash->hasPackage);
        // Sections or documents that are not maps give no values. A number is read as its text,
        // 123, and an empty image entry as none.
        EXPECT_EQ(splash->color, c.color);
        EXPECT_EQ(splash->image, c.image);
    }
    // With no files and the package not listed there is nothing to report. A malformed own file
    // throws YamlException instead of being skipped.
    EXPECT_EQ(NativeSplash::read(memoryReader({}), false), std::nullopt);
    EXPECT_THROW(NativeSplash::read(memoryReader({{kOwn, u"a: [b\n"_s}}), false),
                 pavlune::yaml::YamlException);
}

// A new section is appended after the text's trailing line breaks are cut and one blank line is
// added; CRLF survives only in the kept lines. Whitespace-only text is replaced. The colour is
// always double-quoted with " escaped. The image is written bare unless, like a path with " #" or
// ": ", it needs single quotes.
TEST(NativeSplash, NewSectionText)
{
    const struct
    {
        const char *label;
        std::optional<QString> current;
        QString colour;
        std::optional<QString> image;
        QString expected;
    } cases[] = {
        {"new file", std::nullopt, u"#ffffff"_s, std::nullopt,
         u"flutter_native_splash:\n  color: \"#ffffff\"\n"_s},
        {"new file with image", std::nullopt, u"#ffffff"_s, u"assets/splash/logo.png"_s,
         u"flutter_native_splash:\n  color: \"#ffffff\"\n  image: assets/splash/logo.png\n"_s},
        {"comments only", u"# splash settings\n\n\n"_s, u"#101010"_s, std::nullopt,
         u"# splash settings\n\nflutter_native_splash:\n  color: \"#101010\"\n"_s},
        {"crlf pubspec without the map", u"name: a\r\nversion: 1.0.0\r\n"_s, u"#000000"_s,
         u"assets/splash/a.png"_s,
         u"name: a\r\nversion: 1.0.0\n\nflutter_native_splash:\n  color: \"#000000\"\n  image: assets/splash/a.png\n"_s},
        {"empty text", u"  \n"_s, u"#000000"_s, std::nullopt,
         u"flutter_native_splash:\n  color: \"#000000\"\n"_s},
        {"names that YAML would misread", std::nullopt, u"#fff\" x"_s,
         u"assets/splash/a #1: b.png"_s,
         u"flutter_native_splash:\n  color: \"#fff\\\" x\"\n  image: 'assets/splash/a #1: b.png'\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const NativeSplash splash{kOwn, true, std::nullopt, std::nullopt};
        const QString written = splash.write(c.current, c.colour, c.image);
        EXPECT_EQ(written, c.expected);
        // Reading the written text alone must give back exactly the colour and image passed in,
        // quoted ones included.
        const std::optional<NativeSplash> back =
            NativeSplash::read(memoryReader({{kOwn, written}}), true);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->color, c.colour);
        EXPECT_EQ(back->image, c.image);
    }
}

// Editing in place keeps the CRLF line ends, the comment line and the inline "# blue". It changes
// colour and image in the nested android_12 map as well as at the top level.
TEST(NativeSplash, EditsAnExistingMapInPlace)
{
    const QString pubspec = u"name: app\r\n"
                            u"flutter_native_splash:\r\n"
                            u"  # the background\r\n"
                            u"  color: \"#42a5f5\" # blue\r\n"
                            u"  image: assets/old.png\r\n"
                            u"  android_12:\r\n"
                            u"    image: assets/old12.png\r\n"
                            u"    color: \"#42a5f5\"\r\n"
                            u"  fullscreen: true\r\n"_s;
    const NativeSplash splash = *NativeSplash::read(memoryReader({{kPubspec, pubspec}}), true);
    ASSERT_EQ(splash.file, kPubspec);

    const QString withImage = splash.write(pubspec, u"#000000"_s, u"assets/splash/new.png"_s);
    EXPECT_EQ(withImage, u"name: app\r\n"
                         u"flutter_native_splash:\r\n"
                         u"  # the background\r\n"
                         u"  color: \"#000000\" # blue\r\n"
                         u"  image: assets/splash/new.png\r\n"
                         u"  android_12:\r\n"
                         u"    image: assets/splash/new.png\r\n"
                         u"    color: \"#000000\"\r\n"
                         u"  fullscreen: true\r\n"_s);

    // With no image the top-level image line is removed. The nested android_12 image stays as it
    // was, while its colour still changes.
    const QString withoutImage = splash.write(pubspec, u"#000000"_s, std::nullopt);
    EXPECT_EQ(withoutImage, u"name: app\r\n"
                            u"flutter_native_splash:\r\n"
                            u"  # the background\r\n"
                            u"  color: \"#000000\" # blue\r\n"
                            u"  android_12:\r\n"
                            u"    image: assets/old12.png\r\n"
                            u"    color: \"#000000\"\r\n"
                            u"  fullscreen: true\r\n"_s);

    // A map without colour or image gets them added.
    const QString bare = u"flutter_native_splash:\n  fullscreen: true\n"_s;
    // A map with neither key gets color added, and no image key is written when the image is
    // empty.
    const QString added = splash.write(bare, u"#abcdef"_s, std::nullopt);
    const pavlune::yaml::YamlDocument doc = pavlune::yaml::YamlDocument::load(added);
    EXPECT_EQ(doc.at({u"flutter_native_splash"_s, u"color"_s})->toText(), u"#abcdef"_s);
    EXPECT_TRUE(doc.at({u"flutter_native_splash"_s, u"fullscreen"_s})->boolValue());
    EXPECT_EQ(splash.write(bare, u"#abcdef"_s, std::nullopt).count(u"image"_s), 0);

    // Malformed text throws rather than being overwritten.
    EXPECT_THROW(splash.write(u"a: [b\n"_s, u"#000000"_s, std::nullopt),
                 pavlune::yaml::YamlException);
}

// Only a version string under dependencies or dev_dependencies counts as listed, indented with
// spaces or a tab. A path dependency, the settings map itself, a longer package name or empty text
// do not count.
TEST(NativeSplash, PackageListing)
{
    const struct
    {
        QString pubspec;
        bool listed;
    } cases[] = {
        {u"dev_dependencies:\n  flutter_native_splash: ^2.4.0\n"_s, true},
        {u"dependencies:\n\tflutter_native_splash: any\n"_s, true},
        {u"dev_dependencies:\n  flutter_native_splash:\n    path: ../splash\n"_s, false},
        {u"flutter_native_splash:\n  color: \"#fff\"\n"_s, false},
        {u"dependencies:\n  flutter_native_splash_x: ^1.0.0\n"_s, false},
        {u""_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(listsSplashPackage(c.pubspec), c.listed) << c.pubspec.toStdString();
    }
}

} // namespace

namespace {

// The splash settings of every app below the corpus (a project with lib/main.dart), set and
// read back.
TEST(NativeSplash, CorpusSettings)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(corpus);
    pavlune::corpus::Tally tally("apps");
    int withPackage = 0, withSettings = 0, inPubspec = 0, edited = 0;
    for (const QString &project : pavlune::corpus::projects(corpus)) {
        SCOPED_TRACE(project.toStdString());
        if (!QFileInfo(project + u"/lib/main.dart"_s).isFile()) {
            tally.skipped(project, "without lib/main.dart (no app)");
            continue;
        }
        tally.checked();
        const ProjectTextReader reader = diskTextReader(project);
        // A missing pubspec is read as empty text, which lists nothing.
        const bool listed = listsSplashPackage(reader(kPubspec).value_or(QString()));
        withPackage += listed ? 1 : 0;
        const std::optional<NativeSplash> splash = NativeSplash::read(reader, listed);
        ASSERT_TRUE(splash.has_value());
        withSettings += splash->color || splash->image ? 1 : 0;
        inPubspec += splash->file == kPubspec ? 1 : 0;

        // write gets the chosen file's current text, or none when that file does not exist yet, in
        // which case a fresh section is written.
        const std::optional<QString> current = reader(splash->file);
        const QString written = splash->write(current, u"#123456"_s, u"assets/splash/novo.png"_s);
        // Counts only existing files whose text actually changed.
        edited += current && written != *current ? 1 : 0;
        // The written text is read back alone under the same name, so the choice of file must not
        // change.
        const std::optional<NativeSplash> back =
            NativeSplash::read(memoryReader({{splash->file, written}}), listed);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->file, splash->file);
        EXPECT_EQ(back->color, u"#123456"_s);
        EXPECT_EQ(back->image, u"assets/splash/novo.png"_s);
        if (current) {
            // Everything up to the settings stays as it was.
            const qsizetype at = current->indexOf(u"flutter_native_splash:"_s);
            if (at >= 0) {
                EXPECT_EQ(written.left(at), current->left(at));
            }
        }
    }
    std::cout << "[ corpus   ] " << withPackage << " list the splash package, " << withSettings
              << " with settings (" << inPubspec << " in pubspec.yaml), " << edited << " edited\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace

} // namespace native_splash_test
