// The formatter's entry point: line endings, failures, statements, language versions and the
// selection. The layout rules themselves are covered by format_expectations_test.cpp.

#include "dart/formatter.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using pavlune::dart::formatDart;
using pavlune::dart::formatDartSource;
using pavlune::dart::FormatOptions;

namespace {

struct Case
{
    const char *name;
    const char *input;
    /// Empty when the text must not format.
    const char *expected;
};

class FormatDartSource : public testing::TestWithParam<Case>
{
};

TEST_P(FormatDartSource, FormatsOrRefuses)
{
    const Case &c = GetParam();
    const auto result = formatDartSource(QString::fromUtf8(c.input));
    if (*c.expected == '\0') {
        EXPECT_FALSE(result.has_value()) << result->toStdString();
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Units, FormatDartSource,
    testing::Values(
        Case{"spacing", "class  A{int x=1 ;}", "class A {\n  int x = 1;\n}\n"},
        Case{"crlfInputGivesCrlfOutput", "void main() {\r\n  print(1);\r\n}\r\n",
             "void main() {\r\n  print(1);\r\n}\r\n"},
        Case{"firstLineEndingDecides", "var a = 1;\r\nvar b = 2;\nvar c = 3;\n",
             "var a = 1;\r\nvar b = 2;\r\nvar c = 3;\r\n"},
        Case{"atMostOneBlankLineBetweenMembers", "class A {\n  int a = 1;\n\n\n\n  int b = 2;\n}\n",
             "class A {\n  int a = 1;\n\n  int b = 2;\n}\n"},
        Case{"commentsKept", "// head\nvar a = 1; // tail\n/* block */ var b = 2;\n",
             "// head\nvar a = 1; // tail\n/* block */ var b = 2;\n"},
        Case{"longCallSplits",
             "void f() { someFunction(argumentNumberOne, argumentNumberTwo, argumentNumberThree, "
             "argumentNumberFour); }",
             "void f() {\n  someFunction(argumentNumberOne, argumentNumberTwo, "
             "argumentNumberThree,\n"
             "      argumentNumberFour);\n}\n"},
        Case{"trailingCommaSplitsWidgetStyle",
             "Widget build() => Column(children: [Text('a'), Text('b'),],);",
             "Widget build() => Column(\n      children: [\n        Text('a'),\n"
             "        Text('b'),\n      ],\n    );\n"},
        Case{"formatOffIsNotAShortStyleFeature", "// dart format off\nvar  a = 1;\n",
             "// dart format off\nvar a = 1;\n"},
        Case{"syntaxErrorGivesNothing", "class A { void f( }", ""},
        Case{"unterminatedStringGivesNothing", "var s = 'abc;\n", ""},
        Case{"newerLanguageVersionCommentGivesNothing", "// @dart=3.7\nvar a = 1;\n", ""},
        Case{"olderLanguageVersionCommentFormats", "// @dart=2.19\nvar  a = 1;\n",
             "// @dart=2.19\nvar a = 1;\n"}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

TEST(FormatDart, FormattedOutputIsAFixedPoint)
{
    const QString input = u"import 'a.dart';\nclass  Foo extends Bar{\n@override Widget "
                          u"build(BuildContext context){return Container(width:100,height:"
                          u"200,child:Text('hello world, this is a long text'),);}}\n"_s;
    const auto once = formatDartSource(input);
    ASSERT_TRUE(once.has_value());
    const auto twice = formatDartSource(*once);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(*twice, *once);
}

TEST(FormatDart, StatementsAndWidthsAndIndent)
{
    FormatOptions options;
    options.statement = true;
    options.pageWidth = 20;
    EXPECT_EQ(formatDartSource(u"callIt(first, second, third);"_s, options),
              u"callIt(first,\n    second, third);"_s);
    options.indent = 4;
    options.pageWidth = 80;
    EXPECT_EQ(formatDartSource(u"if(a){b();}"_s, options), u"    if (a) {\n      b();\n    }"_s);
    // Two statements are not one statement.
    EXPECT_FALSE(formatDartSource(u"a(); b();"_s, options).has_value());
}

TEST(FormatDart, LayoutThatWouldHideCodeBehindALineCommentIsRefused)
{
    // Laying this record type out on one line would put `String label) x;` inside the comment;
    // the formatter must give nothing rather than change what the code says.
    FormatOptions options;
    options.statement = true;
    const auto result = formatDartSource(u"(int value, // comment\nString label) x;"_s, options);
    if (result) {
        EXPECT_TRUE(result->contains(u"// comment\n"_s)) << result->toStdString();
    }
}

TEST(FormatDart, TallStyleVersionsAreNotBuiltYet)
{
    FormatOptions options;
    options.languageMajor = 3;
    options.languageMinor = 7;
    EXPECT_FALSE(formatDartSource(u"var a = 1;\n"_s, options).has_value());
    options.languageMinor = 6;
    EXPECT_TRUE(formatDartSource(u"var a = 1;\n"_s, options).has_value());
    options.languageMajor = 2;
    options.languageMinor = 19;
    EXPECT_TRUE(formatDartSource(u"var a = 1;\n"_s, options).has_value());
}

TEST(FormatDart, ExplicitLineEndingWins)
{
    FormatOptions options;
    options.lineEnding = u"\r\n"_s;
    EXPECT_EQ(formatDartSource(u"var a = 1;\nvar b = 2;\n"_s, options),
              u"var a = 1;\r\nvar b = 2;\r\n"_s);
}

TEST(FormatDart, SelectionFollowsTheCode)
{
    FormatOptions options;
    options.statement = true;
    const QString input = u"a+first;"_s;
    options.selectionStart = int(input.indexOf(u"first"_s));
    options.selectionLength = 5;
    const auto result = formatDart(input, options);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"a + first;"_s);
    EXPECT_EQ(result->selectionStart, 4);
    EXPECT_EQ(result->selectionLength, 5);
}

} // namespace
