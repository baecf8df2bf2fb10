/*
 * Tests the project loader. listDartFiles picks Dart sources under lib by name rules, follows
 * links and returns normalized absolute paths. loadProjectSync and loadProject build a
 * ProjectSnapshot with the pubspec summary, parsed files, widget names and per-file formatting
 * flags. Helpers build fixture and temporary-folder paths, and progressOf records every progress
 * callback. capture and wait drive an asynchronous QCoro task on a nested QEventLoop and hand back
 * its value or exception. The cases cover ordering, progress reports (reading every file, then
 * parsing every file), parsing on several threads, delivery on the caller's thread, and failures
 * for a bad pubspec or a source that is not UTF-8.
 */
#include "core/format/code_formatter.h"
#include "core/model/tesk_node.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_loader.h"
#include "core/project/project_test_files.h"
#include "core/widget_tree/dart_file_parser.h"
#include "platform/path_rules.h"
#include "support/files.h"
#include "yaml/yaml_exception.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <numeric>
#include <optional>
#include <vector>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    return fixturePath(u"projects/"_s + name);
}

// Snapshot keys and exception paths are compared in this normalized native form.
QString normalized(const QString &path)
{
    return pavlune::platform::paths::normalize(path, pavlune::platform::nativePathRules());
}

// Relative paths keep the expectations independent of where the fixture or temporary folder lives.
QStringList relativePaths(const QString &root, const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths) {
        result.append(QDir(root).relativeFilePath(path));
    }
    return result;
}

// The synchronous loader calls the callback inline, so a plain vector can collect the reports.
std::vector<LoadProgress> progressOf(const QString &root)
{
    std::vector<LoadProgress> reports;
    loadProjectSync(root, [&](LoadStage stage, int done, int total) {
        reports.push_back({stage, done, total});
    });
    return reports;
}

// Waits for `task` on a nested event loop and hands back its value or its exception.
template <typename T> struct Outcome
{
    // Set when the task returns a value; error is set instead when it throws.
    std::optional<T> value;
    std::exception_ptr error;
};

// Catches every exception so that none escapes the coroutine, and quits the loop on either outcome
// so that wait can return.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> &outcome, QEventLoop &loop)
{
    try {
        T value = co_await task;
        outcome.value.emplace(std::move(value));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    loop.quit();
}

// If the task finished before capture first suspended, loop.quit already ran and exec would block
// forever. The check at the if skips the loop in that case. waiter is the coroutine object that
// must stay alive while the loop runs.
template <typename T> Outcome<T> wait(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    QEventLoop loop;
    auto waiter = capture(std::move(task), outcome, loop);
    if (!outcome.value && !outcome.error) {
        loop.exec();
    }
    return outcome;
}

} // namespace

// Each row lists the expected files in sorted order. Widget names follow file order. formatted
// runs parallel to files; in ff_store only the first file is expected to be unformatted.
TEST(ProjectLoader, LoadsTheFixtureProjects)
{
    const struct
    {
        const char16_t *project;
        QStringList files;
        QStringList widgetNames;
        std::vector<bool> formatted;
        const char16_t *name;
        std::optional<QString> sdk;
        QStringList dependencies;
        QStringList assets;
    } cases[] = {
        {u"ff_store",
         {u"lib/components/product_card_widget.dart"_s,
          u"lib/flutter_flow/flutter_flow_theme.dart"_s, u"lib/main.dart"_s,
          u"lib/pages/home_page/home_page_model.dart"_s,
          u"lib/pages/home_page/home_page_widget.dart"_s},
         {u"ProductCardWidget"_s, u"MyApp"_s, u"HomePageWidget"_s},
         {false, true, true, true, true},
         u"ff_store",
         u">=3.0.0 <4.0.0"_s,
         {u"flutter"_s, u"flutter_localizations"_s, u"go_router"_s, u"google_fonts"_s,
          u"provider"_s, u"supabase_flutter"_s},
         {u"assets/fonts/"_s, u"assets/images/"_s}},
        {u"plain_counter",
         {u"lib/main.dart"_s, u"lib/pages/counter_page.dart"_s,
          u"lib/widgets/counter_label.dart"_s},
         {u"CounterApp"_s, u"CounterPage"_s, u"CounterLabel"_s},
         {true, true, true},
         u"plain_counter",
         u"^3.4.0"_s,
         {u"flutter"_s, u"cupertino_icons"_s},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.project).toStdString());
        const QString root = fixture(QString::fromUtf16(c.project));
        const ProjectSnapshot snapshot = loadProjectSync(root);

        EXPECT_EQ(snapshot.root(), normalized(root));
        EXPECT_EQ(relativePaths(root, snapshot.paths()), c.files);
        EXPECT_EQ(snapshot.widgetNames(), c.widgetNames);
        EXPECT_EQ(snapshot.formatted(), c.formatted);
        EXPECT_EQ(snapshot.pubspec().name, QString::fromUtf16(c.name));
        EXPECT_EQ(snapshot.pubspec().sdk, c.sdk);
        EXPECT_EQ(snapshot.pubspec().dependencies, c.dependencies);
        EXPECT_EQ(snapshot.pubspec().assets, c.assets);

        // Each parse is keyed by its own path and holds the file's text as it is on disk.
        for (const auto &file : snapshot.files()) {
            // A lookup by a file's own path must return the same shared pointer.
            EXPECT_EQ(snapshot.file(file->path), file);
            EXPECT_TRUE(snapshot.isFormatted(file->path).has_value());
            EXPECT_EQ(file->source, fileText(file->path));
            EXPECT_TRUE(file->problems.empty()) << file->path.toStdString();
        }
        // An unknown path gives neither a parse nor a formatting flag.
        EXPECT_EQ(snapshot.file(root + u"/lib/missing.dart"_s), nullptr);
        EXPECT_FALSE(snapshot.isFormatted(root + u"/lib/missing.dart"_s).has_value());
    }
}

TEST(ProjectLoader, KnowsWidgetsOfLaterFilesWhileParsingEarlierOnes)
{
    // main.dart is parsed before pages/counter_page.dart, which declares CounterPage, and
    // before widgets/counter_label.dart.
    const QString root = fixture(u"plain_counter"_s);
    const ProjectSnapshot snapshot = loadProjectSync(root);

    // main.dart is looked up by its normalized path, the form the snapshot keys use.
    const auto main = snapshot.file(normalized(root + u"/lib/main.dart"_s));
    ASSERT_TRUE(main);
    const WidgetClassInfo *app = main->findClass(u"CounterApp");
    ASSERT_TRUE(app && app->root);
    EXPECT_EQ(app->root->type(), u"MaterialApp"_s);

    const auto page = snapshot.file(normalized(root + u"/lib/pages/counter_page.dart"_s));
    ASSERT_TRUE(page);
    // This node is CounterLabel, which is declared in another file of the project; it must be
    // parsed as a customWidget.
    const TeskNode *label = page->findNode(u"CounterPage/body/child");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->type(), u"CounterLabel"_s);
    EXPECT_EQ(label->kind(), TeskNodeKind::customWidget);

    // Parsed alone, the same file does not know CounterLabel as a project widget.
    const ProjectSnapshot alone = [&] {
        QTemporaryDir dir;
        dir.setAutoRemove(true);
        writeFile(dir.path(), u"pubspec.yaml"_s, "name: alone\n");
        writeFile(dir.path(), u"lib/counter_page.dart"_s, fileBytes(page->path));
        return loadProjectSync(dir.path());
    }();
    ASSERT_EQ(alone.files().size(), 1u);
    const TeskNode *unknown = alone.files()[0]->findNode(u"CounterPage/body/child");
    ASSERT_TRUE(unknown);
    // Without the declaring file in the project, the same call is only a plain widget.
    EXPECT_EQ(unknown->kind(), TeskNodeKind::widget);
}

TEST(ProjectLoader, ListsDartSourcesByNameRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    writeFile(root, u"pubspec.yaml"_s, "name: rules\n");
    // Only the "lib/.hidden.dart", "lib/Zeta.dart", "lib/a.G.dart", "lib/main.dart" and
    // "lib/models/user.dart" entries are expected back. The lower-case .g.dart file, the
    // upper-case .DART extension, the .txt and .bak files, and anything outside lib are left out,
    // while the upper-case .G.dart is kept.
    const char *files[] = {
        "lib/main.dart",  "lib/models/user.dart",  "lib/models/user.g.dart", "lib/a.G.dart",
        "lib/A.DART",     "lib/notes.txt",         "lib/Zeta.dart",          "lib/.hidden.dart",
        "lib/b.dart.bak", "test/widget_test.dart", "main_outside_lib.dart",
    };
    for (const char *file : files) {
        writeFile(root, QString::fromLatin1(file), "void f() {}\n");
    }
    // A folder whose name ends in .dart must not be listed as a source.
    makeFolder(root, u"lib/folder.dart"_s);

    // Sorted by code units: capitals before lower case, "." before letters.
    const QStringList expected = {u"lib/.hidden.dart"_s, u"lib/Zeta.dart"_s, u"lib/a.G.dart"_s,
                                  u"lib/main.dart"_s, u"lib/models/user.dart"_s};
    EXPECT_EQ(relativePaths(root, listDartFiles(root)), expected);
    // Every listed path must already be in normalized form.
    for (const QString &path : listDartFiles(root)) {
        EXPECT_EQ(path, normalized(path));
    }

    const ProjectSnapshot snapshot = loadProjectSync(root);
    EXPECT_EQ(relativePaths(root, snapshot.paths()), expected);
}

TEST(ProjectLoader, KeysAreCanonicalWhateverFormTheFolderIsGivenIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u"/app"_s;
    writeFile(root, u"pubspec.yaml"_s, "name: forms\n");
    writeFile(root, u"lib/pages/home.dart"_s, "void f() {}\n");
    const QString expected = pavlune::platform::canonicalPath(root + u"/lib/pages/home.dart"_s);

    // The same folder given relative to the current one, with a trailing separator and with
    // redundant segments: the keys are the same absolute paths every time.
    const QString previous = QDir::currentPath();
    // Relative forms such as "app" resolve against the current folder, so it is moved to the
    // temporary one and restored at the end.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QStringList forms = {u"app"_s, u"./app/"_s, root + u"/lib/../"_s, root};
    for (const QString &form : forms) {
        EXPECT_EQ(listDartFiles(form), QStringList{expected}) << form.toStdString();
        const ProjectSnapshot snapshot = loadProjectSync(form);
        EXPECT_EQ(snapshot.root(), pavlune::platform::canonicalPath(root)) << form.toStdString();
        EXPECT_EQ(snapshot.paths(), QStringList{expected}) << form.toStdString();
    }
    QDir::setCurrent(previous);
}

TEST(ProjectLoader, FollowsLinksAndLeavesDanglingOnesOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u"/app"_s;
    writeFile(root, u"pubspec.yaml"_s, "name: links\n");
    writeFile(root, u"lib/main.dart"_s, "void main() {}\n");
    writeFile(dir.path(), u"shared/util.dart"_s, "int twice(int x) => x * 2;\n");
    writeFile(dir.path(), u"extra.dart"_s, "const extra = 1;\n");
    ASSERT_TRUE(QFile::link(dir.path() + u"/shared"_s, root + u"/lib/shared"_s));
    ASSERT_TRUE(QFile::link(dir.path() + u"/extra.dart"_s, root + u"/lib/extra.dart"_s));
    ASSERT_TRUE(QFile::link(dir.path() + u"/gone.dart"_s, root + u"/lib/gone.dart"_s));
    // A link back up to lib itself must not make the listing endless.
    ASSERT_TRUE(QFile::link(root + u"/lib"_s, root + u"/lib/shared_loop"_s));

    // Paths keep the link's own name (lib/shared/util.dart) rather than the target's. The dangling
    // gone.dart is dropped, and nothing is listed through shared_loop, the link back to lib.
    EXPECT_EQ(relativePaths(root, listDartFiles(root)),
              (QStringList{u"lib/extra.dart"_s, u"lib/main.dart"_s, u"lib/shared/util.dart"_s}));
}

TEST(ProjectLoader, ReportsProgressOncePerFileInEachStage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    writeFile(root, u"pubspec.yaml"_s, "name: three\n");
    writeFile(root, u"lib/a.dart"_s, "void a() {}\n");
    writeFile(root, u"lib/b.dart"_s, "void b() {}\n");
    writeFile(root, u"lib/c/d.dart"_s, "void d() {}\n");
    // A generated .g.dart file, which is not counted, so total is 3 rather than 4.
    writeFile(root, u"lib/c/d.g.dart"_s, "void generated() {}\n");

    // Every reading report comes before any parsing report, and done counts from 1 up to total
    // within each stage.
    const std::vector<LoadProgress> expected = {
        {LoadStage::reading, 1, 3}, {LoadStage::reading, 2, 3}, {LoadStage::reading, 3, 3},
        {LoadStage::parsing, 1, 3}, {LoadStage::parsing, 2, 3}, {LoadStage::parsing, 3, 3},
    };
    EXPECT_EQ(progressOf(root), expected);

    // Without a lib folder nothing is reported and nothing is loaded.
    QTemporaryDir empty;
    writeFile(empty.path(), u"pubspec.yaml"_s, "");
    EXPECT_TRUE(progressOf(empty.path()).empty());
    const ProjectSnapshot snapshot = loadProjectSync(empty.path());
    EXPECT_TRUE(snapshot.files().empty());
    EXPECT_TRUE(snapshot.widgetNames().isEmpty());
    // An empty pubspec has no name, so the folder's own name stands in for it, and no sdk is set.
    EXPECT_EQ(snapshot.pubspec().name, QFileInfo(empty.path()).fileName());
    EXPECT_FALSE(snapshot.pubspec().sdk.has_value());
}

// The parses run on several threads; the snapshot is the one a single thread would make, and the
// parsing reports come one at a time, counting up.
TEST(ProjectLoader, ParsesOnThePoolWithTheResultOfOneThread)
{
    ApplicationScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), u"pubspec.yaml"_s, "name: many\nenvironment:\n  sdk: '>=3.0.0 <4.0.0'\n");
    // With 48 files the work is spread over several threads.
    constexpr int count = 48;
    for (int i = 0; i < count; ++i) {
        // Each page shows the next one's widget; every third file is left unformatted, one has
        // a syntax error.
        const QByteArray n = QByteArray::number(i);
        // The modulo wraps the last page around, so Page47 shows Page0; every child is a widget
        // declared in another file, and most of them in a later one.
        const QByteArray next = QByteArray::number((i + 1) % count);
        QByteArray text = "import 'package:flutter/material.dart';\n\nclass Page" + n +
                          " extends StatelessWidget {\n  const Page" + n +
                          "({super.key});\n\n  @override\n  Widget build(BuildContext context) {\n"
                          "    return Center(child: Page" +
                          next + "());\n  }\n}\n";
        // Indices 1, 4, 7 and so on get extra spaces, which leaves them unformatted.
        if (i % 3 == 1) {
            text.replace("Center(child", "Center(  child");
        }
        if (i == 7) {
            // Dropping the closing parenthesis gives file 7 a syntax error; 7 is also one of the
            // padded files.
            text.replace("build(BuildContext context)", "build(BuildContext context");
        }
        // The two-digit zero padding makes the sorted file order match the numbers, so page_07
        // comes before page_10.
        writeFile(dir.path(), u"lib/page_%1.dart"_s.arg(i, 2, 10, QChar(u'0')), text);
    }

    std::vector<int> parsingReports;
    std::atomic<int> inside = 0;
    bool overlapped = false;
    const ProjectSnapshot snapshot =
        loadProjectSync(dir.path(), [&](LoadStage stage, int done, int total) {
            // fetch_add returns the count before the increment, so a nonzero result means another
            // callback was still running.
            overlapped = overlapped || inside.fetch_add(1) != 0;
            EXPECT_EQ(total, count);
            if (stage == LoadStage::parsing) {
                parsingReports.push_back(done);
            }
            inside.fetch_sub(1);
        });

    std::vector<int> upward(count);
    // Fills in 1, 2, ..., 48, the one order the parsing reports may take.
    std::iota(upward.begin(), upward.end(), 1);
    EXPECT_EQ(parsingReports, upward);
    EXPECT_FALSE(overlapped);

    ASSERT_EQ(snapshot.files().size(), size_t(count));
    const QSet<QString> names = snapshot.widgetNameSet();
    // Language version 3.0 matches the pubspec constraint >=3.0.0.
    const CodeFormatter formatter(QVersionNumber(3, 0));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const auto &file = snapshot.files()[size_t(i)];
        EXPECT_TRUE(file->path.endsWith(u"/lib/page_%1.dart"_s.arg(i, 2, 10, QChar(u'0'))));
        EXPECT_EQ(snapshot.widgetNames()[i], u"Page%1"_s.arg(i));
        EXPECT_EQ(snapshot.formatted()[size_t(i)], formatter.isFormatted(file->source));
        EXPECT_EQ(snapshot.formatted()[size_t(i)], i % 3 != 1 && i != 7);
        EXPECT_EQ(file->problems.empty(), i != 7);
        if (i != 7) {
            // Reparsing on this thread with the full name set must give the same child tree as the
            // parse done on the pool.
            const auto alone = parseDartFile(file->path, file->source, names);
            const TeskNode *child = file->findNode(u"Page%1/child"_s.arg(i));
            ASSERT_TRUE(child);
            EXPECT_EQ(child->kind(), TeskNodeKind::customWidget);
            EXPECT_EQ(child->toString(), alone->findNode(u"Page%1/child"_s.arg(i))->toString());
        }
    }
}

TEST(ProjectLoader, KeepsFilesWithSyntaxErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), u"pubspec.yaml"_s, "name: broken\n");
    writeFile(dir.path(), u"lib/broken.dart"_s,
              "class Broken extends StatelessWidget {\n  Widget build(context) {\n"
              "    return Text('a'\n  }\n");
    writeFile(dir.path(), u"lib/bom.dart"_s, "\xEF\xBB\xBFvoid f() {}\n");

    const ProjectSnapshot snapshot = loadProjectSync(dir.path());
    ASSERT_EQ(snapshot.files().size(), 2u);
    // bom.dart sorts before broken.dart because 'm' comes before 'r', so it is at index 0.
    const auto bom = snapshot.files()[0];
    EXPECT_EQ(bom->source, u"void f() {}\n"_s); // the byte-order mark is dropped
    EXPECT_TRUE(bom->problems.empty());
    const auto broken = snapshot.files()[1];
    EXPECT_FALSE(broken->problems.empty());
    EXPECT_FALSE(snapshot.formatted()[1]);
    // Broken still counts as a widget even though its file has problems.
    EXPECT_EQ(snapshot.widgetNames(), QStringList{u"Broken"_s});
}

TEST(ProjectLoader, FailsWholeForABadPubspecOrSource)
{
    // Each value names the catch clause that a case must reach.
    enum class Error { File, Yaml, Type };
    const struct
    {
        const char *label;
        std::optional<QByteArray> pubspec; // none: no pubspec.yaml
        QByteArray source;                 // lib/main.dart
        Error error;
        // When true, the exception must name lib/main.dart rather than pubspec.yaml.
        bool sourceIsTheCulprit;
    } cases[] = {
        {"no pubspec", std::nullopt, "void main() {}\n", Error::File, false},
        {"malformed pubspec", QByteArray("name: [a\n"), "void main() {}\n", Error::Yaml, false},
        {"name not a text", QByteArray("name: 12\n"), "void main() {}\n", Error::Type, false},
        {"latin-1 source", QByteArray("name: ok\n"), "// caf\xe9\nvoid main() {}\n", Error::File,
         true},
        {"cut-off sequence", QByteArray("name: ok\n"), "void main() {}\n// \xe2\x82", Error::File,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (c.pubspec) {
            writeFile(dir.path(), u"pubspec.yaml"_s, *c.pubspec);
        }
        writeFile(dir.path(), u"lib/main.dart"_s, c.source);
        // other.dart sorts after main.dart, so main.dart is read first and the failure comes
        // before other.dart is reached.
        writeFile(dir.path(), u"lib/other.dart"_s, "void other() {}\n");
        std::vector<LoadProgress> reports;
        try {
            loadProjectSync(dir.path(), [&](LoadStage stage, int done, int total) {
                reports.push_back({stage, done, total});
            });
            // Reached only if the load threw nothing.
            ADD_FAILURE() << "the load succeeded";
        } catch (const ProjectFileException &e) {
            EXPECT_EQ(c.error, Error::File);
            if (c.sourceIsTheCulprit) {
                EXPECT_EQ(e.detail(), u"O arquivo não está codificado em UTF-8"_s);
                EXPECT_EQ(e.path(), normalized(dir.path() + u"/lib/main.dart"_s));
                // The message is the detail, ": " and the path joined together.
                EXPECT_EQ(e.message(), e.detail() + u": "_s + e.path());
                EXPECT_NE(QString::fromUtf8(e.what()).indexOf(e.path()), -1);
            } else {
                // The pubspec path is expected exactly as built from the folder, not normalized.
                EXPECT_EQ(e.path(), dir.path() + u"/pubspec.yaml"_s);
            }
        } catch (const pavlune::yaml::YamlException &) {
            EXPECT_EQ(c.error, Error::Yaml);
        } catch (const PubspecTypeException &) {
            EXPECT_EQ(c.error, Error::Type);
        }
        // A bad source stops the reading at that file; a bad pubspec before any of them.
        EXPECT_TRUE(reports.empty());
    }
}

TEST(ProjectLoader, LoadsOnAWorkerAndReportsOnTheCallersThread)
{
    ApplicationScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), u"pubspec.yaml"_s, "name: async_app\n");
    writeFile(dir.path(), u"lib/a.dart"_s, "void a() {}\n");
    writeFile(dir.path(), u"lib/b.dart"_s, "void b() {}\n");

    QThread *const caller = QThread::currentThread();
    std::vector<LoadProgress> reports;
    bool allOnCaller = true;
    // The callback records whether every call ran on the thread that started the load.
    auto outcome = wait(loadProject(dir.path(), [&](const LoadProgress &progress) {
        allOnCaller = allOnCaller && QThread::currentThread() == caller;
        reports.push_back(progress);
    }));
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->pubspec().name, u"async_app"_s);
    EXPECT_EQ(relativePaths(dir.path(), outcome.value->paths()),
              (QStringList{u"lib/a.dart"_s, u"lib/b.dart"_s}));
    EXPECT_TRUE(allOnCaller);

    // Reports arrive in order; undelivered ones may be dropped at the end, never reordered.
    const std::vector<LoadProgress> all = {{LoadStage::reading, 1, 2},
                                           {LoadStage::reading, 2, 2},
                                           {LoadStage::parsing, 1, 2},
                                           {LoadStage::parsing, 2, 2}};
    // Reports must form a prefix of the full sequence: the same order, with possibly fewer at the
    // end.
    ASSERT_LE(reports.size(), all.size());
    EXPECT_TRUE(std::equal(reports.begin(), reports.end(), all.begin()));

    // Nothing arrives after the load has completed.
    const size_t delivered = reports.size();
    // Running pending events after completion must not deliver queued reports late.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), delivered);
}

TEST(ProjectLoader, AsyncLoadFailsWithTheWorkersOwnError)
{
    ApplicationScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), u"pubspec.yaml"_s, "name: bad\n");
    // The byte 0xFF never appears in UTF-8, so the only source fails to decode, and it does so
    // before any report is sent.
    writeFile(dir.path(), u"lib/z.dart"_s, "// \xff\n");

    std::vector<LoadProgress> reports;
    auto outcome =
        wait(loadProject(dir.path(), [&](const LoadProgress &p) { reports.push_back(p); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.value);
    try {
        // The error is rethrown to check that it reached the caller with the worker's own
        // exception type.
        std::rethrow_exception(outcome.error);
    } catch (const ProjectFileException &e) {
        EXPECT_EQ(e.path(), normalized(dir.path() + u"/lib/z.dart"_s));
    } catch (...) {
        ADD_FAILURE() << "the failure changed its type on the way";
    }
    const size_t delivered = reports.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), delivered);
    EXPECT_TRUE(reports.empty());
}
