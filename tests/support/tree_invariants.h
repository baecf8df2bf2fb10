#pragma once

// Structural invariants that every scan and syntax tree must satisfy, whatever the input:
// ranges inside the text, children inside their parent and in source order, parent links,
// diagnostics inside the text. Shared by the fuzz target (fuzz/dart_fuzz.cpp) and the
// regression tests over what it found (fuzz_regressions_test.cpp). Header-only so that both
// builds can use it without a library of their own.

#include "dart/ast.h"
#include "dart/scanner.h"
#include "dart/syntax_tree.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pavlune::dart::invariants {

namespace detail {

inline std::string range(std::int32_t offset, std::int32_t end)
{
    std::string text = "[";
    text += std::to_string(offset);
    text += ", ";
    text += std::to_string(end);
    text += ")";
    return text;
}

inline std::string describe(const Node &node)
{
    return std::string(node.kindName()) + " " + range(node.offset(), node.end());
}

inline std::string describe(const Token &token)
{
    return "token " + std::string(tokenKindName(token.kind)) + " " +
           range(token.offset, token.end());
}

inline bool inText(std::int32_t offset, std::int32_t length, std::int32_t textLength)
{
    return offset >= 0 && length >= 0 && offset <= textLength && length <= textLength - offset;
}

inline std::string checkDiagnostics(const std::vector<Diagnostic> &diagnostics,
                                    std::int32_t textLength, const char *what, bool ordered)
{
    std::int32_t previous = 0;
    for (const Diagnostic &d : diagnostics) {
        if (!inText(d.offset, d.length, textLength)) {
            return std::string(what) + " diagnostic \"" + d.message.toStdString() +
                   "\" outside the text: " + range(d.offset, d.offset + d.length) +
                   " in a text of " + std::to_string(textLength);
        }
        if (d.message.isEmpty()) {
            return std::string(what) + " diagnostic without a message at " +
                   std::to_string(d.offset);
        }
        if (ordered && d.offset < previous) {
            return std::string(what) + " diagnostics out of order: " + std::to_string(d.offset) +
                   " after " + std::to_string(previous);
        }
        previous = d.offset;
    }
    return {};
}

} // namespace detail

/// The first broken invariant of a scan, described for a human; empty when all hold.
inline std::string scanViolation(const Scan &scan)
{
    using detail::describe;
    using detail::inText;
    const auto n = static_cast<std::int32_t>(scan.text.size());

    if (scan.tokens.empty()) {
        return "scan without tokens";
    }
    if (scan.tokens.back().isNot(TokenKind::Eof)) {
        return "last token is " + describe(scan.tokens.back()) + ", not Eof";
    }
    std::int32_t previousEnd = 0;
    std::int32_t commentsClaimed = 0;
    for (std::size_t i = 0; i < scan.tokens.size(); ++i) {
        const Token &t = scan.tokens[i];
        if (!inText(t.offset, t.length, n)) {
            return describe(t) + " outside a text of " + std::to_string(n);
        }
        if (t.offset < previousEnd) {
            return describe(t) + " overlaps or precedes the token before it (ending at " +
                   std::to_string(previousEnd) + ")";
        }
        if (t.is(TokenKind::Eof) && i + 1 != scan.tokens.size()) {
            return "Eof token before the end, at index " + std::to_string(i);
        }
        if (t.firstComment < 0 ||
            static_cast<std::size_t>(t.firstComment) + t.commentCount > scan.comments.size()) {
            return describe(t) + " names comments outside the comment list";
        }
        if (t.commentCount > 0 && t.firstComment < commentsClaimed) {
            return describe(t) + " shares comments with the token before it";
        }
        for (std::int32_t c = t.firstComment; c < t.firstComment + t.commentCount; ++c) {
            const Comment &comment = scan.comments[static_cast<std::size_t>(c)];
            if (comment.offset < previousEnd || comment.end() > t.offset) {
                return "comment " + detail::range(comment.offset, comment.end()) +
                       " is not between " + describe(t) + " and the token before it";
            }
        }
        if (t.commentCount > 0) {
            commentsClaimed = t.firstComment + t.commentCount;
        }
        previousEnd = t.end();
    }
    std::int32_t commentEnd = 0;
    for (const Comment &c : scan.comments) {
        if (!inText(c.offset, c.length, n)) {
            return "comment " + detail::range(c.offset, c.end()) + " outside a text of " +
                   std::to_string(n);
        }
        if (c.offset < commentEnd) {
            return "comment " + detail::range(c.offset, c.end()) + " overlaps the one before it";
        }
        commentEnd = c.end();
    }
    if (scan.hasByteOrderMark && (n == 0 || scan.text.at(0) != QChar(0xFEFF))) {
        return "byte-order mark reported where the text has none";
    }
    if (scan.end < 0 || scan.end > n) {
        return "scanned part ends at " + std::to_string(scan.end) + " in a text of " +
               std::to_string(n);
    }
    const LineTable lines(QStringView(scan.text).left(scan.end));
    const LineColumn last = lines.location(n);
    if (last.line < 1 || last.column < 1 || last.line > lines.lineCount()) {
        return "end of text at line " + std::to_string(last.line) + " column " +
               std::to_string(last.column) + " of " + std::to_string(lines.lineCount());
    }
    return detail::checkDiagnostics(scan.diagnostics, n, "scanner", false);
}

/// Which checks `treeViolation` makes.
enum class Strictness {
    /// Every invariant.
    All,
    /// Every invariant except the source order of the children of a `CompilationUnit` and a
    /// `FormalParameterList` (the first two findings of the fuzzer: a directive after a
    /// declaration; a parameter after the closing `}` or `]` of the optional ones). Ranges and
    /// parent links are still checked there. For inputs listed in fuzz/regressions/open.txt,
    /// and for fuzz runs that look past those findings while they are open.
    KnownOpenFindingsTolerated,
};

/// The first broken invariant of a parsed tree (its scan included), described for a human;
/// empty when all hold.
inline std::string treeViolation(const SyntaxTree &tree, Strictness strictness = Strictness::All)
{
    using detail::describe;
    using detail::inText;
    const auto n = static_cast<std::int32_t>(tree.text().size());

    if (std::string s = scanViolation(tree.scan()); !s.empty()) {
        return s;
    }
    if (std::string s = detail::checkDiagnostics(tree.diagnostics(), n, "tree", true); !s.empty()) {
        return s;
    }
    for (const Diagnostic &d : tree.diagnostics()) {
        const LineColumn at = tree.location(d.offset);
        if (at.line < 1 || at.column < 1) {
            return "diagnostic at " + std::to_string(d.offset) + " maps to line " +
                   std::to_string(at.line) + " column " + std::to_string(at.column);
        }
    }

    const Node *root = tree.root();
    if (!root) {
        return "tree without a root";
    }
    if (root->parent()) {
        return "root " + describe(*root) + " has a parent";
    }

    // Iterative walk: the checker must not itself overflow the stack on deep trees.
    std::unordered_set<const Node *> seen;
    std::vector<const Node *> pending{root};
    while (!pending.empty()) {
        const Node *node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) {
            return describe(*node) + " is reachable twice";
        }
        if (&node->tree() != &tree) {
            return describe(*node) + " belongs to another tree";
        }
        if (node->offset() < 0 || node->offset() > node->end() || node->end() > n) {
            return describe(*node) + " has a bad range in a text of " + std::to_string(n);
        }
        for (const Token *t : {node->beginToken(), node->endToken()}) {
            if (t && !inText(t->offset, t->length, n)) {
                return describe(*node) +
                       " has its first or last token outside the text: " + describe(*t);
            }
        }

        std::string violation;
        const bool checkOrder = strictness == Strictness::All ||
                                !(isa<CompilationUnit>(node) || isa<FormalParameterList>(node));
        std::int32_t previousEnd = node->offset();
        const Token *previousToken = nullptr;
        node->forEachChildEntity([&](const SyntacticEntity &e) {
            if (!violation.empty()) {
                return;
            }
            if (e.node) {
                const Node &child = *e.node;
                if (child.parent() != node) {
                    violation =
                        describe(child) + " under " + describe(*node) + " has a wrong parent";
                } else if (child.offset() < node->offset() || child.end() > node->end()) {
                    violation = describe(child) + " lies outside its parent " + describe(*node);
                } else if (checkOrder && child.offset() < previousEnd) {
                    violation = describe(child) + " under " + describe(*node) +
                                " starts before the end of the child before it (" +
                                std::to_string(previousEnd) + ")";
                } else {
                    previousEnd = child.end();
                    pending.push_back(&child);
                }
                previousToken = nullptr;
            } else if (e.token) {
                const Token &t = *e.token;
                // An empty `[]` is scanned as one `Index` token, which the parser keeps as both
                // brackets of an empty list literal or pattern: the same token twice in a row.
                if (e.token == previousToken && t.is(TokenKind::Index)) {
                    return;
                }
                previousToken = e.token;
                if (!inText(t.offset, t.length, n)) {
                    violation = describe(t) + " under " + describe(*node) +
                                " lies outside a text of " + std::to_string(n);
                } else if (t.offset < node->offset() || t.end() > node->end()) {
                    violation = describe(t) + " lies outside its parent " + describe(*node);
                } else if (checkOrder && t.offset < previousEnd) {
                    violation = describe(t) + " under " + describe(*node) +
                                " starts before the end of the child before it (" +
                                std::to_string(previousEnd) + ")";
                } else {
                    previousEnd = t.end();
                }
            } else {
                violation = describe(*node) + " yields an empty child entity";
            }
        });
        if (!violation.empty()) {
            return violation;
        }
    }
    return {};
}

} // namespace pavlune::dart::invariants
