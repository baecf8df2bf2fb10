/*
 * Checks how EditorController runs the project's code analysis and publishes its findings to
 * ConsoleModel. A fake SDK stands in for the analyze tool: its scenario files set what the tool
 * prints and how it exits, and its "seen" file records how it was started. Each SDK lookup goes
 * through `locate`, which takes the next queued gate, so a test can hold a run while the SDK is
 * being located and let it go later. The fixture records every value of `analyzing` in `busy`, so
 * tests can check both the final state and each step of the busy mark.
 */
#include "core/backup/backup_service.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/flutter_cli/flutter_test_support.h"
#include "core/history/version_store.h"
#include "core/project/project_loader.h"
#include "platform/manual_timer_source.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "temporary_project.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <deque>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Waits for `gate` before handing out the SDK, so a run can be held in its locating step until the
// gate's future finishes.
QCoro::Task<std::optional<FlutterSdk>> sdkAfter(QFuture<void> gate, QString root)
{
    co_await gate;
    co_return FlutterSdk(root);
}

// A locator that finds no SDK.
QCoro::Task<std::optional<FlutterSdk>> noSdk()
{
    co_return std::nullopt;
}

// Builds one line in the analyzer's machine format
// (severity|type|code|file|line|column|length|message), with column 5 and length 3 fixed, since
// the tests never look at those two fields.
QString errorLine(const QString &file, int line, const QString &message)
{
    return u"ERROR|COMPILE_TIME_ERROR|UNDEFINED_IDENTIFIER|"_s + file + u'|' +
           QString::number(line) + u"|5|3|"_s + message;
}

QList<Problem> errors(int count)
{
    QList<Problem> result;
    for (int i = 0; i < count; ++i) {
        result.append(Problem{u"/x/lib/a.dart"_s, i + 1, u"e"_s, u"error"_s});
    }
    return result;
}

class AnalysisTest : public ProcessTest
{
protected:
    // Every test starts with the home page installed, and every change signal of `analyzing` adds
    // its new value to `busy`.
    AnalysisTest()
    {
        project.write(u"lib/home.dart"_s, pageSource(u"Home"_s, u"Text('a')"_s));
        controller.installProject(project.load());
        QObject::connect(&controller.analyzing, &NotifierBase::changed,
                         [this] { busy.append(controller.analyzing.value()); });
    }

    // The analysis prints `output` (and `error` on its standard error).
    void analysisPrints(const QStringList &output, const QStringList &error = {})
    {
        // Joins the lines and adds a final newline, so the last line is complete. The
        // standard-error scenario is only written when there is something to print.
        sdk.scenario(u"dart-analyze.out"_s, (output.join(u'\n') + u'\n').toUtf8());
        if (!error.isEmpty()) {
            sdk.scenario(u"dart-analyze.err"_s, (error.join(u'\n') + u'\n').toUtf8());
        }
    }

    // The next SDK lookup waits until the returned promise finishes.
    std::shared_ptr<QPromise<void>> holdNextSdk()
    {
        // The promise is started so its future stays pending until the test calls finish(); the
        // future is queued and the next lookup takes it.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        gates.push_back(promise->future());
        return promise;
    }

    QCoro::Task<std::optional<FlutterSdk>> locate()
    {
        // With no held gate the lookup goes through at once. Gates are used in the order they were
        // queued, one per lookup.
        QFuture<void> gate = QtFuture::makeReadyFuture();
        if (!gates.empty()) {
            gate = gates.front();
            gates.pop_front();
        }
        return sdkAfter(gate, sdk.root());
    }

    QStringList lineTexts() const { return texts(console.lines()); }

    TemporaryProject project;
    FakeSdk sdk;
    std::deque<QFuture<void>> gates;
    platform::ManualTimerSource timers;
    ConsoleModel console{timers};
    // The controller's SDK locator goes through `locate`, so gates queued with holdNextSdk apply
    // to its runs.
    EditorController controller{EditorServices{.timers = timers, .console = console, .sdk = [this] {
                                                   return locate();
                                               }}};
    // Every value `analyzing` took, in order.
    QList<bool> busy;
};

TEST_F(AnalysisTest, MachineLinesBecomeProblems)
{
    const QString home = project.path(u"lib/home.dart"_s);
    // The tool's output is mixed: plain progress lines, a warning with leading spaces, a
    // non-numeric line and a message holding '|', a line with only seven fields, and a lowercase
    // "info" on standard error. Together they show which lines become problems and how their
    // fields are read.
    analysisPrints(
        {
            u"Analyzing lib..."_s,
            errorLine(home, 12, u"Undefined name 'x'."_s),
            u"  WARNING|STATIC_WARNING|DEAD_CODE|/p/lib/a.dart|twelve|1|1|Dead | code  "_s,
            u"INFO|HINT|SEVEN|/p/lib/a.dart|3|4|5"_s,
            u"2 issues found."_s,
        },
        {u"info|LINT|unused_import|/p/lib/b.dart|7|1|2|Unused import."_s});
    // The tool ends with a failure code whenever it found errors; its findings count all the
    // same.
    sdk.scenario(u"dart-analyze.code"_s, "3");

    // Runs with the default argument; the next test shows that this counts as an analysis that
    // does not follow a save.
    runTask(controller.analyzeProject());

    EXPECT_EQ(console.analyzerProblems(),
              (QList<Problem>{
                  {home, 12, u"Undefined name 'x'."_s, u"error"_s},
                  {u"/p/lib/a.dart"_s, 0, u"Dead | code"_s, u"warning"_s},
                  {u"/p/lib/b.dart"_s, 7, u"Unused import."_s, u"info"_s},
              }));
    // This run did not follow a save, so no edit is blamed for the errors.
    EXPECT_FALSE(console.problemsCausedByEdit());
    // One run switches the busy mark on and then off, exactly once each.
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    // The tool ran in the project folder with its arguments as a list.
    EXPECT_EQ(fileText(sdk.path(u"fake/dart-analyze.seen"_s)),
              u"PWD="_s + project.root() + u"\narg=analyze\narg=--format=machine\narg=lib\n"_s);
    // A run that ends normally writes nothing to the console.
    EXPECT_TRUE(lineTexts().isEmpty());
}

TEST_F(AnalysisTest, AnEditThatAddsErrorsIsNamed)
{
    struct Case
    {
        const char *name;
        int errorsBefore;
        bool afterSave;
        int errorsAfter;
        bool named;
    };
    const QString home = project.path(u"lib/home.dart"_s);
    // An edit is named only after a save that raises the error count: 0 errors before and 2 after
    // names it, while 2→2, 3→2, or 0→2 without a save do not.
    for (const Case &c : {
             Case{"save raises the count", 0, true, 2, true},
             Case{"save keeps the count", 2, true, 2, false},
             Case{"save lowers the count", 3, true, 2, false},
             Case{"first analysis after opening", 0, false, 2, false},
         }) {
        SCOPED_TRACE(c.name);
        // The console is cleared so that lineTexts() holds only this case's line.
        console.clear();
        // Sets the error count the run compares against.
        console.setAnalyzerProblems(errors(c.errorsBefore));
        QStringList output;
        for (int i = 0; i < c.errorsAfter; ++i) {
            output.append(errorLine(home, i + 1, u"broken"_s));
        }
        // One warning is added in every case: it is listed as a problem but left out of the count,
        // so the message says 2 errors while three problems are listed.
        output.append(u"WARNING|HINT|UNUSED|"_s + home + u"|9|1|1|unused"_s);
        analysisPrints(output);

        runTask(controller.analyzeProject(c.afterSave));

        EXPECT_EQ(console.analyzerProblems().size(), c.errorsAfter + 1);
        EXPECT_EQ(console.problemsCausedByEdit(), c.named);
        const QStringList expected =
            c.named ? QStringList{u"A última edição gerou erros de compilação. (2 erro(s)) — "
                                  u"veja Problemas."_s}
                    : QStringList{};
        EXPECT_EQ(lineTexts(), expected);
    }
}

TEST_F(AnalysisTest, OnlyTheNewestRunPublishes)
{
    const QString home = project.path(u"lib/home.dart"_s);
    // The first run is held while it locates the SDK; the second starts after it and finishes
    // first.
    const std::shared_ptr<QPromise<void>> firstGate = holdNextSdk();
    QCoro::Task<void> first = controller.analyzeProject(true);

    // The first run has not reached the tool yet, so only the second reads this output.
    analysisPrints({errorLine(home, 1, u"second run"_s)});
    runTask(controller.analyzeProject(true));
    ASSERT_EQ(console.analyzerProblems().size(), 1);
    EXPECT_EQ(console.analyzerProblems().front().message, u"second run"_s);
    EXPECT_FALSE(controller.analyzing.value());

    // The first run ends last, with other findings: they are dropped.
    analysisPrints({errorLine(home, 1, u"first run"_s), errorLine(home, 2, u"first run"_s)});
    firstGate->finish();
    runTask(std::move(first));

    ASSERT_EQ(console.analyzerProblems().size(), 1);
    EXPECT_EQ(console.analyzerProblems().front().message, u"second run"_s);
    EXPECT_FALSE(controller.analyzing.value());
    // The second run raised the count from 0 to 1 after a save, which gives one "last edit" line;
    // the overtaken first run adds no line of its own.
    EXPECT_EQ(lineTexts().size(), 1) << lineTexts().join(u'\n').toStdString();
}

TEST_F(AnalysisTest, ARunOutlivedByItsProjectPublishesNothing)
{
    TemporaryProject other;
    other.write(u"lib/main.dart"_s, widgetSource(u"App"_s, u"Text('x')"_s));
    // Each case overtakes a run at a different point: closing the project while the SDK is located
    // or while the tool runs, or opening another project while the tool runs.
    struct Case
    {
        const char *name;
        // Whether the change comes while the SDK is located, else while the tool runs.
        bool whileLocating;
        std::function<void()> meanwhile;
    };
    for (const Case &c : {
             Case{"project closed while locating", true,
                  [&] {
                      controller.cancelAnalysis();
                  }},
             Case{"project closed while running", false,
                  [&] {
                      controller.cancelAnalysis();
                  }},
             Case{"another project opened while running", false,
                  [&] {
                      controller.installProject(other.load());
                  }},
         }) {
        SCOPED_TRACE(c.name);
        // Reinstalls the first project each time, because an earlier case may have left `other`
        // installed.
        controller.installProject(project.load());
        console.setAnalyzerProblems({});
        analysisPrints({errorLine(project.path(u"lib/home.dart"_s), 1, u"late"_s)});
        std::shared_ptr<QPromise<void>> gate;
        // The run is held either at its SDK lookup (a gate) or inside the tool, where the "hold"
        // scenario keeps the fake tool waiting until the file is removed.
        if (c.whileLocating) {
            gate = holdNextSdk();
        } else {
            sdk.scenario(u"dart-analyze.hold"_s, {});
        }
        // Removing the "seen" file first means its return shows that this run's tool has started.
        QFile::remove(sdk.path(u"fake/dart-analyze.seen"_s));
        QCoro::Task<void> run = controller.analyzeProject(true);
        if (!c.whileLocating) {
            ASSERT_TRUE(spinUntil(
                [&] { return QFileInfo::exists(sdk.path(u"fake/dart-analyze.seen"_s)); }));
        }

        c.meanwhile();
        // Clearing `busy` here means only the values that come after the run was overtaken are
        // checked.
        busy.clear();
        if (gate) {
            gate->finish();
        }
        // Removing the hold file lets a waiting fake tool finish.
        QFile::remove(sdk.path(u"fake/dart-analyze.hold"_s));
        runTask(std::move(run));

        EXPECT_TRUE(console.analyzerProblems().isEmpty());
        EXPECT_FALSE(controller.analyzing.value());
        // Once overtaken, the run never shows itself as busy again.
        EXPECT_FALSE(busy.contains(true));
        EXPECT_TRUE(lineTexts().isEmpty());
    }
}

TEST_F(AnalysisTest, AControllerGoneDuringARunLeavesNothingBehind)
{
    analysisPrints({errorLine(project.path(u"lib/home.dart"_s), 1, u"x"_s)});
    for (const bool whileLocating : {true, false}) {
        SCOPED_TRACE(whileLocating ? "while locating" : "while running");
        // This controller is owned by the test so it can be destroyed in the middle of a run.
        // `console` belongs to the fixture and outlives it.
        auto owned = std::make_unique<EditorController>(
            EditorServices{.timers = timers, .console = console, .sdk = [this] {
                               return locate();
                           }});
        owned->installProject(project.load());
        std::shared_ptr<QPromise<void>> gate;
        if (whileLocating) {
            gate = holdNextSdk();
        } else {
            sdk.scenario(u"dart-analyze.hold"_s, {});
        }
        QFile::remove(sdk.path(u"fake/dart-analyze.seen"_s));
        QCoro::Task<void> run = owned->analyzeProject(true);
        if (!whileLocating) {
            ASSERT_TRUE(spinUntil(
                [&] { return QFileInfo::exists(sdk.path(u"fake/dart-analyze.seen"_s)); }));
        }

        // The controller is destroyed before the held run is released; the run's task is still
        // awaited afterwards.
        owned.reset();
        if (gate) {
            gate->finish();
        }
        QFile::remove(sdk.path(u"fake/dart-analyze.hold"_s));
        runTask(std::move(run));

        EXPECT_TRUE(console.analyzerProblems().isEmpty());
        EXPECT_TRUE(lineTexts().isEmpty());
    }
}

TEST_F(AnalysisTest, CancellingClearsTheProblemsAndTheBusyMark)
{
    analysisPrints({errorLine(project.path(u"lib/home.dart"_s), 1, u"x"_s)});
    runTask(controller.analyzeProject());
    ASSERT_EQ(console.analyzerProblems().size(), 1);
    // Recorded so the test can check that cancelling moves the generation on by exactly one.
    const int generation = controller.analyzeGeneration();

    controller.cancelAnalysis();

    EXPECT_TRUE(console.analyzerProblems().isEmpty());
    EXPECT_FALSE(controller.analyzing.value());
    EXPECT_EQ(controller.analyzeGeneration(), generation + 1);
}

// Without an SDK nothing runs and the published problems stay; a located-nowhere SDK is said
// once per project, a controller without a locator says nothing.
TEST_F(AnalysisTest, WithoutAnSdkNothingRuns)
{
    // These seeded problems must still be there after the runs that find no SDK.
    console.setAnalyzerProblems(errors(1));
    EditorController withoutSdk{EditorServices{.timers = timers, .console = console, .sdk = [] {
                                                   return noSdk();
                                               }}};
    // Built without a locator at all, unlike `withoutSdk`, whose locator returns nothing.
    EditorController withoutLocator{timers, console};
    for (EditorController *c : {&withoutSdk, &withoutLocator}) {
        c->installProject(project.load());
        QList<bool> values;
        const QMetaObject::Connection watching = QObject::connect(
            &c->analyzing, &NotifierBase::changed, [&] { values.append(c->analyzing.value()); });

        // Two runs per controller show that the "not found" message appears once per project and
        // not once per run.
        runTask(c->analyzeProject(true));
        runTask(c->analyzeProject(true));

        QObject::disconnect(watching);
        // Neither controller ever touches the busy mark.
        EXPECT_TRUE(values.isEmpty());
        EXPECT_EQ(console.analyzerProblems(), errors(1));
        if (c == &withoutSdk) {
            ASSERT_EQ(lineTexts().size(), 1);
            EXPECT_TRUE(lineTexts().first().startsWith(u"Flutter SDK não encontrado"_s));
        } else {
            // The console is not cleared between the two controllers, so this single line is still
            // the one written for `withoutSdk`.
            EXPECT_EQ(lineTexts().size(), 1); // still only the first controller's line
        }
    }
}

TEST_F(AnalysisTest, AnSdkWhoseToolCannotStartSaysSo)
{
    // The SDK is built with false, and the test expects its analyze tool not to start.
    FakeSdk empty(false);
    EditorController broken{EditorServices{.timers = timers, .console = console, .sdk = [&empty] {
                                               return sdkAfter(QtFuture::makeReadyFuture(),
                                                               empty.root());
                                           }}};
    broken.installProject(project.load());
    console.setAnalyzerProblems(errors(1));

    runTask(broken.analyzeProject(true));

    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_EQ(console.lines().front().level(), LogLevel::Error);
    // A tool that cannot start gives one error line and leaves the earlier problems and the busy
    // mark as they were.
    EXPECT_TRUE(
        console.lines().front().text().startsWith(u"A análise de código não pôde ser executada."_s))
        << console.lines().front().text().toStdString();
    EXPECT_EQ(console.analyzerProblems(), errors(1));
    EXPECT_FALSE(broken.analyzing.value());
}

TEST_F(AnalysisTest, SyntaxProblemsOfEveryParse)
{
    // Two files with syntax errors, added next to the error-free home page.
    project.write(u"lib/broken.dart"_s, u"class Broken {\n  void f( {}\n"_s);
    project.write(u"lib/zeta.dart"_s, u"class Zeta {\n\n  int x = ;\n}\n"_s);
    controller.installProject(project.load());

    // These come from the controller's own parses, not from the analyzer tool.
    const std::vector<Problem> problems = controller.syntaxProblems();

    ASSERT_GE(problems.size(), 2u);
    const QStringList keys = controller.state().parsed.keys();
    QStringList files;
    for (const Problem &problem : problems) {
        EXPECT_EQ(problem.severity, u"error"_s);
        EXPECT_FALSE(problem.message.isEmpty());
        EXPECT_GT(problem.line, 0);
        if (!files.contains(problem.file)) {
            files.append(problem.file);
        }
    }
    // In the order of the parses; the file without errors gives none.
    EXPECT_EQ(files,
              (QStringList{project.path(u"lib/broken.dart"_s), project.path(u"lib/zeta.dart"_s)}));
    EXPECT_EQ(problems.back().line, 3);
    EXPECT_EQ(problems.back().file, project.path(u"lib/zeta.dart"_s));
}

} // namespace
