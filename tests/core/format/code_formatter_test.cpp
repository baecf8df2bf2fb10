/*
 * Tests CodeFormatter, which formats text through an engine function and tells whether a text is
 * already in its format. Injected engines let the tests see the FormatRequest passed in and make
 * the engine refuse, throw, or rewrite tokens. The built-in engine is checked for its short and
 * tall styles, which it picks by language version. Together the expectations show the wrapper's
 * rules: a CRLF anywhere asks for CRLF throughout, a refusal or exception gives nullopt, and
 * output whose tokens or comments differ from the input is rejected.
 */
#include "core/format/code_formatter.h"
#include "support/fault_log_capture.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A tiny engine of our own for testing the wrapper: squeezes runs of blanks, ends every line
// with the requested line ending, and refuses texts with an unbalanced parenthesis.
std::optional<QString> squeezeEngine(const QString &text, const FormatRequest &request)
{
    // Only the counts are compared, so ")(" still passes as balanced.
    if (text.count(u'(') != text.count(u')')) {
        return std::nullopt;
    }
    QString out = text;
    // CRLF is folded first; otherwise the line-ending replace below would turn "\r\n" into
    // "\r\r\n".
    out.replace(u"\r\n"_s, u"\n"_s);
    // A single replace pass only halves a run of blanks, so it repeats: four blanks become two,
    // then one.
    while (out.contains(u"  ")) {
        out.replace(u"  "_s, u" "_s);
    }
    // An empty lineEnding, as asked for LF-only text, leaves the LF line breaks as they are.
    if (!request.lineEnding.isEmpty()) {
        out.replace(u"\n"_s, request.lineEnding);
    }
    return out;
}

} // namespace

TEST(CodeFormatter, FormatsThroughTheEngineAndKeepsCrlf)
{
    std::optional<FormatRequest> seen;
    // The engine records the last request, so the test can check the version and line ending the
    // wrapper passed.
    CodeFormatter formatter(QVersionNumber(3, 5, 0), [&](const QString &t, const FormatRequest &r) {
        seen = r;
        return squeezeEngine(t, r);
    });

    EXPECT_EQ(formatter.tryFormat(u"var  a = 1;\n"_s), u"var a = 1;\n"_s);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->languageVersion, QVersionNumber(3, 5, 0));
    EXPECT_TRUE(seen->lineEnding.isEmpty());

    // One CRLF among LF line breaks: formatted with CRLF everywhere, so never "formatted".
    const QString mixed = u"var a = 1;\r\nvar b = 2;\nvar c = 3;\n"_s;
    EXPECT_EQ(formatter.tryFormat(mixed), u"var a = 1;\r\nvar b = 2;\r\nvar c = 3;\r\n"_s);
    EXPECT_EQ(seen->lineEnding, u"\r\n"_s);
    EXPECT_FALSE(formatter.isFormatted(mixed));

    // The engine's own output counts as formatted, while input it would still change does not.
    EXPECT_TRUE(formatter.isFormatted(*formatter.tryFormat(u"f(  1);\n"_s)));
    EXPECT_FALSE(formatter.isFormatted(u"f(  1);\n"_s));
}

TEST(CodeFormatter, FailuresGiveNothing)
{
    // With no version given, the formatter falls back to latestLanguageVersion().
    CodeFormatter refusing(std::nullopt, squeezeEngine);
    EXPECT_EQ(refusing.languageVersion(), CodeFormatter::latestLanguageVersion());
    EXPECT_FALSE(refusing.tryFormat(u"f(1;\n"_s));
    EXPECT_FALSE(refusing.isFormatted(u"f(1;\n"_s));

    CodeFormatter throwing(std::nullopt,
                           [](const QString &, const FormatRequest &) -> std::optional<QString> {
                               throw std::runtime_error("engine fault");
                           });
    // Each of the two calls catches the engine's exception, returns nothing and logs one fault
    // line that carries the exception's message.
    pavlune::testing::FaultLogCapture faults;
    EXPECT_FALSE(throwing.tryFormat(u"var a = 1;\n"_s));
    EXPECT_FALSE(throwing.isFormatted(u"var a = 1;\n"_s));
    ASSERT_EQ(faults.lines().size(), 2);
    for (const QString &line : faults.lines()) {
        EXPECT_TRUE(line.contains(u"engine fault"_s)) << line.toStdString();
    }
}

// Layout-only changes pass the token check. So does removing a trailing comma or re-indenting
// inside a block comment. Any change to a token, a string's content or a kept comment makes
// tryFormat give nothing.
TEST(CodeFormatter, RejectsAnEngineThatChangesTheCode)
{
    struct Case
    {
        const char *what;
        QString input;
        QString engineOutput;
        bool accepted;
    };
    const Case cases[] = {
        {"layout only", u"f(a,b);"_s, u"f(\n  a,\n  b,\n);\n"_s, true},
        {"trailing comma removed", u"f(a, b,);"_s, u"f(a, b);\n"_s, true},
        {"block comment re-indented", u"/*\n  x\n*/ a;"_s, u"/*\nx\n*/\na;\n"_s, true},
        {"token dropped", u"f(a, b);"_s, u"f(a);\n"_s, false},
        {"token changed", u"var a = 1;"_s, u"var a = 2;\n"_s, false},
        {"comment dropped", u"a; // keep\n"_s, u"a;\n"_s, false},
        {"string content changed", u"'a  b';"_s, u"'a b';\n"_s, false},
        {"inner comma removed", u"f(a, b);"_s, u"f(a b);\n"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The engine ignores its input and returns the fixed output, so only the wrapper's
        // comparison decides acceptance.
        CodeFormatter formatter(std::nullopt, [&](const QString &, const FormatRequest &) {
            return std::optional<QString>(c.engineOutput);
        });
        EXPECT_EQ(formatter.tryFormat(c.input).has_value(), c.accepted);
    }
}

TEST(CodeFormatter, BuiltInEngineFormatsShortStyle)
{
    const CodeFormatter formatter(QVersionNumber(3, 0, 0));
    EXPECT_EQ(formatter.tryFormat(u"void main(){print( 1 );}"_s),
              u"void main() {\n  print(1);\n}\n"_s);
    EXPECT_EQ(formatter.tryFormat(u"void main(){\r\nprint( 1 );}\n"_s),
              u"void main() {\r\n  print(1);\r\n}\r\n"_s);
    EXPECT_TRUE(formatter.isFormatted(u"void main() {\n  print(1);\n}\n"_s));
    EXPECT_TRUE(formatter.isFormatted(u"void main() {\r\n  print(1);\r\n}\r\n"_s));
    // A CRLF anywhere asks for CRLF throughout, whatever the first line ends with.
    EXPECT_FALSE(formatter.isFormatted(u"void main() {\n  print(1);\r\n}\n"_s));
    EXPECT_FALSE(formatter.isFormatted(u"void main() {\n  print(1);\n}"_s));
    // Unbalanced input gives nothing from tryFormat, and isFormatted is false for it.
    EXPECT_FALSE(formatter.tryFormat(u"void main( {print(1);}"_s));
    EXPECT_FALSE(formatter.isFormatted(u"void main( {print(1);}"_s));
    // The engine cuts trailing blanks after the opening quotes of a multi-line string, a change
    // inside a token that it checks and allows itself; the check for injected engines would
    // refuse it.
    EXPECT_EQ(formatter.tryFormat(u"var x = \'\'\' \nz\'\'\';\n"_s),
              u"var x = \'\'\'\nz\'\'\';\n"_s);
}

// Up to 3.6 the short style applies: long argument lists wrap with a four-blank indent, and a
// trailing comma forces one argument per line. From 3.7 on, and with no version given, the tall
// style splits long calls one argument per line with an added trailing comma, and drops the comma
// of a call that fits. Reformatting short-style output at 3.7 therefore still changes it.
TEST(CodeFormatter, BuiltInEnginePicksTheStyleByLanguageVersion)
{
    // A call too long for one line, and a short one with a trailing comma.
    const QString input = u"void main() {\n  someFunction(argumentNumberOne, argumentNumberTwo, "
                          u"argumentNumberThree, fourth);\n  f(a,);\n}\n"_s;
    const QString shortStyle =
        u"void main() {\n  someFunction(\n      argumentNumberOne, "
        u"argumentNumberTwo, argumentNumberThree, fourth);\n  f(\n    a,\n  );\n}\n"_s;
    const QString tallStyle =
        u"void main() {\n  someFunction(\n    argumentNumberOne,\n"
        u"    argumentNumberTwo,\n    argumentNumberThree,\n    fourth,\n  );\n"
        u"  f(a);\n}\n"_s;
    EXPECT_EQ(CodeFormatter(QVersionNumber(3, 6, 0)).tryFormat(input), shortStyle);
    EXPECT_EQ(CodeFormatter(QVersionNumber(3, 7, 0)).tryFormat(input), tallStyle);
    EXPECT_EQ(CodeFormatter().tryFormat(input), tallStyle);
    EXPECT_EQ(CodeFormatter(QVersionNumber(3, 7, 0)).tryFormat(shortStyle), tallStyle);
    EXPECT_TRUE(CodeFormatter(QVersionNumber(3, 8, 0)).isFormatted(tallStyle));
    EXPECT_FALSE(CodeFormatter(QVersionNumber(3, 8, 0)).isFormatted(shortStyle));
    EXPECT_TRUE(CodeFormatter(QVersionNumber(3, 6, 0)).isFormatted(shortStyle));
}
