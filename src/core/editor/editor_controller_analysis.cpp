// The SDK's code analysis of the open project, and the syntax problems of the editor's own
// parses.

#include "core/editor/editor_controller.h"

#include "core/console/console_model.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "platform/child_process.h"
#include "platform/detached_task.h"
#include "platform/path_rules.h"

#include <QCoro/QCoroTask>

#include <algorithm>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString missingSdkText = u"Flutter SDK não encontrado: a análise de código não foi "
                               u"executada. Indique a pasta do SDK nas configurações."_s;

qsizetype errorCount(const auto &problems)
{
    return std::count_if(problems.begin(), problems.end(),
                         [](const Problem &problem) { return problem.severity == u"error"_s; });
}

bool sameFolder(const QString &a, const QString &b)
{
    const platform::PathRules rules = platform::nativePathRules();
    return platform::paths::equal(platform::canonicalPath(a), platform::canonicalPath(b), rules);
}

// The problems of the analysis' machine output: standard output and standard error together,
// one diagnostic a line; lines that are not diagnostics are skipped.
QList<Problem> problemsOf(const platform::ProcessResult &result)
{
    const QString output =
        QString::fromUtf8(result.standardOutput) + u'\n' + QString::fromUtf8(result.standardError);
    QList<Problem> problems;
    for (const QString &line : output.split(u'\n')) {
        if (std::optional<Problem> problem = Problem::fromAnalyzerLine(line.trimmed())) {
            problems.append(std::move(*problem));
        }
    }
    return problems;
}

} // namespace

QCoro::Task<void> EditorController::analyzeProject(bool afterSave)
{
    // The controller may be gone when a wait ends; nothing of it is touched then.
    const QPointer<EditorController> self(this);
    const qsizetype errorsBefore = errorCount(m_console.analyzerProblems());
    const int generation = ++m_analyzeGeneration;

    std::optional<FlutterSdk> sdk;
    if (m_services.sdk) {
        try {
            // Named: GCC 12 may destroy temporaries of a co_await expression twice.
            QCoro::Task<std::optional<FlutterSdk>> locating = m_services.sdk();
            sdk = co_await locating;
        } catch (const std::exception &) {
            sdk.reset();
        }
    }
    if (!self) {
        co_return;
    }
    const std::optional<QString> root = state().root;
    if (!root) {
        co_return;
    }
    if (!sdk) {
        // Without an SDK there is no analysis; the user hears it once per project.
        if (m_services.sdk && generation == m_analyzeGeneration &&
            m_missingSdkReportedFor != root) {
            m_missingSdkReportedFor = root;
            m_console.info(missingSdkText);
        }
        co_return;
    }
    // A run overtaken while it waited for the SDK can no longer publish: it is not shown as
    // busy, and the newest run clears the mark.
    if (generation == m_analyzeGeneration) {
        analyzing.set(true);
    }

    platform::ProcessSpec invocation;
    invocation.program = sdk->dartExecutable();
    invocation.arguments = {u"analyze"_s, u"--format=machine"_s, u"lib"_s};
    invocation.workingDirectory = *root;
    invocation.throughShell = true;
    invocation.encoding = platform::OutputEncoding::Utf8;

    std::optional<platform::ProcessResult> result;
    std::optional<QString> startFailure;
    try {
        QCoro::Task<platform::ProcessResult> running = platform::ChildProcess::run(invocation);
        result = co_await running;
    } catch (const platform::ProcessStartException &failure) {
        startFailure = failure.message();
    } catch (const std::exception &) {
        // Any other failure of the run publishes nothing.
    }
    if (!self) {
        co_return;
    }
    const bool newest = generation == m_analyzeGeneration;

    if (startFailure && newest) {
        m_console.error(u"A análise de código não pôde ser executada. "_s + *startFailure);
    }
    if (result && newest && state().root && sameFolder(*state().root, *root)) {
        QList<Problem> problems = problemsOf(*result);
        const qsizetype errorsAfter = errorCount(problems);
        const bool causedByEdit = afterSave && errorsAfter > errorsBefore;
        m_console.setAnalyzerProblems(std::move(problems), causedByEdit);
        if (causedByEdit) {
            m_console.error(u"A última edição gerou erros de compilação. ("_s +
                            QString::number(errorsAfter) + u" erro(s)) — veja Problemas."_s);
        }
    }
    if (newest) {
        analyzing.set(false);
    }
}

void EditorController::startAnalysis(bool afterSave)
{
    platform::runDetached(analyzeProject(afterSave), "code analysis",
                          [self = QPointer<EditorController>(this)](const QString &text) {
                              if (self) {
                                  Q_EMIT self->reported(text);
                              }
                          });
}

void EditorController::cancelAnalysis()
{
    ++m_analyzeGeneration;
    analyzing.set(false);
    m_console.setAnalyzerProblems({});
}

std::vector<Problem> EditorController::syntaxProblems() const
{
    std::vector<Problem> problems;
    for (const auto &[path, parse] : state().parsed) {
        for (const SyntaxProblem &problem : parse->problems) {
            problems.push_back(Problem{
                .file = path,
                .line = problem.line,
                .message = problem.message,
                .severity = u"error"_s,
            });
        }
    }
    return problems;
}

} // namespace pavlune::core
