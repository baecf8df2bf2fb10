/*
 * Checks SourceSpan, an offset and a length into a text. It covers which positions a span
 * contains, its [offset+length] text form, equality and hashing (so spans work as
 * std::unordered_set keys), and slicing a QString. A span that does not fit its text throws
 * std::out_of_range instead of being clamped.
 */
#include "core/model/source_span.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Containment is half-open: span (3, 4) holds positions 3 through 6, so 2 and 7 fall outside.
TEST(SourceSpan, Contains)
{
    struct Case
    {
        SourceSpan span;
        int position;
        bool expected;
    } const cases[] = {
        {{3, 4}, 2, false}, {{3, 4}, 3, true},
        {{3, 4}, 6, true},  {{3, 4}, 7, false}, // offset + length is outside
        {{5, 0}, 5, false},                     // a span of length 0 contains nothing
        {{0, 1}, 0, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.span.contains(c.position), c.expected)
            << c.span.toString().toStdString() << " " << c.position;
    }
}

TEST(SourceSpan, TextForm)
{
    EXPECT_EQ(SourceSpan(7, 0).toString(), u"[7+0]"_s);
    EXPECT_EQ(SourceSpan(120, 35).toString(), u"[120+35]"_s);
}

TEST(SourceSpan, EqualityAndHash)
{
    EXPECT_EQ(SourceSpan(1, 2), SourceSpan(1, 2));
    EXPECT_NE(SourceSpan(1, 2), SourceSpan(2, 1));
    EXPECT_EQ(qHash(SourceSpan(1, 2)), qHash(SourceSpan(1, 2)));
    // The two equal {1, 2} spans become one entry, leaving 2. Using the set needs a std::hash
    // specialisation as well as qHash.
    const std::unordered_set<SourceSpan> set{{1, 2}, {1, 2}, {2, 1}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SourceSpan, SlicesItsText)
{
    // The text is 11 UTF-16 units, and á is a single unit. Span (5, 5) covers units 5 to 9, the
    // quoted word. An empty span at 11, the very end, is still inside.
    const QString text = u"Text('olá')"_s;
    EXPECT_EQ(SourceSpan(5, 5).of(text), u"'olá'"_s);
    EXPECT_EQ(SourceSpan(0, 0).of(text), QString());
    EXPECT_EQ(SourceSpan(11, 0).of(text), QString());
    EXPECT_EQ(SourceSpan(0, 11).view(text), QStringView(text));
}

TEST(SourceSpan, OutsideItsTextIsACallersError)
{
    // Never clamped: a span that does not fit raises.
    const QString text = u"abc"_s;
    // {2, 2} ends at 4, past the 3-unit text. {4, 0} starts past the end. A negative offset or
    // length is rejected. With {1, 0x7fffffff}, offset plus length no longer fits in an int.
    const SourceSpan outside[] = {{2, 2}, {4, 0}, {-1, 1}, {0, -1}, {1, 0x7fffffff}};
    for (const auto &span : outside) {
        EXPECT_THROW(span.of(text), std::out_of_range) << span.toString().toStdString();
    }
}

} // namespace
