// libFuzzer target over the Dart scanner and parser.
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
    if (!tree)
        fail(name, "no tree");
    if (std::string violation = invariants::treeViolation(*tree, strictness()); !violation.empty())
        fail(name, violation);
    const Node *root = tree->root();
    const bool rootKindRight = entry == Entry::Unit         ? isa<CompilationUnit>(root)
                               : entry == Entry::Expression ? isa<Expression>(root)
                                                            : isa<Block>(root);
    if (!rootKindRight)
        fail(name, "root is a " + std::string(root->kindName()));
    // The dump reads every node's source slice; it must cope with whatever the parser built.
    if (dumpTree(root).isEmpty())
        fail(name, "empty dump");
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
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(static_cast<char16_t>(static_cast<std::uint8_t>(rest[2 * i]) |
                                                  static_cast<std::uint8_t>(rest[2 * i + 1]) << 8));
        check(parseCompilationUnit(text), Entry::Unit);
        break;
    }
    case 0x01:
        check(parseExpression(QString::fromUtf8(rest, restSize)), Entry::Expression);
        break;
    case 0x02:
        check(parseStatements(QString::fromUtf8(rest, restSize)), Entry::Statements);
        break;
    default:
        check(parseCompilationUnit(
                  QString::fromUtf8(reinterpret_cast<const char *>(data),
                                    static_cast<qsizetype>(size))),
              Entry::Unit);
        break;
    }
    return 0;
}
