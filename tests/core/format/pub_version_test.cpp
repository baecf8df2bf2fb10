/*
 * Tests three things: parsing and ordering of Pub-style semantic versions, reducing a version
 * constraint to one range with optional bounds, and CodeFormatter deriving a language version from
 * a constraint. Each case passes literal text to a static parse function and compares the optional
 * result field by field. A rejected input is expected as an empty optional. The tests share no
 * state.
 */
#include "core/format/code_formatter.h"
#include "core/format/pub_version.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

TEST(PubVersion, ParsesAndOrdersVersions)
{
    const auto v = PubVersion::parse(u"1.2.3-beta.2+build.7");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 1);
    EXPECT_EQ(v->minor, 2);
    EXPECT_EQ(v->patch, 3);
    EXPECT_EQ(v->preRelease, u"beta.2"_s);
    EXPECT_EQ(v->build, u"build.7"_s);
    EXPECT_EQ(v->toString(), u"1.2.3-beta.2+build.7"_s);

    // The rejected forms show that parse wants exactly three numeric parts, with no prefix, no
    // leading space and no empty pre-release after a hyphen. An empty string is also refused.
    for (const char16_t *bad :
         {u"1.2", u"1.2.3.4", u"v1.2.3", u"1.2.x", u"1.2.3-", u" 1.2.3", u""}) {
        EXPECT_FALSE(PubVersion::parse(QStringView(bad))) << QString::fromUtf16(bad).toStdString();
    }

    // Both parses are dereferenced unchecked, so cmp is only given strings that parse.
    auto cmp = [](const char16_t *a, const char16_t *b) {
        return PubVersion::parse(QStringView(a))->compare(*PubVersion::parse(QStringView(b)));
    };
    EXPECT_LT(cmp(u"1.0.0-dev", u"1.0.0"), 0);
    // Numeric pre-release identifiers compare as numbers, so alpha.2 comes before alpha.10,
    // although "10" sorts before "2" as text.
    EXPECT_LT(cmp(u"1.0.0-alpha.2", u"1.0.0-alpha.10"), 0);
    // A purely numeric identifier ranks below an alphanumeric one.
    EXPECT_LT(cmp(u"1.0.0-2", u"1.0.0-alpha"), 0);
    // Build metadata after the plus sign takes no part in ordering.
    EXPECT_EQ(cmp(u"1.0.0+1", u"1.0.0+2"), 0);
    EXPECT_GT(cmp(u"2.0.0", u"1.99.99"), 0);
}

TEST(PubVersionRange, ReducesConstraintsToOneRange)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *min; // empty: no lower bound
        const char16_t *max; // empty: no upper bound
        bool includeMin, includeMax;
    };
    // A caret bumps the first non-zero part: ^3.5.0 gives <4.0.0, ^0.4.2 gives <0.5.0 and ^0.0.3
    // gives <0.0.4. Of several lower bounds the highest wins, and of several upper bounds the
    // lowest, so >=2.0.0 >=2.5.0 <4.0.0 <3.0.0 narrows to 2.5.0 up to 3.0.0. A bare version gives
    // two equal inclusive bounds.
    const Case cases[] = {
        {u"any", u"", u"", false, false},
        {u"^3.5.0", u"3.5.0", u"4.0.0", true, false},
        {u"^0.4.2", u"0.4.2", u"0.5.0", true, false},
        {u"^0.0.3", u"0.0.3", u"0.0.4", true, false},
        {u">=3.0.0 <4.0.0", u"3.0.0", u"4.0.0", true, false},
        {u">=3.0.0<4.0.0", u"3.0.0", u"4.0.0", true, false},
        {u"  >2.1.0   <=3.0.0 ", u"2.1.0", u"3.0.0", false, true},
        {u">=2.0.0 >=2.5.0 <4.0.0 <3.0.0", u"2.5.0", u"3.0.0", true, false},
        {u"3.4.1", u"3.4.1", u"3.4.1", true, true},
        {u"<4.0.0", u"", u"4.0.0", false, false},
        {u">=3.0.0-0 <4.0.0", u"3.0.0-0", u"4.0.0", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto range = PubVersionRange::parse(QStringView(c.text));
        ASSERT_TRUE(range);
        // A missing bound compares as an empty string. The inclusion flags are checked only for a
        // bound that is present.
        EXPECT_EQ(range->min ? range->min->toString() : QString(), QString::fromUtf16(c.min));
        EXPECT_EQ(range->max ? range->max->toString() : QString(), QString::fromUtf16(c.max));
        if (range->min) {
            EXPECT_EQ(range->includeMin, c.includeMin);
        }
        if (range->max) {
            EXPECT_EQ(range->includeMax, c.includeMax);
        }
    }
    // Rejected forms include empty or blank text, a caret on two parts, an operator with no
    // version, a word other than "any", alternatives joined by || and trailing text.
    for (const char16_t *bad :
         {u"", u"   ", u"^3.5", u">=", u"latest", u"3.0.0 || 4.0.0", u">=3.0.0 junk"}) {
        EXPECT_FALSE(PubVersionRange::parse(QStringView(bad)))
            << QString::fromUtf16(bad).toStdString();
    }
}

TEST(LanguageVersionFromConstraint, TakesMajorAndMinorOfTheLowerBound)
{
    struct Case
    {
        std::optional<QString> constraint;
        std::optional<QVersionNumber> expected;
    };
    // The result is the lower bound's major and minor with patch zero, and a pre-release is
    // dropped, so 3.6.0-12.0.dev gives 3.6.0. No lower bound, empty text, unparsable text, no
    // constraint, or a range whose minimum exceeds its maximum all give nullopt.
    const Case cases[] = {
        {u"^3.5.0"_s, QVersionNumber(3, 5, 0)},
        {u">=3.5.2 <4.0.0"_s, QVersionNumber(3, 5, 0)},
        {u">=3.0.0 <4.0.0"_s, QVersionNumber(3, 0, 0)},
        {u"3.4.1"_s, QVersionNumber(3, 4, 0)},
        {u">=3.6.0-12.0.dev <4.0.0"_s, QVersionNumber(3, 6, 0)},
        {u"any"_s, std::nullopt},
        {u"<4.0.0"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u">=4.0.0 <3.0.0"_s, std::nullopt},
        {u"not a constraint"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constraint.value_or(u"<none>"_s).toStdString());
        EXPECT_EQ(CodeFormatter::languageVersionFromConstraint(c.constraint), c.expected);
    }
}
