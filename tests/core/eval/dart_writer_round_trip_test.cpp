// Values written as Dart source by the value writer read back to the same values.

#include "core/codec/dart_writer.h"
#include "core/codec/material_names.h"
#include "core/eval/eval_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace pavlune::core;
using namespace pavlune::core::evaltest;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// One table row: the suffix for the test name, a callable that produces Dart source, and the value
// that evaluating that source must give.
struct RoundTripCase
{
    const char *name;
    // Held as a callable so the writer runs inside each test body, where a failure is reported
    // against that row.
    std::function<QString()> write;
    EvalValue expected;
};

class WriterRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(WriterRoundTrip, ReadsBackTheSameValue)
{
    // The source is streamed after a failed comparison, so the generated Dart shows up in the
    // failure message.
    const QString source = GetParam().write();
    EXPECT_EQ(evalText(source), GetParam().expected) << source.toStdString();
}

// The text row mixes an apostrophe, a dollar sign, a backslash and a newline, each of which has a
// meaning inside a Dart string literal. The opaque 0xFF009688 must read back as the name table's
// entry for teal, not as a plain Color.
INSTANTIATE_TEST_SUITE_P(
    Values, WriterRoundTrip,
    testing::Values(
        RoundTripCase{"text", [] { return DartWriter::string(u"it's $5 \\ \n fim"); },
                      EvalValue(u"it's $5 \\ \n fim"_s)},
        RoundTripCase{"integer", [] { return DartWriter::number(qint64(-12)); }, EvalValue(-12)},
        RoundTripCase{"real", [] { return DartWriter::number(2.25); }, EvalValue(2.25)},
        RoundTripCase{"infinity",
                      [] { return DartWriter::number(std::numeric_limits<double>::infinity()); },
                      EvalValue(std::numeric_limits<double>::infinity())},
        RoundTripCase{"namedColour", [] { return DartWriter::color(Color(0xFF009688u)); },
                      EvalValue(*namedMaterialColor(u"teal"))},
        RoundTripCase{"plainColour", [] { return DartWriter::color(Color(0x80123456u)); },
                      EvalValue(Color(0x80123456u))},
        RoundTripCase{"namedAlignment",
                      [] { return DartWriter::alignment(Alignment::bottomRight()); },
                      EvalValue(Alignment::bottomRight())},
        RoundTripCase{"alignment",
                      [] {
                          // Unlike bottomRight above, this pair is given as raw numbers, which
                          // covers an alignment that is not one of the named constants.
                          return DartWriter::alignment(Alignment{0.5, -1});
                      },
                      EvalValue(Alignment{0.5, -1})},
        RoundTripCase{"insetsZero", [] { return DartWriter::edgeInsets(EdgeInsets{}); },
                      EvalValue(EdgeInsets{})},
        RoundTripCase{"insetsAll", [] { return DartWriter::edgeInsets(EdgeInsets::all(8)); },
                      EvalValue(EdgeInsets::all(8))},
        RoundTripCase{"insetsSymmetric",
                      [] {
                          // The first and third sides match, and so do the second and fourth, the
                          // pattern the case name points to.
                          return DartWriter::edgeInsets(EdgeInsets{16, 0, 16, 0});
                      },
                      EvalValue(EdgeInsets{16, 0, 16, 0})},
        RoundTripCase{"insetsOnly",
                      [] {
                          // All four sides differ, so equality checks that each value returns to
                          // its own position.
                          return DartWriter::edgeInsets(EdgeInsets{1, 2, 3, 4});
                      },
                      EvalValue(EdgeInsets{1, 2, 3, 4})},
        RoundTripCase{"radiusAll",
                      [] { return DartWriter::borderRadius(BorderRadius::circular(12)); },
                      EvalValue(BorderRadius::circular(12))},
        RoundTripCase{"radiusOnly",
                      [] {
                          // The top and bottom radii differ, with Radius() as the second, so the
                          // corners don't share one radius as in radiusAll.
                          return DartWriter::borderRadius(
                              BorderRadius::vertical(Radius::circular(8), Radius()));
                      },
                      EvalValue(BorderRadius::vertical(Radius::circular(8), Radius()))},
        RoundTripCase{"border", [] { return DartWriter::border(Color(0xFF000000u), 2); },
                      EvalValue(Border::all(Color(0xFF000000u), 2))},
        RoundTripCase{
            "boxShadow",
            [] {
                // The expected value is a one-element list, so the written shadow source must
                // evaluate to a list holding a single BoxShadow.
                return DartWriter::boxShadow(Color(0x33000000u), Offset{0, 2}, 8);
            },
            EvalValue(EvalList{EvalValue(BoxShadow{Color(0x33000000u), Offset{0, 2}, 8})})},
        RoundTripCase{"enum",
                      [] { return DartWriter::enumValue(u"MainAxisAlignment", u"spaceEvenly"); },
                      EvalValue(EnumValue::of(MainAxisAlignment::spaceEvenly))}),
    [](const auto &row) { return std::string(row.param.name); });

// The gradient is checked field by field: begin, end, and each colour through its ARGB value.
TEST(WriterRoundTrip, GradientReadsBack)
{
    const QString source =
        DartWriter::linearGradient({Color(0xFF123456u), Color(0xFFFFFFFFu)}, Alignment::topCenter(),
                                   Alignment::bottomCenter());
    const EvalValue value = evalText(source);
    // ASSERT stops the test here, before as<LinearGradient>() is dereferenced on a value of
    // another kind.
    ASSERT_TRUE(value.is<LinearGradient>()) << source.toStdString();
    const LinearGradient &gradient = *value.as<LinearGradient>();
    EXPECT_EQ(gradient.begin, Alignment::topCenter());
    EXPECT_EQ(gradient.end, Alignment::bottomCenter());
    ASSERT_EQ(gradient.colors.size(), 2u);
    EXPECT_EQ(gradient.colors[0].toARGB32(), 0xFF123456u);
    EXPECT_EQ(gradient.colors[1].toARGB32(), 0xFFFFFFFFu);
    // No stops were passed to the writer, so none may appear after reading back.
    EXPECT_FALSE(gradient.stops);
}

} // namespace
