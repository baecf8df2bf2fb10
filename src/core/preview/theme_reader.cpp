/*
 * Reads a project's theme from Dart source text without running it: readProjectTheme parses the
 * text into an expression tree and readTheme matches the ThemeData forms it knows. Each component
 * argument goes to a reader that first checks the call's qualified name and then evaluates its
 * named arguments one by one in the default evaluation scope. Every reader answers none rather
 * than failing, so an unknown form or a value that cannot be evaluated just leaves its slot unset.
 * readProjectTheme turns an overall none into the default Material 3 theme.
 */
#include "core/preview/theme_reader.h"

#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_expr.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

using toolkit::Brightness;
using toolkit::Color;
using toolkit::ColorScheme;
using toolkit::ThemeData;
using toolkit::ThemeDataArgs;

/// An argument of `call` as a shared expression (`evalAs` takes one); null when absent.
ExprPtr argument(const ExprCall &call, QStringView name)
{
    // Linear scan of the named arguments; when a name appears twice, the first one wins.
    for (const auto &[argName, value] : call.named()) {
        if (argName == name) {
            return value;
        }
    }
    return nullptr;
}

template <class T> std::optional<T> evaluated(const ExprCall &call, QStringView name)
{
    const ExprPtr value = argument(call, name);
    // An absent argument gives none without evaluating anything; a present one gives whatever
    // evalAs makes of it with EvalEnv::defaults().
    return value ? evalAs<T>(value, EvalEnv::defaults()) : std::nullopt;
}

/// `Brightness.dark` or `Brightness.<anything else>` (light); none for any other form.
std::optional<Brightness> readBrightness(const TeskExpr *expr)
{
    const auto *ref = expr ? expr->as<ExprRef>() : nullptr;
    // Exactly two parts are required: `Brightness.dark` gives dark, and `Brightness.light` or any
    // other second part gives light. A bare `dark` (one part) or a prefixed three-part reference
    // gives none.
    if (!ref || ref->parts().size() != 2 || ref->first() != u"Brightness") {
        return std::nullopt;
    }
    return ref->last() == u"dark" ? Brightness::dark : Brightness::light;
}

std::optional<ColorScheme> readScheme(const TeskExpr *expr)
{
    const auto *call = expr ? expr->as<ExprCall>() : nullptr;
    // A call with no qualified name is not a scheme.
    const auto name = call ? call->qualifiedName() : std::nullopt;
    if (!name) {
        return std::nullopt;
    }
    if (*name == u"ColorScheme.fromSeed") {
        // fromSeed without a seed that evaluates to a Color yields no scheme at all, so readTheme
        // then keeps its own seed and brightness arguments instead of dropping them.
        const auto seed = evaluated<Color>(*call, u"seedColor");
        if (!seed) {
            return std::nullopt;
        }
        // A missing or unrecognised brightness argument makes the scheme light.
        return ColorScheme::fromSeed(
            *seed, readBrightness(call->namedArg(u"brightness")).value_or(Brightness::light));
    }
    if (*name == u"ColorScheme.light") {
        return ColorScheme::light();
    }
    if (*name == u"ColorScheme.dark") {
        return ColorScheme::dark();
    }
    return std::nullopt;
}

/// The call `expr` is when it names one of `names`; null otherwise.
const ExprCall *callNamed(const TeskExpr *expr, std::initializer_list<QStringView> names)
{
    const auto *call = expr ? expr->as<ExprCall>() : nullptr;
    const auto name = call ? call->qualifiedName() : std::nullopt;
    if (!name) {
        return nullptr;
    }
    // The qualified name must match one of the given spellings exactly.
    for (QStringView candidate : names) {
        if (*name == candidate) {
            return call;
        }
    }
    return nullptr;
}

std::optional<toolkit::CardThemeData> readCardTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"CardTheme", u"CardThemeData"});
    if (!call) {
        return std::nullopt;
    }
    // Each field stays unset when its argument is absent or does not evaluate, so `CardTheme()`
    // with no arguments still gives a card theme, just an empty one.
    toolkit::CardThemeData card;
    card.color = evaluated<Color>(*call, u"color");
    card.shadowColor = evaluated<Color>(*call, u"shadowColor");
    card.surfaceTintColor = evaluated<Color>(*call, u"surfaceTintColor");
    card.elevation = evaluated<double>(*call, u"elevation");
    card.margin = evaluated<toolkit::EdgeInsets>(*call, u"margin");
    card.shape = evaluated<toolkit::RoundedRectangleBorder>(*call, u"shape");
    return card;
}

std::optional<toolkit::AppBarThemeData> readAppBarTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"AppBarTheme", u"AppBarThemeData"});
    if (!call) {
        return std::nullopt;
    }
    toolkit::AppBarThemeData bar;
    bar.backgroundColor = evaluated<Color>(*call, u"backgroundColor");
    bar.foregroundColor = evaluated<Color>(*call, u"foregroundColor");
    bar.shadowColor = evaluated<Color>(*call, u"shadowColor");
    bar.surfaceTintColor = evaluated<Color>(*call, u"surfaceTintColor");
    bar.elevation = evaluated<double>(*call, u"elevation");
    bar.centerTitle = evaluated<bool>(*call, u"centerTitle");
    bar.titleSpacing = evaluated<double>(*call, u"titleSpacing");
    bar.toolbarHeight = evaluated<double>(*call, u"toolbarHeight");
    bar.titleTextStyle = evaluated<toolkit::TextStyle>(*call, u"titleTextStyle");
    bar.shape = evaluated<toolkit::RoundedRectangleBorder>(*call, u"shape");
    return bar;
}

/// The `style` of `ElevatedButtonThemeData(style: ...)` and its siblings named `themeName`.
std::optional<toolkit::ButtonStyle> readButtonTheme(const TeskExpr *expr, QStringView themeName)
{
    const ExprCall *call = callNamed(expr, {themeName});
    // Only `style` is read: a button theme call without a style, or with one that does not
    // evaluate, counts as no button theme.
    return call ? evaluated<toolkit::ButtonStyle>(*call, u"style") : std::nullopt;
}

std::optional<toolkit::InputDecoration> readInputDecorationTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"InputDecorationTheme", u"InputDecorationThemeData"});
    if (!call) {
        return std::nullopt;
    }
    toolkit::InputDecoration theme;
    theme.labelStyle = evaluated<toolkit::TextStyle>(*call, u"labelStyle");
    theme.hintStyle = evaluated<toolkit::TextStyle>(*call, u"hintStyle");
    theme.isDense = evaluated<bool>(*call, u"isDense");
    theme.contentPadding = evaluated<toolkit::EdgeInsets>(*call, u"contentPadding");
    // Unlike the other fields, `filled` is never left unset: an absent or unevaluable argument
    // means false.
    theme.filled = evaluated<bool>(*call, u"filled").value_or(false);
    theme.fillColor = evaluated<Color>(*call, u"fillColor");
    theme.border = evaluated<toolkit::InputBorder>(*call, u"border");
    theme.enabledBorder = evaluated<toolkit::InputBorder>(*call, u"enabledBorder");
    theme.focusedBorder = evaluated<toolkit::InputBorder>(*call, u"focusedBorder");
    theme.errorBorder = evaluated<toolkit::InputBorder>(*call, u"errorBorder");
    return theme;
}

std::optional<toolkit::IconThemeValues> readIconTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"IconThemeData"});
    if (!call) {
        return std::nullopt;
    }
    toolkit::IconThemeValues icons;
    icons.color = evaluated<Color>(*call, u"color");
    icons.size = evaluated<double>(*call, u"size");
    icons.opacity = evaluated<double>(*call, u"opacity");
    return icons;
}

std::optional<toolkit::DividerThemeData> readDividerTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"DividerThemeData"});
    if (!call) {
        return std::nullopt;
    }
    toolkit::DividerThemeData dividers;
    dividers.color = evaluated<Color>(*call, u"color");
    dividers.thickness = evaluated<double>(*call, u"thickness");
    dividers.space = evaluated<double>(*call, u"space");
    dividers.indent = evaluated<double>(*call, u"indent");
    dividers.endIndent = evaluated<double>(*call, u"endIndent");
    return dividers;
}

std::optional<toolkit::FloatingActionButtonThemeData> readFabTheme(const TeskExpr *expr)
{
    const ExprCall *call = callNamed(expr, {u"FloatingActionButtonThemeData"});
    if (!call) {
        return std::nullopt;
    }
    toolkit::FloatingActionButtonThemeData fab;
    fab.backgroundColor = evaluated<Color>(*call, u"backgroundColor");
    fab.foregroundColor = evaluated<Color>(*call, u"foregroundColor");
    fab.elevation = evaluated<double>(*call, u"elevation");
    fab.shape = evaluated<toolkit::RoundedRectangleBorder>(*call, u"shape");
    return fab;
}

std::optional<ThemeData> readTheme(const TeskExpr *expr)
{
    const auto *call = expr ? expr->as<ExprCall>() : nullptr;
    if (!call) {
        return std::nullopt;
    }
    const auto name = call->qualifiedName();
    if (name == u"ThemeData.dark") {
        // The named factories ignore every argument of the call and pass true.
        return ThemeData::dark(true);
    }
    if (name == u"ThemeData.light") {
        return ThemeData::light(true);
    }
    if (name == u"ThemeData") {
        ThemeDataArgs args;
        args.colorSchemeSeed = evaluated<Color>(*call, u"colorSchemeSeed");
        // An absent or unevaluable `useMaterial3` means true, matching the fallback theme of
        // readProjectTheme.
        args.useMaterial3 = evaluated<bool>(*call, u"useMaterial3").value_or(true);
        args.brightness = readBrightness(call->namedArg(u"brightness"));
        // Only a scheme that readScheme recognises counts here: `colorScheme: myScheme` gives
        // none, and then the seed, brightness and swatch below survive.
        args.colorScheme = readScheme(call->namedArg(u"colorScheme"));
        args.scaffoldBackgroundColor = evaluated<Color>(*call, u"scaffoldBackgroundColor");
        args.primaryColor = evaluated<Color>(*call, u"primaryColor");
        if (const auto swatch = evaluated<toolkit::MaterialColor>(*call, u"primarySwatch")) {
            args.primarySwatch = *swatch;
        }
        args.components.card = readCardTheme(call->namedArg(u"cardTheme"));
        args.components.appBar = readAppBarTheme(call->namedArg(u"appBarTheme"));
        args.components.elevatedButton =
            readButtonTheme(call->namedArg(u"elevatedButtonTheme"), u"ElevatedButtonThemeData");
        args.components.filledButton =
            readButtonTheme(call->namedArg(u"filledButtonTheme"), u"FilledButtonThemeData");
        args.components.outlinedButton =
            readButtonTheme(call->namedArg(u"outlinedButtonTheme"), u"OutlinedButtonThemeData");
        args.components.textButton =
            readButtonTheme(call->namedArg(u"textButtonTheme"), u"TextButtonThemeData");
        args.components.inputDecoration =
            readInputDecorationTheme(call->namedArg(u"inputDecorationTheme"));
        args.components.icon = readIconTheme(call->namedArg(u"iconTheme"));
        args.components.divider = readDividerTheme(call->namedArg(u"dividerTheme"));
        args.components.floatingActionButton =
            readFabTheme(call->namedArg(u"floatingActionButtonTheme"));
        // A scheme settles the colours: the seed, brightness and swatch that would contradict
        // it are dropped, as is a swatch beside a seed.
        if (args.colorScheme) {
            // For example, `ThemeData(colorScheme: ColorScheme.dark(), brightness:
            // Brightness.light)` keeps the dark scheme and loses the brightness, while
            // `ThemeData(colorSchemeSeed: ..., primarySwatch: ...)` keeps only the seed.
            args.colorSchemeSeed.reset();
            args.brightness.reset();
            args.primarySwatch.reset();
        } else if (args.colorSchemeSeed) {
            args.primarySwatch.reset();
        }
        return ThemeData::make(args);
    }
    // When the call has no qualified name and is `copyWith` on a receiver, the receiver is read
    // and the arguments are dropped. So `ThemeData.dark().copyWith(primaryColor: ...)` reads as
    // `ThemeData.dark()`, and chained copyWith calls unwind one level per recursion.
    if (!name && call->method() == u"copyWith" && call->receiver()) {
        return readTheme(call->receiver().get());
    }
    return std::nullopt;
}

} // namespace

ThemeData readProjectTheme(const std::optional<QString> &source)
{
    if (source) {
        // A null or unrecognised parse result falls through to the default, as does an absent
        // source.
        if (auto theme = readTheme(parseExpression(*source).get())) {
            return std::move(*theme);
        }
    }
    // Only useMaterial3 is set; every other field keeps the default that ThemeDataArgs gives it.
    return ThemeData::make({.useMaterial3 = true});
}

} // namespace pavlune::core
