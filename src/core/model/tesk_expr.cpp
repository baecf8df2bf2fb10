/*
 * Implements the shared base of the expression models and the lookups of the call model. Each
 * model keeps the text it was read from, a span into it, and a reported offset. Construction
 * checks the span against that text, so a built model never holds a range outside its text. The
 * call lookups are linear scans over the ordered name/value and key/span lists the reader builds,
 * returning the first match.
 */
#include "core/model/tesk_expr.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pavlune::core {

TeskExpr::TeskExpr(ExprKind kind, ExprOrigin origin)
    : m_kind(kind), m_text(std::move(origin.text)), m_span(origin.span), m_offset(origin.offset)
{
    // A model's source is a slice of the text it was read from; a range outside it is the
    // reader's fault, never something to clamp.
    m_span.view(m_text);
}

// Walks back from the span start to the beginning of its line, then forward over spaces and tabs,
// never past the span start. For "  foo(x)" with the span at "x", it returns the two spaces.
QString TeskExpr::lineIndent() const
{
    qsizetype start = m_span.offset;
    while (start > 0 && m_text[start - 1] != u'\n') {
        --start;
    }
    qsizetype end = start;
    while (end < m_span.offset && (m_text[end] == u' ' || m_text[end] == u'\t')) {
        ++end;
    }
    return m_text.mid(start, end - start);
}

ExprRef::ExprRef(ExprOrigin origin, std::vector<QString> parts)
    : TeskExpr(staticKind, std::move(origin)), m_parts(std::move(parts))
{
    // The reader can still pass a single empty-string part for a missing identifier; only an empty
    // vector is refused.
    if (m_parts.empty()) {
        throw std::invalid_argument("ExprRef needs at least one part");
    }
}

const TeskExpr *ExprCall::namedArg(QStringView name) const
{
    for (const auto &[argName, value] : m_parts.named) {
        if (argName == name) {
            return value.get();
        }
    }
    return nullptr;
}

std::optional<SourceSpan> ExprCall::argSpan(QStringView key) const
{
    for (const auto &[argKey, span] : m_parts.argSpans) {
        if (argKey == key) {
            return span;
        }
    }
    return std::nullopt;
}

// Null for a method call, which has no type; a ctor without a type is ignored. Otherwise it gives
// "Text" or "Text.rich".
std::optional<QString> ExprCall::qualifiedName() const
{
    if (!m_parts.type) {
        return std::nullopt;
    }
    if (m_parts.ctor) {
        return *m_parts.type + u'.' + *m_parts.ctor;
    }
    return *m_parts.type;
}

QString exprKindName(ExprKind kind)
{
    switch (kind) {
    case ExprKind::Literal:
        return u"Literal"_s;
    case ExprKind::Interpolation:
        return u"Interpolation"_s;
    case ExprKind::Ref:
        return u"Ref"_s;
    case ExprKind::Call:
        return u"Call"_s;
    case ExprKind::Property:
        return u"Property"_s;
    case ExprKind::Index:
        return u"Index"_s;
    case ExprKind::List:
        return u"List"_s;
    case ExprKind::Arithmetic:
        return u"Arithmetic"_s;
    case ExprKind::Conditional:
        return u"Conditional"_s;
    case ExprKind::Function:
        return u"Function"_s;
    case ExprKind::Unknown:
        return u"Unknown"_s;
    }
    // Reached only for a value outside the listed kinds, giving an empty name.
    return {};
}

} // namespace pavlune::core
