/*
 * Checks the YAML loader against a table of plain scalars, each resolved to a type and printed
 * back as text, and against the notation used for printing doubles. Further tables check that each
 * node's span covers exactly its written text in UTF-16 units, and that malformed input throws a
 * YamlException whose line, column and Portuguese detail also make up its message. The remaining
 * tests cover key order and styles, aliases, empty documents, limits on nesting and on alias
 * growth, every prefix of one pubspec, and loads from several threads at once. Each test loads its
 * own document, so no state is shared between them.
 */
#include "yaml/yaml_document.h"
#include "yaml/yaml_exception.h"
#include "yaml/yaml_scalar_resolution.h"

#include "support/files.h"
#include "yaml/yaml_test_print.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace pavlune::yaml;

namespace {

// One scalar case: the source is written after "v: ", so each case is a one-key map whose value is
// resolved to the given type and printed as asText.
struct ScalarCase
{
    const char16_t *source; // the value of key "v"
    YamlValueType type;
    const char16_t *asText;
};

class ScalarResolution : public testing::TestWithParam<ScalarCase>
{
};

TEST_P(ScalarResolution, ResolvesLikeDartsLoader)
{
    const ScalarCase &c = GetParam();
    // "0x1F" loads as "v: 0x1F", resolves to Int and prints as "31".
    const YamlDocument doc = YamlDocument::load(u"v: "_s + QString::fromUtf16(c.source));
    const YamlNode *v = doc.root().value(u"v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->valueType(), c.type) << QString::fromUtf16(c.source).toStdString();
    EXPECT_EQ(v->toText(), QString::fromUtf16(c.asText));
}

// 0o17 is 1·8+7 = 15; a sign before 0x and an underscore leave strings; 9223372036854775808 is one
// above the largest 64-bit int, so it becomes a Double in shortest form; 1e400 overflows to
// Infinity and 1e-400 to 0.0; only true/false spellings are Bool, so "yes" stays text; collections
// have type Null and print in flow form with numbers normalised, 1.50 as 1.5.
INSTANTIATE_TEST_SUITE_P(
    Table, ScalarResolution,
    testing::Values(
        ScalarCase{u"", YamlValueType::Null, u"null"},
        ScalarCase{u"~", YamlValueType::Null, u"null"},
        ScalarCase{u"NULL", YamlValueType::Null, u"null"},
        ScalarCase{u"nulls", YamlValueType::String, u"nulls"},
        ScalarCase{u"True", YamlValueType::Bool, u"true"},
        ScalarCase{u"FALSE", YamlValueType::Bool, u"false"},
        ScalarCase{u"yes", YamlValueType::String, u"yes"},
        ScalarCase{u"42", YamlValueType::Int, u"42"}, ScalarCase{u"+7", YamlValueType::Int, u"7"},
        ScalarCase{u"-12", YamlValueType::Int, u"-12"},
        ScalarCase{u"0x1F", YamlValueType::Int, u"31"},
        ScalarCase{u"0o17", YamlValueType::Int, u"15"},
        ScalarCase{u"-0x10", YamlValueType::String, u"-0x10"},
        ScalarCase{u"1_000", YamlValueType::String, u"1_000"},
        ScalarCase{u"1.10", YamlValueType::Double, u"1.1"},
        ScalarCase{u"1.0", YamlValueType::Double, u"1.0"},
        ScalarCase{u"1e3", YamlValueType::Double, u"1000.0"},
        ScalarCase{u".5", YamlValueType::Double, u"0.5"},
        ScalarCase{u"1e400", YamlValueType::Double, u"Infinity"},
        ScalarCase{u"-1e400", YamlValueType::Double, u"-Infinity"},
        ScalarCase{u"1e-400", YamlValueType::Double, u"0.0"},
        ScalarCase{u"1.5e", YamlValueType::String, u"1.5e"},
        ScalarCase{u"+", YamlValueType::String, u"+"},
        ScalarCase{u"-.inf", YamlValueType::Double, u"-Infinity"},
        ScalarCase{u".NaN", YamlValueType::Double, u"NaN"},
        ScalarCase{u"9223372036854775808", YamlValueType::Double, u"9223372036854776000.0"},
        ScalarCase{u"1.2.3", YamlValueType::String, u"1.2.3"},
        ScalarCase{u"^1.2.3", YamlValueType::String, u"^1.2.3"},
        ScalarCase{u"'1.0'", YamlValueType::String, u"1.0"},
        ScalarCase{u"\"true\"", YamlValueType::String, u"true"},
        ScalarCase{u"\"a\\tb\\u00e9\"", YamlValueType::String, u"a\tbé"},
        ScalarCase{u"!!str 12", YamlValueType::String, u"12"},
        ScalarCase{u"!!float 1", YamlValueType::Double, u"1.0"},
        ScalarCase{u"! 12", YamlValueType::String, u"12"},
        ScalarCase{u"[1, a, {b: null}]", YamlValueType::Null, u"[1, a, {b: null}]"},
        ScalarCase{u"{x: 1.50, y: [true]}", YamlValueType::Null, u"{x: 1.5, y: [true]}"}));

TEST(DartDoubleText, PrintsTheShortestFormInDartsNotation)
{
    // Whole numbers up to 1e20 print in full with ".0", from 1e21 in exponent form with "e+";
    // small values print in full down to 0.000001, from 1e-7 in exponent form with no "+".
    const struct
    {
        double value;
        const char16_t *text;
    } cases[] = {
        {0.1, u"0.1"},
        {100.0, u"100.0"},
        {1e20, u"100000000000000000000.0"},
        {1e21, u"1e+21"},
        {1.5e300, u"1.5e+300"},
        {0.000001, u"0.000001"},
        {1e-7, u"1e-7"},
        {-1.25e-8, u"-1.25e-8"},
        {123456.789, u"123456.789"},
        {-0.0, u"-0.0"},
        {std::numeric_limits<double>::infinity(), u"Infinity"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dartDoubleToString(c.value), QString::fromUtf16(c.text)) << c.value;
    }
}

// One span case: a document, the path of a node in it and the text its span must cover.
struct SpanCase
{
    const char *name;
    QString text;
    YamlPath path;
    QString spanText;        // the text that the node's span covers
    int expectedOffset = -1; // when the span text alone does not pin the place
};

class NodeSpans : public testing::TestWithParam<SpanCase>
{
};

TEST_P(NodeSpans, CoverTheWrittenNodeInUtf16Units)
{
    const SpanCase &c = GetParam();
    const YamlDocument doc = YamlDocument::load(c.text);
    const YamlNode *node = doc.at(c.path);
    ASSERT_NE(node, nullptr);
    const YamlSpan span = node->span();
    // The span must end inside the text before mid() is used to compare what it covers.
    ASSERT_LE(span.end(), c.text.size());
    EXPECT_EQ(c.text.mid(span.offset, span.length), c.spanText);
    // indexOf finds the first occurrence of the span text; an empty span text would match at 0, so
    // "intl:\n" gives 5 by hand, the offset just after the colon.
    const int offset = c.expectedOffset >= 0 ? c.expectedOffset : int(c.text.indexOf(c.spanText));
    EXPECT_EQ(span.offset, offset);
}

// Each emoji counts as two UTF-16 units in offsets; the block map's span stops at "2", leaving out
// its comment, the blank line and the trailing comment; quotes, tags and the alias's "*x" belong
// to their spans.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeSpans,
    testing::Values(
        SpanCase{"AfterCharactersOutsideTheBmp", u"a: 😀😀 x\nb: ok\n"_s, {u"b"}, u"ok"_s},
        SpanCase{"InsideAStringWithSurrogates", u"a: [😀, \"🎉b\", c]\n"_s, {u"a", 2}, u"c"_s},
        SpanCase{"AfterAByteOrderMark", u"\uFEFFname: app\n"_s, {u"name"}, u"app"_s},
        SpanCase{"QuotedScalarWithItsQuotes",
                 u"sdk: \">=3.0.0 <4.0.0\" # x\n"_s,
                 {u"sdk"},
                 u"\">=3.0.0 <4.0.0\""_s},
        SpanCase{"BlockMapEndsAtItsLastValue",
                 u"deps:\n  a: 1\n  b: 2 # c\n\n# trailing\nflutter: x\n"_s,
                 {u"deps"},
                 u"a: 1\n  b: 2"_s},
        SpanCase{"FlowMapWithBraces", u"deps: {a: 1, b: [2]}\n"_s, {u"deps"}, u"{a: 1, b: [2]}"_s},
        SpanCase{"BlockSequenceFromItsFirstDash", u"l:\n  - a\n  - b\n"_s, {u"l"}, u"- a\n  - b"_s},
        SpanCase{"EmptyValueRightAfterTheColon", u"intl:\nhttp: 1\n"_s, {u"intl"}, QString(), 5},
        SpanCase{"LiteralBlockWithoutTrailingBreaks",
                 u"t: |\n  one\n  two\n\nu: 1\n"_s,
                 {u"t"},
                 u"|\n  one\n  two"_s},
        SpanCase{"CrLfLines", u"a: 1\r\nb:\r\n  c: x\r\n"_s, {u"b", u"c"}, u"x"_s},
        SpanCase{"TaggedScalarWithItsTag", u"v: !!str 12\n"_s, {u"v"}, u"!!str 12"_s},
        SpanCase{"AliasWithItsOwnSpan", u"a: &x {b: 1}\nc: *x\n"_s, {u"c"}, u"*x"_s}),
    [](const testing::TestParamInfo<SpanCase> &p) { return std::string(p.param.name); });

TEST(YamlDocumentLoad, KeepsStylesOrderAndResolvedAliases)
{
    // Keys come back in written order, not sorted; the literal keeps its final break as "lit\n";
    // copy stays an alias yet has the same value as base and prints it; indexOfKey counts from 0,
    // so "list", the eighth key, is 7.
    const YamlDocument doc =
        YamlDocument::load(u"z: plain\ny: 'single'\nx: \"double\"\nw: |\n  lit\nv: >\n  folded\n"
                           "base: &b {k: 1}\ncopy: *b\nlist: [1, 2]\n"_s);
    const YamlNode &root = doc.root();
    ASSERT_TRUE(root.isMap());
    QStringList keys;
    for (const YamlMapEntry &e : root.entries()) {
        keys << e.key.scalarText();
    }
    EXPECT_EQ(keys, (QStringList{u"z"_s, u"y"_s, u"x"_s, u"w"_s, u"v"_s, u"base"_s, u"copy"_s,
                                 u"list"_s}));
    EXPECT_EQ(root.value(u"z")->scalarStyle(), YamlScalarStyle::Plain);
    EXPECT_EQ(root.value(u"y")->scalarStyle(), YamlScalarStyle::SingleQuoted);
    EXPECT_EQ(root.value(u"x")->scalarStyle(), YamlScalarStyle::DoubleQuoted);
    EXPECT_EQ(root.value(u"w")->scalarStyle(), YamlScalarStyle::Literal);
    EXPECT_EQ(root.value(u"w")->scalarText(), u"lit\n"_s);
    EXPECT_EQ(root.value(u"v")->scalarStyle(), YamlScalarStyle::Folded);
    EXPECT_EQ(root.collectionStyle(), YamlCollectionStyle::Block);
    EXPECT_EQ(root.value(u"list")->collectionStyle(), YamlCollectionStyle::Flow);
    const YamlNode *copy = root.value(u"copy");
    EXPECT_TRUE(copy->isAlias());
    EXPECT_TRUE(copy->sameValue(*root.value(u"base")));
    EXPECT_EQ(copy->toText(), u"{k: 1}"_s);
    EXPECT_EQ(root.indexOfKey(u"list"), 7);
    EXPECT_EQ(root.value(u"missing"), nullptr);
}

TEST(YamlDocumentLoad, KeysThatAreNotStringsAreNotFoundByText)
{
    // Unquoted 1 and true resolve to Int and Bool, so a lookup by text misses them; the quoted '2'
    // is a string and is found.
    const YamlDocument doc = YamlDocument::load(u"1: one\ntrue: yes\n'2': two\n"_s);
    EXPECT_EQ(doc.root().value(u"1"), nullptr);
    EXPECT_EQ(doc.root().value(u"true"), nullptr);
    ASSERT_NE(doc.root().value(u"2"), nullptr);
    EXPECT_EQ(doc.root().value(u"2")->toText(), u"two"_s);
}

TEST(YamlDocumentLoad, TextsWithoutContentAreEmptyDocuments)
{
    // Empty text, blank lines and a lone comment all give an empty document whose content end is
    // the whole text.
    for (const QString &text : {QString(), u"\n\n"_s, u"# only a comment\r\n"_s}) {
        const YamlDocument doc = YamlDocument::load(text);
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_TRUE(doc.root().isNull());
        EXPECT_EQ(doc.contentEnd(), text.size());
    }
    EXPECT_EQ(YamlDocument::load(u"a: 1\r\n"_s).lineEnding(), u"\r\n"_s);
    EXPECT_EQ(YamlDocument::load(u"a: 1\n"_s).lineEnding(), u"\n"_s);
    const YamlDocument ended = YamlDocument::load(u"a: 1\n...\n"_s);
    // "a: 1\n" is 5 units long, so the "..." end marker and what follows are not counted as
    // content.
    EXPECT_EQ(ended.contentEnd(), 5);
}

// Line and column are counted from 1; detail is the Portuguese text without the place.
struct MalformedCase
{
    const char *name;
    QString text;
    int line;
    int column;
    const char16_t *detail;
};

class MalformedYaml : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedYaml, ThrowsAPortugueseErrorWithItsPlace)
{
    const MalformedCase &c = GetParam();
    try {
        (void)YamlDocument::load(c.text);
        FAIL() << "loaded without error";
    } catch (const YamlException &e) {
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.column(), c.column);
        EXPECT_EQ(e.detail(), QString::fromUtf16(c.detail));
        // The message must be exactly the fixed prefix with line, column and detail filled in.
        EXPECT_EQ(e.message(),
                  u"YAML inválido na linha %1, coluna %2: %3"_s.arg(c.line).arg(c.column).arg(
                      QString::fromUtf16(c.detail)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedYaml,
    testing::Values(MalformedCase{"ValueAfterValue", u"a: b: c\n"_s, 1, 5,
                                  u"um valor de mapa (\": \") não é permitido neste ponto"},
                    MalformedCase{"UnclosedFlowList", u"a: [1, 2\nb: 3\n"_s, 2, 2,
                                  u"era esperado \",\" ou \"]\""},
                    MalformedCase{"DuplicateKey", u"name: a\nversion: 1\nname: b\n"_s, 3, 1,
                                  u"a chave \"name\" aparece duas vezes no mesmo mapa"},
                    MalformedCase{"UndefinedAlias", u"a: *nowhere\n"_s, 1, 4,
                                  u"o alias \"*nowhere\" não foi definido"},
                    MalformedCase{"SecondDocument", u"a: 1\n---\nb: 2\n"_s, 2, 1,
                                  u"o arquivo deve ter um só documento YAML"},
                    MalformedCase{"UnknownEscape", u"a: \"\\q\"\n"_s, 1, 5,
                                  u"sequência de escape desconhecida"},
                    MalformedCase{"TabIndentation", u"flutter:\n\tassets:\n"_s, 2, 1,
                                  u"tabulações não podem ser usadas na indentação; use espaços"},
                    MalformedCase{"LinesCountedAtEveryKindOfBreak",
                                  u"a: 1\r\nb: 2\rc: 3\nd: e: f\n"_s, 4, 5,
                                  u"um valor de mapa (\": \") não é permitido neste ponto"},
                    MalformedCase{"ControlCharacter", u"a: b\u0001\n"_s, 1, 5,
                                  u"caracteres de controle não são permitidos"},
                    MalformedCase{"ColumnCountsUtf16Units", u"a: 😀 b: c\n"_s, 1, 8,
                                  u"um valor de mapa (\": \") não é permitido neste ponto"},
                    MalformedCase{"IntTagOnText", u"a: !!int x\n"_s, 1, 4,
                                  u"o valor \"x\" não é um número inteiro"}),
    [](const testing::TestParamInfo<MalformedCase> &p) { return std::string(p.param.name); });

TEST(MalformedYaml, NestingIsLimited)
{
    const int limit = 1000;
    // 999 brackets plus the map make 1000 levels, which must load; the map then has one key.
    const QString fits = u"a: "_s + QString(limit - 1, u'[') + QString(limit - 1, u']');
    EXPECT_EQ(YamlDocument::load(fits).root().size(), 1);
    const QString deep = u"a: "_s + QString(limit, u'[') + QString(limit, u']');
    try {
        (void)YamlDocument::load(deep);
        FAIL() << "loaded";
    } catch (const YamlException &e) {
        EXPECT_EQ(e.line(), 1);
        // "a: " takes columns 1 to 3, so the thousandth bracket, where the limit is passed, sits
        // at column 1003.
        EXPECT_EQ(e.column(), 3 + limit);
        EXPECT_EQ(e.detail(), u"o documento tem mais de 1000 níveis de listas e mapas"_s);
    }
}

TEST(MalformedYaml, AliasesThatMultiplyWithoutEndAreRefused)
{
    // Each level repeats the one before ten times: a billion copies at the last level.
    QString text = u"a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n"_s;
    for (int level = 1; level <= 9; ++level) {
        QStringList refs;
        for (int i = 0; i < 10; ++i) {
            refs << u"*a"_s + QString::number(level - 1);
        }
        text += u"a%1: &a%1 [%2]\n"_s.arg(level).arg(refs.join(u", "_s));
    }
    try {
        (void)YamlDocument::load(text);
        FAIL() << "loaded";
    } catch (const YamlException &e) {
        EXPECT_EQ(e.detail(), u"os aliases do documento repetem valores demais"_s);
        // The first lines expand to little, so the refusal comes only at a later line.
        EXPECT_GT(e.line(), 2);
    }
    // A few levels are fine.
    const QString small = text.section(u'\n', 0, 2) + u'\n';
    EXPECT_EQ(YamlDocument::load(small).root().value(u"a2")->size(), 10);
}

TEST(MalformedYaml, EveryCutOfAPubspecLoadsOrThrowsTheNamedError)
{
    // Cutting a document anywhere leaves unclosed quotes, brackets and half keys; none of them
    // may end the program or escape as another exception.
    const QString text =
        u"name: app\r\ndescription: \"A new app: \\\"demo\\\"\"\r\nenvironment:\r\n  sdk: "
        "'>=3.0.0 <4.0.0'\r\ndependencies:\r\n  flutter: {sdk: flutter}\r\n  list: [a, 'b', "
        "\"c\"]\r\n  text: |\r\n    line\r\n  anchor: &x 1\r\n  alias: *x\r\n  ? complex\r\n  : v\r\n"_s;
    int loaded = 0;
    int refused = 0;
    // Every prefix, from the empty text to the whole text, must either load or throw a
    // YamlException; any other exception escapes and fails the test.
    for (int cut = 0; cut <= text.size(); ++cut) {
        try {
            const YamlDocument doc = YamlDocument::load(text.left(cut));
            const YamlSpan span = doc.root().span();
            // A loaded prefix's root span may not reach past the cut.
            EXPECT_LE(span.end(), cut);
            ++loaded;
        } catch (const YamlException &e) {
            EXPECT_GE(e.line(), 1);
            EXPECT_GE(e.column(), 1);
            ++refused;
        }
    }
    // Both counts above zero show that the prefixes reach both outcomes.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(YamlDocumentLoad, SeveralThreadsLoadAtOnce)
{
    // The project loader reads pubspec.yaml on a worker while the UI thread reads it too.
    const QString text = pavlune::testing::fixtureText(u"yaml/pubspec_300.yaml");
    // The expected text comes from one load on this thread before the workers start.
    const QString expected = YamlDocument::load(text).root().toText();
    std::vector<QString> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // Each thread loads 20 times and writes only its own slot, so results are compared only
        // after every join.
        threads.emplace_back([&text, &results, t] {
            for (int i = 0; i < 20; ++i) {
                results[t] = YamlDocument::load(text).root().toText();
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (const QString &result : results) {
        EXPECT_EQ(result, expected);
    }
}

} // namespace
