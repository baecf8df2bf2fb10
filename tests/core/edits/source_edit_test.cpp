/*
 * Tests applyEdits and SourceEdit. A table checks that edits given in any order are applied by
 * offset, that each result span locates one replacement in the new text, and that the caller's
 * vector is left as given. Overlapping edits throw OverlappingEditsError, a logic error kept apart
 * from EditException; edits outside the text throw std::out_of_range. Further tests check the text
 * form of an edit and an EditException's message.
 */
#include "core/edits/edit_exception.h"
#include "core/edits/source_edit.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace source_edit_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

struct ApplyCase
{
    const char *name;
    QString text;
    std::vector<SourceEdit> edits;
    QString expected;
    // One span per edit, in offset order, giving where that edit's replacement lies in the result.
    std::vector<SourceSpan> spans;
};

class ApplyEditsTest : public ::testing::TestWithParam<ApplyCase>
{
};

TEST_P(ApplyEditsTest, AppliesInOffsetOrder)
{
    const ApplyCase &c = GetParam();
    // Kept so the last check can show that the vector passed in is unchanged.
    const std::vector<SourceEdit> given = c.edits;
    // In OutOfOrder the insertion at 0 goes first, so the "e" at 4 is replaced at 5 of the result,
    // giving spans {0,1} and {5,2}. At a shared offset, insertions keep their given order and
    // precede a replacement, and an edit that starts where another ends is no overlap.
    const AppliedEdits result = applyEdits(c.text, c.edits);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.spans, c.spans);
    EXPECT_EQ(c.edits, given) << "the caller's list is not reordered";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyEditsTest,
    ::testing::Values(
        ApplyCase{"NoEdits", u"abcdef"_s, {}, u"abcdef"_s, {}},
        ApplyCase{"OutOfOrder",
                  u"abcdef"_s,
                  {{4, 1, u"XY"_s}, {0, 0, u">"_s}},
                  u">abcdXYf"_s,
                  {{0, 1}, {5, 2}}},
        ApplyCase{"TwoInsertionsAtOneOffsetKeepTheirOrder",
                  u"abcdef"_s,
                  {{2, 0, u"1"_s}, {2, 0, u"22"_s}},
                  u"ab122cdef"_s,
                  {{2, 1}, {3, 2}}},
        ApplyCase{"InsertionBeforeReplacementAtSameOffset",
                  u"abcdef"_s,
                  {{2, 3, u"Y"_s}, {2, 0, u"x"_s}},
                  u"abxYf"_s,
                  {{2, 1}, {3, 1}}},
        ApplyCase{"EditStartingWhereThePreviousEnds",
                  u"abcdef"_s,
                  {{0, 2, QString()}, {2, 1, u"Z"_s}},
                  u"Zdef"_s,
                  {{0, 0}, {0, 1}}},
        ApplyCase{"InsertionAtTheEnd", u"ab"_s, {{2, 0, u"c"_s}}, u"abc"_s, {{2, 1}}},
        ApplyCase{"DeletionOfEverything", u"ab"_s, {{0, 2, QString()}}, QString(), {{0, 0}}},
        ApplyCase{"CrlfTextKeptAroundTheEdit",
                  u"a\r\nb\r\n"_s,
                  {{3, 1, u"c\r\nd"_s}},
                  u"a\r\nc\r\nd\r\n"_s,
                  {{3, 4}}}),
    [](const auto &p) { return std::string(p.param.name); });
// clang-format on

TEST(ApplyEdits, OverlapIsAProgrammingErrorWithBothEdits)
{
    const QString text = u"abcdef"_s;
    struct Case
    {
        std::vector<SourceEdit> edits;
        std::string message;
    };
    // The message names both edits, the lower offset first and, at equal offsets, the shorter edit
    // first, whatever order they were given in; an insertion strictly inside a deletion counts as
    // an overlap.
    const Case cases[] = {
        {{{1, 3, QString()}, {2, 1, u"x"_s}},
         "Overlapping edits: Edit(1+3 -> 0 chars) / Edit(2+1 -> 1 chars)"},
        {{{2, 0, u"123456789"_s}, {1, 3, QString()}},
         "Overlapping edits: Edit(1+3 -> 0 chars) / Edit(2+0 -> 9 chars)"},
        {{{0, 6, u"z"_s}, {0, 2, u"y"_s}},
         "Overlapping edits: Edit(0+2 -> 1 chars) / Edit(0+6 -> 1 chars)"},
    };
    for (const auto &c : cases) {
        try {
            applyEdits(text, c.edits);
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const OverlappingEditsError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ApplyEdits, OverlapIsNotARefusal)
{
    static_assert(!std::is_base_of_v<EditException, OverlappingEditsError>);
    static_assert(!std::is_base_of_v<OverlappingEditsError, EditException>);
    // A caller that handles refusals does not swallow the fault, and one that cancels a faulty
    // edit can catch it without ending the program.
    bool caughtAsLogicError = false;
    // The inner handler catches only EditException, so an overlap must pass through it and reach
    // the outer std::logic_error handler.
    try {
        try {
            applyEdits(u"abc"_s, {{0, 2, QString()}, {1, 0, u"x"_s}});
        } catch (const EditException &) {
            ADD_FAILURE() << "an overlap is not an EditException";
        }
    } catch (const std::logic_error &) {
        caughtAsLogicError = true;
    }
    EXPECT_TRUE(caughtAsLogicError);
}

TEST(ApplyEdits, EditOutsideTheTextIsRefused)
{
    // "abc" has three characters, so an edit at offset 2 of length 2 ends past the text, and
    // offset 4 starts past it; an insertion at the text's length, as in InsertionAtTheEnd, is
    // allowed.
    EXPECT_THROW(applyEdits(u"abc"_s, {{2, 2, QString()}}), std::out_of_range);
    EXPECT_THROW(applyEdits(u"abc"_s, {{4, 0, u"x"_s}}), std::out_of_range);
    // Negative offsets and negative lengths are refused as well.
    EXPECT_THROW(applyEdits(u"abc"_s, {{-1, 1, QString()}}), std::out_of_range);
    EXPECT_THROW(applyEdits(u"abc"_s, {{1, -1, QString()}}), std::out_of_range);
}

TEST(SourceEdit, TextForm)
{
    // The form is offset, a plus sign and length, then the replacement's length in characters.
    EXPECT_EQ(SourceEdit(12, 0, u"123456789"_s).toString(), u"Edit(12+0 -> 9 chars)"_s);
    EXPECT_EQ(SourceEdit(3, 4, QString()).toString(), u"Edit(3+4 -> 0 chars)"_s);
}

TEST(EditException, CarriesThePortugueseMessage)
{
    // The message is kept exactly as given, non-ASCII letters included.
    const EditException e(u"Widget não encontrado (HomePage/body)."_s);
    EXPECT_EQ(e.message(), u"Widget não encontrado (HomePage/body)."_s);
    // what() holds the message encoded as UTF-8 rather than as the QString's own characters.
    EXPECT_STREQ(e.what(), "Widget n\xC3\xA3o encontrado (HomePage/body).");
}

} // namespace

} // namespace source_edit_test
