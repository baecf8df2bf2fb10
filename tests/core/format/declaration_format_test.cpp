/*
 * Tests changedDeclarations and formatDeclarations. Given a formatted text and an edit of it, they
 * find the span of top-level declarations the edit touched and format only that span. Each
 * parameterised case formats a sample file, applies its edits, parses the result, and expects the
 * partial result to equal formatting the whole text. For edits that fall between declarations,
 * such as a comment or extra blank lines, it expects the partial path to give nothing. Two further
 * tests show whole-text conditions that also make formatDeclarations give nothing: a file that
 * sets its own language version, and carriage returns.
 */
#include "core/format/declaration_format.h"
#include "core/widget_tree/dart_file_parser.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Declarations of every kind that the rules between declarations tell apart: classes with and
// without a body, a function with a block and one with an arrow, an enum, a variable.
const QString declarationsText = uR"(import 'package:flutter/material.dart';

/// The first card.
class First extends StatelessWidget {
  const First({super.key});

  @override
  Widget build(BuildContext context) {
    return Padding(padding: const EdgeInsets.all(8.0), child: Text('Item A'));
  }
}

class Marker {
  const Marker();
}

double spacing(double factor) {
  return factor * 8.0;
}

int twice(int n) => n * 2;

enum Mode { one, two }

final greeting = 'Olá';

class Middle extends StatelessWidget {
  const Middle({super.key});

  @override
  Widget build(BuildContext context) {
    return Column(children: [Text('Cabeçalho'), Text('Linha')]);
  }
}

class Last extends StatelessWidget {
  const Last({super.key});

  @override
  Widget build(BuildContext context) {
    return Container(width: 120.0, child: const Text('Fim'));
  }
}
)"_s;

struct DeclarationFormatCase
{
    const char *name;
    // Each pair: the first occurrence of the first text is replaced by the second.
    std::vector<std::pair<QString, QString>> edits;
    // The declarations alone give the text's format; otherwise the whole text is to be
    // formatted.
    bool alone;
};

// Lets gtest print a case by its name in test names and failure messages.
void PrintTo(const DeclarationFormatCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameter pairs a case with a language version string.
class DeclarationFormat
    : public ::testing::TestWithParam<std::tuple<DeclarationFormatCase, const char *>>
{
};

TEST_P(DeclarationFormat, GivesTheWholeTextsFormat)
{
    const auto &[c, version] = GetParam();
    const CodeFormatter formatter(QVersionNumber::fromString(QString::fromLatin1(version)));
    // The untouched sample must format, since it is the "before" text compared against.
    const std::optional<QString> before = formatter.tryFormat(declarationsText);
    ASSERT_TRUE(before);
    QString text = *before;
    // Each edit replaces only the first match. The ASSERT stops the case if formatting changed the
    // sample so that the text is no longer found.
    for (const auto &[find, replacement] : c.edits) {
        const auto at = text.indexOf(find);
        ASSERT_GE(at, 0) << "the case finds " << find.toStdString();
        text.replace(at, find.size(), replacement);
    }
    // A clean parse is required so that the declarations handed on match the edited text.
    const auto parse = parseDartFile(u"lib/f.dart"_s, text, {});
    ASSERT_TRUE(parse->problems.empty());

    // A nullopt region means no declaration span was found for the change, and the partial path
    // gives nothing.
    const std::optional<SourceSpan> region =
        changedDeclarations(*before, text, parse->declarations);
    const std::optional<QString> alone =
        region ? formatDeclarations(formatter, text, *region) : std::nullopt;
    EXPECT_EQ(alone.has_value(), c.alone);
    if (alone) {
        // If formatting the whole text fails, the expected result is the edited text unchanged.
        EXPECT_EQ(*alone, formatter.tryFormat(text).value_or(text));
    }
}

// Ten cases times two versions gives twenty tests, so each case is checked in both the short and
// the tall style.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarationFormat,
    ::testing::Combine(
        ::testing::Values(
            DeclarationFormatCase{
                "AnArgumentInAClass",
                {{u"Text('Item A')"_s, u"Text('Item A',style:TextStyle(fontSize:14.0))"_s}},
                true},
            DeclarationFormatCase{
                "ALongerLine",
                {{u"Text('Linha')"_s, u"Text('Linha', textAlign: TextAlign.center, "
                                      u"overflow: TextOverflow.ellipsis, maxLines: 2)"_s}},
                true},
            DeclarationFormatCase{
                "AClassBodyEmptied", {{u"{\n  const Marker();\n}"_s, u"{}"_s}}, true},
            DeclarationFormatCase{"ABlockBodyMadeAnArrow",
                                  {{u"{\n  return factor * 8.0;\n}"_s, u"=>factor*8.0;"_s}},
                                  true},
            DeclarationFormatCase{
                "AnArrowMadeABlock", {{u"=> n * 2;"_s, u"{ return n*2; }"_s}}, true},
            DeclarationFormatCase{"TheLastDeclaration",
                                  {{u"const Text('Fim')"_s, u"const   Text( 'O fim' )"_s}},
                                  true},
            DeclarationFormatCase{"TwoClassesApart",
                                  {{u"Text('Item A')"_s, u"Text( 'A' )"_s},
                                   {u"Text('Cabeçalho')"_s, u"Text( 'C' )"_s}},
                                  true},
            DeclarationFormatCase{"AClassAddedAfterAnother",
                                  {{u"enum Mode { one, two }"_s,
                                    u"enum Mode { one, two }\n\nclass Extra {\nint a=1;\n}"_s}},
                                  true},
            DeclarationFormatCase{"ACommentBetweenDeclarations",
                                  {{u"\n\nenum Mode"_s, u"\n\n// Modos.\nenum Mode"_s}},
                                  false},
            DeclarationFormatCase{"BlankLinesBetweenDeclarations",
                                  {{u"\n\nenum Mode"_s, u"\n\n\n\nenum Mode"_s}},
                                  false}),
        ::testing::Values("3.0", "3.8")));

TEST(DeclarationFormat, LeavesAFileOfItsOwnLanguageVersionWhole)
{
    // The comment at the top makes the whole file tall style; a class alone would not be.
    const CodeFormatter formatter(QVersionNumber(3, 0));
    const QString text =
        formatter.tryFormat(u"// @dart=3.8\n"_s + declarationsText).value_or(QString());
    const QString edited = QString(text).replace(u"Text('Fim')"_s, u"Text( 'Fim' )"_s);
    // A changed region is found here, yet formatDeclarations still refuses because of the file's
    // own version comment.
    const auto parse = parseDartFile(u"lib/f.dart"_s, edited, {});
    const std::optional<SourceSpan> region = changedDeclarations(text, edited, parse->declarations);
    ASSERT_TRUE(region);
    EXPECT_FALSE(formatDeclarations(formatter, edited, *region));
}

TEST(DeclarationFormat, LeavesATextWithCarriageReturnsWhole)
{
    const CodeFormatter formatter(QVersionNumber(3, 0));
    QString text = formatter.tryFormat(declarationsText).value_or(QString());
    // Every line break becomes CRLF. Here too a region is found, but the partial path gives
    // nothing.
    text.replace(u"\n"_s, u"\r\n"_s);
    const QString edited = QString(text).replace(u"Text('Fim')"_s, u"Text( 'Fim' )"_s);
    const auto parse = parseDartFile(u"lib/f.dart"_s, edited, {});
    const std::optional<SourceSpan> region = changedDeclarations(text, edited, parse->declarations);
    ASSERT_TRUE(region);
    EXPECT_FALSE(formatDeclarations(formatter, edited, *region));
}

} // namespace
