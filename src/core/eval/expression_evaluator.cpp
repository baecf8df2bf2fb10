/*
 * Evaluates parsed expression trees against an `EvalEnv` to produce `EvalValue`s: literals,
 * variables and dotted references, Flutter-style constructor calls, a few methods, arithmetic,
 * indexing, conditionals and string interpolation. `evalExpr` starts one `Evaluator` per top-level
 * expression; its `eval` dispatches on the node kind, and typed calls are resolved by qualified
 * name through the `ctors` table into `construct`. An expected type flows down from argument names
 * through `expectedType`, so shorthand forms such as `.center` or `.all(8)` can be completed.
 * Errors Dart would raise at run time set a failure flag that turns the whole result unknown,
 * except inside `evalOptional` and interpolation placeholders, which contain it.
 */
#include "core/eval/expression_evaluator.h"

#include "core/codec/flutter_enums.h"
#include "core/codec/material_names.h"
#include "core/eval/icon_tables.h"
#include "core/model/expression_reader.h"
#include "dart/depth_guard.h"
#include "toolkit/material_icons.h"

#include <QHashFunctions>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using namespace pavlune::toolkit;

// ---- Expected types ---------------------------------------------------------------------------

struct ArgumentType
{
    QStringView argument;
    QStringView type;
};

// Fallback mapping from argument name to expected type, used when `expectedType` has no
// owner-specific rule; it is searched in order, so the first entry whose argument matches wins.
constexpr std::array<ArgumentType, 33> kArgumentTypes{{
    {u"mainAxisAlignment", u"MainAxisAlignment"},
    {u"crossAxisAlignment", u"CrossAxisAlignment"},
    {u"mainAxisSize", u"MainAxisSize"},
    {u"textAlign", u"TextAlign"},
    {u"overflow", u"TextOverflow"},
    {u"scrollDirection", u"Axis"},
    {u"direction", u"Axis"},
    {u"padding", u"EdgeInsets"},
    {u"margin", u"EdgeInsets"},
    {u"contentPadding", u"EdgeInsets"},
    {u"borderRadius", u"BorderRadius"},
    {u"fontStyle", u"FontStyle"},
    {u"keyboardType", u"TextInputType"},
    {u"shape", u"BoxShape"},
    {u"begin", u"Alignment"},
    {u"end", u"Alignment"},
    {u"offset", u"Offset"},
    {u"clipBehavior", u"Clip"},
    {u"topLeft", u"Radius"},
    {u"topRight", u"Radius"},
    {u"bottomLeft", u"Radius"},
    {u"fontWeight", u"FontWeight"},
    {u"bottomRight", u"Radius"},
    {u"top", u"Radius"},
    {u"bottom", u"Radius"},
    {u"color", u"Color"},
    {u"backgroundColor", u"Color"},
    {u"style", u"TextStyle"},
    {u"filter", u"ImageFilter"},
    {u"borderSide", u"BorderSide"},
    {u"labelStyle", u"TextStyle"},
    {u"hintStyle", u"TextStyle"},
    {u"textStyle", u"TextStyle"},
}};

/// The expected type as a view of static text; empty for none.
QStringView expectedType(QStringView owner, QStringView argument)
{
    // Only the type part of a qualified owner matters: "EdgeInsets.only" is looked up as
    // "EdgeInsets".
    const auto dot = owner.indexOf(u'.');
    if (dot >= 0) {
        owner = owner.first(dot);
    }
    // `fit`, `decoration` and `alignment` mean different types under different owners, so they are
    // settled before the table: `fit` under "Stack" gives "StackFit", under "Flexible" "FlexFit",
    // and under anything else "BoxFit".
    if (argument == u"fit") {
        if (owner == u"Stack") {
            return u"StackFit";
        }
        return owner == u"Flexible" ? QStringView(u"FlexFit") : QStringView(u"BoxFit");
    }
    if (argument == u"decoration") {
        if (owner == u"TextStyle") {
            return u"TextDecoration";
        }
        if (owner == u"TextField" || owner == u"TextFormField") {
            return u"InputDecoration";
        }
        return u"BoxDecoration";
    }
    if (argument == u"alignment") {
        return owner == u"Wrap" ? QStringView(u"WrapAlignment") : QStringView(u"Alignment");
    }
    for (const auto &entry : kArgumentTypes) {
        if (entry.argument == argument) {
            return entry.type;
        }
    }
    // An empty view tells callers that no type is expected; shorthand references and calls then
    // evaluate to unknown.
    return {};
}

// ---- Small helpers ------------------------------------------------------------------------------

/// The number after "shade" in a member name ("shade300" gives 300); none otherwise.
std::optional<int> shadeNumber(QStringView name)
{
    // At most nine digits are accepted (14 characters in all), so the running number always fits
    // in an int; a bare "shade" gives none.
    if (!name.startsWith(u"shade") || name.size() == 5 || name.size() > 14) {
        return std::nullopt;
    }
    int number = 0;
    // Any non-digit rejects the whole name: "shade30a" gives none.
    for (QChar c : name.sliced(5)) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

EvalValue fromConstant(const FlutterConstant &constant)
{
    // Each alternative of the constant becomes the `EvalValue` of the same kind.
    return std::visit([](const auto &value) { return EvalValue(value); }, constant);
}

template <class T> std::optional<T> kindOf(const EvalValue &value)
{
    // A copy of the held value when it is a `T`, none otherwise; used to read typed arguments that
    // may be absent or of another kind.
    if (const T *held = value.as<T>()) {
        return *held;
    }
    return std::nullopt;
}

/// Dart's wrapping 64-bit integer arithmetic.
qint64 wrap(std::uint64_t value)
{
    // Callers compute in unsigned 64-bit arithmetic, where overflow wraps modulo 2^64; converting
    // back gives the two's-complement result, so the maximum plus 1 becomes the minimum.
    return static_cast<qint64>(value);
}

/// Dart's `double.toInt()` on the native platforms: truncation, saturated at the ends.
qint64 truncated(double value)
{
    // The upper double constant rounds up to 2^63, so the first test also catches values just past
    // the top; 1e19 gives the maximum and -1e19 the minimum.
    const double whole = std::trunc(value);
    if (whole >= 9223372036854775807.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (whole <= -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(whole);
}

bool isIdentifierStart(QChar c)
{
    // Only ASCII letters and the underscore start a placeholder name in interpolation.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9');
}

// ---- Calls with a type ------------------------------------------------------------------------

enum class Ctor : std::uint8_t {
    // Each constructor or static call the evaluator understands; several source spellings can map
    // to one entry through `ctors`.
    Color,
    ColorFromARGB,
    ColorFromRGBO,
    EdgeInsetsAll,
    EdgeInsetsSymmetric,
    EdgeInsetsOnly,
    EdgeInsetsFromLTRB,
    DirectionalOnly,
    DirectionalFromSTEB,
    DirectionalAll,
    DirectionalSymmetric,
    RadiusCircular,
    BorderRadiusCircular,
    BorderRadiusAll,
    BorderRadiusOnly,
    BorderRadiusVertical,
    BorderRadiusHorizontal,
    BorderAll,
    BorderSide,
    Border,
    Offset,
    Size,
    Alignment,
    AlignmentDirectional,
    BoxShadow,
    LinearGradient,
    BoxDecoration,
    TextStyle,
    InputDecoration,
    OutlineInputBorder,
    UnderlineInputBorder,
    InputBorderNone,
    StyleFrom,
    IconData,
    FaIconData,
    ThemeOf,
    MediaQuerySizeOf,
    MediaQueryOf,
    FlutterFlowThemeOf,
    ImageFilterBlur,
    RoundedRectangleBorder,
};

using CtorMap = std::unordered_map<QString, Ctor, EvalNameHash, std::equal_to<>>;

// Maps a qualified name (type, dot, constructor) to its constructor kind. Directional and
// button-style spellings share kinds, so "BorderRadiusDirectional.circular" builds the same value
// as "BorderRadius.circular". Built once on the first call.
const CtorMap &ctors()
{
    static const CtorMap map{
        {u"Color"_s, Ctor::Color},
        {u"Color.fromARGB"_s, Ctor::ColorFromARGB},
        {u"Color.fromRGBO"_s, Ctor::ColorFromRGBO},
        {u"EdgeInsets.all"_s, Ctor::EdgeInsetsAll},
        {u"EdgeInsets.symmetric"_s, Ctor::EdgeInsetsSymmetric},
        {u"EdgeInsets.only"_s, Ctor::EdgeInsetsOnly},
        {u"EdgeInsets.fromLTRB"_s, Ctor::EdgeInsetsFromLTRB},
        {u"EdgeInsetsDirectional.only"_s, Ctor::DirectionalOnly},
        {u"EdgeInsetsDirectional.fromSTEB"_s, Ctor::DirectionalFromSTEB},
        {u"EdgeInsetsDirectional.all"_s, Ctor::DirectionalAll},
        {u"EdgeInsetsDirectional.symmetric"_s, Ctor::DirectionalSymmetric},
        {u"Radius.circular"_s, Ctor::RadiusCircular},
        {u"BorderRadius.circular"_s, Ctor::BorderRadiusCircular},
        {u"BorderRadiusDirectional.circular"_s, Ctor::BorderRadiusCircular},
        {u"BorderRadius.all"_s, Ctor::BorderRadiusAll},
        {u"BorderRadius.only"_s, Ctor::BorderRadiusOnly},
        {u"BorderRadius.vertical"_s, Ctor::BorderRadiusVertical},
        {u"BorderRadius.horizontal"_s, Ctor::BorderRadiusHorizontal},
        {u"Border.all"_s, Ctor::BorderAll},
        {u"BorderSide"_s, Ctor::BorderSide},
        {u"Border"_s, Ctor::Border},
        {u"Offset"_s, Ctor::Offset},
        {u"Size"_s, Ctor::Size},
        {u"Alignment"_s, Ctor::Alignment},
        {u"AlignmentDirectional"_s, Ctor::AlignmentDirectional},
        {u"BoxShadow"_s, Ctor::BoxShadow},
        {u"LinearGradient"_s, Ctor::LinearGradient},
        {u"BoxDecoration"_s, Ctor::BoxDecoration},
        {u"TextStyle"_s, Ctor::TextStyle},
        {u"InputDecoration"_s, Ctor::InputDecoration},
        {u"OutlineInputBorder"_s, Ctor::OutlineInputBorder},
        {u"UnderlineInputBorder"_s, Ctor::UnderlineInputBorder},
        {u"InputBorder.none"_s, Ctor::InputBorderNone},
        {u"ElevatedButton.styleFrom"_s, Ctor::StyleFrom},
        {u"FilledButton.styleFrom"_s, Ctor::StyleFrom},
        {u"OutlinedButton.styleFrom"_s, Ctor::StyleFrom},
        {u"TextButton.styleFrom"_s, Ctor::StyleFrom},
        {u"IconData"_s, Ctor::IconData},
        {u"FaIconData"_s, Ctor::FaIconData},
        {u"Theme.of"_s, Ctor::ThemeOf},
        {u"MediaQuery.sizeOf"_s, Ctor::MediaQuerySizeOf},
        {u"MediaQuery.of"_s, Ctor::MediaQueryOf},
        {u"FlutterFlowTheme.of"_s, Ctor::FlutterFlowThemeOf},
        {u"ImageFilter.blur"_s, Ctor::ImageFilterBlur},
        {u"RoundedRectangleBorder"_s, Ctor::RoundedRectangleBorder},
    };
    return map;
}

// ---- The evaluator ----------------------------------------------------------------------------

/// One top-level evaluation: the scope, the expression that owns every model reached (it keeps
/// function literals alive), the nesting depth and whether something failed on the way.
/// Nesting past the limit (expressions inside expressions, interpolations included) makes the
/// whole evaluation unknown instead of exhausting the stack.
class Evaluator
{
public:
    // The evaluator keeps references to the scope and the depth counter, so both must outlive it;
    // `owner` keeps the tree alive for function values.
    Evaluator(const EvalEnv &env, ExprPtr owner, dart::WalkDepth &depth)
        : m_env(env), m_owner(std::move(owner)), m_depth(depth)
    {
    }

    EvalValue run(const TeskExpr &expression, QStringView type)
    {
        // A failure anywhere, even in a part whose value was otherwise usable, turns the final
        // result unknown.
        EvalValue value = eval(expression, type);
        return m_failed ? EvalValue::unknown() : value;
    }

private:
    // Records a run-time error; `run` then discards the result, and every later `eval` returns
    // unknown at once.
    EvalValue fail()
    {
        m_failed = true;
        return EvalValue::unknown();
    }

    EvalValue eval(const TeskExpr &expression, QStringView type)
    {
        // The guard counts this level of nesting for the duration of the call; past the limit the
        // evaluation fails instead of recursing further.
        const dart::DepthGuard guard(m_depth, dart::kLevelsPerNestedExpression);
        if (guard.tooDeep()) {
            return fail();
        }
        // Once the evaluation has failed, the rest of the tree is skipped, since its result would
        // be discarded anyway.
        if (m_failed) {
            return EvalValue::unknown();
        }
        switch (expression.kind()) {
        case ExprKind::Literal:
            return literal(*expression.as<ExprLiteral>());
        case ExprKind::Interpolation:
            return interpolate(expression.as<ExprInterpolation>()->text());
        case ExprKind::Ref: {
            const auto &parts = expression.as<ExprRef>()->parts();
            // A leading "." part is Dart's shorthand and stands for the expected type: `.center`
            // expected as "MainAxisAlignment" reads as `MainAxisAlignment.center`. With no
            // expected type it cannot be resolved.
            if (parts.front() == u".") {
                if (type.isEmpty()) {
                    return EvalValue::unknown();
                }
                return ref(parts, type);
            }
            return ref(parts, {});
        }
        case ExprKind::Call:
            return call(*expression.as<ExprCall>(), type);
        case ExprKind::Property: {
            const auto &access = *expression.as<ExprProperty>();
            // The target is evaluated without an expected type; the member is then read from its
            // value.
            return property(eval(access.target(), {}), access.name());
        }
        case ExprKind::Index:
            return index(*expression.as<ExprIndex>());
        case ExprKind::List: {
            // Items get no expected type, and an unknown item stays in the list as unknown instead
            // of spoiling the list.
            EvalList items;
            const auto &models = expression.as<ExprList>()->items();
            items.reserve(models.size());
            for (const ExprPtr &item : models) {
                items.push_back(eval(*item, {}));
            }
            return EvalValue(std::move(items));
        }
        case ExprKind::Arithmetic:
            return arithmetic(*expression.as<ExprArithmetic>());
        case ExprKind::Conditional: {
            const auto &conditional = *expression.as<ExprConditional>();
            const EvalValue condition = eval(conditional.condition(), {});
            // Anything but the boolean true, including none and unknown, selects the else branch;
            // only the chosen branch is evaluated, and it inherits the expected type.
            const bool *flag = condition.as<bool>();
            return eval(flag && *flag ? conditional.then() : conditional.otherwise(), type);
        }
        case ExprKind::Function:
            // Aliasing constructor: the value shares ownership of the whole owning tree while
            // pointing at this node, so the function literal lives as long as any copy of the
            // value.
            return EvalValue(
                std::shared_ptr<const ExprFunction>(m_owner, expression.as<ExprFunction>()));
        case ExprKind::Unknown:
            break;
        }
        return EvalValue::unknown();
    }

    static EvalValue literal(const ExprLiteral &literal)
    {
        // A null literal becomes none; every other literal maps to the `EvalValue` of the same
        // type.
        return std::visit(
            [](const auto &value) -> EvalValue {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return EvalValue();
                } else {
                    return EvalValue(value);
                }
            },
            literal.value());
    }

    // -- Arithmetic --

    EvalValue arithmetic(const ExprArithmetic &expression)
    {
        const QString &op = expression.op();
        // No left operand marks a unary minus. Negation goes through unsigned arithmetic, so the
        // minimum integer negates to itself; any non-number gives unknown.
        if (!expression.left()) {
            const EvalValue operand = eval(expression.right(), {});
            if (const qint64 *integer = operand.as<qint64>()) {
                return EvalValue(wrap(0u - static_cast<std::uint64_t>(*integer)));
            }
            if (const double *real = operand.as<double>()) {
                return EvalValue(-*real);
            }
            return EvalValue::unknown();
        }
        const EvalValue left = eval(*expression.left(), {});
        const EvalValue right = eval(expression.right(), {});
        if (op == u"+") {
            const QString *leftText = left.as<QString>();
            const QString *rightText = right.as<QString>();
            // `+` on two texts concatenates; text mixed with a number falls through to unknown
            // below.
            if (leftText && rightText) {
                return EvalValue(*leftText + *rightText);
            }
        }
        if (!left.isNumber() || !right.isNumber()) {
            return EvalValue::unknown();
        }
        const qint64 *leftInt = left.as<qint64>();
        const qint64 *rightInt = right.as<qint64>();
        // Both operands are known to be numbers here, so these optionals always hold a value.
        const double a = *left.number();
        const double b = *right.number();
        if (op == u"/") {
            // `/` always yields a real, even for integers: 7 / 2 gives 3.5, and dividing by zero
            // gives an infinity or NaN rather than failing.
            return EvalValue(a / b);
        }
        if (op == u"~/") {
            if (leftInt && rightInt) {
                // Integer division by zero is a Dart run-time error, so the evaluation fails.
                if (*rightInt == 0) {
                    return fail();
                }
                if (*rightInt == -1) { // Dart wraps the one quotient that overflows
                    return EvalValue(wrap(0u - static_cast<std::uint64_t>(*leftInt)));
                }
                // C++ integer division truncates toward zero, as Dart does: -7 ~/ 2 gives -3.
                return EvalValue(*leftInt / *rightInt);
            }
            // With a real operand the quotient is truncated, so 7.5 ~/ 2 gives 3; an infinite or
            // NaN quotient, such as from dividing by 0.0, is a Dart run-time error and fails.
            const double quotient = a / b;
            if (!std::isfinite(quotient)) {
                return fail();
            }
            return EvalValue(truncated(quotient));
        }
        // Two integers use wrapping 64-bit arithmetic; any other operator, such as `%`, gives
        // unknown.
        if (leftInt && rightInt) {
            const auto x = static_cast<std::uint64_t>(*leftInt);
            const auto y = static_cast<std::uint64_t>(*rightInt);
            if (op == u"+") {
                return EvalValue(wrap(x + y));
            }
            if (op == u"-") {
                return EvalValue(wrap(x - y));
            }
            if (op == u"*") {
                return EvalValue(wrap(x * y));
            }
            return EvalValue::unknown();
        }
        // A real on either side makes the result real: 1 + 0.5 gives 1.5.
        if (op == u"+") {
            return EvalValue(a + b);
        }
        if (op == u"-") {
            return EvalValue(a - b);
        }
        if (op == u"*") {
            return EvalValue(a * b);
        }
        return EvalValue::unknown();
    }

    // -- Index --

    EvalValue index(const ExprIndex &expression)
    {
        const EvalValue target = eval(expression.target(), {});
        const EvalValue position = eval(expression.index(), {});
        // Only an integer index is accepted; a real such as 1.0 gives unknown.
        const qint64 *number = position.as<qint64>();
        if (!number) {
            return EvalValue::unknown();
        }
        if (const Color *color = target.as<Color>()) {
            // Indexing a colour reads a swatch shade, as in `Colors.blue[300]`; the range check
            // keeps the narrowing cast to int exact.
            if (!color->isSwatch() || *number < INT32_MIN || *number > INT32_MAX) {
                return EvalValue::unknown();
            }
            if (auto shade = color->shade(static_cast<int>(*number))) {
                return EvalValue(*shade);
            }
            return EvalValue::unknown();
        }
        if (const EvalList *list = target.as<EvalList>()) {
            // A position out of range gives unknown instead of failing the evaluation.
            if (*number >= 0 && *number < static_cast<qint64>(list->size())) {
                return (*list)[static_cast<size_t>(*number)];
            }
        }
        return EvalValue::unknown();
    }

    // -- References --

    EvalValue ref(const std::vector<QString> &parts, QStringView firstPart)
    {
        // For shorthand references the expected type replaces the leading "." part, so the later
        // parts are still read from index 1.
        const QStringView first = firstPart.isEmpty() ? QStringView(parts[0]) : firstPart;
        const size_t count = parts.size();
        if (count == 1) {
            // A single part is a variable; `has` tells a variable holding none, which yields none,
            // from an undefined name, which yields unknown.
            return m_env.has(first) ? m_env.lookup(first) : EvalValue::unknown();
        }
        if (first == u"Colors") {
            return namedColor(parts);
        }
        EvalValue value = pair(first, parts[1]);
        // Every further part is a member read, stopping at the first unknown: with a variable
        // `theme`, `theme.colorScheme.primary` reads `colorScheme` through `pair` and then
        // `primary` here.
        for (size_t i = 2; i < count && !value.isUnknown(); ++i) {
            value = property(value, parts[i]);
        }
        return value;
    }

    /// `Colors.<name>` and `Colors.<name>.shade<number>`.
    static EvalValue namedColor(const std::vector<QString> &parts)
    {
        // An unknown colour name, or more than one part after the name, gives unknown.
        const auto color = namedMaterialColor(parts[1]);
        if (!color || parts.size() > 3) {
            return EvalValue::unknown();
        }
        if (parts.size() == 2) {
            return EvalValue(*color);
        }
        // The third part must be "shade" plus a number and the colour must be a swatch, as in
        // `Colors.grey.shade300`; a swatch without that shade gives unknown.
        const auto number = shadeNumber(parts[2]);
        if (!number || !color->isSwatch()) {
            return EvalValue::unknown();
        }
        if (auto shade = color->shade(*number)) {
            return EvalValue(*shade);
        }
        return EvalValue::unknown();
    }

    /// A two-part reference `first.second`.
    EvalValue pair(QStringView first, QStringView second)
    {
        // `widget.x` reads the variable `x`; when there is none, the name falls through to the
        // remaining rules and at last to a variable named "widget".
        if (first == u"widget" && m_env.has(second)) {
            return m_env.lookup(second);
        }
        if (first == u"AppColors") {
            // An app colour name missing from the scope's map gives unknown.
            const auto &colors = m_env.appColors();
            const auto found = colors.find(second);
            return found == colors.end() ? EvalValue::unknown() : EvalValue(found->second);
        }
        if (first == u"FontAwesomeIcons") {
            if (auto icon = fontAwesomeIcon(second)) {
                return EvalValue(std::move(*icon));
            }
            return EvalValue::unknown();
        }
        if (first == u"Icons") {
            // Material icons are tried first, then the common icon table.
            if (auto icon = materialIcon(second)) {
                return EvalValue(std::move(*icon));
            }
            if (auto icon = commonIcon(second)) {
                return EvalValue(std::move(*icon));
            }
            return EvalValue::unknown();
        }
        // Only `double.infinity` and `double.maxFinite` are understood; other `double` members
        // fall through to the enum and variable rules.
        if (first == u"double") {
            if (second == u"infinity") {
                return EvalValue(std::numeric_limits<double>::infinity());
            }
            if (second == u"maxFinite") {
                return EvalValue(std::numeric_limits<double>::max());
            }
        }
        // A known Flutter enum type makes the second part one of its constants; a missing constant
        // gives unknown without trying a variable.
        if (const FlutterEnumType *type = flutterEnums().type(first)) {
            const FlutterConstant *constant = type->find(second);
            return constant ? fromConstant(*constant) : EvalValue::unknown();
        }
        if (!m_env.has(first)) {
            return EvalValue::unknown();
        }
        // The last rule: `first` is a variable and `second` is a member of its value.
        return property(m_env.lookup(first), second);
    }

    // -- Members --

    EvalValue property(const EvalValue &value, QStringView name)
    {
        // A palette member is a colour when the palette has one by that name; otherwise it is a
        // text-theme role of the localised theme, recoloured with the palette's "primaryText"
        // colour when the palette has it.
        if (const auto *palette = value.as<FlutterFlowPalette>()) {
            if (auto color = palette->color(name)) {
                return EvalValue(*color);
            }
            auto style = textThemeRole(m_env.localizedTheme()->textTheme, name);
            if (!style) {
                return EvalValue::unknown();
            }
            if (auto primaryText = palette->color(u"primaryText")) {
                style->color = *primaryText;
            }
            return EvalValue(std::move(*style));
        }
        if (const Color *color = value.as<Color>()) {
            // Only material colours have shade members, such as `shade700` read from a swatch held
            // in a variable.
            if (color->kind() != ColorKind::material) {
                return EvalValue::unknown();
            }
            const auto number = shadeNumber(name);
            if (!number) {
                return EvalValue::unknown();
            }
            if (auto shade = color->shade(*number)) {
                return EvalValue(*shade);
            }
            return EvalValue::unknown();
        }
        // Themes are matched on the shared pointer itself, not through `as`, because `themeMember`
        // needs that pointer to share ownership with the members it hands out.
        if (const auto *themeHolder =
                std::get_if<std::shared_ptr<const ThemeData>>(&value.storage())) {
            return themeMember(*themeHolder, name);
        }
        // Text themes and colour schemes give their named roles; an unknown role gives unknown.
        if (const auto *textTheme = value.as<TextTheme>()) {
            if (auto style = textThemeRole(*textTheme, name)) {
                return EvalValue(std::move(*style));
            }
            return EvalValue::unknown();
        }
        if (const auto *scheme = value.as<ColorScheme>()) {
            if (auto color = colorSchemeRole(*scheme, name)) {
                return EvalValue(*color);
            }
            return EvalValue::unknown();
        }
        if (const auto *style = value.as<TextStyle>()) {
            // Style fields that were not set read as none, not unknown: a style without a colour
            // gives none for `color`.
            if (name == u"fontSize") {
                return style->fontSize ? EvalValue(*style->fontSize) : EvalValue();
            }
            if (name == u"color") {
                return style->color ? EvalValue(*style->color) : EvalValue();
            }
            if (name == u"fontWeight") {
                return style->fontWeight ? EvalValue(*style->fontWeight) : EvalValue();
            }
            return EvalValue::unknown();
        }
        // A size exposes only `width` and `height`, both as reals.
        if (const auto *size = value.as<Size>()) {
            if (name == u"width") {
                return EvalValue(size->width);
            }
            if (name == u"height") {
                return EvalValue(size->height);
            }
            return EvalValue::unknown();
        }
        // `length` counts the UTF-16 code units of a text or the items of a list; on anything else
        // it gives unknown.
        if (name == u"length") {
            if (const auto *text = value.as<QString>()) {
                return EvalValue(static_cast<qint64>(text->size()));
            }
            if (const auto *list = value.as<EvalList>()) {
                return EvalValue(static_cast<qint64>(list->size()));
            }
        }
        return EvalValue::unknown();
    }

    static EvalValue themeMember(const std::shared_ptr<const ThemeData> &theme, QStringView name)
    {
        if (name == u"colorScheme") {
            // Aliasing pointers into the theme keep the whole theme alive while the scheme or text
            // theme is in use.
            return EvalValue(std::shared_ptr<const ColorScheme>(theme, &theme->colorScheme));
        }
        if (name == u"textTheme") {
            return EvalValue(std::shared_ptr<const TextTheme>(theme, &theme->textTheme));
        }
        // Theme colour getters by name, read through pointers to members; a name not listed gives
        // unknown.
        const std::pair<QStringView, const Color ThemeData::*> colors[] = {
            {u"primaryColor", &ThemeData::primaryColor},
            {u"scaffoldBackgroundColor", &ThemeData::scaffoldBackgroundColor},
            {u"cardColor", &ThemeData::cardColor},
            {u"dividerColor", &ThemeData::dividerColor},
            {u"canvasColor", &ThemeData::canvasColor},
            {u"disabledColor", &ThemeData::disabledColor},
            {u"hintColor", &ThemeData::hintColor},
        };
        for (const auto &[member, field] : colors) {
            if (member == name) {
                return EvalValue((*theme).*field);
            }
        }
        return EvalValue::unknown();
    }

    // -- Calls --

    /// The arguments of one call, evaluated on demand.
    struct Arguments
    {
        Evaluator &evaluator;
        const ExprCall &call;
        QStringView owner; ///< the qualified name; empty for a method call
        // True only for `BorderRadius.all`, whose positional argument is then evaluated expecting
        // "Radius", so `.circular(8)` resolves there.
        bool radiusPositional = false;

        EvalValue positional(size_t i) const
        {
            const auto &args = call.args();
            // A missing positional argument reads as none, which callers treat as not a number.
            if (i >= args.size()) {
                return EvalValue();
            }
            return evaluator.eval(*args[i],
                                  radiusPositional ? QStringView(u"Radius") : QStringView());
        }
        // Named arguments are typed by their name under the call's owner, so `padding` under any
        // owner expects "EdgeInsets".
        EvalValue named(QStringView name) const { return namedAs(name, owner); }
        EvalValue namedAs(QStringView name, QStringView typeOwner) const
        {
            const TeskExpr *argument = call.namedArg(name);
            if (!argument) {
                // An absent named argument is none, so `numberOr` and `kind(...).value_or` fall
                // back to their defaults.
                return EvalValue();
            }
            return evaluator.eval(*argument, expectedType(typeOwner, name));
        }
        std::optional<double> number(QStringView name) const { return named(name).number(); }
        double numberOr(QStringView name, double fallback) const
        {
            return number(name).value_or(fallback);
        }
        template <class T> std::optional<T> kind(QStringView name) const
        {
            return kindOf<T>(named(name));
        }
        /// The first `N` positional arguments as numbers; none when any is not a number.
        template <size_t N> std::optional<std::array<double, N>> numbers() const
        {
            std::array<double, N> values{};
            for (size_t i = 0; i < N; ++i) {
                // Stops at the first non-number: `Offset(1, 'a')` gives none for the pair.
                const auto value = positional(i).number();
                if (!value) {
                    return std::nullopt;
                }
                values[i] = *value;
            }
            return values;
        }
    };

    /// `expression` evaluated as `type`; a part that cannot be read makes it unknown without
    /// making the whole evaluation unknown.
    EvalValue evalOptional(const TeskExpr &expression, QStringView type)
    {
        // An earlier failure must survive, so nothing is evaluated and the flag stays set.
        if (m_failed) {
            return EvalValue::unknown();
        }
        EvalValue value = eval(expression, type);
        // A failure inside this part only is cleared, so the part becomes unknown and the
        // surrounding value is still built.
        if (m_failed) {
            m_failed = false;
            return EvalValue::unknown();
        }
        return value;
    }

    /// `DecorationImage(image: ..., fit: ..., alignment: ...)` whose image is `AssetImage('…')`,
    /// `NetworkImage('…')`, `CachedNetworkImageProvider('…')`, `Image.asset('…').image` or
    /// `Image.network('…').image`; none for anything else. An address that cannot be read is
    /// kept empty (the picture of an address not loaded).
    std::optional<toolkit::DecorationImage> decorationImage(const TeskExpr &expression)
    {
        const ExprCall *call = expression.as<ExprCall>();
        // Only the plain `DecorationImage(...)` constructor is read; a named constructor or any
        // other call gives none.
        if (call == nullptr || call->type() != u"DecorationImage"_s || call->ctor()) {
            return std::nullopt;
        }
        const TeskExpr *provider = call->namedArg(u"image");
        if (provider == nullptr) {
            return std::nullopt;
        }
        toolkit::DecorationImage image;
        const ExprCall *source = provider->as<ExprCall>();
        if (source != nullptr && !source->ctor() &&
            (source->type() == u"AssetImage"_s || source->type() == u"NetworkImage"_s ||
             source->type() == u"CachedNetworkImageProvider"_s)) {
            // `AssetImage` gives an asset source; `NetworkImage` and `CachedNetworkImageProvider`
            // both give a network source.
            image.source = source->type() == u"AssetImage"_s
                               ? toolkit::DecorationImage::Source::asset
                               : toolkit::DecorationImage::Source::network;
        } else if (const ExprProperty *access = provider->as<ExprProperty>();
                   access != nullptr && access->name() == u"image") {
            // `Image.asset(...).image` and `Image.network(...).image` are read from the call under
            // the `.image` access; other constructors of `Image` give none.
            source = access->target().as<ExprCall>();
            if (source == nullptr || source->type() != u"Image"_s ||
                (source->ctor() != u"asset"_s && source->ctor() != u"network"_s)) {
                return std::nullopt;
            }
            image.source = source->ctor() == u"asset"_s ? toolkit::DecorationImage::Source::asset
                                                        : toolkit::DecorationImage::Source::network;
        } else {
            return std::nullopt;
        }
        // The address is the first positional argument, so a provider call without arguments gives
        // none.
        if (source->args().empty()) {
            return std::nullopt;
        }
        // A network image keeps an empty location when its address is not a text; an asset image
        // without a readable path gives none.
        const EvalValue location = evalOptional(*source->args().front(), {});
        if (const QString *text = location.as<QString>()) {
            image.location = *text;
        } else if (image.source == toolkit::DecorationImage::Source::asset) {
            return std::nullopt;
        }
        // `fit` and `alignment` are optional; a value of the wrong kind leaves the image's own
        // default in place.
        if (const TeskExpr *fit = call->namedArg(u"fit")) {
            const EvalValue value = evalOptional(*fit, u"BoxFit");
            if (const EnumValue *named = value.as<EnumValue>()) {
                image.fit = named->as<toolkit::BoxFit>();
            }
        }
        if (const TeskExpr *alignment = call->namedArg(u"alignment")) {
            const EvalValue value = evalOptional(*alignment, u"Alignment");
            if (const auto *placed = value.as<toolkit::Alignment>()) {
                image.alignment = *placed;
            }
        }
        return image;
    }

    EvalValue call(const ExprCall &call, QStringView expected)
    {
        // A call without a type is a method or free-function call.
        if (!call.type()) {
            return method(call, expected);
        }
        QString qualified;
        const QString &type = *call.type();
        // Shorthand call: the expected type supplies the type, so `.all(8)` expected as
        // "EdgeInsets" gives "EdgeInsets.all", while `.new(...)` or a call with no constructor
        // name gives the type alone.
        if (type == u".") {
            if (expected.isEmpty()) {
                return EvalValue::unknown();
            }
            const QString ctor = call.ctor().value_or(QString());
            qualified =
                ctor == u"new" || ctor.isEmpty() ? expected.toString() : expected + u'.' + ctor;
        } else {
            qualified = call.ctor() ? type + u'.' + *call.ctor() : type;
        }
        const auto &map = ctors();
        const auto found = map.find(qualified);
        // Calls missing from the table give unknown without failing, so an unsupported call does
        // not spoil the evaluation around it.
        if (found == map.end()) {
            return EvalValue::unknown();
        }
        const Ctor ctor = found->second;
        // The qualified name becomes the argument owner, so named arguments get their types from
        // `expectedType`.
        return construct(ctor, Arguments{*this, call, qualified, ctor == Ctor::BorderRadiusAll});
    }

    EvalValue construct(Ctor ctor, const Arguments &args)
    {
        switch (ctor) {
        case Ctor::Color: {
            // The single positional argument is a 32-bit colour integer; wider integers are cut to
            // their low 32 bits by the cast.
            const EvalValue value = args.positional(0);
            const qint64 *argb = value.as<qint64>();
            if (!argb) {
                return EvalValue::unknown();
            }
            return EvalValue(Color(static_cast<std::uint32_t>(*argb)));
        }
        case Ctor::ColorFromARGB: {
            std::array<qint64, 4> bytes{};
            for (size_t i = 0; i < 4; ++i) {
                const EvalValue value = args.positional(i);
                const qint64 *integer = value.as<qint64>();
                if (!integer) {
                    return EvalValue::unknown();
                }
                bytes[i] = *integer;
            }
            // Each channel is masked to one byte, so 256 becomes 0 and -1 becomes 255.
            return EvalValue(Color::fromARGB(int(bytes[0] & 0xFF), int(bytes[1] & 0xFF),
                                             int(bytes[2] & 0xFF), int(bytes[3] & 0xFF)));
        }
        case Ctor::ColorFromRGBO: {
            std::array<EvalValue, 4> values;
            for (size_t i = 0; i < 4; ++i) {
                values[i] = args.positional(i);
                // A non-number argument gives unknown; a real among the first three fails, while
                // the opacity may be any number.
                if (!values[i].isNumber()) {
                    return EvalValue::unknown();
                }
            }
            for (size_t i = 0; i < 3; ++i) {
                if (!values[i].is<qint64>()) {
                    return fail(); // Dart's `int` parameter refuses a real number at run time
                }
            }
            return EvalValue(Color::fromRGBO(
                int(*values[0].as<qint64>() & 0xFF), int(*values[1].as<qint64>() & 0xFF),
                int(*values[2].as<qint64>() & 0xFF), *values[3].number()));
        }
        case Ctor::EdgeInsetsAll:
        case Ctor::DirectionalAll: {
            // `EdgeInsets.all` and `EdgeInsetsDirectional.all` build the same insets from one
            // number.
            const auto value = args.positional(0).number();
            return value ? EvalValue(EdgeInsets::all(*value)) : EvalValue::unknown();
        }
        case Ctor::EdgeInsetsSymmetric:
        case Ctor::DirectionalSymmetric:
            // Missing or non-number sides default to 0 here and in the `only` forms.
            return EvalValue(EdgeInsets::symmetric(args.numberOr(u"horizontal", 0),
                                                   args.numberOr(u"vertical", 0)));
        case Ctor::EdgeInsetsOnly:
            return EvalValue(EdgeInsets{args.numberOr(u"left", 0), args.numberOr(u"top", 0),
                                        args.numberOr(u"right", 0), args.numberOr(u"bottom", 0)});
        case Ctor::DirectionalOnly:
            // Directional insets are stored as plain insets, with start placed as left and end as
            // right.
            return EvalValue(EdgeInsets{args.numberOr(u"start", 0), args.numberOr(u"top", 0),
                                        args.numberOr(u"end", 0), args.numberOr(u"bottom", 0)});
        case Ctor::EdgeInsetsFromLTRB:
        case Ctor::DirectionalFromSTEB: {
            // All four positional sides must be numbers, else unknown: `fromLTRB(1, 2, 3, 4)`
            // gives left 1, top 2, right 3, bottom 4.
            const auto sides = args.numbers<4>();
            if (!sides) {
                return EvalValue::unknown();
            }
            return EvalValue(EdgeInsets{(*sides)[0], (*sides)[1], (*sides)[2], (*sides)[3]});
        }
        case Ctor::RadiusCircular:
        case Ctor::BorderRadiusCircular: {
            const auto value = args.positional(0).number();
            if (!value) {
                return EvalValue::unknown();
            }
            // Both forms read one number; only the kind of value built differs.
            return ctor == Ctor::RadiusCircular ? EvalValue(Radius::circular(*value))
                                                : EvalValue(BorderRadius::circular(*value));
        }
        case Ctor::BorderRadiusAll: {
            const auto radius = kindOf<Radius>(args.positional(0));
            // Needs a `Radius` value, such as the one `.circular(8)` gives under the "Radius"
            // expected type.
            return radius ? EvalValue(BorderRadius::all(*radius)) : EvalValue::unknown();
        }
        case Ctor::BorderRadiusOnly:
            return EvalValue(
                BorderRadius::only(args.kind<Radius>(u"topLeft").value_or(Radius()),
                                   args.kind<Radius>(u"topRight").value_or(Radius()),
                                   args.kind<Radius>(u"bottomLeft").value_or(Radius()),
                                   args.kind<Radius>(u"bottomRight").value_or(Radius())));
        case Ctor::BorderRadiusVertical:
            return EvalValue(
                BorderRadius::vertical(args.kind<Radius>(u"top").value_or(Radius()),
                                       args.kind<Radius>(u"bottom").value_or(Radius())));
        case Ctor::BorderRadiusHorizontal:
            return EvalValue(
                BorderRadius::horizontal(args.kind<Radius>(u"left").value_or(Radius()),
                                         args.kind<Radius>(u"right").value_or(Radius())));
        case Ctor::BorderAll:
            // A missing colour or width takes a fixed default: the constant colour and a width of
            // 1.
            return EvalValue(Border::all(args.kind<Color>(u"color").value_or(Color(0xFF000000u)),
                                         args.numberOr(u"width", 1.0)));
        case Ctor::BorderSide: {
            toolkit::BorderSide side;
            side.color = args.kind<Color>(u"color").value_or(Color(0xFF000000u));
            side.width = args.numberOr(u"width", 1.0);
            return EvalValue(side);
        }
        case Ctor::Border: {
            // Each side that is missing or not a `BorderSide` becomes `BorderSide::none()`.
            const auto side = [&args](QStringView name) {
                return args.kind<toolkit::BorderSide>(name).value_or(toolkit::BorderSide::none());
            };
            toolkit::Border border;
            border.top = side(u"top");
            border.right = side(u"right");
            border.bottom = side(u"bottom");
            border.left = side(u"left");
            return EvalValue(std::move(border));
        }
        case Ctor::Offset:
        case Ctor::Size:
        case Ctor::Alignment:
        case Ctor::AlignmentDirectional: {
            // Offset, Size and both alignments take two positional numbers: `Alignment(-1, 0)`
            // gives x -1 and y 0, and `AlignmentDirectional` is stored as a plain alignment.
            const auto xy = args.numbers<2>();
            if (!xy) {
                return EvalValue::unknown();
            }
            const auto [x, y] = *xy;
            if (ctor == Ctor::Offset) {
                return EvalValue(toolkit::Offset{x, y});
            }
            if (ctor == Ctor::Size) {
                return EvalValue(toolkit::Size{x, y});
            }
            return EvalValue(toolkit::Alignment{x, y});
        }
        case Ctor::BoxShadow: {
            toolkit::BoxShadow shadow;
            // Missing fields default to a fixed colour, zero blur and spread, and a zero offset.
            shadow.color = args.kind<Color>(u"color").value_or(Color(0x33000000u));
            shadow.blurRadius = args.numberOr(u"blurRadius", 0);
            shadow.spreadRadius = args.numberOr(u"spreadRadius", 0);
            shadow.offset = args.kind<toolkit::Offset>(u"offset").value_or(toolkit::Offset());
            return EvalValue(shadow);
        }
        case Ctor::LinearGradient:
            return linearGradient(args);
        case Ctor::BoxDecoration: {
            toolkit::BoxDecoration decoration;
            // These fields stay unset when absent or of the wrong kind.
            decoration.color = args.kind<Color>(u"color");
            decoration.border = args.kind<toolkit::Border>(u"border");
            decoration.borderRadius = args.kind<BorderRadius>(u"borderRadius");
            const EvalValue shadows = args.named(u"boxShadow");
            if (const EvalList *list = shadows.as<EvalList>()) {
                std::vector<toolkit::BoxShadow> items;
                // Items that are not shadows are skipped, so one unreadable shadow does not drop
                // the others.
                for (const EvalValue &item : *list) {
                    if (const auto *shadow = item.as<toolkit::BoxShadow>()) {
                        items.push_back(*shadow);
                    }
                }
                decoration.boxShadow = std::move(items);
            }
            decoration.gradient = args.kind<toolkit::LinearGradient>(u"gradient");
            // The image is read from the argument's tree, not from its value, since
            // `DecorationImage` has no entry in `ctors`.
            if (const TeskExpr *image = args.call.namedArg(u"image")) {
                decoration.image = decorationImage(*image);
            }
            const EvalValue shape = args.named(u"shape");
            if (const EnumValue *value = shape.as<EnumValue>()) {
                // An enum value of another type leaves a rectangle.
                decoration.shape = value->as<BoxShape>().value_or(BoxShape::rectangle);
            }
            return EvalValue(std::move(decoration));
        }
        case Ctor::TextStyle:
            // `textStyle` also serves `copyWith`, so it takes the call rather than these
            // arguments.
            return EvalValue(textStyle(args.call));
        case Ctor::InputDecoration:
            return inputDecoration(args);
        case Ctor::OutlineInputBorder:
            return EvalValue(InputBorder::outline(
                args.kind<toolkit::BorderSide>(u"borderSide").value_or(toolkit::BorderSide()),
                args.kind<BorderRadius>(u"borderRadius").value_or(BorderRadius::circular(4.0))));
        case Ctor::UnderlineInputBorder:
            return EvalValue(InputBorder::underline(
                args.kind<toolkit::BorderSide>(u"borderSide").value_or(toolkit::BorderSide())));
        case Ctor::InputBorderNone:
            return EvalValue(InputBorder::none());
        case Ctor::StyleFrom: {
            ButtonStyle style;
            // Each button-style field is set only when its argument is present and of the right
            // kind; the rest stay unset.
            if (auto color = args.kind<Color>(u"backgroundColor")) {
                style.backgroundColor.emplace(*color);
            }
            if (auto color = args.kind<Color>(u"foregroundColor")) {
                style.foregroundColor.emplace(*color);
            }
            if (auto padding = args.kind<EdgeInsets>(u"padding")) {
                style.padding.emplace(*padding);
            }
            if (auto color = args.kind<Color>(u"shadowColor")) {
                style.shadowColor.emplace(*color);
            }
            if (auto color = args.kind<Color>(u"surfaceTintColor")) {
                style.surfaceTintColor.emplace(*color);
            }
            if (auto color = args.kind<Color>(u"iconColor")) {
                style.iconColor.emplace(*color);
            }
            if (auto elevation = args.number(u"elevation")) {
                style.elevation.emplace(*elevation);
            }
            if (auto textStyle = args.kind<toolkit::TextStyle>(u"textStyle")) {
                style.textStyle.emplace(*textStyle);
            }
            if (auto size = args.kind<toolkit::Size>(u"minimumSize")) {
                style.minimumSize.emplace(*size);
            }
            if (auto size = args.kind<toolkit::Size>(u"fixedSize")) {
                style.fixedSize.emplace(*size);
            }
            if (auto size = args.kind<toolkit::Size>(u"maximumSize")) {
                style.maximumSize.emplace(*size);
            }
            if (auto iconSize = args.number(u"iconSize")) {
                style.iconSize.emplace(*iconSize);
            }
            if (auto side = args.kind<toolkit::BorderSide>(u"side")) {
                style.side.emplace(*side);
            }
            if (auto shape = args.kind<toolkit::RoundedRectangleBorder>(u"shape")) {
                style.shape.emplace(*shape);
            }
            return EvalValue(std::move(style));
        }
        case Ctor::IconData:
            return iconData(args);
        case Ctor::FaIconData: {
            const EvalValue value = args.positional(0);
            const toolkit::IconData *data = value.as<toolkit::IconData>();
            // Accepts plain icon data or an existing Font Awesome value and looks it up again by
            // family and code point; no match gives unknown.
            if (const auto *fa = value.as<core::FaIconData>()) {
                data = &fa->data;
            }
            if (!data) {
                return EvalValue::unknown();
            }
            if (auto icon = faByCode(
                    fontAwesomeKey(data->fontFamily.value_or(QString()), data->codePoint))) {
                return EvalValue(std::move(*icon));
            }
            return EvalValue::unknown();
        }
        case Ctor::ThemeOf:
            // `Theme.of(context)` ignores its argument and gives the scope's localised theme,
            // shared rather than copied.
            return EvalValue(m_env.localizedTheme());
        case Ctor::MediaQuerySizeOf:
            return EvalValue(m_env.screenSize());
        case Ctor::MediaQueryOf: {
            MediaQueryData data;
            // Only the size is filled in; the other media-query fields keep their defaults.
            data.size = m_env.screenSize();
            return EvalValue(std::move(data));
        }
        case Ctor::FlutterFlowThemeOf:
            // A scope without a palette cannot answer `FlutterFlowTheme.of`.
            return m_env.palette() ? EvalValue(m_env.palette()) : EvalValue::unknown();
        case Ctor::ImageFilterBlur:
            return EvalValue(
                ImageFilter::blur(args.numberOr(u"sigmaX", 0), args.numberOr(u"sigmaY", 0)));
        case Ctor::RoundedRectangleBorder: {
            toolkit::RoundedRectangleBorder shape;
            shape.borderRadius = args.kind<BorderRadius>(u"borderRadius").value_or(BorderRadius());
            return EvalValue(std::move(shape));
        }
        }
        return EvalValue::unknown();
    }

    EvalValue linearGradient(const Arguments &args)
    {
        const EvalValue colorsValue = args.named(u"colors");
        const EvalList *colorItems = colorsValue.as<EvalList>();
        // `colors` is required: absent, not a list, or holding any non-colour gives unknown.
        if (!colorItems) {
            return EvalValue::unknown();
        }
        toolkit::LinearGradient gradient;
        for (const EvalValue &item : *colorItems) {
            const Color *color = item.as<Color>();
            if (!color) {
                return EvalValue::unknown();
            }
            gradient.colors.push_back(*color);
        }
        const EvalValue stopsValue = args.named(u"stops");
        // Stops are kept only when there is one per colour and all are numbers; otherwise `stops`
        // stays unset.
        if (const EvalList *stopItems = stopsValue.as<EvalList>();
            stopItems && stopItems->size() == colorItems->size()) {
            std::vector<double> stops;
            for (const EvalValue &item : *stopItems) {
                if (!item.isNumber()) {
                    break;
                }
                stops.push_back(*item.number());
            }
            if (stops.size() == stopItems->size()) {
                gradient.stops = std::move(stops);
            }
        }
        // Without `begin` or `end`, the gradient runs from `Alignment::centerLeft()` to
        // `Alignment::centerRight()`.
        gradient.begin = args.kind<toolkit::Alignment>(u"begin").value_or(Alignment::centerLeft());
        gradient.end = args.kind<toolkit::Alignment>(u"end").value_or(Alignment::centerRight());
        return EvalValue(std::move(gradient));
    }

    EvalValue inputDecoration(const Arguments &args)
    {
        toolkit::InputDecoration decoration;
        // Text fields stay unset when absent or not texts.
        decoration.labelText = args.kind<QString>(u"labelText");
        decoration.hintText = args.kind<QString>(u"hintText");
        decoration.helperText = args.kind<QString>(u"helperText");
        decoration.errorText = args.kind<QString>(u"errorText");
        decoration.counterText = args.kind<QString>(u"counterText");
        decoration.prefixText = args.kind<QString>(u"prefixText");
        decoration.suffixText = args.kind<QString>(u"suffixText");
        decoration.labelStyle = args.kind<toolkit::TextStyle>(u"labelStyle");
        decoration.hintStyle = args.kind<toolkit::TextStyle>(u"hintStyle");
        // A flag counts as set only for the boolean true; none, unknown or other kinds read as
        // false.
        const auto exactlyTrue = [&args](QStringView name) {
            const EvalValue value = args.named(name);
            const bool *flag = value.as<bool>();
            return flag && *flag;
        };
        decoration.filled = exactlyTrue(u"filled");
        // `isDense` is written only when the argument is given, so otherwise its default is kept.
        if (args.call.namedArg(u"isDense")) {
            decoration.isDense = exactlyTrue(u"isDense");
        }
        decoration.fillColor = args.kind<Color>(u"fillColor");
        decoration.contentPadding = args.kind<EdgeInsets>(u"contentPadding");
        decoration.border = args.kind<InputBorder>(u"border");
        decoration.enabledBorder = args.kind<InputBorder>(u"enabledBorder");
        // Without an `enabledBorder`, the general `border` is used for the enabled state.
        if (!decoration.enabledBorder) {
            decoration.enabledBorder = decoration.border;
        }
        decoration.focusedBorder = args.kind<InputBorder>(u"focusedBorder");
        decoration.errorBorder = args.kind<InputBorder>(u"errorBorder");
        return EvalValue(std::move(decoration));
    }

    EvalValue iconData(const Arguments &args)
    {
        const EvalValue code = args.positional(0);
        const qint64 *codePoint = code.as<qint64>();
        // The code point must be an integer from 0 to 0x10FFFF, the Unicode range, which also
        // keeps the int casts below exact.
        if (!codePoint || *codePoint < 0 || *codePoint > 0x10FFFF) {
            return EvalValue::unknown();
        }
        const EvalValue family = args.named(u"fontFamily");
        const QString *familyName = family.as<QString>();
        // A family starting with "FontAwesome" is looked up in the Font Awesome table; a miss
        // there gives unknown without trying Material icons.
        if (familyName && familyName->startsWith(u"FontAwesome")) {
            if (auto icon = faByCode(fontAwesomeKey(*familyName, static_cast<int>(*codePoint)))) {
                return EvalValue(std::move(*icon));
            }
            return EvalValue::unknown();
        }
        // Any other family, or none, is looked up by code point among Material icons.
        if (auto icon = materialByCode(static_cast<int>(*codePoint))) {
            return EvalValue(std::move(*icon));
        }
        return EvalValue::unknown();
    }

    /// `TextStyle(...)` and the arguments of `copyWith` and `override`.
    toolkit::TextStyle textStyle(const ExprCall &call)
    {
        // The owner stays empty here; each argument is typed through `namedAs` against
        // "TextStyle", so `fontWeight` expects "FontWeight" and `decoration` "TextDecoration".
        const Arguments args{*this, call, {}};
        const auto named = [&args](QStringView name) {
            return args.namedAs(name, u"TextStyle");
        };
        toolkit::TextStyle style;
        // Fields not given or of the wrong kind stay unset.
        style.fontSize = named(u"fontSize").number();
        style.color = kindOf<Color>(named(u"color"));
        style.fontWeight = kindOf<FontWeight>(named(u"fontWeight"));
        // `fontStyle` is kept only when the enum value is a `FontStyle`.
        if (const auto value = kindOf<EnumValue>(named(u"fontStyle"))) {
            style.fontStyle = value->as<FontStyle>();
        }
        style.height = named(u"height").number();
        style.letterSpacing = named(u"letterSpacing").number();
        style.decoration = kindOf<TextDecoration>(named(u"decoration"));
        style.fontFamily = kindOf<QString>(named(u"fontFamily"));
        return style;
    }

    EvalValue method(const ExprCall &call, QStringView expected)
    {
        const QString name = call.method().value_or(QString());
        const Arguments args{*this, call, {}};
        if (name == u"valueOrDefault") {
            // `valueOrDefault` is a free function of exactly two arguments; any other shape gives
            // unknown.
            if (call.receiver() || call.args().size() != 2) {
                return EvalValue::unknown();
            }
            return valueOrDefault(call, expected);
        }
        const EvalValue receiver =
            call.receiver() ? eval(*call.receiver(), {}) : EvalValue::unknown();
        if (name == u"toString") {
            // `toString` works on any known value through its text form, so 3 gives "3"; unknown
            // stays unknown.
            return receiver.isUnknown() ? receiver : EvalValue(receiver.toString());
        }
        // Texts support only `toUpperCase` and `toLowerCase`; any other method gives unknown.
        if (const QString *text = receiver.as<QString>()) {
            if (name == u"toUpperCase") {
                return EvalValue(text->toUpper());
            }
            if (name == u"toLowerCase") {
                return EvalValue(text->toLower());
            }
            return EvalValue::unknown();
        }
        if (const Color *color = receiver.as<Color>()) {
            if (name == u"withOpacity") {
                // `withOpacity` needs a number as its first positional argument, else unknown.
                const auto opacity = args.positional(0).number();
                return opacity ? EvalValue(color->withOpacity(*opacity)) : EvalValue::unknown();
            }
            if (name == u"withValues") {
                const auto alpha = args.number(u"alpha");
                // `withValues` without an `alpha` argument returns the colour unchanged.
                return alpha ? EvalValue(color->withValues(*alpha)) : receiver;
            }
            if (name == u"withAlpha") {
                const EvalValue alpha = args.positional(0);
                const qint64 *byte = alpha.as<qint64>();
                // The alpha is masked to one byte, so 256 becomes 0.
                return byte ? EvalValue(color->withAlpha(static_cast<int>(*byte & 0xFF)))
                            : EvalValue::unknown();
            }
            return EvalValue::unknown();
        }
        if (const auto *base = receiver.as<toolkit::TextStyle>()) {
            if (name == u"copyWith" || name == u"override") {
                // The named arguments are built as a style and merged onto the receiver;
                // `copyWith` and `override` are treated alike.
                return EvalValue(base->merge(textStyle(call)));
            }
        }
        return EvalValue::unknown();
    }

    /// FlutterFlow's `valueOrDefault(value, fallback)`; the call's expected type reaches both.
    EvalValue valueOrDefault(const ExprCall &call, QStringView expected)
    {
        // Both arguments are evaluated with the call's expected type, so shorthands such as
        // `.center` work in either. The fallback is used when the value is unknown, none or an
        // empty text: `valueOrDefault('', 'x')` gives "x".
        EvalValue value = eval(*call.args()[0], expected);
        const QString *text = value.as<QString>();
        if (!value.isUnknown() && !value.isNone() && !(text && text->isEmpty())) {
            return value;
        }
        return eval(*call.args()[1], expected);
    }

    // -- Interpolation --

    EvalValue interpolate(const QString &text)
    {
        QString result;
        result.reserve(text.size());
        const qsizetype length = text.size();
        qsizetype i = 0;
        while (i < length) {
            const QChar c = text[i];
            // A backslash keeps the next character literally, so an escaped dollar sign stays a
            // dollar sign; a trailing backslash is kept.
            if (c == u'\\') {
                if (i + 1 < length) {
                    result += text[i + 1];
                    i += 2;
                } else {
                    result += c;
                    ++i;
                }
                continue;
            }
            // A `$` not followed by `{` or an identifier start is literal: "$5" stays "$5".
            if (c != u'$' || i + 1 >= length ||
                (text[i + 1] != u'{' && !isIdentifierStart(text[i + 1]))) {
                result += c;
                ++i;
                continue;
            }
            QStringView taken;
            if (text[i + 1] == u'{') {
                // Braces are counted so nested braces stay inside the placeholder: "${a{b}c}x"
                // takes "a{b}c", and an unclosed `${` takes the rest of the text.
                const qsizetype start = i + 2;
                qsizetype end = start;
                int open = 1;
                while (end < length) {
                    if (text[end] == u'{') {
                        ++open;
                    } else if (text[end] == u'}' && --open == 0) {
                        break;
                    }
                    ++end;
                }
                taken = QStringView(text).sliced(start, end - start);
                i = end < length ? end + 1 : length;
            } else {
                const qsizetype start = i + 1;
                // An identifier placeholder runs over letters, digits and underscores: "$name!"
                // takes "name" and leaves "!".
                qsizetype end = start + 1;
                while (end < length && isIdentifierPart(text[end])) {
                    ++end;
                }
                taken = QStringView(text).sliced(start, end - start);
                i = end;
            }
            // Each placeholder's value is appended at once, keeping the text and the values in
            // source order.
            appendValue(result, interpolated(taken));
            if (m_failed) {
                return EvalValue::unknown();
            }
        }
        return EvalValue(std::move(result));
    }

    EvalValue interpolated(QStringView taken)
    {
        // A plain variable, optionally after "widget.", is read directly, so "${widget.title}"
        // reads `title`.
        const QStringView name = taken.startsWith(u"widget.") ? taken.sliced(7) : taken;
        if (m_env.has(name)) {
            return m_env.lookup(name);
        }
        // Anything else is parsed as an expression; text that does not parse gives unknown.
        const ExprPtr parsed = parseExpression(taken.toString());
        if (!parsed) {
            return EvalValue::unknown();
        }
        // A nested evaluation of its own: a failure inside stays inside this placeholder.
        Evaluator inner(m_env, parsed, m_depth);
        // The parsed tree is the inner evaluator's owner, so function literals in it stay alive
        // with their values.
        return inner.run(*parsed, {});
    }

    /// A placeholder's text: "…" for a value that is unknown or missing (none, as a variable
    /// without a value reads), the text itself, or the value's text form.
    static void appendValue(QString &result, const EvalValue &value)
    {
        if (value.isUnknown() || value.isNone()) {
            result += QChar(0x2026);
        } else if (const QString *text = value.as<QString>()) {
            result += *text;
        } else {
            result += value.toString();
        }
    }

    const EvalEnv &m_env;
    ExprPtr m_owner;
    /// Shared with the evaluations of placeholders, which nest on the same stack.
    dart::WalkDepth &m_depth;
    // Set by `fail`; cleared only by `evalOptional`.
    bool m_failed = false;
};

} // namespace

EvalValue evalExpr(const ExprPtr &expression, const EvalEnv &env, QStringView type)
{
    if (!expression) {
        return EvalValue::unknown();
    }
    // Each top-level evaluation gets a new depth counter, which the evaluators of its placeholders
    // share.
    dart::WalkDepth depth;
    Evaluator evaluator(env, expression, depth);
    return evaluator.run(*expression, type);
}

std::optional<QString> expectedTypeFor(QStringView owner, QStringView argument)
{
    // Public form of `expectedType`: an owned copy of the type name, or none when no type is
    // expected.
    const QStringView type = expectedType(owner, argument);
    if (type.isEmpty()) {
        return std::nullopt;
    }
    return type.toString();
}

} // namespace pavlune::core
