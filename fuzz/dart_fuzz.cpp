// libFuzzer target over the Dart scanner and parser, and over the readers of the core that
// work on their trees.
//
// The first byte of the input picks what to do with the rest:
//   0x00  the rest is raw UTF-16 (little-endian code units, lone surrogates and all), parsed
//         as a compilation unit: reaches what UTF-8 decoding never produces;
//   0x01  the rest is UTF-8, parsed as one expression;
//   0x02  the rest is UTF-8, parsed as a sequence of statements;
//   else  the whole input is UTF-8, parsed as a compilation unit (so plain Dart files work
//         as seeds unchanged).
// Every tree is walked and its structural invariants checked (tests/support/tree_invariants.h);
// a broken invariant aborts, which libFuzzer reports as a crash with the input saved.
// With PAVLUNE_FUZZ_TOLERATE_OPEN=1 in the environment the kinds of finding listed as still
// open in fuzz/regressions/open.txt are tolerated, so a run can look for anything else.
//
// The same text then goes through the core: a compilation unit is read as a widget file (its
// widget trees, every property evaluated), an expression through the expression reader and the
// evaluator, statements as the body of a callback through the action flow reader. None of
// them may throw or crash, whatever the text.

#include "core/actions/flow_reader.h"
#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/widget_tree/dart_file_parser.h"
#include "dart/ast_dump.h"
#include "dart/parser.h"
#include "support/tree_invariants.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace pavlune::dart;

namespace {

enum class Entry { Unit, Expression, Statements };

[[noreturn]] void fail(const char *entry, const std::string &what)
{
    std::fprintf(stderr, "fuzz_dart: broken invariant after %s: %s\n", entry, what.c_str());
    std::abort();
}

invariants::Strictness strictness()
{
    static const invariants::Strictness value = [] {
        const char *tolerate = std::getenv("PAVLUNE_FUZZ_TOLERATE_OPEN");
        return tolerate && std::string_view(tolerate) == "1"
                   ? invariants::Strictness::KnownOpenFindingsTolerated
                   : invariants::Strictness::All;
    }();
    return value;
}

void check(const std::shared_ptr<const SyntaxTree> &tree, Entry entry)
{
    const char *name = entry == Entry::Unit         ? "parseCompilationUnit"
                       : entry == Entry::Expression ? "parseExpression"
                                                    : "parseStatements";
    if (!tree) {
        fail(name, "no tree");
    }
    if (std::string violation = invariants::treeViolation(*tree, strictness());
        !violation.empty()) {
        fail(name, violation);
    }
    const Node *root = tree->root();
    const bool rootKindRight = entry == Entry::Unit         ? isa<CompilationUnit>(root)
                               : entry == Entry::Expression ? isa<Expression>(root)
                                                            : isa<Block>(root);
    if (!rootKindRight) {
        fail(name, "root is a " + std::string(root->kindName()));
    }
    // The dump reads every node's source slice; it must cope with whatever the parser built.
    if (dumpTree(root).isEmpty()) {
        fail(name, "empty dump");
    }
}

[[noreturn]] void failCore(const char *reader, const std::string &what)
{
    std::fprintf(stderr, "fuzz_dart: %s: %s\n", reader, what.c_str());
    std::abort();
}

void evaluate(const pavlune::core::ExprPtr &model)
{
    // The type only steers dot shorthands (`.all(8)`); one that has them reaches more code.
    pavlune::core::evalExpr(model, pavlune::core::EvalEnv::defaults());
    pavlune::core::evalExpr(model, pavlune::core::EvalEnv::defaults(), u"EdgeInsets");
}

/// Reads `text` as a widget file: every node of a tree can be found in it by its id, and every
/// property has a model, which the evaluator takes. (A broken file may name two classes alike,
/// so the search starts at the tree's root rather than at the file.)
void readWidgetFile(const QString &text)
{
    const auto parsed = pavlune::core::parseDartFile(QStringLiteral("lib/fuzz.dart"), text, {});
    for (const pavlune::core::WidgetClassInfo &info : parsed->classes) {
        if (!info.root) {
            continue;
        }
        for (const pavlune::core::TeskNode &node : info.root->descendants()) {
            if (!info.root->find(node.id())) {
                failCore("parseDartFile", "no node found by the id " + node.id().toStdString());
            }
            for (const pavlune::core::TeskProp &prop : node.props()) {
                if (!prop.expr) {
                    failCore("parseDartFile",
                             "property " + prop.name.toStdString() + " without a model");
                }
                evaluate(prop.expr);
            }
        }
    }
}

/// Reads `text` as a value typed by the user, and evaluates it.
void readExpression(const QString &text)
{
    if (const pavlune::core::ExprPtr model = pavlune::core::parseExpression(text)) {
        evaluate(model);
    }
}

/// Reads `text` as the body of a callback into an action flow.
void readFlow(const QString &text)
{
    const pavlune::core::ExprPtr model = pavlune::core::parseExpression(
        QStringLiteral("() async {\n") + text + QStringLiteral("\n}"));
    if (const auto *function = model ? model->as<pavlune::core::ExprFunction>() : nullptr) {
        pavlune::core::parseFlow(function);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        check(parseCompilationUnit(QString()), Entry::Unit);
        return 0;
    }
    const auto *rest = reinterpret_cast<const char *>(data + 1);
    const auto restSize = static_cast<qsizetype>(size - 1);
    switch (data[0]) {
    case 0x00: {
        QString text(restSize / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            text[i] = QChar(static_cast<char16_t>(static_cast<std::uint8_t>(rest[2 * i]) |
                                                  static_cast<std::uint8_t>(rest[2 * i + 1]) << 8));
        }
        check(parseCompilationUnit(text), Entry::Unit);
        readWidgetFile(text);
        break;
    }
    case 0x01: {
        const QString text = QString::fromUtf8(rest, restSize);
        check(parseExpression(text), Entry::Expression);
        readExpression(text);
        break;
    }
    case 0x02: {
        const QString text = QString::fromUtf8(rest, restSize);
        check(parseStatements(text), Entry::Statements);
        readFlow(text);
        break;
    }
    default: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        check(parseCompilationUnit(text), Entry::Unit);
        readWidgetFile(text);
        break;
    }
    }
    return 0;
}
