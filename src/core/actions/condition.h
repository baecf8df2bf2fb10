#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace pavlune::core {

/// The comparison of one clause of a condition. The order is the order of the editor's
/// operator menu.
enum class CondOp : std::uint8_t {
    isTrue,   ///< the left side is itself the boolean
    eq,       ///< left == right
    ne,       ///< left != right
    gt,       ///< left > right
    lt,       ///< left < right
    ge,       ///< left >= right
    le,       ///< left <= right
    isSet,    ///< left != null
    isNotSet, ///< left == null
};

inline constexpr int kCondOpCount = 9;

/// The operator's Portuguese label in the operator menu ("Igual a").
QString label(CondOp op);
/// The Dart text written between the sides ("=="), or after the left side for `isSet` and
/// `isNotSet` ("!= null"); empty for `isTrue`.
QString symbol(CondOp op);
/// The value's own name ("isTrue", "ge").
QString condOpName(CondOp op);

/// One clause of a condition: a comparison of a left and a right side.
struct CondClause
{
    /// Dart source of the left side, as written in the condition.
    QString left;
    CondOp op = CondOp::isTrue;
    /// Dart source of the right side; empty for the operators that use only the left side, and
    /// for a comparison with the literal `null`.
    QString right;
    /// Written with a leading "!".
    bool negated = false;

    /// The clause as a Dart expression. A blank left side writes "true", a blank right side
    /// "null"; a side holding a conditional or an if-null operator is put in parentheses, and so
    /// is a comparison's side that is itself a comparison or a logical expression.
    QString toDart() const;
};

/// A boolean expression seen as clauses joined all by "&&" or all by "||".
struct ConditionModel
{
    /// The clauses in source order.
    std::vector<CondClause> clauses;
    /// The clauses are joined by "||"; false for "&&" and for a single clause.
    bool any = false;

    /// The condition as a Dart expression; empty without clauses.
    QString toDart() const;
};

/// Reads a condition text into clauses. A blank text gives one empty `isTrue` clause (a new
/// condition). Nothing is answered for a text that is not exactly one well-formed expression,
/// that mixes "&&" and "||" at its top level, or that holds a parenthesised "&&"/"||" group as
/// one of its operands: the caller then keeps the text as code. Sides keep the user's spelling,
/// blanks and comments.
std::optional<ConditionModel> parseCondition(const QString &text);

/// The short display form of an expression for labels: the prefixes `FFAppState().`,
/// `AppState().`, `_model.`, `widget.`, `widget!.` and `functions.` are dropped and white space
/// runs become one blank. Never written to a file.
QString prettyExpr(const QString &expression);

} // namespace pavlune::core
