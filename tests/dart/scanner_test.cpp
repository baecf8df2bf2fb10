/*
 * Tests the Dart scanner, which turns a text into a Scan holding tokens that end in one Eof,
 * comments owned by tokens through firstComment and commentCount, and diagnostics with an offset
 * and length. Table-driven suites compare token sequences, keyword groups and broken inputs
 * through describe(), which renders each token as "Kind lexeme". expectWellFormed checks each scan
 * it is given: tokens and comments must tile the text with only blanks between them. Further tests
 * cover comment kinds and ownership, newline flags, the line table, the script tag and byte-order
 * mark, every prefix of a fixture, an optional corpus, and agreement between concurrent scans.
 */
#include "dart/scanner.h"

#include "dart/char_class.h"
#include "dart/parser.h"

#include "support/corpus.h"
#include "support/files.h"
#include "support/tree_invariants.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace pavlune::dart;
using namespace Qt::StringLiterals;

namespace {

// Goes through QString to std::string so lexemes and messages compare and print as plain strings
// in gtest.
std::string toStd(QStringView text)
{
    return text.toString().toStdString();
}

/// "Kind lexeme" per token, Eof left out: the shape most tests compare.
std::vector<std::string> describe(const Scan &scan)
{
    // The loop stops at the first Eof, so the closing Eof never appears and an empty text gives an
    // empty vector.
    std::vector<std::string> out;
    for (const Token &token : scan.tokens) {
        if (token.is(TokenKind::Eof)) {
            break;
        }
        // For example `late` becomes "KwLate late" and `>>>=` becomes "GtGtGtEq >>>=".
        out.push_back(std::string(tokenKindName(token.kind)) + " " + toStd(scan.lexeme(token)));
    }
    return out;
}

template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &info)
{
    // Hands the case's own name to gtest; names must be unique and use only letters, digits and
    // underscores, hence the snake_case names in the tables.
    return info.param.name;
}

// One "message @offset+length" line per diagnostic. Comparing the result with "" prints every
// unexpected diagnostic on failure instead of only a count.
std::string messages(const Scan &scan)
{
    std::string out;
    for (const Diagnostic &d : scan.diagnostics) {
        out += toStd(d.message) + " @" + std::to_string(d.offset) + "+" + std::to_string(d.length) +
               "\n";
    }
    return out;
}

bool isBlank(QChar c)
{
    // The characters accepted between tokens when a scan has no diagnostics: space, tab, LF, CR
    // and U+FEFF, which a byte-order mark leaves at offset 0.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0xFEFF);
}

/// Checks what holds for every scan: the invariants the fuzz target checks (tokens and comments
/// in order without overlap, inside the text, one Eof at the end), and beyond them: each comment
/// owned by the token right after it, only blanks between tokens and comments, Eof at the end
/// of the text.
void expectWellFormed(const Scan &scan, const std::string &where)
{
    // Every failure below carries `where`, such as a case name or a prefix length.
    SCOPED_TRACE(where);
    // A fatal check, so the walk below never runs on tokens that overlap or lack their closing
    // Eof.
    ASSERT_EQ(invariants::scanViolation(scan), "");
    // The last token is Eof, and it must sit exactly at the text's end.
    EXPECT_EQ(scan.tokens.back().offset, scan.text.size());
    // End of the last token or comment walked so far; every gap from here to the next item must be
    // blank.
    std::int32_t position = 0;
    // Index of the comment the next token must claim first; comments are owned in order and none
    // may be skipped.
    std::int32_t nextComment = 0;
    auto expectBlankUpTo = [&](std::int32_t end) {
        // ASSERT in the lambda returns only from the lambda; it catches items whose start lies
        // before the previous end.
        ASSERT_LE(position, end);
        for (std::int32_t i = position; i < end; ++i) {
            if (!isBlank(scan.text[i]) && scan.diagnostics.empty()) {
                ADD_FAILURE() << "stray text at " << i;
                return;
            }
        }
    };
    for (const Token &token : scan.tokens) {
        // Ownership is contiguous: with comment counts 0, 3 and 1, the tokens must start at 0, 0
        // and 3.
        ASSERT_EQ(token.firstComment, nextComment);
        for (int k = 0; k < token.commentCount; ++k) {
            const Comment &comment = scan.comments[static_cast<size_t>(nextComment++)];
            expectBlankUpTo(comment.offset);
            // Each comment's end becomes the start of the next gap, so blanks are checked both
            // before and after each comment.
            position = comment.end();
        }
        expectBlankUpTo(token.offset);
        // Zero-length tokens are allowed, but a negative length would move position backwards.
        ASSERT_GE(token.length, 0);
        position = token.end();
    }
    // Every comment must belong to some token; trailing comments belong to Eof.
    EXPECT_EQ(nextComment, static_cast<std::int32_t>(scan.comments.size()));
}

// ---------------------------------------------------------------------------------------------
// Every fixed spelling of the token table scans back to its own kind.

TEST(ScannerSpellings, EverySpelledKindScansToItself)
{
    int checked = 0;
    // Walks the kind values from 0 through KwYield. A kind with no fixed spelling has an empty
    // spelling and is skipped.
    for (int k = 0; k <= static_cast<int>(TokenKind::KwYield); ++k) {
        const auto kind = static_cast<TokenKind>(k);
        const std::string_view spelling = tokenSpelling(kind);
        // The interpolation kinds are spelled `${` and `$`, but they come out as those kinds only
        // inside a string; a bare `$` scans as an Identifier.
        if (spelling.empty() || kind == TokenKind::InterpolationExpression ||
            kind == TokenKind::InterpolationIdentifier) {
            continue;
        }
        // Latin-1 conversion is enough because the spellings are ASCII.
        const QString text = QString::fromLatin1(spelling.data(), qsizetype(spelling.size()));
        const Scan s = scan(text);
        // Two tokens, the spelled one and Eof. A full-length first token shows the spelling was
        // not split, so `>>>=` is not scanned as `>>` followed by `>=`.
        ASSERT_EQ(s.tokens.size(), 2u) << spelling;
        EXPECT_EQ(s.tokens[0].kind, kind) << spelling;
        EXPECT_EQ(s.tokens[0].length, text.size()) << spelling;
        EXPECT_TRUE(s.diagnostics.empty()) << spelling;
        ++checked;
    }
    // The lower bound catches a loop that skips most kinds, for instance if most spellings came
    // back empty.
    EXPECT_GT(checked, 130);
}

TEST(ScannerSpellings, KeywordGroupsFollowTheGrammar)
{
    struct Case
    {
        const char *word;
        KeywordGroup group;
    };
    // The cases cover each group, case sensitivity ("Class", "function") and words that merely
    // start with a keyword ("classes", "implementsx"). Those must scan as whole identifiers.
    const Case cases[] = {
        {"class", KeywordGroup::Reserved},   {"this", KeywordGroup::Reserved},
        {"with", KeywordGroup::Reserved},    {"abstract", KeywordGroup::BuiltIn},
        {"Function", KeywordGroup::BuiltIn}, {"required", KeywordGroup::BuiltIn},
        {"late", KeywordGroup::BuiltIn},     {"async", KeywordGroup::Pseudo},
        {"sealed", KeywordGroup::Pseudo},    {"when", KeywordGroup::Pseudo},
        {"base", KeywordGroup::Pseudo},      {"function", KeywordGroup::None},
        {"Class", KeywordGroup::None},       {"classes", KeywordGroup::None},
        {"implementsx", KeywordGroup::None}, {"i", KeywordGroup::None},
    };
    for (const Case &c : cases) {
        const Scan s = scan(QString::fromLatin1(c.word));
        ASSERT_EQ(s.tokens.size(), 2u) << c.word;
        EXPECT_EQ(keywordGroup(s.tokens[0].kind), c.group) << c.word;
        if (c.group == KeywordGroup::None) {
            EXPECT_TRUE(s.tokens[0].is(TokenKind::Identifier)) << c.word;
        }
        // Only reserved words cannot be used as identifiers; built-in and pseudo keywords count as
        // identifier-like.
        EXPECT_EQ(isIdentifierLike(s.tokens[0].kind), c.group != KeywordGroup::Reserved) << c.word;
    }
    // Spot checks that the spelling and name tables agree with the kind names used in the
    // expectations.
    EXPECT_EQ(tokenSpelling(TokenKind::QuestionPeriodPeriod), "?..");
    EXPECT_EQ(tokenKindName(TokenKind::GtGtGtEq), "GtGtGtEq");
}

// ---------------------------------------------------------------------------------------------
// Token sequences.

struct SequenceCase
{
    const char *name;
    const char16_t *source;
    // The expected describe() output, in order and without Eof.
    std::vector<std::string> tokens;
};

class ScannerSequences : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(ScannerSequences, ScansToTheExpectedTokens)
{
    const SequenceCase &c = GetParam();
    // Each sequence must also scan without diagnostics and pass the well-formedness walk.
    const Scan s = scan(QString::fromUtf16(c.source));
    EXPECT_EQ(describe(s), c.tokens);
    EXPECT_EQ(messages(s), "");
    expectWellFormed(s, c.name);
}

// Notable rows: "1..2" is Integer, PeriodPeriod, Integer rather than a double, and "?.5" after c
// is Question then Double. ">>" closing generics stays one GtGt token. Interpolation splits a
// string into String parts, with the opening quote in the first part and the closing quote in the
// last. "$a$b" yields an empty String part between the two interpolations. A stray "}" outside
// strings is plain CloseCurly, and "#!" after other text is Hash then Bang.
const SequenceCase kSequences[] = {
    {"identifiers",
     u"a $b _c $ a1 \u0024\u0024 _",
     {"Identifier a", "Identifier $b", "Identifier _c", "Identifier $", "Identifier a1",
      "Identifier $$", "Identifier _"}},
    {"keywords_and_identifiers",
     u"late final x = required;",
     {"KwLate late", "KwFinal final", "Identifier x", "Eq =", "KwRequired required",
      "Semicolon ;"}},
    {"integers",
     u"0 42 1_000_000 1__0 0xFF_FF 0XaB",
     {"Integer 0", "Integer 42", "Integer 1_000_000", "Integer 1__0", "HexInteger 0xFF_FF",
      "HexInteger 0XaB"}},
    {"doubles",
     u"1.5 1e10 1.5e-3 2E+4 .5 1_0.2_5e1_0",
     {"Double 1.5", "Double 1e10", "Double 1.5e-3", "Double 2E+4", "Double .5",
      "Double 1_0.2_5e1_0"}},
    {"number_then_member",
     u"1.toString() 1..2 x.y",
     {"Integer 1", "Period .", "Identifier toString", "OpenParen (", "CloseParen )", "Integer 1",
      "PeriodPeriod ..", "Integer 2", "Identifier x", "Period .", "Identifier y"}},
    {"shifts",
     u"a >>> b >>>= c >> d >>= e >= f > g",
     {"Identifier a", "GtGtGt >>>", "Identifier b", "GtGtGtEq >>>=", "Identifier c", "GtGt >>",
      "Identifier d", "GtGtEq >>=", "Identifier e", "GtEq >=", "Identifier f", "Gt >",
      "Identifier g"}},
    {"generic_close",
     u"List<List<int>> x",
     {"Identifier List", "Lt <", "Identifier List", "Lt <", "Identifier int", "GtGt >>",
      "Identifier x"}},
    {"null_aware",
     u"a?.b ?.. c ?? d ?\?= e ...?f",
     {"Identifier a", "QuestionPeriod ?.", "Identifier b", "QuestionPeriodPeriod ?..",
      "Identifier c", "QuestionQuestion ??", "Identifier d", "QuestionQuestionEq ?\?=",
      "Identifier e", "PeriodPeriodPeriodQuestion ...?", "Identifier f"}},
    {"conditional_with_double",
     u"c ?.5 : 1",
     {"Identifier c", "Question ?", "Double .5", "Colon :", "Integer 1"}},
    {"index_operators",
     u"[] []= [ ] a[0]",
     {"Index []", "IndexEq []=", "OpenSquare [", "CloseSquare ]", "Identifier a", "OpenSquare [",
      "Integer 0", "CloseSquare ]"}},
    {"symbol_and_annotation",
     u"#foo.bar @override",
     {"Hash #", "Identifier foo", "Period .", "Identifier bar", "At @", "Identifier override"}},
    {"adjacent_strings",
     u"'a' \"b\" '''c''' \"\"\"d\"\"\" r'e' r\"f\" ''",
     {"String 'a'", "String \"b\"", "String '''c'''", "String \"\"\"d\"\"\"", "String r'e'",
      "String r\"f\"", "String ''"}},
    {"escapes",
     u"'it\\'s' \"\\\"\" '\\\\' '\\x41\\u0041\\u{1F600}\\n\\$x'",
     {"String 'it\\'s'", "String \"\\\"\"", "String '\\\\'",
      "String '\\x41\\u0041\\u{1F600}\\n\\$x'"}},
    {"raw_string_has_no_interpolation", u"r'$x ${y} \\'", {"String r'$x ${y} \\'"}},
    {"triple_quotes_inside",
     u"'''a ' b '' c''' \"\"\"x\"y\"\"\"",
     {"String '''a ' b '' c'''", "String \"\"\"x\"y\"\"\""}},
    {"interpolation_expression",
     u"'a${b}c'",
     {"String 'a", "InterpolationExpression ${", "Identifier b", "CloseCurly }", "String c'"}},
    {"interpolation_identifier",
     u"'a$b c'",
     {"String 'a", "InterpolationIdentifier $", "Identifier b", "String  c'"}},
    {"interpolation_identifier_stops_at_dollar",
     u"'$a$b'",
     {"String '", "InterpolationIdentifier $", "Identifier a", "String ",
      "InterpolationIdentifier $", "Identifier b", "String '"}},
    {"interpolation_keyword",
     u"'$this.x'",
     {"String '", "InterpolationIdentifier $", "KwThis this", "String .x'"}},
    {"adjacent_interpolations",
     u"\"${a}${b}\"",
     {"String \"", "InterpolationExpression ${", "Identifier a", "CloseCurly }", "String ",
      "InterpolationExpression ${", "Identifier b", "CloseCurly }", "String \""}},
    {"string_in_interpolation_in_string",
     u"'x${'y${z}'}w'",
     {"String 'x", "InterpolationExpression ${", "String 'y", "InterpolationExpression ${",
      "Identifier z", "CloseCurly }", "String '", "CloseCurly }", "String w'"}},
    {"braces_inside_interpolation",
     u"\"${{1: {}}[1]}\"",
     {"String \"", "InterpolationExpression ${", "OpenCurly {", "Integer 1",
      "Colon :", "OpenCurly {", "CloseCurly }", "CloseCurly }", "OpenSquare [", "Integer 1",
      "CloseSquare ]", "CloseCurly }", "String \""}},
    {"triple_interpolation_over_lines",
     u"'''a\n${b\n+ c}\n'''",
     {"String '''a\n", "InterpolationExpression ${", "Identifier b", "Plus +", "Identifier c",
      "CloseCurly }", "String \n'''"}},
    {"closure_in_interpolation",
     u"'${() { return 1; }()}'",
     {"String '", "InterpolationExpression ${", "OpenParen (", "CloseParen )", "OpenCurly {",
      "KwReturn return", "Integer 1", "Semicolon ;", "CloseCurly }", "OpenParen (", "CloseParen )",
      "CloseCurly }", "String '"}},
    {"operators",
     u"a+=b-=c*=d/=e%=f~/=g&=h|=i^=j&&=k||=l",
     {"Identifier a", "PlusEq +=",        "Identifier b", "MinusEq -=",   "Identifier c",
      "StarEq *=",    "Identifier d",     "SlashEq /=",   "Identifier e", "PercentEq %=",
      "Identifier f", "TildeSlashEq ~/=", "Identifier g", "AmpEq &=",     "Identifier h",
      "BarEq |=",     "Identifier i",     "CaretEq ^=",   "Identifier j", "AmpAmpEq &&=",
      "Identifier k", "BarBarEq ||=",     "Identifier l"}},
    {"unmatched_close_curly_outside_strings",
     u"} a }",
     {"CloseCurly }", "Identifier a", "CloseCurly }"}},
    {"hash_not_at_start", u"x #!y", {"Identifier x", "Hash #", "Bang !", "Identifier y"}},
};

// caseName<SequenceCase> turns each row's name into the test's parameter name.
INSTANTIATE_TEST_SUITE_P(Scanner, ScannerSequences, testing::ValuesIn(kSequences),
                         caseName<SequenceCase>);

TEST(ScannerStrings, PartsCarryRawAndTripleFlags)
{
    // Tokens: r'a', '''b, ${, c, }, d''', 'e' and Eof, which makes eight.
    const Scan s = scan(u"r'a' '''b${c}d''' 'e'"_s);
    ASSERT_EQ(s.tokens.size(), 8u);
    // Masking with Raw|Triple checks both flags at once, so a token carrying both would also fail.
    EXPECT_EQ(s.tokens[0].flags & (Token::Raw | Token::Triple), Token::Raw);
    // Both parts of the split triple-quoted string carry Triple, the opening '''b here and the
    // closing d''' below.
    EXPECT_EQ(s.tokens[1].flags & (Token::Raw | Token::Triple), Token::Triple);
    EXPECT_EQ(s.tokens[5].flags & (Token::Raw | Token::Triple), Token::Triple);
    EXPECT_EQ(s.tokens[6].flags & (Token::Raw | Token::Triple), 0);
}

// ---------------------------------------------------------------------------------------------
// Comments and line breaks.

TEST(ScannerComments, AttachToTheFollowingToken)
{
    const Scan s = scan(u"a // one\n/// two\n/* three */ b /** four */ c // five\n/* six */"_s);
    ASSERT_EQ(describe(s),
              (std::vector<std::string>{"Identifier a", "Identifier b", "Identifier c"}));
    ASSERT_EQ(s.comments.size(), 6u);
    // The trailing "// one" on a's line is owned by b, the token after it, not by a.
    const Token &b = s.tokens[1];
    EXPECT_EQ(b.firstComment, 0);
    EXPECT_EQ(b.commentCount, 3);
    EXPECT_EQ(toStd(s.lexeme(s.comments[0])), "// one");
    EXPECT_EQ(s.comments[0].kind, CommentKind::Line);
    EXPECT_EQ(s.comments[1].kind, CommentKind::DocLine);
    EXPECT_EQ(s.comments[2].kind, CommentKind::Block);
    const Token &c = s.tokens[2];
    EXPECT_EQ(c.firstComment, 3);
    EXPECT_EQ(c.commentCount, 1);
    EXPECT_EQ(s.comments[3].kind, CommentKind::DocBlock);
    // What follows the last token belongs to Eof.
    const Token &eof = s.tokens[3];
    EXPECT_TRUE(eof.is(TokenKind::Eof));
    EXPECT_EQ(eof.firstComment, 4);
    EXPECT_EQ(eof.commentCount, 2);
    EXPECT_EQ(toStd(s.lexeme(s.comments[5])), "/* six */");
    // The first token has no comment before it, so it owns none.
    EXPECT_TRUE(s.tokens[0].commentCount == 0);
    expectWellFormed(s, "comments");
}

TEST(ScannerComments, KindsAndNesting)
{
    struct Case
    {
        const char16_t *source;
        CommentKind kind;
        int length;
    };
    const Case cases[] = {
        {u"// x", CommentKind::Line, 4},
        {u"/// x", CommentKind::DocLine, 5},
        {u"//// x", CommentKind::Line, 6},
        {u"///", CommentKind::DocLine, 3},
        {u"/* x */", CommentKind::Block, 7},
        {u"/**/", CommentKind::Block, 4},
        {u"/** x */", CommentKind::DocBlock, 8},
        {u"/* a /* b */ c */", CommentKind::Block, 17},
        {u"/* /* /* */ */ */", CommentKind::Block, 17},
        {u"/*/ still open */", CommentKind::Block, 17},
        {u"// x\r\n", CommentKind::Line, 4},
    };
    for (const Case &c : cases) {
        const QString source = QString::fromUtf16(c.source);
        const Scan s = scan(source);
        SCOPED_TRACE(source.toStdString());
        // A lone comment yields only Eof, which owns that comment.
        ASSERT_EQ(s.tokens.size(), 1u);
        ASSERT_EQ(s.comments.size(), 1u);
        EXPECT_EQ(s.comments[0].kind, c.kind);
        EXPECT_EQ(s.comments[0].length, c.length);
        EXPECT_TRUE(s.diagnostics.empty());
    }
}

TEST(ScannerComments, NewlineFlags)
{
    // a, b on a new line after a trailing comment, c after a multi-line block comment on the
    // same line as b's end, d after a comment on its own line.
    const Scan s = scan(u"a // t\nb /* x\n */ c\n// own\nd /* same */ e"_s);
    // Newline flags do not appear in describe(), so the names are checked first to be sure the
    // indexes below refer to a through e.
    ASSERT_EQ(describe(s), (std::vector<std::string>{"Identifier a", "Identifier b", "Identifier c",
                                                     "Identifier d", "Identifier e"}));
    EXPECT_FALSE(s.tokens[0].has(Token::NewlineBefore));
    EXPECT_TRUE(s.tokens[1].has(Token::NewlineBefore));
    EXPECT_TRUE(s.tokens[2].has(Token::NewlineBefore)); // the break inside the comment counts
    EXPECT_TRUE(s.tokens[3].has(Token::NewlineBefore));
    EXPECT_FALSE(s.tokens[4].has(Token::NewlineBefore));
    ASSERT_EQ(s.comments.size(), 4u);
    EXPECT_FALSE(s.comments[0].has(Comment::NewlineBefore)); // trailing `// t`
    EXPECT_FALSE(s.comments[1].has(Comment::NewlineBefore)); // `/* x` after b
    EXPECT_TRUE(s.comments[2].has(Comment::NewlineBefore));  // `// own`
    EXPECT_FALSE(s.comments[3].has(Comment::NewlineBefore));
}

TEST(ScannerLines, NewlineBeforeForEachLineBreakKind)
{
    // Tokens are a, b, c, d, e, f and Eof. "\n", "\r\n" and a lone "\r" each set the flag once; "d
    // e" does not; the blank line before f does. Eof gets no flag because no break follows f.
    const Scan s = scan(u"a\nb\r\nc\rd e\n\n f"_s);
    std::vector<bool> flags;
    for (const Token &t : s.tokens) {
        flags.push_back(t.has(Token::NewlineBefore));
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, true, true, true, false, true, false}));
}

// ---------------------------------------------------------------------------------------------
// Line table.

TEST(LineTable, LinesAndColumns)
{
    // Line breaks: \n after "ab", \r\n after "c", lone \r after "d"; U+1F600 takes two units.
    const QString text = u"ab\nc\r\nd\r\U0001F600x\n"_s;
    // Line starts are 0, 3, 6, 8 and 12. "\r\n" at offsets 4 and 5 is a single break. The trailing
    // "\n" at 11 opens an empty fifth line, hence a count of 5.
    const LineTable lines(text);
    EXPECT_EQ(lines.lineCount(), 5);
    struct Case
    {
        std::int32_t offset;
        LineColumn expected;
    };
    const Case cases[] = {
        {0, {1, 1}}, {1, {1, 2}}, {2, {1, 3}}, {3, {2, 1}},  {4, {2, 2}},  {5, {2, 3}},
        {6, {3, 1}}, {7, {3, 2}}, {8, {4, 1}}, {10, {4, 3}}, {11, {4, 4}}, {12, {5, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lines.location(c.offset), c.expected) << "offset " << c.offset;
    }
    EXPECT_EQ(lines.lineStart(1), 0);
    EXPECT_EQ(lines.lineStart(2), 3);
    EXPECT_EQ(lines.lineStart(3), 6);
    EXPECT_EQ(lines.lineStart(4), 8);
    EXPECT_EQ(lines.lineStart(5), 12);
}

TEST(LineTable, EmptyTextHasOneLine)
{
    // A default QStringView is empty; the table must still report one line so that offset 0 maps
    // to 1:1.
    const LineTable lines(QStringView{});
    EXPECT_EQ(lines.lineCount(), 1);
    EXPECT_EQ(lines.location(0), (LineColumn{1, 1}));
}

TEST(LineTable, TheSyntaxTreeCarriesIt)
{
    // A whole parse, and a part of a text parsed alone: a position past the part's end is on
    // its last line.
    const QString text = u"var a;\n  var b;\nvar c;\n"_s;
    const auto whole = parseCompilationUnit(text);
    EXPECT_EQ(whole->location(int(text.indexOf(u"var b"))), (LineColumn{2, 3}));
    EXPECT_EQ(whole->location(int(text.indexOf(u"var c"))), (LineColumn{3, 1}));
    const int partEnd = int(text.indexOf(u"var b;") + 6);
    // Only offsets 9 to 15 are parsed, but locations still use the whole text's numbering up to
    // partEnd.
    const auto part = parseCompilationUnit(text, int(text.indexOf(u"var b")), partEnd);
    EXPECT_EQ(part->location(int(text.indexOf(u"var b"))), (LineColumn{2, 3}));
    EXPECT_EQ(part->location(int(text.indexOf(u"c;"))), (LineColumn{2, 14}));
}

// ---------------------------------------------------------------------------------------------
// Script tag and byte-order mark.

TEST(ScannerStart, ScriptTagAndByteOrderMark)
{
    {
        // The script tag is one token running up to, but not including, the line break.
        const Scan s = scan(u"#!/usr/bin/env dart\nmain() {}"_s);
        ASSERT_GE(s.tokens.size(), 2u);
        EXPECT_EQ(describe(s)[0], "ScriptTag #!/usr/bin/env dart");
        // The break after the tag still counts as a newline before the next token.
        EXPECT_TRUE(s.tokens[1].has(Token::NewlineBefore));
        EXPECT_FALSE(s.hasByteOrderMark);
    }
    {
        // The mark takes offset 0, so "#!dart" starts at 1. It ends at 7, "\r\n" fills 7 and 8,
        // and x sits at 9.
        const Scan s = scan(u"\uFEFF#!dart\r\nx"_s);
        EXPECT_TRUE(s.hasByteOrderMark);
        EXPECT_EQ(describe(s), (std::vector<std::string>{"ScriptTag #!dart", "Identifier x"}));
        // The mark is not part of any token, but offsets still count it.
        EXPECT_EQ(s.tokens[0].offset, 1);
        EXPECT_EQ(s.tokens[1].offset, 9);
        EXPECT_TRUE(s.diagnostics.empty());
    }
    {
        // The mark may be followed directly by code, not only by a script tag.
        const Scan s = scan(u"\uFEFFclass"_s);
        EXPECT_TRUE(s.hasByteOrderMark);
        EXPECT_EQ(describe(s), (std::vector<std::string>{"KwClass class"}));
        EXPECT_EQ(s.tokens[0].offset, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Broken input: a diagnostic, and the scan goes on with right offsets.

struct BrokenCase
{
    const char *name;
    const char16_t *source;
    // The first diagnostic's offset and its length in UTF-16 units; a zero length marks a point.
    const char *message; // the first diagnostic's message
    std::int32_t offset;
    std::int32_t length;
    const char *lastToken; // "Kind lexeme" of the last token before Eof
    // Offset of the last token before Eof, showing the scan went on with correct positions.
    std::int32_t lastOffset;
};

class ScannerBroken : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(ScannerBroken, ReportsAndGoesOn)
{
    const BrokenCase &c = GetParam();
    const Scan s = scan(QString::fromUtf16(c.source));
    // On failure, the number of tokens scanned is printed.
    ASSERT_FALSE(s.diagnostics.empty()) << describe(s).size();
    const Diagnostic &d = s.diagnostics.front();
    EXPECT_EQ(toStd(d.message), c.message);
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_EQ(d.offset, c.offset);
    EXPECT_EQ(d.length, c.length);
    ASSERT_GE(s.tokens.size(), 2u);
    // The index is size − 2 because the final token is always Eof.
    const Token &last = s.tokens[s.tokens.size() - 2];
    EXPECT_EQ(std::string(tokenKindName(last.kind)) + " " + toStd(s.lexeme(last)), c.lastToken);
    EXPECT_EQ(last.offset, c.lastOffset);
    expectWellFormed(s, c.name);
}

// Traces: in "x = 'abc\ny;" the string runs from 4 for 4 units and stops at the break, so ";"
// still lands at 10. In the block-comment row only the inner comment closes; the outer one runs
// from 2 to the end, 14 units, swallowing d. The emoji diagnostic is 2 units long. "1e;" reports a
// zero-length point at 2.
const BrokenCase kBroken[] = {
    {"string_ends_at_line_break", u"x = 'abc\ny;", "Unterminated string literal.", 4, 4,
     "Semicolon ;", 10},
    {"string_ends_at_crlf", u"'abc\r\ny", "Unterminated string literal.", 0, 4, "Identifier y", 6},
    {"string_ends_at_text_end", u"a \"abc", "Unterminated string literal.", 2, 4, "String \"abc",
     2},
    {"triple_string_ends_at_text_end", u"'''a\nb", "Unterminated string literal.", 0, 6,
     "String '''a\nb", 0},
    {"backslash_before_line_break", u"'a\\\nb", "Unterminated string literal.", 0, 3,
     "Identifier b", 4},
    {"interpolation_left_open", u"'a${b\nc", "Unterminated string literal.", 0, 7, "Identifier c",
     6},
    {"interpolation_part_unterminated", u"'${x}\ny", "Unterminated string literal.", 0, 5,
     "Identifier y", 6},
    {"block_comment", u"a /* b /* c */ d", "Unterminated multi-line comment.", 2, 14,
     "Identifier a", 0},
    {"hex_escape_short", u"'\\x4' y",
     "An escape sequence starting with '\\x' must be followed by 2 hexadecimal digits.", 1, 3,
     "Identifier y", 6},
    {"unicode_escape_short", u"'\\u12x' y",
     "An escape sequence starting with '\\u' must be followed by 4 hexadecimal digits.", 1, 4,
     "Identifier y", 8},
    {"unicode_escape_no_digit", u"'\\uzz' y",
     "An escape sequence starting with '\\u' must be followed by 4 hexadecimal digits or from 1 to "
     "6 digits between '{' and '}'.",
     1, 2, "Identifier y", 7},
    {"unicode_brace_unclosed", u"'\\u{12' y",
     "An escape sequence starting with '\\u{' must be followed by 1 to 6 hexadecimal digits "
     "followed by a '}'.",
     1, 5, "Identifier y", 8},
    {"unicode_brace_empty", u"'\\u{}' y",
     "An escape sequence starting with '\\u{' must be followed by 1 to 6 hexadecimal digits "
     "followed by a '}'.",
     1, 3, "Identifier y", 7},
    {"code_point_too_big", u"'\\u{110000}' y",
     "The escape sequence '\\u{110000}' isn't a valid code point.", 1, 10, "Identifier y", 13},
    {"dollar_alone", u"'a$' y",
     "A '$' has special meaning inside a string, and must be followed by an identifier or an "
     "expression in curly braces ({}).",
     2, 1, "Identifier y", 5},
    {"dollar_digit", u"'$1' y",
     "A '$' has special meaning inside a string, and must be followed by an identifier or an "
     "expression in curly braces ({}).",
     1, 1, "Identifier y", 5},
    {"backtick", u"a ` b", "Illegal character '`'.", 2, 1, "Identifier b", 4},
    {"control_character", u"a \u0001 b", "Illegal character 'U+0001'.", 2, 1, "Identifier b", 4},
    {"non_ascii_letter", u"caf\u00e9 x",
     "The non-ASCII character '\u00e9' (U+00E9) can't be used in identifiers, only in strings and "
     "comments.",
     3, 1, "Identifier x", 5},
    {"non_bmp_character", u"\U0001F600 x",
     "The non-ASCII character '\U0001F600' (U+1F600) can't be used in identifiers, only in strings "
     "and comments.",
     0, 2, "Identifier x", 3},
    {"non_ascii_space", u"a\u00a0b",
     "The non-ASCII space character U+00A0 can only be used in strings and comments.", 1, 1,
     "Identifier b", 2},
    {"trailing_separator", u"1_ x",
     "Digit separators ('_') in a number literal can only be placed between two digits.", 1, 1,
     "Identifier x", 3},
    {"separator_before_point", u"1_.5 x",
     "Digit separators ('_') in a number literal can only be placed between two digits.", 1, 1,
     "Identifier x", 5},
    {"hex_without_digits", u"0x; x", "Hexadecimal digit expected.", 0, 2, "Identifier x", 4},
    {"exponent_without_digits", u"1e; x", "Decimal digit expected.", 2, 0, "Identifier x", 4},
};

// Each broken row also runs through expectWellFormed, which tolerates stray text only because
// diagnostics exist.
INSTANTIATE_TEST_SUITE_P(Scanner, ScannerBroken, testing::ValuesIn(kBroken), caseName<BrokenCase>);

// The characters on which the two space sets disagree: the scanner reports the front end's
// non-ASCII spaces between tokens, while the formatter trims what Dart's `String.trim()` trims.
TEST(ScannerSpaceCharacters, SetsDifferWhereDartToolsDiffer)
{
    struct Row
    {
        // One character and its expected answer from each of the two predicates.
        char16_t c;
        bool reportedAsSpace;
        bool trimmable;
    };
    const Row rows[] = {
        {0x000B, false, true}, // vertical tab: trimmed, an illegal character between tokens
        {0x000C, false, true}, // form feed
        {0x0085, false, true}, // next line: White_Space, but no space to the front end
        {0x180E, true, false}, // Mongolian vowel separator: left White_Space in Unicode 6.3
        {0x200B, true, false}, // zero width space: never White_Space, yet a space to the front end
        {0x00A0, true, true},  {0xFEFF, true, true},
    };
    // Every row gets a diagnostic between a and b: either the non-ASCII space message or an
    // illegal-character message.
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::number(row.c, 16).toStdString());
        EXPECT_EQ(isNonAsciiSpaceCharacter(row.c), row.reportedAsSpace);
        EXPECT_EQ(isTrimmableWhitespace(row.c), row.trimmable);
        const Scan s = scan(u"a"_s + QChar(row.c) + u"b"_s);
        ASSERT_FALSE(s.diagnostics.empty());
        EXPECT_EQ(s.diagnostics[0].message.startsWith(u"The non-ASCII space character"_s),
                  row.reportedAsSpace)
            << s.diagnostics[0].message.toStdString();
    }
}

TEST(ScannerBrokenDetails, UnterminatedFlagsAndUnknownTokens)
{
    const Scan s = scan(u"'abc\n/* x"_s);
    ASSERT_EQ(s.tokens.size(), 2u);
    EXPECT_TRUE(s.tokens[0].has(Token::Unterminated));
    ASSERT_EQ(s.comments.size(), 1u);
    EXPECT_TRUE(s.comments[0].has(Comment::Unterminated));
    EXPECT_EQ(s.tokens[1].commentCount, 1);
    EXPECT_EQ(s.diagnostics.size(), 2u);

    const Scan u = scan(u"a`b"_s);
    // The backtick becomes an Unknown token that keeps its text, so the tokens on either side are
    // unaffected.
    EXPECT_EQ(describe(u), (std::vector<std::string>{"Identifier a", "Unknown `", "Identifier b"}));
}

TEST(ScannerBrokenDetails, ExtraCloseCurlyInInterpolationEndsIt)
{
    // The first `}` closes `${`, the second is string text; the following code is intact.
    const Scan s = scan(u"f('${a}}'); g();"_s);
    EXPECT_EQ(describe(s), (std::vector<std::string>{"Identifier f", "OpenParen (", "String '",
                                                     "InterpolationExpression ${", "Identifier a",
                                                     "CloseCurly }", "String }'", "CloseParen )",
                                                     "Semicolon ;", "Identifier g", "OpenParen (",
                                                     "CloseParen )", "Semicolon ;"}));
    // The extra "}" is ordinary string text, so it must not raise a diagnostic.
    EXPECT_TRUE(s.diagnostics.empty());
}

// ---------------------------------------------------------------------------------------------
// Whole files.

TEST(ScannerFiles, FixtureScansCleanly)
{
    const QString text = pavlune::testing::fixtureText(u"dart/counter_page.dart");
    ASSERT_FALSE(text.isEmpty());
    const Scan s = scan(text);
    // The fixture is clean Dart, so any diagnostic at all is a scanner fault.
    EXPECT_EQ(messages(s), "");
    expectWellFormed(s, "counter_page.dart");
    int strings = 0;
    int interpolations = 0;
    for (const Token &t : s.tokens) {
        strings += t.is(TokenKind::String);
        interpolations +=
            t.isOneOf(TokenKind::InterpolationExpression, TokenKind::InterpolationIdentifier);
    }
    // The thresholds confirm the fixture really exercises strings and interpolations and has not
    // been replaced by something trivial.
    EXPECT_GT(strings, 20);
    EXPECT_GT(interpolations, 8);
}

/// Scans every .dart file below $PAVLUNE_DART_CORPUS (a folder of real projects) and expects no
/// diagnostics. Skipped when the variable is not set.
TEST(ScannerFiles, CorpusScansCleanly)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("Dart files");
    for (const QString &path : pavlune::corpus::files(root, {u"*.dart"_s})) {
        // Each file must scan without diagnostics and be well-formed.
        const Scan s = scan(pavlune::testing::fileText(path));
        EXPECT_EQ(messages(s), "") << path.toStdString();
        expectWellFormed(s, path.toStdString());
        tally.checked();
    }
    PAVLUNE_CORPUS_FINISH(tally);
}

TEST(ScannerFiles, EveryPrefixOfTheFixtureIsWellFormed)
{
    // Cutting the text anywhere leaves strings, comments and interpolations open in every
    // possible state; the scan must still cover the text and end with Eof.
    const QString text = pavlune::testing::fixtureText(u"dart/counter_page.dart");
    ASSERT_FALSE(text.isEmpty());
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        const Scan s = scan(text.left(cut));
        expectWellFormed(s, "prefix " + std::to_string(cut));
        // Stops at the first prefix whose fatal check fails, so one fault is not reported once per
        // remaining prefix.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ScannerFiles, TextWithoutTerminatorEndsAtItsSize)
{
    // A string over borrowed memory: the scanner must not read past its end.
    static const char16_t storage[] = u"abc123 'x";
    // The view covers only "abc"; the scan must yield that identifier and nothing read from "123"
    // beyond it.
    const Scan word = scan(QString::fromRawData(reinterpret_cast<const QChar *>(storage), 3));
    EXPECT_EQ(describe(word), (std::vector<std::string>{"Identifier abc"}));
    // The two units "12" must give Integer 12, not 123, which proves number scanning stops at the
    // view's size.
    const Scan number = scan(QString::fromRawData(reinterpret_cast<const QChar *>(storage + 3), 2));
    EXPECT_EQ(describe(number), (std::vector<std::string>{"Integer 12"}));
}

// Compares everything describe() leaves out: offsets, lengths, flags and comment ownership.
// Diagnostics are compared by message and offset, and comments only by count.
bool sameTokens(const Scan &a, const Scan &b)
{
    if (a.tokens.size() != b.tokens.size() || a.comments.size() != b.comments.size() ||
        a.diagnostics.size() != b.diagnostics.size()) {
        return false;
    }
    for (size_t i = 0; i < a.tokens.size(); ++i) {
        const Token &x = a.tokens[i];
        const Token &y = b.tokens[i];
        if (x.offset != y.offset || x.length != y.length || x.kind != y.kind ||
            x.flags != y.flags || x.firstComment != y.firstComment ||
            x.commentCount != y.commentCount) {
            return false;
        }
    }
    for (size_t i = 0; i < a.diagnostics.size(); ++i) {
        if (a.diagnostics[i].message != b.diagnostics[i].message ||
            a.diagnostics[i].offset != b.diagnostics[i].offset) {
            return false;
        }
    }
    return true;
}

TEST(ScannerThreads, ConcurrentScansAgree)
{
    QString text = pavlune::testing::fixtureText(u"dart/counter_page.dart");
    ASSERT_FALSE(text.isEmpty());
    text += u"\n'broken ${x\n"_s; // diagnostics built concurrently too
    // Twenty copies make each scan long, so eight threads scanning at once overlap for longer.
    const QString big = text.repeated(20);
    const Scan reference = scan(big);
    // The reference must contain diagnostics, so that their construction is compared across
    // threads too.
    ASSERT_FALSE(reference.diagnostics.empty());
    // Each thread writes only its own slot, so no lock is needed; join makes the counts visible
    // afterwards.
    std::vector<int> agreed(8, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < agreed.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // The bool adds 0 or 1, so five matching rounds give 5.
                agreed[t] += sameTokens(scan(big), reference);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (int count : agreed) {
        EXPECT_EQ(count, 5);
    }
}

} // namespace
