/*
 * Checks how YamlScalarWriter writes scalars. writeString chooses plain, single- or double-quoted
 * text for a string, separately for a block value and for an item inside a flow collection. Every
 * written form is loaded back to prove it reads as the same string. Further tests check that a
 * preferred quote style is kept when it can hold the text, and that non-string values are written
 * so they load as the same type.
 */
#include "yaml/yaml_document.h"
#include "yaml/yaml_scalar_writer.h"
#include "yaml/yaml_test_print.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace pavlune::yaml;

namespace {

using Context = YamlScalarWriter::Context;

struct WriteCase
{
    QString value;
    QString block; // as a block value
    QString flow;  // inside a flow collection
};

class ScalarWriting : public testing::TestWithParam<WriteCase>
{
};

// The block form is read back as a map value and the flow form as the first of two flow-list
// items.
TEST_P(ScalarWriting, QuotesOnlyWherePlainTextWouldReadDifferently)
{
    const WriteCase &c = GetParam();
    const QString block = YamlScalarWriter::writeString(c.value, Context::Block);
    const QString flow = YamlScalarWriter::writeString(c.value, Context::Flow);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(flow, c.flow);

    // Both forms read back as the very same string.
    const YamlDocument asBlock = YamlDocument::load(u"k: "_s + block + u'\n');
    ASSERT_TRUE(asBlock.root().value(u"k")->isString());
    EXPECT_EQ(asBlock.root().value(u"k")->scalarText(), c.value);
    const YamlDocument asFlow = YamlDocument::load(u"k: ["_s + flow + u", x]\n"_s);
    const YamlNode *item = asFlow.at({u"k", 0});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isString());
    EXPECT_EQ(item->scalarText(), c.value);
    // Two items prove that the flow text did not end the item early or run into the next one.
    EXPECT_EQ(asFlow.root().value(u"k")->size(), 2);
}

// Quoting happens only where plain text would read differently. "1.0", "42" and "yes" would load
// as other types, " #" would start a comment, and a leading "- ", "@", "*" or quote is an
// indicator. Line breaks and control characters need double-quoted escapes such as "\x07". A comma
// or "x:y" is fine in a block value but quoted inside a flow collection, while "1.0.0+1", "a#b",
// "-flag" and "it's" stay plain in both.
INSTANTIATE_TEST_SUITE_P(
    Table, ScalarWriting,
    testing::Values(
        WriteCase{u"^1.2.3"_s, u"^1.2.3"_s, u"^1.2.3"_s}, WriteCase{u"any"_s, u"any"_s, u"any"_s},
        WriteCase{u"<2.0.0"_s, u"<2.0.0"_s, u"<2.0.0"_s},
        WriteCase{u">=1.0.0 <2.0.0"_s, u"'>=1.0.0 <2.0.0'"_s, u"'>=1.0.0 <2.0.0'"_s},
        WriteCase{u"#ffffff"_s, u"'#ffffff'"_s, u"'#ffffff'"_s},
        WriteCase{u"yes"_s, u"'yes'"_s, u"'yes'"_s}, WriteCase{u"Off"_s, u"'Off'"_s, u"'Off'"_s},
        WriteCase{u"null"_s, u"'null'"_s, u"'null'"_s}, WriteCase{u"~"_s, u"'~'"_s, u"'~'"_s},
        WriteCase{u"1.0"_s, u"'1.0'"_s, u"'1.0'"_s}, WriteCase{u"42"_s, u"'42'"_s, u"'42'"_s},
        WriteCase{u"1_000"_s, u"'1_000'"_s, u"'1_000'"_s},
        WriteCase{u"1:30"_s, u"'1:30'"_s, u"'1:30'"_s},
        WriteCase{u"1.0.0+1"_s, u"1.0.0+1"_s, u"1.0.0+1"_s},
        WriteCase{u"key: value"_s, u"'key: value'"_s, u"'key: value'"_s},
        WriteCase{u"ends with:"_s, u"'ends with:'"_s, u"'ends with:'"_s},
        WriteCase{u"a #b"_s, u"'a #b'"_s, u"'a #b'"_s}, WriteCase{u"a#b"_s, u"a#b"_s, u"a#b"_s},
        WriteCase{u"a, b"_s, u"a, b"_s, u"'a, b'"_s}, WriteCase{u"x:y"_s, u"x:y"_s, u"'x:y'"_s},
        WriteCase{u"- item"_s, u"'- item'"_s, u"'- item'"_s},
        WriteCase{u"-flag"_s, u"-flag"_s, u"-flag"_s},
        WriteCase{u"@scope"_s, u"'@scope'"_s, u"'@scope'"_s},
        WriteCase{u"*star"_s, u"'*star'"_s, u"'*star'"_s},
        WriteCase{u"---"_s, u"'---'"_s, u"'---'"_s},
        WriteCase{u" padded "_s, u"' padded '"_s, u"' padded '"_s},
        WriteCase{QString(), u"''"_s, u"''"_s}, WriteCase{u"it's"_s, u"it's"_s, u"it's"_s},
        WriteCase{u"'quoted'"_s, u"'''quoted'''"_s, u"'''quoted'''"_s},
        WriteCase{u"C:\\dev\\app"_s, u"C:\\dev\\app"_s, u"'C:\\dev\\app'"_s},
        WriteCase{u"two\nlines"_s, u"\"two\\nlines\""_s, u"\"two\\nlines\""_s},
        WriteCase{u"tab\there"_s, u"\"tab\\there\""_s, u"\"tab\\there\""_s},
        WriteCase{u"bell\u0007"_s, u"\"bell\\x07\""_s, u"\"bell\\x07\""_s},
        WriteCase{u"Olá, 😀"_s, u"Olá, 😀"_s, u"'Olá, 😀'"_s}));

// The third argument is the style of the scalar being replaced, and it is used whenever it can
// hold the text.
TEST(ScalarWriting, KeepsTheQuotesOfTheReplacedScalarWhenTheyCanHoldTheText)
{
    EXPECT_EQ(
        YamlScalarWriter::writeString(u"plain"_s, Context::Block, YamlScalarStyle::DoubleQuoted),
        u"\"plain\""_s);
    EXPECT_EQ(
        YamlScalarWriter::writeString(u"plain"_s, Context::Block, YamlScalarStyle::SingleQuoted),
        u"'plain'"_s);
    // Single quotes cannot hold a line break: the writer falls back to its own choice.
    EXPECT_EQ(
        YamlScalarWriter::writeString(u"a\nb"_s, Context::Block, YamlScalarStyle::SingleQuoted),
        u"\"a\\nb\""_s);
}

// Each value is written in block context and loaded back as the same type. 1e21 gets an exponent,
// and negative infinity is written as "-.inf", the YAML form that loads as a float.
TEST(ScalarWriting, WritesOtherScalarsSoThatTheyReadBackAsTheSameType)
{
    const struct
    {
        YamlValue value;
        QString text;
    } cases[] = {
        {YamlValue::null(), u"null"_s},
        {YamlValue::fromBool(true), u"true"_s},
        {YamlValue::fromInt(-12), u"-12"_s},
        {YamlValue::fromDouble(1.0), u"1.0"_s},
        {YamlValue::fromDouble(1e21), u"1e+21"_s},
        {YamlValue::fromDouble(-std::numeric_limits<double>::infinity()), u"-.inf"_s},
    };
    for (const auto &c : cases) {
        const QString written = YamlScalarWriter::write(c.value, Context::Block);
        EXPECT_EQ(written, c.text);
        // The written text has no final line break, and it still has to load.
        const YamlDocument doc = YamlDocument::load(u"k: "_s + written);
        EXPECT_TRUE(c.value.matches(*doc.root().value(u"k"))) << written.toStdString();
    }
}

} // namespace
