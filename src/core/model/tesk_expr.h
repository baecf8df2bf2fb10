#pragma once

#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace pavlune::core {

/// The kinds of `TeskExpr`, in declaration order.
enum class ExprKind : std::uint8_t {
    Literal,
    Interpolation,
    Ref,
    Call,
    Property,
    Index,
    List,
    Arithmetic,
    Conditional,
    Function,
    Unknown,
};

/// Where an expression's text comes from: the text that was read (shared, never copied), the
/// expression's own range in it, and the offset that the model reports. The reported offset
/// equals `span.offset` except for a root read with a shift (see `exprFromAst`).
struct ExprOrigin
{
    QString text;
    SourceSpan span;
    int offset = 0;

    /// The origin of a free-standing source text that starts at `offset`.
    static ExprOrigin standalone(QString source, int offset = 0)
    {
        const auto length = static_cast<int>(source.size());
        return {std::move(source), SourceSpan(0, length), offset};
    }
};

class TeskExpr;
/// Models are immutable once read and shared freely.
using ExprPtr = std::shared_ptr<const TeskExpr>;

/// The model of an argument value. A closed family: readers tell the kinds apart with `kind()`
/// or `as<T>()` and read the fields of the kind.
class TeskExpr
{
public:
    virtual ~TeskExpr() = default;
    TeskExpr(const TeskExpr &) = delete;
    TeskExpr &operator=(const TeskExpr &) = delete;

    ExprKind kind() const { return m_kind; }
    /// The exact source text, from the first token to the end of the last one (inside any
    /// parentheses). A view of the text that was read, which the model keeps alive.
    QStringView source() const { return QStringView(m_text).mid(m_span.offset, m_span.length); }
    QString sourceText() const { return source().toString(); }
    /// The blanks and tabs that start the line on which the source starts, in the text that was
    /// read (none for a model read from its own text).
    QString lineIndent() const;
    /// The position of the first character in the text that was read.
    int offset() const { return m_offset; }
    /// The origin of a copy of the model that stands `delta` positions further in the same
    /// file: its source is the same slice of the same text.
    ExprOrigin movedOrigin(int delta) const { return {m_text, m_span, m_offset + delta}; }

    template <class T> const T *as() const
    {
        return m_kind == T::staticKind ? static_cast<const T *>(this) : nullptr;
    }
    template <class T> bool is() const { return m_kind == T::staticKind; }

protected:
    TeskExpr(ExprKind kind, ExprOrigin origin);

private:
    ExprKind m_kind;
    QString m_text;
    SourceSpan m_span;
    int m_offset;
};

/// The value of a literal: none (the null literal, or an integer that does not fit in 64 bits),
/// an integer, a double, a boolean or a string with its escapes resolved.
using LiteralValue = std::variant<std::monostate, qint64, double, bool, QString>;

class ExprLiteral final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Literal;
    ExprLiteral(ExprOrigin origin, LiteralValue value)
        : TeskExpr(staticKind, std::move(origin)), m_value(std::move(value))
    {
    }
    const LiteralValue &value() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

private:
    LiteralValue m_value;
};

class ExprInterpolation final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Interpolation;
    ExprInterpolation(ExprOrigin origin, QString text)
        : TeskExpr(staticKind, std::move(origin)), m_text(std::move(text))
    {
    }
    /// The string without its quotes (and raw marker), or the whole source for adjacent
    /// strings.
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

class ExprRef final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Ref;
    /// `parts` must hold at least one name.
    ExprRef(ExprOrigin origin, std::vector<QString> parts);
    const std::vector<QString> &parts() const { return m_parts; }
    const QString &first() const { return m_parts.front(); }
    const QString &last() const { return m_parts.back(); }

private:
    std::vector<QString> m_parts;
};

/// The fields of an `ExprCall`, gathered so that a reader can fill them one by one.
struct ExprCallParts
{
    std::optional<QString> type;
    std::optional<QString> ctor;
    ExprPtr receiver;
    std::optional<QString> method;
    std::vector<ExprPtr> args;
    /// Named arguments in source order.
    std::vector<std::pair<QString, ExprPtr>> named;
    SourceSpan argsSpan;
    /// One span per argument in source order, keyed "#0", "#1", ... or by name.
    std::vector<std::pair<QString, SourceSpan>> argSpans;
};

class ExprCall final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Call;
    ExprCall(ExprOrigin origin, ExprCallParts parts)
        : TeskExpr(staticKind, std::move(origin)), m_parts(std::move(parts))
    {
    }
    /// The class name (constructor or static call), or "." for a dot shorthand call.
    const std::optional<QString> &type() const { return m_parts.type; }
    const std::optional<QString> &ctor() const { return m_parts.ctor; }
    /// The target of a method call; null for a call without target.
    const ExprPtr &receiver() const { return m_parts.receiver; }
    const std::optional<QString> &method() const { return m_parts.method; }
    const std::vector<ExprPtr> &args() const { return m_parts.args; }
    const std::vector<std::pair<QString, ExprPtr>> &named() const { return m_parts.named; }
    /// The named argument `name`, or null.
    const TeskExpr *namedArg(QStringView name) const;
    SourceSpan argsSpan() const { return m_parts.argsSpan; }
    const std::vector<std::pair<QString, SourceSpan>> &argSpans() const { return m_parts.argSpans; }
    /// The span of the argument keyed `key` ("#1" or a name).
    std::optional<SourceSpan> argSpan(QStringView key) const;
    /// `type`, or `type` "." `ctor`; none without `type`.
    std::optional<QString> qualifiedName() const;

private:
    ExprCallParts m_parts;
};

class ExprProperty final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Property;
    ExprProperty(ExprOrigin origin, ExprPtr target, QString name)
        : TeskExpr(staticKind, std::move(origin)), m_target(std::move(target)),
          m_name(std::move(name))
    {
    }
    const TeskExpr &target() const { return *m_target; }
    const ExprPtr &targetPtr() const { return m_target; }
    const QString &name() const { return m_name; }

private:
    ExprPtr m_target;
    QString m_name;
};

class ExprIndex final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Index;
    ExprIndex(ExprOrigin origin, ExprPtr target, ExprPtr index)
        : TeskExpr(staticKind, std::move(origin)), m_target(std::move(target)),
          m_index(std::move(index))
    {
    }
    const TeskExpr &target() const { return *m_target; }
    const TeskExpr &index() const { return *m_index; }

private:
    ExprPtr m_target;
    ExprPtr m_index;
};

class ExprList final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::List;
    ExprList(ExprOrigin origin, std::vector<ExprPtr> items)
        : TeskExpr(staticKind, std::move(origin)), m_items(std::move(items))
    {
    }
    const std::vector<ExprPtr> &items() const { return m_items; }

private:
    std::vector<ExprPtr> m_items;
};

class ExprArithmetic final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Arithmetic;
    /// `op` is "+", "-", "*", "/" or "~/"; a null `left` stands for unary minus.
    ExprArithmetic(ExprOrigin origin, QString op, ExprPtr left, ExprPtr right)
        : TeskExpr(staticKind, std::move(origin)), m_op(std::move(op)), m_left(std::move(left)),
          m_right(std::move(right))
    {
    }
    const QString &op() const { return m_op; }
    /// Null for unary minus.
    const TeskExpr *left() const { return m_left.get(); }
    const TeskExpr &right() const { return *m_right; }

private:
    QString m_op;
    ExprPtr m_left;
    ExprPtr m_right;
};

class ExprConditional final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Conditional;
    ExprConditional(ExprOrigin origin, ExprPtr condition, ExprPtr then, ExprPtr otherwise)
        : TeskExpr(staticKind, std::move(origin)), m_condition(std::move(condition)),
          m_then(std::move(then)), m_otherwise(std::move(otherwise))
    {
    }
    const TeskExpr &condition() const { return *m_condition; }
    const TeskExpr &then() const { return *m_then; }
    const TeskExpr &otherwise() const { return *m_otherwise; }

private:
    ExprPtr m_condition;
    ExprPtr m_then;
    ExprPtr m_otherwise;
};

class ExprFunction final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Function;
    ExprFunction(ExprOrigin origin, std::vector<QString> params, bool isAsync, QString body,
                 bool isBlock)
        : TeskExpr(staticKind, std::move(origin)), m_params(std::move(params)), m_isAsync(isAsync),
          m_body(std::move(body)), m_isBlock(isBlock)
    {
    }
    /// Parameter names in order, "_" for one without a name.
    const std::vector<QString> &params() const { return m_params; }
    bool isAsync() const { return m_isAsync; }
    /// A block body's text between its braces, or an expression body's text after "=>".
    const QString &body() const { return m_body; }
    bool isBlock() const { return m_isBlock; }

private:
    std::vector<QString> m_params;
    bool m_isAsync;
    QString m_body;
    bool m_isBlock;
};

class ExprUnknown final : public TeskExpr
{
public:
    static constexpr ExprKind staticKind = ExprKind::Unknown;
    explicit ExprUnknown(ExprOrigin origin) : TeskExpr(staticKind, std::move(origin)) {}
};

/// "Literal", "Call", ...: the kind's name, for messages and tests.
QString exprKindName(ExprKind kind);

} // namespace pavlune::core
