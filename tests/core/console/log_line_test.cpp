/*
 * Tests LogLine, which keeps its text and level and picks out the first ".dart" file reference
 * with its line number. Also pins LogLevel's numeric values and checks Problem::fromAnalyzerLine
 * on the analyzer's pipe-separated lines.
 */
#include "core/console/log_line.h"
#include "core/console/problem.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

// A reference is a path ending in ".dart" and followed by ':' and digits. Windows and non-ASCII
// paths count, and the first reference wins. A file with no number gives neither value. A number
// too large for an int keeps the file but gives no line.
TEST(LogLine, FindsTheFirstDartFileReference)
{
    struct Case
    {
        QString text;
        std::optional<QString> file;
        std::optional<int> line;
    };
    const Case cases[] = {
        {u"lib/pages/home_page.dart:42:7: Error: Expected ';' after this."_s,
         u"lib/pages/home_page.dart"_s, 42},
        {u"C:\\projetos\\app\\lib\\main.dart:10:5"_s, u"C:\\projetos\\app\\lib\\main.dart"_s, 10},
        {u"lib/main.dart:7"_s, u"lib/main.dart"_s, 7},
        {u"lib/a.dart:1:2 e lib/b.dart:3:4"_s, u"lib/a.dart"_s, 1},
        {u"lib/configurações/página.dart:12: aviso"_s, u"lib/configurações/página.dart"_s, 12},
        {u"Running Gradle task 'assembleDebug'..."_s, std::nullopt, std::nullopt},
        {u"lib/main.dart"_s, std::nullopt, std::nullopt},
        {u"lib/main.dart:"_s, std::nullopt, std::nullopt},
        {u"main.darts:3"_s, std::nullopt, std::nullopt},
        {u"lib/main.dart:99999999999999999999"_s, u"lib/main.dart"_s, std::nullopt},
        {u""_s, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const LogLine line(c.text, LogLevel::Error);
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.level(), LogLevel::Error);
        EXPECT_EQ(line.file(), c.file) << c.text.toStdString();
        EXPECT_EQ(line.line(), c.line) << c.text.toStdString();
    }
}

// The numeric values are asserted one by one, so reordering the enum fails here.
TEST(LogLevel, OrderIsPartOfTheInterface)
{
    EXPECT_EQ(int(LogLevel::Info), 0);
    EXPECT_EQ(int(LogLevel::Warning), 1);
    EXPECT_EQ(int(LogLevel::Error), 2);
    EXPECT_EQ(int(LogLevel::Success), 3);
    EXPECT_EQ(int(LogLevel::Command), 4);
}

// The fifth, fifth-after-fourth and eighth fields give file, line and message; the message keeps
// any later pipes. A non-numeric line reads as 0, and the severity comes out lowercased. A line
// with fewer than eight fields gives none.
TEST(Problem, FromAnalyzerMachineLine)
{
    struct Case
    {
        QString line;
        std::optional<Problem> expected;
    };
    const Case cases[] = {
        {u"ERROR|COMPILE_TIME_ERROR|UNDEFINED_IDENTIFIER|/p/lib/main.dart|12|5|3|Undefined name 'x'."_s,
         Problem{u"/p/lib/main.dart"_s, 12, u"Undefined name 'x'."_s, u"error"_s}},
        {u"INFO|LINT|prefer_const|lib/a.dart|x|1|1|Use a | in text|ok"_s,
         Problem{u"lib/a.dart"_s, 0, u"Use a | in text|ok"_s, u"info"_s}},
        {u"WARNING|STATIC_WARNING|DEAD_CODE|lib/a.dart|3|1|1|"_s,
         Problem{u"lib/a.dart"_s, 3, u""_s, u"warning"_s}},
        {u"ERROR|A|B|lib/a.dart|1|2|3"_s, std::nullopt},
        {u"Analyzing app..."_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Problem::fromAnalyzerLine(c.line), c.expected) << c.line.toStdString();
    }
}
