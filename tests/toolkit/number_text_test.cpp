/*
 * Checks the two number-to-text functions against fixed expected strings, each through a gtest
 * value-parameterised suite. doubleText writes a double in its shortest form, and fixedText writes
 * it with a given count of fraction digits. Each suite pairs a row struct with an empty fixture
 * class and one TEST_P that compares the function's output with the row's text.
 */
#include "toolkit/number_text.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

struct DoubleCase
{
    double value;
    QString text;
};

class DoubleTextTest : public testing::TestWithParam<DoubleCase>
{
};

TEST_P(DoubleTextTest, WritesDartsShortestForm)
{
    EXPECT_EQ(doubleText(GetParam().value), GetParam().text);
}

// The rows cover integral values gaining a trailing ".0", the switch to exponent form between 1e20
// and 1e21 and again between 1e-6 and 1.5e-7, signed zero kept as "-0.0", the spellings of
// infinity and NaN, and both ends of the double range.
INSTANTIATE_TEST_SUITE_P(
    Values, DoubleTextTest,
    testing::Values(DoubleCase{8.0, u"8.0"_s}, DoubleCase{0.1, u"0.1"_s},
                    DoubleCase{-2.5, u"-2.5"_s}, DoubleCase{1.0 / 3.0, u"0.3333333333333333"_s},
                    DoubleCase{1e20, u"100000000000000000000.0"_s}, DoubleCase{1e21, u"1e+21"_s},
                    DoubleCase{1.5e21, u"1.5e+21"_s}, DoubleCase{1e-6, u"0.000001"_s},
                    DoubleCase{1.5e-7, u"1.5e-7"_s}, DoubleCase{123.456, u"123.456"_s},
                    DoubleCase{-0.0, u"-0.0"_s}, DoubleCase{0.0, u"0.0"_s},
                    DoubleCase{std::numeric_limits<double>::infinity(), u"Infinity"_s},
                    DoubleCase{-std::numeric_limits<double>::infinity(), u"-Infinity"_s},
                    DoubleCase{std::numeric_limits<double>::quiet_NaN(), u"NaN"_s},
                    DoubleCase{1.7976931348623157e308, u"1.7976931348623157e+308"_s},
                    DoubleCase{5e-324, u"5e-324"_s}));

struct FixedCase
{
    double value;
    int digits;
    QString text;
};

class FixedTextTest : public testing::TestWithParam<FixedCase>
{
};

// The rows check more than tie rounding. Values of 1e21 and above fall back to exponent form, and
// infinity is spelled as in doubleText. Asking for 40 digits yields 20 fraction digits, and a
// negative value that rounds to zero keeps its minus sign.
TEST_P(FixedTextTest, RoundsLikeDart)
{
    EXPECT_EQ(fixedText(GetParam().value, GetParam().digits), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FixedTextTest,
    testing::Values(FixedCase{1.23456, 3, u"1.235"_s}, FixedCase{8.0, 1, u"8.0"_s},
                    // Exact ties round away from zero (printf would give 2, 0.12 and -0.12).
                    FixedCase{2.5, 0, u"3"_s}, FixedCase{0.125, 2, u"0.13"_s},
                    FixedCase{-0.125, 2, u"-0.13"_s},
                    // 1.0005 is stored just below the tie.
                    FixedCase{1.0005, 3, u"1.000"_s}, FixedCase{9.9996, 3, u"10.000"_s},
                    FixedCase{-0.0001, 3, u"-0.000"_s}, FixedCase{0.0001, 3, u"0.000"_s},
                    FixedCase{1e15, 3, u"1000000000000000.000"_s}, FixedCase{1e21, 3, u"1e+21"_s},
                    FixedCase{std::numeric_limits<double>::infinity(), 3, u"Infinity"_s},
                    FixedCase{0.5, 40, u"0.50000000000000000000"_s},
                    FixedCase{0.1, 20, u"0.10000000000000000555"_s},
                    FixedCase{5e-324, 3, u"0.000"_s}, FixedCase{-5e-324, 0, u"-0"_s},
                    FixedCase{123456789012.5, 0, u"123456789013"_s}));

} // namespace
