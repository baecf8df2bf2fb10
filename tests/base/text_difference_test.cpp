#include "base/text_difference.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune {
namespace {

TEST(TextDifference, CommonStartAndEndNeverOverlap)
{
    // Long runs take the block-at-a-time path on both ends; the inserted or repeated characters
    // at the edges check that the end stops where the start ended.
    const QString run(5000, u'a');
    const struct
    {
        QString before, after;
        qsizetype head, tail;
    } cases[] = {
        {u"abc"_s, u"abc"_s, 3, 0},
        {u""_s, u"x"_s, 0, 0},
        {u"abXcd"_s, u"abYcd"_s, 2, 2},
        {u"aa"_s, u"aaa"_s, 2, 0},
        {run + u"X"_s + run, run + u"YY"_s + run, 5000, 5000},
        {run, run + u"a"_s, 5000, 0},
        {u"X"_s + run, run, 0, 5000},
    };
    for (const auto &c : cases) {
        const TextDifference d = textDifference(c.before, c.after);
        EXPECT_EQ(d.head, c.head) << c.before.size() << " -> " << c.after.size();
        EXPECT_EQ(d.tail, c.tail) << c.before.size() << " -> " << c.after.size();
    }
}

} // namespace
} // namespace pavlune
