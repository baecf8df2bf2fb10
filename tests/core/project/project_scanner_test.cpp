/*
 * Tests for the project scanner and reader. scanProjectsSync walks a root folder and returns
 * ProjectInfo entries. readProjectInfo decides whether one folder is a Flutter project and
 * summarises it, and scanProjects runs the same scan as a QCoro task. Each test builds a tree in a
 * QTemporaryDir with makeProject, writeFile, makeFolder and setModified, then checks what comes
 * back. Found folders are compared relative to the root and sorted, so only SortsNewestFirst
 * depends on the scanner's order.
 */
#include "core/project/project_scanner.h"
#include "core/project/project_test_files.h"
#include "core/settings/json_text_writer.h"
#include "platform/path_rules.h"
#include "support/fault_log_capture.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace project_scanner_test {

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

QString normalized(const QString &path)
{
    // Uses the platform's native path rules, so the expected text has the same form as
    // ProjectInfo::path on the platform running the test.
    return pavlune::platform::paths::normalize(path, pavlune::platform::nativePathRules());
}

// An empty `relative` makes the root itself the project. An empty `name` takes the folder's last
// component, so "a/b/app" gets a pubspec named "app". The pubspec depends on the flutter SDK, and
// lib/main.dart gives the project a Dart source.
void makeProject(const QString &root, const QString &relative, const QByteArray &name = {})
{
    const QString folder = relative.isEmpty() ? root : root + u'/' + relative;
    writeFile(folder, u"pubspec.yaml"_s,
              flutterPubspec(name.isEmpty() ? QFileInfo(folder).fileName().toUtf8() : name));
    writeFile(folder, u"lib/main.dart"_s, "void main() {}\n");
}

// The found projects' folders relative to `root`, sorted, for comparisons that do not
// depend on the order by time.
QStringList foundFolders(const QString &root, const QList<ProjectInfo> &found)
{
    QStringList folders;
    for (const ProjectInfo &info : found) {
        // relativeFilePath yields "." for a project found at the root itself, which is what the
        // "root is a project" case expects.
        folders.append(QDir(root).relativeFilePath(info.path));
    }
    folders.sort();
    return folders;
}

// `root` is taken by value so the string lives in the coroutine frame across the suspension.
// `result` and `loop` are references, so the caller must keep both alive until the loop quits.
QCoro::Task<> scanInto(QString root, std::optional<QList<ProjectInfo>> &result, QEventLoop &loop)
{
    QCoro::Task<QList<ProjectInfo>> scan = scanProjects(root);
    result = co_await scan;
    loop.quit();
}

} // namespace

TEST(ProjectScanner, FindsProjectsDownToThreeLevels)
{
    // The expectations trace the scanner's rules. "a/b/c/app" is four levels down and is not
    // found, while "clients/acme/app" at three is. The walk stops at a project, so "example" and
    // "packages/inner" under a project root are not reported. Skipped names are matched
    // case-sensitively, so "Build/app" is still found. A pubspec without the flutter SDK, with
    // YAML that does not parse, or with a non-text name is not a project, and the walk continues
    // beneath it.
    const struct
    {
        const char *label;
        QStringList projects; // folders made as Flutter projects ("" is the root itself)
        QStringList others;   // other files to write, as "path=content"
        QStringList expected;
    } cases[] = {
        {"depth limit",
         {u"direct"_s, u"clients/acme/app"_s, u"a/b/c/app"_s},
         {},
         {u"clients/acme/app"_s, u"direct"_s}},
        {"root is a project", {u""_s, u"example"_s, u"packages/inner"_s}, {}, {u"."_s}},
        {"nothing inside a project",
         {u"app"_s, u"app/example"_s, u"app/tools/x"_s},
         {},
         {u"app"_s}},
        {"skipped names at any depth",
         {u".cache/app"_s, u"build/app"_s, u"node_modules/app"_s, u"x/build/app"_s, u"x/.git/app"_s,
          u"y/web/app"_s, u"y/android/app"_s, u"z/.fvm/app"_s, u"Build/app"_s},
         {},
         {u"Build/app"_s}},
        {"a Dart package is walked into",
         {u"pkg/app"_s},
         {u"pkg/pubspec.yaml=name: pkg\ndependencies:\n  path: any\n"_s},
         {u"pkg/app"_s}},
        {"a malformed pubspec is walked into",
         {u"bad/app"_s},
         {u"bad/pubspec.yaml=name: [bad\n"_s},
         {u"bad/app"_s}},
        {"a non-text name is no project",
         {u"fine"_s},
         {u"odd/pubspec.yaml=name: 7\ndependencies:\n  flutter:\n    sdk: flutter\n"_s},
         {u"fine"_s}},
        {"empty folder", {}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        for (const QString &project : c.projects) {
            makeProject(root, project);
        }
        for (const QString &other : c.others) {
            // Splits each entry at its first '=', so the content part may hold further '=' signs.
            const qsizetype eq = other.indexOf(u'=');
            writeFile(root, other.first(eq), other.mid(eq + 1).toUtf8());
        }
        EXPECT_EQ(foundFolders(root, scanProjectsSync(root)), c.expected);
    }
}

// Through the link, group/app would sit at linked/app, two levels down and within the depth limit.
// Only the refusal to follow links keeps it out of the result.
TEST(ProjectScanner, NeverEntersLinkedFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.path() + u"/elsewhere"_s;
    const QString root = dir.path() + u"/projects"_s;
    makeProject(elsewhere, u"group/app"_s);
    makeProject(root, u"own"_s);
    ASSERT_TRUE(QFile::link(elsewhere + u"/group"_s, root + u"/linked"_s));

    EXPECT_EQ(foundFolders(root, scanProjectsSync(root)), QStringList{u"own"_s});
}

// Both a root that does not exist and a root that is a plain file give an empty list rather than a
// failure.
TEST(ProjectScanner, GivesAnEmptyListForAMissingRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(scanProjectsSync(dir.path() + u"/missing"_s).isEmpty());
    writeFile(dir.path(), u"file"_s, "x");
    EXPECT_TRUE(scanProjectsSync(dir.path() + u"/file"_s).isEmpty());
}

// The projects are given days 1, 5 and 3 after a base ten days back. Newest first therefore gives
// newest (5), middle (3), old (1). Names come from the folders, so "group/newest" is named
// "newest".
TEST(ProjectScanner, SortsNewestFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    const struct
    {
        QString folder;
        int days;
    } projects[] = {{u"old"_s, 1}, {u"group/newest"_s, 5}, {u"middle"_s, 3}};
    for (const auto &p : projects) {
        makeProject(root, p.folder);
        const QDateTime time = base.addDays(p.days);
        // The pubspec, the Dart source and the lib folder all get the same time, because the
        // reader takes the newest of these. Any one left at its creation time would be newer than
        // every set time and would mask the order.
        setModified(root, p.folder + u"/pubspec.yaml"_s, time);
        setModified(root, p.folder + u"/lib/main.dart"_s, time);
        setModified(root, p.folder + u"/lib"_s, time);
    }
    QStringList order;
    for (const ProjectInfo &info : scanProjectsSync(root)) {
        order.append(info.name);
    }
    EXPECT_EQ(order, (QStringList{u"newest"_s, u"middle"_s, u"old"_s}));
}

// Only a `flutter` entry under `dependencies` holding `sdk: flutter` counts. Quoted and flow forms
// count too. The SDK name is compared exactly, so "Flutter" does not match, and dev_dependencies
// alone never count.
TEST(ReadProjectInfo, TellsAFlutterProjectByItsSdkDependency)
{
    const struct
    {
        const char *label;
        std::optional<QByteArray> pubspec;
        bool isProject;
    } cases[] = {
        {"flutter sdk", QByteArray("dependencies:\n  flutter:\n    sdk: flutter\n"), true},
        {"quoted sdk", QByteArray("dependencies:\n  flutter:\n    sdk: 'flutter'\n"), true},
        {"flow style", QByteArray("dependencies: {flutter: {sdk: flutter}}\n"), true},
        {"other sdk", QByteArray("dependencies:\n  flutter:\n    sdk: Flutter\n"), false},
        {"flutter not a map", QByteArray("dependencies:\n  flutter: any\n"), false},
        {"only a dev dependency",
         QByteArray("dev_dependencies:\n  flutter_test:\n    sdk: flutter\n"), false},
        {"pure Dart package", QByteArray("name: tool\ndependencies:\n  args: any\n"), false},
        {"dependencies a list", QByteArray("dependencies:\n  - flutter\n"), false},
        {"not a map", QByteArray("- flutter\n"), false},
        {"empty", QByteArray(""), false},
        {"malformed", QByteArray("dependencies: {flutter\n"), false},
        {"not UTF-8", QByteArray("name: caf\xe9\ndependencies:\n  flutter:\n    sdk: flutter\n"),
         false},
        {"no pubspec", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (c.pubspec) {
            writeFile(dir.path(), u"pubspec.yaml"_s, *c.pubspec);
        }
        // Records fault log lines for as long as it lives, so the check two lines down sees only
        // what this one read produced.
        const FaultLogCapture faults;
        EXPECT_EQ(readProjectInfo(dir.path()).has_value(), c.isProject);
        // A pubspec that is not YAML or not UTF-8 is the user's file, not a fault of the reader.
        EXPECT_EQ(faults.lines(), QStringList());
    }

    // A folder named pubspec.yaml is no pubspec.
    QTemporaryDir dir;
    // A directory with the pubspec's name must not count as a pubspec.
    makeFolder(dir.path(), u"pubspec.yaml"_s);
    EXPECT_FALSE(readProjectInfo(dir.path()));
}

TEST(ReadProjectInfo, SummarisesTheProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u"/my_app"_s;
    writeFile(folder, u"pubspec.yaml"_s, "dependencies:\n  flutter:\n    sdk: flutter\n");
    // A plain file named like a platform is not reported as a platform; only folders are.
    writeFile(folder, u"ios"_s, "a file, not a platform folder");
    for (const QString &platform : {u"linux"_s, u"web"_s, u"android"_s, u"macos"_s}) {
        makeFolder(folder, platform);
    }
    // The trailing "/./" checks that the returned path is normalized and not the argument as
    // given.
    const std::optional<ProjectInfo> info = readProjectInfo(folder + u"/./"_s);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, u"my_app"_s); // no name: the folder's
    EXPECT_EQ(info->path, normalized(folder));
    // The folders were made in the order linux, web, android, macos. The expected list differs
    // from that order, so the order comes from the reader itself.
    EXPECT_EQ(info->platforms, (QStringList{u"android"_s, u"web"_s, u"macos"_s, u"linux"_s}));

    writeFile(folder, u"pubspec.yaml"_s,
              "name: loja\ndependencies:\n  flutter:\n    sdk: flutter\n");
    // Once the pubspec has a name, that name replaces the folder's.
    EXPECT_EQ(readProjectInfo(folder)->name, u"loja"_s);
}

// Each row gives days after t0 for every file and folder, and the expected newest counted time.
// For example, "the lib folder itself counts" has lib at 6 against at most 3 elsewhere, giving 6.
// "a sub-folder's own time does not count" has lib/pages at 9, but the result is still 3, from
// home.dart.
TEST(ReadProjectInfo, TakesTheNewestTimeOfPubspecLibAndDartSources)
{
    const QDateTime t0 = QDateTime::currentDateTime().addDays(-30);
    const struct
    {
        const char *label;
        int pubspec, lib, home, notes, pagesFolder, generated; // days after t0
        int expected;
    } cases[] = {
        {"a Dart source saved last", 1, 0, 3, 1, 1, 1, 3},
        {"a newer non-Dart file does not count", 1, 0, 3, 9, 1, 1, 3},
        {"a sub-folder's own time does not count", 1, 0, 3, 1, 9, 1, 3},
        {"generated sources count", 1, 0, 3, 1, 1, 7, 7},
        {"the lib folder itself counts", 1, 6, 3, 1, 1, 1, 6},
        {"pubspec newest", 8, 0, 3, 1, 1, 1, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path();
        writeFile(root, u"pubspec.yaml"_s, flutterPubspec("timed"));
        writeFile(root, u"lib/pages/home.dart"_s, "void home() {}\n");
        writeFile(root, u"lib/pages/notes.txt"_s, "notes");
        writeFile(root, u"lib/user.g.dart"_s, "// generated\n");
        setModified(root, u"pubspec.yaml"_s, t0.addDays(c.pubspec));
        setModified(root, u"lib/pages/home.dart"_s, t0.addDays(c.home));
        setModified(root, u"lib/pages/notes.txt"_s, t0.addDays(c.notes));
        setModified(root, u"lib/user.g.dart"_s, t0.addDays(c.generated));
        setModified(root, u"lib/pages"_s, t0.addDays(c.pagesFolder));
        setModified(root, u"lib"_s, t0.addDays(c.lib));

        const std::optional<ProjectInfo> info = readProjectInfo(root);
        ASSERT_TRUE(info);
        // Compared in whole seconds, since setModified only sets times to the second.
        EXPECT_EQ(info->lastModified.toSecsSinceEpoch(), t0.addDays(c.expected).toSecsSinceEpoch());
    }
}

// writeJson emits the keys in a fixed order (name, path, lastModified, platforms) with two-space
// indentation. lastModified is written as local ISO text with milliseconds and no zone suffix, and
// toJson produces the same text for it.
TEST(ProjectInfo, WritesItsKeysInOrder)
{
    ProjectInfo info;
    info.name = u"loja"_s;
    info.path = u"/home/ana/projetos/loja"_s;
    info.lastModified = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589));
    info.platforms = {u"android"_s, u"web"_s};

    JsonTextWriter writer;
    info.writeJson(writer);
    EXPECT_EQ(writer.text(), u"{\n  \"name\": \"loja\",\n  \"path\": \"/home/ana/projetos/loja\",\n"
                             u"  \"lastModified\": \"2025-03-14T09:26:53.589\",\n"
                             u"  \"platforms\": [\n    \"android\",\n    \"web\"\n  ]\n}"_s);

    const QJsonObject json = info.toJson();
    EXPECT_EQ(json.value(u"lastModified"_s).toString(), u"2025-03-14T09:26:53.589"_s);
    EXPECT_EQ(json.value(u"platforms"_s).toArray().size(), 2);
}

TEST(ProjectScanner, ScansOnAWorker)
{
    ApplicationScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeProject(dir.path(), u"one"_s);
    makeProject(dir.path(), u"team/two"_s);

    std::optional<QList<ProjectInfo>> result;
    QEventLoop loop;
    // The task starts running at once and may finish before returning, which is why `result` is
    // checked before entering the loop.
    QCoro::Task<> waiter = scanInto(dir.path(), result, loop);
    if (!result) {
        loop.exec();
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(foundFolders(dir.path(), *result), (QStringList{u"one"_s, u"team/two"_s}));
    // The worker scan must match the synchronous one exactly, order included.
    EXPECT_EQ(*result, scanProjectsSync(dir.path()));
}

} // namespace project_scanner_test
