/*
 * Parses small Dart expressions and builds a SeparatedList from the parser's nodes, using
 * ofArguments for a call's argument list and ofElements for list and map literals. It checks that
 * the bracket offsets and item spans come straight from those nodes. It also checks that the
 * insert and remove edits, applied through applyEdits, keep the list's line breaks, indentation,
 * comments and CRLF endings.
 */
#include "core/edits/separated_list.h"
#include "support/qt_print.h"

#include "dart/ast.h"
#include "dart/parser.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;
namespace dart = pavlune::dart;

namespace {

// Each edit is applied alone to the original text, because every edit a list returns is measured
// against that same unchanged text.
QString applied(const QString &text, const SourceEdit &edit)
{
    return applyEdits(text, {edit}).text;
}

TEST(SeparatedListFromNodes, ArgumentList)
{
    const QString text = u"Container(\n  width: 8, /* w */\n  child: Text('a'),\n)"_s;
    const auto tree = dart::parseExpression(text);
    const auto *call = dart::dyn_cast<dart::MethodInvocation>(tree->root());
    ASSERT_NE(call, nullptr);
    const SeparatedList list = SeparatedList::ofArguments(*call->argumentList(), TextLayout(text));
    // "Container" has nine characters, so its opening parenthesis is at offset 9, and the closing
    // one is the text's last character.
    EXPECT_EQ(list.open(), 9);
    EXPECT_EQ(list.close(), static_cast<int>(text.size()) - 1);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.items()[0].of(text), u"width: 8"_s);
    EXPECT_EQ(list.items()[1].of(text), u"child: Text('a')"_s);
    EXPECT_TRUE(list.isMultiline());
    EXPECT_EQ(list.itemIndent(), u"  "_s);
    // The new argument copies the two-space item indent and gets its own comma and line break, so
    // it lands on a line of its own before child.
    EXPECT_EQ(applied(text, list.insert(1, u"height: 4"_s)),
              u"Container(\n  width: 8, /* w */\n  height: 4,\n  child: Text('a'),\n)"_s);
    // The last argument goes from just after the previous comma, with what stood between.
    EXPECT_EQ(applied(text, list.remove(1)), u"Container(\n  width: 8,\n)"_s);
    // Removing the first argument takes it, its comma and the block comment after it, up to where
    // the next item starts, so the comment does not survive.
    EXPECT_EQ(applied(text, list.remove(0)), u"Container(\n  child: Text('a'),\n)"_s);
}

TEST(SeparatedListFromNodes, ListAndMapLiterals)
{
    const QString text = u"const <Widget>[A(), if (c) B(), ...xs]"_s;
    const auto tree = dart::parseExpression(text);
    const auto *literal = dart::dyn_cast<dart::ListLiteral>(tree->root());
    ASSERT_NE(literal, nullptr);
    const SeparatedList list = SeparatedList::ofElements(*literal, TextLayout(text));
    // "const " and "<Widget>" take 14 characters, so the bracket sits at 14; the if element and
    // the spread each count as one item.
    EXPECT_EQ(list.open(), 14);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.items()[1].of(text), u"if (c) B()"_s);
    EXPECT_EQ(applied(text, list.insert(3, u"C()"_s)),
              u"const <Widget>[A(), if (c) B(), ...xs, C()]"_s);

    const QString map = u"{\r\n  'a': 1,\r\n  'b': 2,\r\n}"_s;
    const auto mapTree = dart::parseExpression(map);
    const auto *mapLiteral = dart::dyn_cast<dart::SetOrMapLiteral>(mapTree->root());
    ASSERT_NE(mapLiteral, nullptr);
    const SeparatedList entries = SeparatedList::ofElements(*mapLiteral, TextLayout(map));
    ASSERT_EQ(entries.size(), 2);
    // Appending to a map that has a trailing comma reuses the CRLF break and the entries'
    // two-space indent for the new entry.
    EXPECT_EQ(applied(map, entries.insert(2, u"'c': 3"_s)),
              u"{\r\n  'a': 1,\r\n  'b': 2,\r\n  'c': 3,\r\n}"_s);
    EXPECT_EQ(applied(map, entries.remove(0)), u"{\r\n  'b': 2,\r\n}"_s);
}

} // namespace
