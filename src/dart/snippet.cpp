/*
 * Parses a piece of Dart code by splicing it into a fixed wrapper that makes it a whole
 * compilation unit, then maps the parse back onto the piece. The constructor builds the wrapped
 * text and parses it. It then rewrites each diagnostic's range through toSnippet. Only when no
 * diagnostic is an error does it run checkShape, which matches the tree against the wrapper's
 * expected declaration by comparing token offsets with the wrapper's fixed layout. The three
 * static factories differ only in the Kind they pass, and wrapperOf is where the wrapper texts are
 * chosen, so prefixLength and every offset checked in checkShape depend on it.
 */
#include "dart/snippet.h"

#include "dart/parser.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::dart {
namespace {

// Text placed before and after the snippet; both views refer to string literals, so they stay
// valid after wrapperOf returns.
struct Wrapper
{
    QStringView prefix;
    QStringView suffix;
};

Wrapper wrapperOf(Snippet::Kind kind)
{
    switch (kind) {
    case Snippet::Kind::Expression:
        return {u"final __x = ", u";"};
    case Snippet::Kind::FunctionBody:
        return {u"void __f() async {\n", u"\n}"};
    case Snippet::Kind::Condition:
        return {u"var __c = (", u");"};
    }
    // Reached only for a value outside the three enumerators; the empty wrapper then gives a
    // prefix length of zero.
    return {};
}

/// The one variable of a wrapper "final __x = ...;" or "var __c = ...;" whose semicolon is the
/// wrapper's own, or null.
const VariableDeclaration *onlyVariable(const CompilationUnitMember *member, std::int32_t semicolon)
{
    // Every condition must hold: no annotations, no `external`, a variable list, and a semicolon
    // at exactly the wrapper's offset, so a declaration that the snippet's text ended elsewhere is
    // refused.
    const auto *decl = dyn_cast<TopLevelVariableDeclaration>(member);
    if (!decl || !decl->metadata().empty() || decl->externalKeyword() || !decl->variables() ||
        !decl->semicolon() || decl->semicolon()->offset != semicolon) {
        return nullptr;
    }
    const NodeList<VariableDeclaration> variables = decl->variables()->variables();
    // A second variable, as in "final __x = 1, y = 2;" from the text "1, y = 2", or a missing
    // initializer means the hole was not filled by one expression.
    if (variables.size() != 1 || !variables[0]->initializer()) {
        return nullptr;
    }
    return variables[0];
}

} // namespace

// m_lines is built from the unwrapped text, so location answers in the snippet's own lines and
// columns.
Snippet::Snippet(Kind kind, const QString &text, std::int32_t origin)
    : m_kind(kind), m_text(text), m_origin(origin), m_lines(text)
{
    const Wrapper w = wrapperOf(kind);
    // Must be set before the diagnostic loop below, because toSnippet subtracts it.
    m_prefixLength = static_cast<std::int32_t>(w.prefix.size());
    QString wrapped;
    wrapped.reserve(w.prefix.size() + text.size() + w.suffix.size());
    wrapped += w.prefix;
    wrapped += text;
    wrapped += w.suffix;
    m_tree = parseCompilationUnit(wrapped);

    m_diagnostics.reserve(m_tree->diagnostics().size());
    for (const Diagnostic &d : m_tree->diagnostics()) {
        Diagnostic mapped = d;
        // Each end is mapped and clamped on its own: with prefix 12, text "a +" and origin 0, a
        // diagnostic at 15 of length 1 maps to offset 3 and length 0, pinned to the snippet's end.
        mapped.offset = toSnippet(d.offset);
        mapped.length = toSnippet(d.offset + d.length) - mapped.offset;
        m_diagnostics.push_back(std::move(mapped));
    }
    // hasErrors reads the mapped list, so it must follow the loop; an erroneous parse leaves
    // m_wellFormed false and both m_expression and m_block null.
    if (!hasErrors()) {
        checkShape();
    }
}

Snippet Snippet::expression(const QString &text, std::int32_t origin)
{
    return Snippet(Kind::Expression, text, origin);
}

Snippet Snippet::functionBody(const QString &text, std::int32_t origin)
{
    return Snippet(Kind::FunctionBody, text, origin);
}

Snippet Snippet::condition(const QString &text, std::int32_t origin)
{
    return Snippet(Kind::Condition, text, origin);
}

std::int32_t Snippet::toSnippet(std::int32_t wrappedOffset) const
{
    const auto length = static_cast<std::int32_t>(m_text.size());
    // Example with prefix 12, text "a + b" and origin 100: wrapped 14 maps to 102, wrapped 3
    // (inside "final") clamps to 100, and wrapped 18, past the closing ';', clamps to 105.
    return std::clamp(wrappedOffset - m_prefixLength, 0, length) + m_origin;
}

bool Snippet::hasErrors() const
{
    return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                       [](const Diagnostic &d) { return d.severity == Severity::Error; });
}

LineColumn Snippet::location(std::int32_t snippetOffset) const
{
    const auto length = static_cast<std::int32_t>(m_text.size());
    // A position before the start or past the end is looked up at the text's start or end instead.
    return m_lines.location(std::clamp(snippetOffset, 0, length));
}

void Snippet::checkShape()
{
    const CompilationUnit *unit = m_tree->unit();
    // A script tag, any directive, or anything but exactly one declaration means the snippet's
    // text added top-level code of its own.
    if (!unit || unit->scriptTag() || !unit->directives().empty() ||
        unit->declarations().size() != 1) {
        return;
    }
    const CompilationUnitMember *member = unit->declarations()[0];
    // Where the wrapper's own text after the snippet starts.
    const std::int32_t holeEnd = m_prefixLength + static_cast<std::int32_t>(m_text.size());

    switch (m_kind) {
    case Kind::Expression:
        // For the text "a", the wrapped text is "final __x = a;": holeEnd is 13 and the semicolon
        // must sit there.
        if (const VariableDeclaration *v = onlyVariable(member, holeEnd)) {
            m_expression = v->initializer();
        }
        break;
    case Kind::Condition: {
        // The wrapper ends with ");", so its semicolon is one past the closing parenthesis, and
        // the opening parenthesis is the prefix's last character, at 10.
        const VariableDeclaration *v = onlyVariable(member, holeEnd + 1);
        const auto *parens = v ? dyn_cast<ParenthesizedExpression>(v->initializer()) : nullptr;
        // The parentheses must be the wrapper's: "a) || (b" parses, as "(a) || (b)".
        if (parens && parens->leftParenthesis() &&
            parens->leftParenthesis()->offset == m_prefixLength - 1 && parens->rightParenthesis() &&
            parens->rightParenthesis()->offset == holeEnd) {
            m_expression = parens->expression();
        }
        break;
    }
    case Kind::FunctionBody: {
        const auto *f = dyn_cast<FunctionDeclaration>(member);
        const FunctionExpression *fe = f ? f->functionExpression() : nullptr;
        const auto *body = fe ? dyn_cast<BlockFunctionBody>(fe->body()) : nullptr;
        // The wrapper's '{' is followed by a line feed, hence prefixLength - 2 = 17 below, and its
        // '}' follows another line feed, hence holeEnd + 1.
        const Block *block = body ? body->block() : nullptr;
        // The braces must be the wrapper's: "} void g() {" parses, as two functions.
        if (block && block->leftBracket() && block->leftBracket()->offset == m_prefixLength - 2 &&
            block->rightBracket() && block->rightBracket()->offset == holeEnd + 1) {
            m_block = block;
        }
        break;
    }
    }
    // Each kind's case can set only its own pointer, so the snippet is well formed exactly when
    // that case matched.
    m_wellFormed = m_expression || m_block;
}

} // namespace pavlune::dart
