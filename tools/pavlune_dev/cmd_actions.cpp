// pavlune-dev actions [--show N] PATH...: reads every event callback of the Dart files under the
// given folders (or files) as action steps and checks that each recognised step, written back
// and read again, gives the same step.
//
// A callback is a function literal passed as a named argument whose name starts with "on"
// (onTap, onPressed, onChanged, ...) or to addPostFrameCallback (a page-load callback). Its
// statements are read one by one, inside the branches of if statements too; the statements
// of FlutterFlow's redraw protocol (`_shouldSetState`) are counted apart. Prints the number of
// statements per step kind, the statements left as custom code grouped by their first words,
// and every step whose written code does not parse or reads back differently (the first N of
// each, default 20); bottom sheets without options of their own, which are written with the
// default options, are counted apart. Exits 1 when there is any other such step.

#include "command.h"

#include "core/actions/statement_reader.h"
#include "dart/ast.h"
#include "dart/parser.h"
#include "dart/snippet.h"
#include "dart/source_printer.h"

#include "dart_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::dev {
namespace {

using core::ActionStep;
using core::StatementReader;
using core::StepKind;

struct Stats
{
    int files = 0;
    int filesWithErrors = 0;
    int callbacks = 0;
    int statements = 0;
    int protocol = 0;
    std::map<StepKind, int> kinds;
    std::map<QString, int> customShapes;
    QStringList unparsable;
    QStringList mismatches;
    // Bottom sheets written without options of their own, which gain the default options.
    int sheetsGainingOptions = 0;
};

QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    return text.simplified();
}

// The first words of a statement that no kind recognises, for grouping: the printed text up to
// the first parenthesis or assignment, at most 40 characters.
QString shapeOf(const QString &printed)
{
    qsizetype end = printed.size();
    for (const QChar stop : {u'(', u'=', u'{', u'<'}) {
        const auto at = printed.indexOf(stop);
        if (at > 0) {
            end = std::min(end, at);
        }
    }
    return printed.left(std::min<qsizetype>(end, 40)).trimmed();
}

bool isProtocolStatement(const QString &printed)
{
    return printed.startsWith(u"var _shouldSetState"_s) ||
           printed.startsWith(u"bool _shouldSetState"_s) ||
           printed.startsWith(u"_shouldSetState ="_s) ||
           printed.startsWith(u"if (_shouldSetState)"_s);
}

class Checker
{
public:
    Checker(Stats &stats, QString path, std::function<int(int)> lineOf)
        : m_stats(stats), m_path(std::move(path)), m_lineOf(std::move(lineOf))
    {
    }

    void readStatements(const dart::Statement *statement)
    {
        if (const auto *block = dart::dyn_cast<dart::Block>(statement)) {
            for (const dart::Statement *inner : block->statements()) {
                readStatements(inner);
            }
            return;
        }
        const QString printed = dart::SourcePrinter::print(statement);
        if (isProtocolStatement(printed)) {
            ++m_stats.protocol;
            return;
        }
        if (const auto *branch = dart::dyn_cast<dart::IfStatement>(statement)) {
            readStatements(branch->thenStatement());
            if (branch->elseStatement()) {
                readStatements(branch->elseStatement());
            }
            return;
        }
        ++m_stats.statements;
        const std::optional<ActionStep> step = StatementReader::recognise(statement);
        if (!step) {
            ++m_stats.kinds[StepKind::custom];
            ++m_stats.customShapes[shapeOf(printed)];
            return;
        }
        ++m_stats.kinds[step->kind];
        checkRoundTrip(*step, printed, statement->offset());
    }

    void readCallback(const dart::FunctionExpression &function)
    {
        ++m_stats.callbacks;
        if (const auto *block = dart::dyn_cast<dart::BlockFunctionBody>(function.body())) {
            readStatements(block->block());
            return;
        }
        const auto *arrow = dart::dyn_cast<dart::ExpressionFunctionBody>(function.body());
        if (!arrow || !arrow->expression()) {
            return;
        }
        // An arrow callback is the statement of its expression.
        const dart::Snippet snippet =
            dart::Snippet::functionBody(arrow->expression()->source().toString() + u';');
        if (snippet.isWellFormed()) {
            readStatements(snippet.block());
        }
    }

private:
    void checkRoundTrip(const ActionStep &step, const QString &printed, int offset)
    {
        const QString where = m_path + u':' + QString::number(m_lineOf(offset)) + u": "_s;
        const QString code = step.toDart(false);
        const dart::Snippet snippet = dart::Snippet::functionBody(code);
        if (!snippet.isWellFormed() || snippet.block()->statements().empty()) {
            m_stats.unparsable.append(where + oneLine(printed) + u"\n    escrito: "_s +
                                      oneLine(code));
            return;
        }
        const std::optional<ActionStep> again =
            StatementReader::recognise(snippet.block()->statements()[0]);
        if (again && step.kind == StepKind::bottomSheet && step.options.empty() &&
            !again->options.empty() && again->copyWith({.options = core::StepOptions()}) == step) {
            ++m_stats.sheetsGainingOptions;
            return;
        }
        if (again != step) {
            m_stats.mismatches.append(where + oneLine(printed) + u"\n    escrito: "_s +
                                      oneLine(code));
        }
    }

    Stats &m_stats;
    QString m_path;
    std::function<int(int)> m_lineOf;
};

// Every callback of a file, in source order (nested callbacks included).
void collectCallbacks(const dart::Node *node, std::vector<const dart::FunctionExpression *> &out)
{
    if (const auto *named = dart::dyn_cast<dart::NamedExpression>(node)) {
        const auto *function = dart::dyn_cast<dart::FunctionExpression>(named->expression());
        if (function && named->name() && named->name()->label() &&
            named->name()->label()->name().startsWith(u"on")) {
            out.push_back(function);
        }
    } else if (const auto *call = dart::dyn_cast<dart::MethodInvocation>(node)) {
        if (call->methodName() && call->methodName()->name() == u"addPostFrameCallback" &&
            call->argumentList() && call->argumentList()->arguments().size() == 1) {
            if (const auto *function = dart::dyn_cast<dart::FunctionExpression>(
                    call->argumentList()->arguments()[0])) {
                out.push_back(function);
            }
        }
    }
    node->forEachChild([&](const dart::Node *child) { collectCallbacks(child, out); });
}

void checkFile(const QString &path, Stats &stats)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    ++stats.files;
    const auto tree = dart::parseCompilationUnit(QString::fromUtf8(file.readAll()));
    if (tree->hasErrors()) {
        ++stats.filesWithErrors;
        return;
    }
    std::vector<const dart::FunctionExpression *> callbacks;
    collectCallbacks(tree->root(), callbacks);
    Checker checker(stats, path, [&tree](int offset) { return tree->location(offset).line; });
    for (const dart::FunctionExpression *callback : callbacks) {
        checker.readCallback(*callback);
    }
}

int runActions(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    int show = 20;
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--show" && i + 1 < args.size()) {
            show = args[++i].toInt();
        } else {
            paths.append(args[i]);
        }
    }
    if (paths.isEmpty()) {
        err << "uso: pavlune-dev actions [--show N] PASTA...\n";
        return 2;
    }
    Stats stats;
    for (const QString &path : paths) {
        for (const QString &file : dartFiles(path)) {
            checkFile(file, stats);
        }
    }

    out << "arquivos: " << stats.files
        << " (com erros de sintaxe, ignorados: " << stats.filesWithErrors << ")\n";
    out << "callbacks: " << stats.callbacks << "\n";
    out << "instruções: " << stats.statements << " (mais " << stats.protocol
        << " do protocolo _shouldSetState)\n";
    for (int k = 0; k < core::kStepKindCount; ++k) {
        const auto kind = static_cast<StepKind>(k);
        const auto it = stats.kinds.find(kind);
        out << "  " << core::stepKindName(kind) << ": "
            << (it == stats.kinds.end() ? 0 : it->second) << "\n";
    }
    std::vector<std::pair<QString, int>> shapes(stats.customShapes.begin(),
                                                stats.customShapes.end());
    std::sort(shapes.begin(), shapes.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    out << "código personalizado mais frequente:\n";
    for (std::size_t i = 0; i < shapes.size() && i < static_cast<std::size_t>(show); ++i) {
        out << "  " << shapes[i].second << "  " << shapes[i].first << "\n";
    }
    out << "escrita que não analisa: " << stats.unparsable.size() << "\n";
    for (int i = 0; i < stats.unparsable.size() && i < show; ++i) {
        out << "  " << stats.unparsable[i] << "\n";
    }
    out << "bottom sheets sem opções, escritos com as opções padrão: " << stats.sheetsGainingOptions
        << "\n";
    out << "lido, escrito e lido de novo diferente: " << stats.mismatches.size() << "\n";
    for (int i = 0; i < stats.mismatches.size() && i < show; ++i) {
        out << "  " << stats.mismatches[i] << "\n";
    }
    return stats.unparsable.isEmpty() && stats.mismatches.isEmpty() ? 0 : 1;
}

const CommandRegistration registration(Command{"actions", "actions [--show N] PASTA...",
                                               runActions});

} // namespace
} // namespace pavlune::dev
