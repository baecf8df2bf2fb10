#pragma once

#include "dart/ast.h"
#include "dart/diagnostic.h"
#include "dart/line_table.h"
#include "dart/syntax_tree.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace pavlune::dart {

/// A piece of Dart code that is not a file (a value typed by the user, the body of a callback,
/// a condition), parsed as a whole file inside a small wrapper that makes it one:
///
/// - an expression: "final __x = " + text + ";"
/// - a function body: "void __f() async {" + line feed + text + line feed + "}"
/// - a condition: "var __c = (" + text + ");"
///
/// The tree's offsets are positions in the wrapper; `toSnippet` brings them back to the
/// snippet's text (and, with an origin, to the file the snippet came from). Diagnostics come
/// back mapped the same way. A snippet is well formed when it parsed without errors and the
/// wrapper holds exactly the one declaration it was built as, with the snippet filling exactly
/// its hole: a text such as "1; final y = 2" or "a) || (b" parses, but is not one expression.
class Snippet
{
public:
    enum class Kind { Expression, FunctionBody, Condition };

    /// Wraps and parses `text`. `origin` is where `text` starts in the file it came from;
    /// `toSnippet` adds it to every position it answers.
    static Snippet expression(const QString &text, std::int32_t origin = 0);
    static Snippet functionBody(const QString &text, std::int32_t origin = 0);
    static Snippet condition(const QString &text, std::int32_t origin = 0);

    Kind kind() const { return m_kind; }
    /// The snippet's own text, without the wrapper.
    const QString &text() const { return m_text; }
    /// The wrapper's parse; its text is the wrapped text.
    const SyntaxTree &tree() const { return *m_tree; }
    std::shared_ptr<const SyntaxTree> sharedTree() const { return m_tree; }
    /// Length of the wrapper's text before the snippet (12, 19 or 11).
    std::int32_t prefixLength() const { return m_prefixLength; }

    /// A position in the wrapped text as a position in the snippet's text plus the origin.
    /// Positions inside the wrapper's own text are clamped to the snippet's start or end.
    std::int32_t toSnippet(std::int32_t wrappedOffset) const;
    /// A position in the snippet's text (without the origin) as a position in the wrapped text.
    std::int32_t toWrapped(std::int32_t snippetOffset) const
    {
        return snippetOffset + m_prefixLength;
    }

    /// Where a node starts and ends, as `toSnippet` positions.
    std::int32_t offsetOf(const Node *node) const { return node ? toSnippet(node->offset()) : 0; }
    std::int32_t endOf(const Node *node) const { return node ? toSnippet(node->end()) : 0; }

    /// Diagnostics of the parse, with offsets and lengths in `toSnippet` positions, in order.
    const std::vector<Diagnostic> &diagnostics() const { return m_diagnostics; }
    bool hasErrors() const;
    /// 1-based line and column of a position of the snippet's text (without the origin).
    LineColumn location(std::int32_t snippetOffset) const;

    /// No errors, and the wrapper holds the one declaration it was built as with the snippet
    /// exactly in its hole.
    bool isWellFormed() const { return m_wellFormed; }

    /// Expression and condition snippets: the expression that fills the hole (for a condition,
    /// the one inside the wrapper's parentheses). Null when not well formed.
    const Expression *expression() const { return m_expression; }
    /// Function body snippets: the block of the wrapper's function, whose statements are the
    /// snippet's. Null when not well formed.
    const Block *block() const { return m_block; }

private:
    Snippet(Kind kind, const QString &text, std::int32_t origin);
    void checkShape();

    Kind m_kind;
    QString m_text;
    std::int32_t m_origin = 0;
    std::int32_t m_prefixLength = 0;
    std::shared_ptr<const SyntaxTree> m_tree;
    std::vector<Diagnostic> m_diagnostics;
    LineTable m_lines;
    bool m_wellFormed = false;
    const Expression *m_expression = nullptr;
    const Block *m_block = nullptr;
};

} // namespace pavlune::dart
