/*
 * Tests PubspecInfo. parse summarises pubspec YAML into a name, an sdk constraint, dependency
 * names and asset entries, and falls back to a given folder name when the name is absent or null.
 * A value of the wrong type raises PubspecTypeException, and malformed YAML raises YamlException.
 * languageVersion derives a version from the sdk constraint. read loads pubspec.yaml from a folder
 * and reports a missing or undecodable file as a ProjectFileException naming that file.
 */
#include "core/project/project_file_reader.h"
#include "core/project/project_pubspec_info.h"
#include "core/project/project_test_files.h"
#include "yaml/yaml_exception.h"

#include <QTemporaryDir>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <optional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// One summary case. name is the name expected after the fallback, and sdk is nullopt when it is
// expected to be absent.
struct SummaryCase
{
    const char *label;
    const char16_t *text;
    const char16_t *name;
    std::optional<QString> sdk;
    QStringList dependencies;
    QStringList assets;
};

} // namespace

TEST(PubspecInfo, SummarisesTheDocument)
{
    // Every parse is given "folder" as its fallback, so rows expecting "folder" mean the document
    // had no usable name. Other parts of the wrong shape, such as a list of dependencies or a
    // flutter value that is not a map, are ignored rather than refused.
    const SummaryCase cases[] = {
        {"empty text", u"", u"folder", std::nullopt, {}, {}},
        {"comments only", u"# nothing here\n", u"folder", std::nullopt, {}, {}},
        {"scalar document", u"just a text\n", u"folder", std::nullopt, {}, {}},
        {"list document", u"- name\n- other\n", u"folder", std::nullopt, {}, {}},
        {"full app",
         u"name: shop\nenvironment:\n  sdk: '>=3.4.0 <4.0.0'\ndependencies:\n  flutter:\n"
         u"    sdk: flutter\n  http: ^1.2.0\n  cupertino_icons: any\nflutter:\n  assets:\n"
         u"    - assets/images/\n    - assets/fonts/\n",
         u"shop",
         u">=3.4.0 <4.0.0"_s,
         {u"flutter"_s, u"http"_s, u"cupertino_icons"_s},
         {u"assets/images/"_s, u"assets/fonts/"_s}},
        {"null name reads as absent", u"name: ~\n", u"folder", std::nullopt, {}, {}},
        {"quoted number is a text", u"name: '123'\n", u"123", std::nullopt, {}, {}},
        {"environment not a map", u"environment: 3\n", u"folder", std::nullopt, {}, {}},
        {"environment without sdk",
         u"environment:\n  flutter: '>=3.0.0'\n",
         u"folder",
         std::nullopt,
         {},
         {}},
        {"empty sdk value", u"environment:\n  sdk:\n", u"folder", std::nullopt, {}, {}},
        {"numeric sdk as Dart prints it",
         u"environment:\n  sdk: 3.10\n",
         u"folder",
         u"3.1"_s,
         {},
         {}},
        {"dependencies as a list",
         u"dependencies:\n  - flutter\n",
         u"folder",
         std::nullopt,
         {},
         {}},
        {"empty dependencies map", u"dependencies: {}\n", u"folder", std::nullopt, {}, {}},
        {"asset entries converted to text",
         u"flutter:\n  assets:\n    - images/\n    -\n    - 42\n",
         u"folder",
         std::nullopt,
         {},
         {u"images/"_s, u"null"_s, u"42"_s}},
        {"flutter not a map", u"flutter: true\n", u"folder", std::nullopt, {}, {}},
        {"assets not a list", u"flutter:\n  assets: images/\n", u"folder", std::nullopt, {}, {}},
    };
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(c.label);
        const PubspecInfo info = PubspecInfo::parse(QString::fromUtf16(c.text), u"folder"_s);
        EXPECT_EQ(info.name, QString::fromUtf16(c.name));
        EXPECT_EQ(info.sdk, c.sdk);
        EXPECT_EQ(info.dependencies, c.dependencies);
        EXPECT_EQ(info.assets, c.assets);
    }
}

TEST(PubspecInfo, RefusesValuesOfTheWrongType)
{
    // A name that is present must be a string, and dependency keys must be strings; a numeric,
    // boolean or null key is refused. A null name is not refused, as the summary cases show.
    const char16_t *texts[] = {
        u"name: 123\n",
        u"name: true\n",
        u"name: [a, b]\n",
        u"name:\n  first: a\n",
        u"dependencies:\n  1: any\n",
        u"dependencies:\n  true: any\n",
        u"dependencies:\n  ~: any\n",
    };
    for (const char16_t *text : texts) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_THROW(PubspecInfo::parse(QString::fromUtf16(text), u"folder"_s),
                     PubspecTypeException);
    }
}

TEST(PubspecInfo, RefusesMalformedYaml)
{
    // A duplicate key and a badly indented key both count as malformed YAML rather than a type
    // error.
    const char16_t *texts[] = {
        u"name: [unclosed\n",
        u"name: a\nname: b\n",
        u"dependencies:\n  http: any\n bad: indent\n",
    };
    for (const char16_t *text : texts) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_THROW(PubspecInfo::parse(QString::fromUtf16(text), u"folder"_s),
                     pavlune::yaml::YamlException);
    }
}

TEST(PubspecInfo, LanguageVersionFollowsTheSdkConstraint)
{
    // The version comes from the constraint's lower bound with the patch set to zero: "^3.5.2"
    // gives 3.5.0. A constraint with only an upper bound, "any" or no sdk gives none.
    const struct
    {
        std::optional<QString> sdk;
        std::optional<QVersionNumber> expected;
    } cases[] = {
        {u">=3.4.0 <4.0.0"_s, QVersionNumber(3, 4, 0)},
        {u"^3.5.2"_s, QVersionNumber(3, 5, 0)},
        {u"<4.0.0"_s, std::nullopt},
        {u"any"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sdk.value_or(u"(none)"_s).toStdString());
        PubspecInfo info;
        info.sdk = c.sdk;
        EXPECT_EQ(info.languageVersion(), c.expected);
    }
}

TEST(PubspecInfo, ReadsTheFolderPubspec)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath(u"my_app"_s);
    writeFile(folder, u"pubspec.yaml"_s, "environment:\n  sdk: ^3.4.0\n");

    // The folder name stands in for the missing name, however the path is written.
    writeFile(folder, u"lib/main.dart"_s, "void main() {}\n");
    // A trailing slash, a "./" segment and a "lib/.." segment must all resolve to the folder name
    // my_app.
    for (const QString &path : {folder, QString(folder + u'/'), QString(folder + u"/./"_s),
                                QString(folder + u"/lib/.."_s)}) {
        SCOPED_TRACE(path.toStdString());
        const PubspecInfo info = PubspecInfo::read(path);
        EXPECT_EQ(info.name, u"my_app"_s);
        EXPECT_EQ(info.sdk, u"^3.4.0"_s);
    }
}

TEST(PubspecInfo, FailsWithTheFileErrorForAMissingOrUndecodablePubspec)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString missing = base.filePath(u"missing"_s);
    // The folder exists and has lib, but it has no pubspec.yaml.
    makeFolder(missing, u"lib"_s);
    try {
        PubspecInfo::read(missing);
        ADD_FAILURE() << "a missing pubspec was read";
    } catch (const ProjectFileException &e) {
        // The path named is the folder plus /pubspec.yaml, exactly as built from the folder.
        EXPECT_EQ(e.path(), missing + u"/pubspec.yaml"_s);
    }

    const QString latin1 = base.filePath(u"latin1"_s);
    // The Latin-1 byte in the name is not valid UTF-8, so decoding fails before any YAML parsing.
    writeFile(latin1, u"pubspec.yaml"_s, "name: caf\xe9\n");
    try {
        PubspecInfo::read(latin1);
        ADD_FAILURE() << "a Latin-1 pubspec was read";
    } catch (const ProjectFileException &e) {
        EXPECT_EQ(e.detail(), u"O arquivo não está codificado em UTF-8"_s);
        EXPECT_EQ(e.path(), latin1 + u"/pubspec.yaml"_s);
    }
}
