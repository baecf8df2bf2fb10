/*
 * Converts between Dart boolean conditions and the clause model that the editor shows.
 * parseCondition parses the text, flatten splits its top level at a single kind of logical
 * operator, and readClause turns each operand into a CondClause: a comparison, a null test or a
 * truth test, possibly negated. CondClause::toDart and ConditionModel::toDart write the model
 * back, adding parentheses where a side or a clause would otherwise bind differently. A static
 * table indexed by CondOp holds each operator's name, label and symbol, so its rows follow the
 * enum's order. prettyExpr shortens an expression for display.
 */
#include "core/actions/condition.h"

#include "dart/ast.h"
#include "dart/snippet.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::dart;

struct CondOpEntry
{
    QString name;
    QString label;
    QString symbol;
};

const std::array<CondOpEntry, kCondOpCount> &condOps()
{
    static const std::array<CondOpEntry, kCondOpCount> entries = {{
        {u"isTrue"_s, u"É verdadeiro"_s, QString()},
        {u"eq"_s, u"Igual a"_s, u"=="_s},
        {u"ne"_s, u"Diferente de"_s, u"!="_s},
        {u"gt"_s, u"Maior que"_s, u">"_s},
        {u"lt"_s, u"Menor que"_s, u"<"_s},
        {u"ge"_s, u"Maior ou igual a"_s, u">="_s},
        {u"le"_s, u"Menor ou igual a"_s, u"<="_s},
        {u"isSet"_s, u"Está definido (não nulo)"_s, u"!= null"_s},
        {u"isNotSet"_s, u"Não está definido (nulo)"_s, u"== null"_s},
    }};
    return entries;
}

const CondOpEntry &entryOf(CondOp op)
{
    return condOps().at(static_cast<std::size_t>(op));
}

const Expression *stripParentheses(const Expression *expression)
{
    // Removes every layer: "((a))" gives "a".
    while (const auto *parens = dyn_cast<ParenthesizedExpression>(expression)) {
        expression = parens->expression();
    }
    return expression;
}

QStringView operatorOf(const BinaryExpression *binary)
{
    return binary->lexeme(binary->operator_());
}

bool isLogical(const Expression *expression)
{
    const auto *binary = dyn_cast<BinaryExpression>(expression);
    return binary && (operatorOf(binary) == u"&&" || operatorOf(binary) == u"||");
}

// Splits the top level of a condition at "&&" and "||" into its operands, in source order.
// Answers false when both operators occur at the top level. A chain of any length is split:
// the walk keeps its own stack, since the parser reads `a && b && ...` into a tree that leans
// as deep as the chain is long.
bool flatten(const Expression *expression, QString &joiner,
             std::vector<const Expression *> &operands)
{
    // The right operand is pushed first so the left is popped next, which keeps source order: "a
    // && b && c" gives [a, b, c]. A parenthesised logical operand is not a BinaryExpression here,
    // so it stays whole, and readClause rejects it later. A mixed top level such as "a && b || c"
    // answers false.
    std::vector<const Expression *> pending{expression};
    while (!pending.empty()) {
        const Expression *next = pending.back();
        pending.pop_back();
        if (!isLogical(next)) {
            operands.push_back(next);
            continue;
        }
        const auto *binary = cast<BinaryExpression>(next);
        const QString op = operatorOf(binary).toString();
        if (!joiner.isEmpty() && joiner != op) {
            return false;
        }
        joiner = op;
        pending.push_back(binary->rightOperand());
        pending.push_back(binary->leftOperand());
    }
    return true;
}

std::optional<CondOp> comparisonOf(QStringView op)
{
    static const std::array<std::pair<QString, CondOp>, 6> comparisons = {{
        {u"=="_s, CondOp::eq},
        {u"!="_s, CondOp::ne},
        {u">"_s, CondOp::gt},
        {u"<"_s, CondOp::lt},
        {u">="_s, CondOp::ge},
        {u"<="_s, CondOp::le},
    }};
    for (const auto &[text, value] : comparisons) {
        if (text == op) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<CondClause> readClause(const Expression *operand)
{
    CondClause clause;
    const Expression *expression = stripParentheses(operand);
    // One leading "!" becomes the negation flag: "!(a > b)" gives a negated gt clause. In "!!a"
    // only the first "!" is taken, and "!a" becomes a truth test.
    if (const auto *prefix = dyn_cast<PrefixExpression>(expression)) {
        if (prefix->lexeme(prefix->operator_()) == u"!") {
            clause.negated = true;
            expression = stripParentheses(prefix->operand());
        }
    }
    // A logical expression reached here, as in "!(a && b)", cannot form one clause, so the whole
    // parse fails.
    if (isLogical(expression)) {
        return std::nullopt;
    }
    if (const auto *binary = dyn_cast<BinaryExpression>(expression)) {
        if (const std::optional<CondOp> op = comparisonOf(operatorOf(binary))) {
            clause.op = *op;
            clause.left = stripParentheses(binary->leftOperand())->source().toString();
            // A comparison with a null literal on the right becomes a null test: "x == null" gives
            // isNotSet with no right side. Other comparisons with null keep their operator and
            // leave right empty, and toDart writes "null" for an empty right. "null == x" stays
            // eq.
            if (isa<NullLiteral>(binary->rightOperand())) {
                if (*op == CondOp::eq) {
                    clause.op = CondOp::isNotSet;
                } else if (*op == CondOp::ne) {
                    clause.op = CondOp::isSet;
                }
            } else {
                clause.right = stripParentheses(binary->rightOperand())->source().toString();
            }
            return clause;
        }
    }
    // Anything else is tested for truth on its whole source: an identifier, a call, or a binary
    // such as "a + b".
    clause.op = CondOp::isTrue;
    clause.left = expression->source().toString();
    return clause;
}

// Whether a side must go in parentheses so that the text around it keeps its meaning: a side
// holding a conditional or an if-null operator always does ("x ?? false", also when the user
// broke the line around the operator), and the side of a comparison also when it is itself a
// comparison or a logical expression, as a side read from "(a && b) == true" is.
bool needsParentheses(const QString &side, bool comparisonSide)
{
    // The text test needs a blank on each side of the operator; the parse below catches other
    // spellings.
    if (side.contains(u" ?? ") || side.contains(u" ? ")) {
        return true;
    }
    const Snippet snippet = Snippet::expression(side);
    // A side that is not a well-formed expression gets only the text test.
    const Expression *top = snippet.isWellFormed() ? snippet.expression() : nullptr;
    if (isa<ConditionalExpression>(top)) {
        return true;
    }
    const auto *binary = dyn_cast<BinaryExpression>(top);
    if (!binary) {
        return false;
    }
    const QStringView op = operatorOf(binary);
    return op == u"??" ||
           (comparisonSide && (op == u"&&" || op == u"||" || comparisonOf(op).has_value()));
}

QString wrapped(const QString &side, bool comparisonSide)
{
    return needsParentheses(side, comparisonSide) ? u'(' + side + u')' : side;
}

// Made only of letters, digits and "_.!()[]": "!" can go straight before it.
bool isSimple(QStringView text)
{
    // "widget.items[0].isEmpty" is simple and takes "!" directly; "a + b" is not and becomes "!(a
    // + b)".
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.' && c != u'!' && c != u'(' &&
            c != u')' && c != u'[' && c != u']') {
            return false;
        }
    }
    return true;
}

} // namespace

QString label(CondOp op)
{
    return entryOf(op).label;
}

QString symbol(CondOp op)
{
    return entryOf(op).symbol;
}

QString condOpName(CondOp op)
{
    return entryOf(op).name;
}

QString CondClause::toDart() const
{
    const QString l = left.trimmed().isEmpty() ? u"true"_s : left.trimmed();
    const QString w = wrapped(l, op != CondOp::isTrue);
    QString s;
    switch (op) {
    case CondOp::isTrue:
        s = w;
        break;
    case CondOp::isSet:
    case CondOp::isNotSet:
        s = w + u' ' + symbol(op);
        break;
    default: {
        // An empty right side writes null.
        const QString r = right.trimmed().isEmpty() ? u"null"_s : right.trimmed();
        s = w + u' ' + symbol(op) + u' ' + wrapped(r, true);
        break;
    }
    }
    if (!negated) {
        return s;
    }
    // A negated truth test on a simple side such as "done" gives "!done". Every other negation
    // wraps the whole clause: "!(a > b)".
    if (op == CondOp::isTrue && isSimple(w)) {
        return u'!' + w;
    }
    return u"!("_s + s + u')';
}

QString ConditionModel::toDart() const
{
    // A lone clause is written without the extra parentheses a joined one may get.
    if (clauses.size() == 1) {
        return clauses.front().toDart();
    }
    QStringList texts;
    for (const CondClause &clause : clauses) {
        const QString text = clause.toDart();
        // Any "&&" or "||" in a clause's text, even inside a string, makes it parenthesised, so it
        // cannot merge with the join.
        texts.append(text.contains(u"&&") || text.contains(u"||") ? u'(' + text + u')' : text);
    }
    return texts.join(any ? u" || "_s : u" && "_s);
}

std::optional<ConditionModel> parseCondition(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // Blank text gives one empty clause, which writes "true", joined by "&&".
        return ConditionModel{.clauses = {CondClause{}}, .any = false};
    }
    // The snippet is the text inside "var __c = (...);"; its sides are cut from that parse.
    const Snippet snippet = Snippet::condition(trimmed);
    // Any diagnostic, or an expression that is not well formed, rejects the text as a whole.
    if (!snippet.diagnostics().empty() || !snippet.isWellFormed()) {
        return std::nullopt;
    }
    QString joiner;
    std::vector<const Expression *> operands;
    if (!flatten(stripParentheses(snippet.expression()), joiner, operands)) {
        return std::nullopt;
    }
    ConditionModel model;
    for (const Expression *operand : operands) {
        std::optional<CondClause> clause = readClause(operand);
        if (!clause) {
            return std::nullopt;
        }
        model.clauses.push_back(std::move(*clause));
    }
    // With a single operand the joiner stays empty, so any is false.
    model.any = joiner == u"||";
    return model;
}

QString prettyExpr(const QString &expression)
{
    // Each prefix is removed wherever it starts at a word boundary, and runs of whitespace
    // collapse to one space: "FFAppState().count >  _model.limit" gives "count > limit".
    // "widget!." is removed like "widget.".
    static const std::array<QRegularExpression, 4> prefixes = {
        QRegularExpression(u"\\b(?:FF)?AppState\\(\\)\\s*\\.\\s*"_s),
        QRegularExpression(u"\\b_model\\s*\\.\\s*"_s),
        QRegularExpression(u"\\bwidget!?\\s*\\.\\s*"_s),
        QRegularExpression(u"\\bfunctions\\s*\\.\\s*"_s),
    };
    static const QRegularExpression blanks(u"\\s+"_s);
    QString text = expression;
    for (const QRegularExpression &prefix : prefixes) {
        text.remove(prefix);
    }
    text.replace(blanks, u" "_s);
    return text.trimmed();
}

} // namespace pavlune::core
