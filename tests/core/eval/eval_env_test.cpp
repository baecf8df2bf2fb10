/*
 * Tests the evaluation environment: scopes built with nested and fresh, the shared defaults, name
 * lookup through parent scopes, and expressions evaluated against a scope. Further groups cover
 * the unknown value, the text form of each kind of value, and the typed conversions of evalAs.
 * outerScope and innerScope are function statics built on first use and shared by several tests.
 * innerScope is nested over outerScope, so every test that reads inner state also depends on the
 * outer fields. Both are const, and ScopeIsNotChangedByEvaluation checks that evaluation leaves a
 * scope's variables as they were.
 */
#include "core/eval/eval_env.h"
#include "core/eval/eval_test_support.h"
#include "core/eval/eval_value.h"
#include "core/eval/expression_evaluator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pavlune::core;
using namespace pavlune::core::evaltest;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// Built once and returned as a shared_ptr, so innerScope can hold it as parent and tests can
// compare parent() against it by pointer. "n" holds the null value, which differs from a name that
// is absent.
std::shared_ptr<const EvalEnv> outerScope()
{
    static const auto scope = std::make_shared<const EvalEnv>(EvalEnvFields{
        .screenSize = {1024, 768},
        .palette = FlutterFlowPalette({{u"primary"_s, Color(0xFF112233u)}}),
        .appColors = {{u"accent"_s, Color(0xFFABCDEFu)}},
        .vars = {{u"a"_s, EvalValue(1)}, {u"n"_s, EvalValue()}, {u"s"_s, EvalValue(u"fora"_s)}},
    });
    return scope;
}

// nested takes the parent pointer and new variables: "b" exists only here, and "s" shadows the
// outer "fora" with "dentro".
const EvalEnv &innerScope()
{
    static const EvalEnv scope =
        EvalEnv::nested(outerScope(), {{u"b"_s, EvalValue(2)}, {u"s"_s, EvalValue(u"dentro"_s)}});
    return scope;
}

// One lookup row: the name, whether has() should report it, and the value lookup() should return.
struct LookupCase
{
    const char *name;
    bool has;
    EvalValue value;
};

class ScopeLookup : public testing::TestWithParam<LookupCase>
{
};

// Both calls are checked because "n" and "zzz" both look up to the null value; only has() tells a
// null variable from a missing one.
TEST_P(ScopeLookup, ReadsThroughTheParents)
{
    const QString name = QString::fromLatin1(GetParam().name);
    EXPECT_EQ(innerScope().has(name), GetParam().has);
    EXPECT_EQ(innerScope().lookup(name), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Names, ScopeLookup,
                         testing::Values(LookupCase{"b", true, EvalValue(2)},
                                         LookupCase{"a", true, EvalValue(1)},
                                         LookupCase{"s", true, EvalValue(u"dentro"_s)},
                                         LookupCase{"n", true, EvalValue()},
                                         LookupCase{"zzz", false, EvalValue()}),
                         [](const auto &row) { return std::string(row.param.name); });

// defaults() is one shared object, as the address check shows. Its 390x844 screen size is also
// what the one-argument evalText sees, since the width reads back as 390. localizedTheme still
// yields the fallback theme while theme() is empty.
TEST(EvalEnvTest, DefaultsAreSharedAndEmpty)
{
    const EvalEnv &scope = EvalEnv::defaults();
    EXPECT_EQ(&scope, &EvalEnv::defaults());
    EXPECT_EQ(scope.screenSize(), (Size{390, 844}));
    EXPECT_FALSE(scope.theme());
    EXPECT_FALSE(scope.palette());
    EXPECT_TRUE(scope.appColors().empty());
    EXPECT_TRUE(scope.vars().empty());
    EXPECT_FALSE(scope.parent());
    EXPECT_EQ(evalText(u"MediaQuery.sizeOf(context).width"_s), EvalValue(390.0));
    EXPECT_EQ(*scope.localizedTheme(), ThemeData::fallback().localized());
}

// A nested scope takes its settings from its parent. fresh drops the parent and every variable,
// keeping only the new "c", but carries over the screen size, palette and app colours.
TEST(EvalEnvTest, NestedAndFreshScopesKeepTheSettings)
{
    const EvalEnv &inner = innerScope();
    EXPECT_EQ(inner.parent(), outerScope());
    EXPECT_EQ(inner.screenSize(), (Size{1024, 768}));
    EXPECT_EQ(inner.palette(), outerScope()->palette());
    EXPECT_EQ(inner.appColors().at(u"accent"_s), Color(0xFFABCDEFu));

    const EvalEnv fresh = inner.fresh({{u"c"_s, EvalValue(3)}});
    EXPECT_FALSE(fresh.parent());
    EXPECT_FALSE(fresh.has(u"a"));
    EXPECT_FALSE(fresh.has(u"b"));
    EXPECT_EQ(fresh.lookup(u"c"), EvalValue(3));
    EXPECT_EQ(fresh.screenSize(), (Size{1024, 768}));
    EXPECT_EQ(fresh.palette(), outerScope()->palette());
    // AppColors.accent still resolves, because fresh keeps the app colours even though the parent
    // link is gone.
    EXPECT_EQ(evalText(u"AppColors.accent"_s, fresh), EvalValue(Color(0xFFABCDEFu)));
}

struct ScopedCase
{
    const char *name;
    QString text;
    EvalValue expected;
};

class ScopedEval : public testing::TestWithParam<ScopedCase>
{
};

// Each expression runs against innerScope, so a name can resolve at either level of the chain.
TEST_P(ScopedEval, SeesTheEnclosingScopes)
{
    EXPECT_EQ(evalText(GetParam().text, innerScope()), GetParam().expected);
}

// "widget.a" reads the outer variable "a". Interpolation uses the shadowing "s", giving "dentro:
// 3". "s.length" is 6 from "dentro", and the height 768 comes from the outer screen size.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ScopedEval,
    testing::Values(ScopedCase{"sum", u"a + b"_s, EvalValue(3)},
                    ScopedCase{"widgetField", u"widget.a"_s, EvalValue(1)},
                    ScopedCase{"shadowed", u"s"_s, EvalValue(u"dentro"_s)},
                    ScopedCase{"noneVariable", u"n"_s, EvalValue()},
                    ScopedCase{"interpolation", u"'$s: ${a + b}'"_s, EvalValue(u"dentro: 3"_s)},
                    ScopedCase{"palette", u"FlutterFlowTheme.of(context).primary"_s,
                               EvalValue(Color(0xFF112233u))},
                    ScopedCase{"screen", u"MediaQuery.sizeOf(context).height"_s, EvalValue(768.0)},
                    ScopedCase{"memberOfVariable", u"s.length"_s, EvalValue(6)}),
    [](const auto &row) { return std::string(row.param.name); });

// Neither the assignment inside the interpolation nor the later evaluation changes the scope: "x"
// stays 1 and no variable is added.
TEST(EvalEnvTest, ScopeIsNotChangedByEvaluation)
{
    const EvalEnv scope({.vars = {{u"x"_s, EvalValue(1)}}});
    evalText(u"'${x = 2}'"_s, scope);
    evalText(u"x + 1"_s, scope);
    EXPECT_EQ(scope.lookup(u"x"), EvalValue(1));
    EXPECT_EQ(scope.vars().size(), 1u);
}

// ---- The unknown value and the value variant ------------------------------------------------

TEST(UnknownValue, OneInstanceComparedByIdentity)
{
    // Unknown is one shared instance. Its value equals itself but not null, and not the string
    // "<?>", even though it prints as that.
    EXPECT_EQ(&Unknown::instance(), &Unknown::instance());
    EXPECT_EQ(EvalValue::unknown(), EvalValue::unknown());
    EXPECT_NE(EvalValue::unknown(), EvalValue());
    EXPECT_NE(EvalValue::unknown(), EvalValue(u"<?>"_s));
    EXPECT_EQ(EvalValue::unknown().toString(), u"<?>"_s);
    // Evaluating an undefined name stores a pointer to that singleton in the variant, not a copy.
    EXPECT_TRUE(std::get<const Unknown *>(evalText(u"missing"_s).storage()) ==
                &Unknown::instance());
}

TEST(UnknownValue, SitsInsideListsAndScopes)
{
    // A list holding an unknown element is not itself unknown; the element prints as <?> inside
    // the list's text.
    const EvalValue list = evalText(u"[1, missing, 'x']"_s);
    ASSERT_TRUE(list.is<EvalList>());
    EXPECT_FALSE(list.isUnknown());
    EXPECT_EQ(*list.as<EvalList>(),
              (EvalList{EvalValue(1), EvalValue::unknown(), EvalValue(u"x"_s)}));
    EXPECT_EQ(list.toString(), u"[1, <?>, x]"_s);

    const EvalEnv scope({.vars = {{u"u"_s, EvalValue::unknown()}}});
    EXPECT_TRUE(scope.has(u"u"));
    EXPECT_TRUE(evalText(u"u"_s, scope).isUnknown());
    // Inside string interpolation the unknown value becomes an ellipsis character, not the "<?>"
    // that toString gives.
    EXPECT_EQ(evalText(u"'<$u>'"_s, scope), EvalValue(u"<\u2026>"_s));
}

struct TextCase
{
    const char *name;
    EvalValue value;
    QString text;
};

class ValueText : public testing::TestWithParam<TextCase>
{
};

// Checks toString against the expected text: a whole real keeps ".0", 1e21 uses an exponent, and
// an enum prints as Type.value.
TEST_P(ValueText, FollowsDartAndTheToolkit)
{
    EXPECT_EQ(GetParam().value.toString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ValueText,
    testing::Values(
        TextCase{"none", EvalValue(), u"null"_s}, TextCase{"integer", EvalValue(-42), u"-42"_s},
        TextCase{"wholeReal", EvalValue(2.0), u"2.0"_s},
        TextCase{"largeReal", EvalValue(1e21), u"1e+21"_s},
        TextCase{"infinity", EvalValue(std::numeric_limits<double>::infinity()), u"Infinity"_s},
        TextCase{"boolean", EvalValue(false), u"false"_s},
        TextCase{"text", EvalValue(u"olá"_s), u"olá"_s},
        TextCase{"nestedList",
                 EvalValue(EvalList{EvalValue(1), EvalValue(EvalList{EvalValue(true)})}),
                 u"[1, [true]]"_s},
        TextCase{"edgeInsets", EvalValue(EdgeInsets::all(8)), EdgeInsets::all(8).toString()},
        TextCase{"enum", EvalValue(EnumValue::of(Axis::vertical)), u"Axis.vertical"_s},
        TextCase{"fontAwesome", EvalValue(FaIconData{IconData{0xf004, u"FontAwesomeSolid"_s}}),
                 u"FaIconData(U+0F004)"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// ---- evalAs --------------------------------------------------------------------------------

TEST(EvalAs, ConvertsNumbersAndRefusesOtherKinds)
{
    // Number conversions: an integer widens to double, and a real becomes qint64 by truncating
    // toward zero (2.9 gives 2, -2.9 gives -2). Infinity gives nullopt, and bool refuses 1.
    const EvalEnv &scope = EvalEnv::defaults();
    EXPECT_EQ(evalAs<double>(parseExpression(u"8"_s), scope), 8.0);
    EXPECT_EQ(evalAs<double>(parseExpression(u"8.5"_s), scope), 8.5);
    EXPECT_EQ(evalAs<qint64>(parseExpression(u"2.9"_s), scope), 2);
    EXPECT_EQ(evalAs<qint64>(parseExpression(u"-2.9"_s), scope), -2);
    EXPECT_EQ(evalAs<qint64>(parseExpression(u"7"_s), scope), 7);
    EXPECT_EQ(evalAs<qint64>(parseExpression(u"double.infinity"_s), scope), std::nullopt);
    EXPECT_EQ(evalAs<bool>(parseExpression(u"true"_s), scope), true);
    EXPECT_EQ(evalAs<bool>(parseExpression(u"1"_s), scope), std::nullopt);
    EXPECT_EQ(evalAs<Color>(parseExpression(u"Color(0xFF010203)"_s), scope), Color(0xFF010203u));
    // A Color request gives nullopt for an unknown name, a string, or a null expression pointer.
    EXPECT_EQ(evalAs<Color>(parseExpression(u"missing"_s), scope), std::nullopt);
    EXPECT_EQ(evalAs<Color>(parseExpression(u"'red'"_s), scope), std::nullopt);
    EXPECT_EQ(evalAs<Color>(nullptr, scope), std::nullopt);
    EXPECT_EQ(evalAs<QString>(parseExpression(u"'a' + 'b'"_s), scope), u"ab"_s);
    // Material swatches are colours that keep their shades.
    const auto swatch = evalAs<Color>(parseExpression(u"Colors.indigo"_s), scope);
    // The swatch read back as a plain Color still converts to a MaterialColor, so its shades
    // survive.
    ASSERT_TRUE(swatch);
    EXPECT_TRUE(MaterialColor::from(*swatch));
    const auto material = evalAs<MaterialColor>(parseExpression(u"Colors.indigo"_s), scope);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shade100().toARGB32(), 0xFFC5CAE9u);
    // An accent swatch is a MaterialAccentColor, not a MaterialColor, and a single shade taken
    // from a swatch is no longer a swatch.
    EXPECT_FALSE(evalAs<MaterialColor>(parseExpression(u"Colors.indigoAccent"_s), scope));
    EXPECT_FALSE(evalAs<MaterialColor>(parseExpression(u"Colors.indigo.shade100"_s), scope));
    EXPECT_TRUE(evalAs<MaterialAccentColor>(parseExpression(u"Colors.indigoAccent"_s), scope));
    // A type that admits any value gives the value itself, the unknown value included.
    EXPECT_EQ(evalAs<EvalValue>(parseExpression(u"missing"_s), scope), EvalValue::unknown());
    EXPECT_EQ(evalAs<EvalValue>(parseExpression(u"null"_s), scope), EvalValue());
}

} // namespace
