/*
 * Checks that findAppEntry finds the app's entry point, the first MaterialApp or
 * MaterialApp.router call reached in a class's build tree, and reports its theme source, home
 * class, file and node id. The first test builds small sources with widget(), names them a.dart,
 * b.dart and so on in table order, and parses them together with parseAll. It then compares the
 * result with a case table and checks findAppEntryInFile file by file against it. The second test
 * runs the same search over fixture projects loaded from disk with loadProjectSync.
 */
#include "core/project/project_app_entry.h"
#include "core/project/project_loader.h"
#include "core/project/project_test_files.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// One source to parse; its path is what entry.file is later compared against.
struct Source
{
    QString path;
    QString text;
};

// Works in two passes: it first gathers the widget class names of every source, then parses each
// source with the full set, so a file can know widgets declared in files after it. Output order
// follows input order, which the "first file wins" cases depend on.
std::vector<std::shared_ptr<const ParsedFile>> parseAll(const std::vector<Source> &sources)
{
    QSet<QString> names;
    for (const Source &source : sources) {
        for (const QString &name : collectWidgetClassNames(source.text)) {
            names.insert(name);
        }
    }
    std::vector<std::shared_ptr<const ParsedFile>> files;
    for (const Source &source : sources) {
        files.push_back(parseDartFile(source.path, source.text, names));
    }
    return files;
}

// A stateless widget `name` whose build returns `expression`.
QString widget(const QString &name, const QString &expression)
{
    // For example, widget("App", "X()") gives a class App whose build returns X(); node ids in the
    // cases begin with this class name.
    return u"class "_s + name +
           u" extends StatelessWidget {\n  @override\n  Widget build(BuildContext context) {\n"
           u"    return "_s +
           expression + u";\n  }\n}\n"_s;
}

// Null in the case tables means the field is expected to be absent; mapping it to nullopt lets
// EXPECT_EQ compare the optionals directly.
std::optional<QString> text(const char16_t *value)
{
    return value ? std::optional<QString>(QString::fromUtf16(value)) : std::nullopt;
}

} // namespace

TEST(FindAppEntry, FindsTheFirstMaterialApp)
{
    const QString themed =
        widget(u"App"_s, u"MaterialApp(title: 'A', theme: ThemeData(useMaterial3: true), "
                         u"home: const HomePage())"_s);
    const QString router =
        widget(u"App"_s, u"MaterialApp.router(theme: appTheme, routerConfig: router)"_s);
    const QString variableHome = widget(u"App"_s, u"MaterialApp(home: homePage)"_s);
    const QString conditionalHome =
        widget(u"App"_s, u"MaterialApp(home: loggedIn ? const HomePage() : const Login())"_s);
    const QString namedCtorHome = widget(u"App"_s, u"MaterialApp(home: HomePage.empty())"_s);
    const QString nested =
        widget(u"Shell"_s, u"Directionality(textDirection: TextDirection.ltr, child: Center(child: "
                           u"MaterialApp(home: Inner())))"_s);
    const QString cupertino = widget(u"App"_s, u"CupertinoApp(home: HomePage())"_s);
    // The name only starts with MaterialApp; the "no entry" case expects it not to match.
    const QString lookalike = widget(u"App"_s, u"MaterialAppShell(home: HomePage())"_s);
    const QString twoClasses = widget(u"First"_s, u"MaterialApp(home: FirstHome())"_s) +
                               widget(u"Second"_s, u"MaterialApp(home: SecondHome())"_s);
    // Plain has no build method and so no tree; the search must skip it and go on to App in the
    // same file.
    const QString noBuild = u"class Plain extends StatelessWidget {}\n"_s +
                            widget(u"App"_s, u"MaterialApp(home: Later())"_s);

    // Each null pointer in a row expects that field of AppEntryInfo to be absent.
    const struct
    {
        const char *label;
        std::vector<QString> texts; // files a.dart, b.dart, ... in this order
        const char16_t *themeSource;
        const char16_t *homeClass;
        const char16_t *file;
        const char16_t *nodeId;
    } cases[] = {
        {"theme and constant home call",
         {themed},
         u"ThemeData(useMaterial3: true)",
         u"HomePage",
         u"a.dart",
         u"App"},
        {"router without home", {router}, u"appTheme", nullptr, u"a.dart", u"App"},
        {"variable home", {variableHome}, nullptr, nullptr, u"a.dart", u"App"},
        {"conditional home", {conditionalHome}, nullptr, nullptr, u"a.dart", u"App"},
        {"named constructor home", {namedCtorHome}, nullptr, u"HomePage", u"a.dart", u"App"},
        {"nested in the tree", {nested}, nullptr, u"Inner", u"a.dart", u"Shell/child/child"},
        {"first file wins", {router, themed}, u"appTheme", nullptr, u"a.dart", u"App"},
        {"later file when the first has none",
         {cupertino, themed},
         u"ThemeData(useMaterial3: true)",
         u"HomePage",
         u"b.dart",
         u"App"},
        {"first class wins", {twoClasses}, nullptr, u"FirstHome", u"a.dart", u"First"},
        {"class without a tree skipped", {noBuild}, nullptr, u"Later", u"a.dart", u"App"},
        {"no entry", {cupertino, lookalike}, nullptr, nullptr, nullptr, nullptr},
        {"no files", {}, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Source> sources;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            // The name comes from 'a' plus the index: index 0 gives a.dart and index 1 gives
            // b.dart.
            sources.push_back({QString(QChar(u'a' + int(i))) + u".dart"_s, c.texts[i]});
        }
        const auto files = parseAll(sources);
        const AppEntryInfo entry = findAppEntry(files);
        EXPECT_EQ(entry.themeSource, text(c.themeSource));
        EXPECT_EQ(entry.homeClass, text(c.homeClass));
        EXPECT_EQ(entry.file, text(c.file));
        EXPECT_EQ(entry.nodeId, text(c.nodeId));
        // The entry counts as empty exactly when no file is expected.
        EXPECT_EQ(entry.isEmpty(), c.file == nullptr);

        // File by file: the files before the entry's hold none, the entry's own gives it.
        for (const auto &file : files) {
            // The loop breaks at the entry's file, so files after it are not checked; when there
            // is no entry, every file must give none.
            const std::optional<AppEntryInfo> inFile = findAppEntryInFile(*file);
            if (entry.file == file->path) {
                EXPECT_EQ(inFile, entry);
                break;
            }
            EXPECT_FALSE(inFile) << file->path.toStdString();
        }
    }
}

TEST(FindAppEntry, FindsTheEntryOfTheFixtureProjects)
{
    const QString fixtures = pavlune::testing::fixturePath(u"projects/");
    const struct
    {
        const char16_t *project;
        const char16_t *themeSource;
        const char16_t *homeClass;
        const char16_t *file;
        const char16_t *nodeId;
    } cases[] = {
        {u"ff_store",
         u"ThemeData(\n        brightness: Brightness.light,\n"
         u"        useMaterial3: false,\n      )",
         nullptr, u"lib/main.dart", u"MyApp"},
        {u"plain_counter",
         u"ThemeData(\n        colorScheme: ColorScheme.fromSeed(seedColor: "
         u"Colors.deepPurple),\n        useMaterial3: true,\n      )",
         u"CounterPage", u"lib/main.dart", u"CounterApp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.project).toStdString());
        const QString root = fixtures + QString::fromUtf16(c.project);
        const ProjectSnapshot snapshot = loadProjectSync(root);
        const AppEntryInfo entry = findAppEntry(snapshot.files());
        EXPECT_EQ(entry.themeSource, text(c.themeSource));
        EXPECT_EQ(entry.homeClass, text(c.homeClass));
        // Asserted because the next lines dereference the file path.
        ASSERT_TRUE(entry.file);
        // entry.file holds the snapshot's absolute key, so it is made relative to the fixture root
        // before the comparison.
        EXPECT_EQ(QDir(root).relativeFilePath(*entry.file), QString::fromUtf16(c.file));
        // The reported file must be one of the snapshot's own keys.
        EXPECT_TRUE(snapshot.file(*entry.file));
        EXPECT_EQ(entry.nodeId, text(c.nodeId));
    }
}
