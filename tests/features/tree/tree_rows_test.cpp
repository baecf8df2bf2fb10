/*
 * Tests the tree panel's row helpers. They cover flattening a parsed widget tree into indented
 * rows, filtering those rows by collapsed ids and a search query, the hint shown beside each
 * title, the drop zone a vertical offset falls in, and the drop target each zone resolves to. Each
 * test builds a Page from Dart source through the real parser and finds nodes by type and source
 * text. Rows are compared as plain strings made by describe, so a failing expectation prints the
 * whole list.
 */
#include "features/tree/tree_rows.h"

#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/editor_widget_fixture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace pavlune::tree {
namespace {

using namespace Qt::StringLiterals;
using core::TeskNode;

/// A parsed page: a widget class whose build returns `expression`, with `members` beside build.
class Page
{
public:
    // Wraps `expression` in a widget class P and parses it with P as the only widget class. If P
    // is not found, m_root stays null and root() throws instead of dereferencing it.
    explicit Page(const QString &expression, const QString &members = {})
    {
        QString text = testing::pageClassSource(u"P"_s, expression);
        // Inserting before the last closing brace puts `members` inside the class, beside build.
        // An empty `members` leaves the source as it was.
        text.insert(text.lastIndexOf(u'}'), members);
        m_file = core::parseDartFile(u"/p/lib/p.dart"_s, text, {u"P"_s});
        const core::WidgetClassInfo *info = m_file->findClass(u"P"_s);
        m_root = info ? info->root.get() : nullptr;
    }

    const TeskNode &root() const
    {
        if (!m_root) {
            throw std::runtime_error("the page has no tree");
        }
        return *m_root;
    }

    /// The first node, in tree order, of `type` whose source contains `text`.
    const TeskNode &node(const QString &type, const QString &text = {}) const
    {
        // The first match wins. Where a type appears more than once, tests pass `text` to pick
        // one, as with node("Text", "'d'"). An empty `text` matches every node of the type.
        for (const TeskNode &node : root().descendants()) {
            if (node.type() == type && node.source().contains(text)) {
                return node;
            }
        }
        // Throwing makes a missing node fail the test with its type named, rather than returning a
        // dangling reference.
        throw std::runtime_error("no such node: " + type.toStdString());
    }

private:
    // m_root points into this parsed file, so holding it here keeps the node valid for the Page's
    // lifetime.
    std::shared_ptr<const core::ParsedFile> m_file;
    const TeskNode *m_root = nullptr;
};

/// "  then: Text  (então)": the row's depth as two blanks each, its prefix, title and hint.
QString describe(const TreeRow &row)
{
    // For example, a row at depth 3 with prefix "then: ", title "Text" and hint "(então)" gives
    // six blanks, then "then: Text", then two blanks and "(então)". A missing prefix or hint adds
    // nothing.
    return QString(row.depth * 2, u' ') + slotPrefix(*row.node).value_or(QString()) +
           nodeTitle(*row.node) +
           (nodeHint(*row.node) ? u"  "_s + *nodeHint(*row.node) : QString());
}

QStringList describe(const std::vector<TreeRow> &rows)
{
    QStringList lines;
    for (const TreeRow &row : rows) {
        lines << describe(row);
    }
    return lines;
}

// Covers each construct the rows show: named slots, a GestureDetector wrapper, a conditional
// expression, a collection if, a collection for, a helper call whose body comes from kHeader, and
// a plain Padding.
const QString kPage = uR"(Scaffold(
      appBar: AppBar(title: Text('Título')),
      body: Column(children: [
        GestureDetector(onTap: () {}, child: Text('toque')),
        flag ? Text('sim') : Icon(Icons.star),
        if (show) Text('talvez'),
        for (final item in items) Text(item),
        _header(),
        Padding(padding: EdgeInsets.all(8), child: Text(label)),
      ]),
    ))"_s;
// Added beside build, so the `_header()` row gets the Divider that the helper returns as its
// child.
const QString kHeader = u"\n  Widget _header() {\n    return const Divider();\n  }\n"_s;

// The full flattening with nothing collapsed and no query. Indexes matter below: 3 is the Column,
// 4 is the Text standing in for the GestureDetector, 10 is the loop and 11 is the loop body.
const QStringList kAllRows = {
    u"Scaffold"_s,
    u"  appBar: AppBar"_s,
    u"    title: Text  \"Título\""_s,
    u"  body: Column"_s,
    u"    Text  \"toque\""_s,
    u"    Se flag ?"_s,
    u"      then: Text  (então)"_s,
    u"      else: Icon  (senão)"_s,
    u"    Se show"_s,
    u"      then: Text  (então)"_s,
    u"    Para cada final item in items"_s,
    u"      body: Text  item"_s,
    u"    _header()"_s,
    u"      Divider"_s,
    u"    Padding"_s,
    u"      Text  label"_s,
};

TEST(TreeRows, FlattenShowsEveryNodeButWrappersAtItsDepth)
{
    const Page page(kPage, kHeader);
    EXPECT_EQ(describe(flattenTree(page.root(), {}, {})), kAllRows);
    // The wrapper's child stands in its place and counts its children, not the wrapper's.
    const std::vector<TreeRow> rows = flattenTree(page.root(), {}, {});
    // Row 4 is Text 'toque'. Its parent is the wrapper, which gets no row of its own.
    EXPECT_EQ(rows[4].node->type(), u"Text");
    EXPECT_EQ(rows[4].node->parent()->type(), u"GestureDetector");
    EXPECT_FALSE(rows[4].hasChildren);
    EXPECT_TRUE(rows[3].hasChildren);
}

TEST(TreeRows, CollapsedRowsHideTheirSubtreeButSearchesWalkThrough)
{
    const Page page(kPage, kHeader);
    const QString column = page.node(u"Column"_s).id();
    const QString loop = page.node(u"for"_s).id();
    struct Case
    {
        QSet<QString> collapsed;
        QString query;
        QStringList rows;
    };
    // Collapsing the Column keeps its row but hides all twelve rows under it. Collapsing the loop
    // drops only row 11, its body, and keeps the loop row. Queries are trimmed and
    // case-insensitive ("  COL " finds Column). A match shows its ancestors but not its children.
    // A search ignores collapsed ids, as "toque" shows. Queries also match hints ("então") and
    // slot prefixes ("body").
    const Case cases[] = {
        {{column},
         {},
         {u"Scaffold"_s, u"  appBar: AppBar"_s, u"    title: Text  \"Título\""_s,
          u"  body: Column"_s}},
        {{loop}, {}, kAllRows.mid(0, 11) + kAllRows.mid(12)},
        // A blank query is no search: the collapsed view stays.
        {{column},
         u"   "_s,
         {u"Scaffold"_s, u"  appBar: AppBar"_s, u"    title: Text  \"Título\""_s,
          u"  body: Column"_s}},
        {{}, u"  COL "_s, {u"Scaffold"_s, u"  body: Column"_s}},
        {{column}, u"toque"_s, {u"Scaffold"_s, u"  body: Column"_s, u"    Text  \"toque\""_s}},
        {{},
         u"então"_s,
         {u"Scaffold"_s, u"  body: Column"_s, u"    Se flag ?"_s, u"      then: Text  (então)"_s,
          u"    Se show"_s, u"      then: Text  (então)"_s}},
        {{},
         u"body"_s,
         {u"Scaffold"_s, u"  body: Column"_s, u"    Para cada final item in items"_s,
          u"      body: Text  item"_s}},
        // A wrapper never matches by itself.
        {{}, u"GestureDetector"_s, {}},
        {{}, u"nada disso"_s, {}},
    };
    for (const Case &c : cases) {
        // The query and collapsed ids go into the message, since the cases look alike in the
        // output.
        EXPECT_EQ(describe(flattenTree(page.root(), c.collapsed, c.query)), c.rows)
            << c.query.toStdString() << " "
            << QStringList(c.collapsed.values()).join(u',').toStdString();
    }
}

TEST(TreeRows, HintsAreCutAtTheirLimits)
{
    // Thirty characters is the Text hint limit. It is kept whole inside quotes, while thirty-one
    // is cut to thirty plus an ellipsis.
    const QString thirty(30, u'a');
    // The prefix is 24 characters, and 16 x's make 40. The written form adds a line break and
    // indentation after the parenthesis. The expected hint is the single-blank form, so whitespace
    // runs collapse to one blank before the 40-character limit applies.
    const QString opaque40 = u"Navigator.of( context).w"_s + QString(40 - 24, u'x');
    QString written40 = opaque40;
    written40.replace(u"( "_s, u"(\n          "_s);
    struct Case
    {
        QString child;
        QString type;
        std::optional<QString> hint;
    };
    // A Text with a non-literal argument shows its source unquoted. An Icon shows the name after
    // "Icons.", and gives no hint when its argument is a call. Text() and SizedBox() give none.
    const Case cases[] = {
        {u"Text('"_s + thirty + u"')"_s, u"Text"_s, u'"' + thirty + u'"'},
        {u"Text('"_s + thirty + u"b')"_s, u"Text"_s, u'"' + thirty + u"…\""_s},
        {u"Text('a' + b)"_s, u"Text"_s, u"'a' + b"_s},
        {u"Text()"_s, u"Text"_s, std::nullopt},
        {u"Icon(Icons.star)"_s, u"Icon"_s, u"star"_s},
        {u"Icon(myIcon())"_s, u"Icon"_s, std::nullopt},
        {written40, u""_s, opaque40},
        {written40 + u"y"_s, u""_s, opaque40 + u"…"_s},
        {u"SizedBox()"_s, u"SizedBox"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const Page page(u"Center(child: "_s + c.child + u")"_s);
        const TeskNode &child = *page.root().slot(u"child")->nodes.front();
        // An empty type marks cases whose child parses as an opaque node. ASSERT stops a case
        // before its hint is checked on the wrong node.
        if (!c.type.isEmpty()) {
            ASSERT_EQ(child.type(), c.type) << c.child.toStdString();
        } else {
            ASSERT_EQ(child.kind(), core::TeskNodeKind::opaque) << c.child.toStdString();
        }
        EXPECT_EQ(nodeHint(child), c.hint) << c.child.toStdString();
    }
}

TEST(TreeRows, ZonesSplitTheRowByWhetherTheNodeTakesAChild)
{
    const Page page(u"Row(children: [Column(children: []), Text('a')])"_s);
    const TeskNode &column = page.node(u"Column"_s);
    const TeskNode &text = page.node(u"Text"_s);
    struct Case
    {
        const TeskNode *node;
        double y;
        DropZone zone;
    };
    // A Column takes children: y below 6 is before, 6 through 18 is inside, and 20 and beyond is
    // after. A Text takes none, so the row splits at 12. Offsets outside the row, like -3 or 40,
    // still land in the end zones.
    const Case cases[] = {
        {&column, -3, DropZone::before}, {&column, 0, DropZone::before},
        {&column, 5, DropZone::before},  {&column, 6, DropZone::inside},
        {&column, 12, DropZone::inside}, {&column, 18, DropZone::inside},
        {&column, 20, DropZone::after},  {&column, 40, DropZone::after},
        {&text, 0, DropZone::before},    {&text, 11, DropZone::before},
        {&text, 12, DropZone::after},    {&text, 24, DropZone::after},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zoneFor(*c.node, c.y), c.zone) << c.node->type().toStdString() << " at " << c.y;
    }
}

TEST(TreeRows, TargetsFollowTheListThatHoldsTheOuterWrapper)
{
    const Page page(uR"(Scaffold(
      body: Column(children: [
        Row(children: [
          Text('a'),
          Column(children: [Text('b')]),
          GestureDetector(onTap: () {}, child: ElevatedButton(onPressed: null, child: Text('c'))),
        ]),
        Center(child: Text('d')),
        ListView(children: items),
      ]),
    ))"_s);
    const TeskNode &body = *page.root().slot(u"body")->nodes.front();
    const TeskNode &row = page.node(u"Row"_s);
    const TeskNode &inner = *row.slot(u"children")->nodes[1];
    const TeskNode &button = page.node(u"ElevatedButton"_s);
    const TeskNode &centred = page.node(u"Text"_s, u"'d'"_s);
    using core::DropTarget;
    struct Case
    {
        const TeskNode *node;
        DropZone zone;
        std::optional<DropTarget> target;
    };
    // The inner Column is child 1 of the Row. Before and after give Row indexes 1 and 2, and
    // inside gives its own children slot with no index. The button sits in a wrapper at index 2,
    // so its targets use that wrapper's place.
    const Case cases[] = {
        {&inner, DropZone::before, DropTarget{row.id(), u"children"_s, 1}},
        {&inner, DropZone::inside, DropTarget{inner.id(), u"children"_s, std::nullopt}},
        {&inner, DropZone::after, DropTarget{row.id(), u"children"_s, 2}},
        // The button moves and is placed with its wrapper.
        {&button, DropZone::before, DropTarget{row.id(), u"children"_s, 2}},
        {&button, DropZone::after, DropTarget{row.id(), u"children"_s, 3}},
        // Not in a list and taking no child: nowhere.
        {&centred, DropZone::before, std::nullopt},
        {&centred, DropZone::after, std::nullopt},
        {&centred, DropZone::inside, std::nullopt},
        // A single-child slot: into the node itself.
        {&body, DropZone::before, DropTarget{body.id(), u"children"_s, std::nullopt}},
        {&page.root(), DropZone::after, core::WidgetCommands::acceptsChild(page.root())},
    };
    // Fields are compared one by one, each message carrying the node id and zone number.
    for (const Case &c : cases) {
        const std::optional<DropTarget> target = targetFor(*c.node, c.zone);
        EXPECT_EQ(target.has_value(), c.target.has_value())
            << c.node->id().toStdString() << int(c.zone);
        if (target && c.target) {
            EXPECT_EQ(target->parentId, c.target->parentId)
                << c.node->id().toStdString() << int(c.zone);
            EXPECT_EQ(target->slot, c.target->slot) << c.node->id().toStdString() << int(c.zone);
            EXPECT_EQ(target->index, c.target->index) << c.node->id().toStdString() << int(c.zone);
        }
    }
    // outerNode climbs from a wrapped node to its wrapper, and returns an unwrapped node itself.
    EXPECT_EQ(&outerNode(button), button.parent());
    EXPECT_EQ(&outerNode(inner), &inner);
}

} // namespace
} // namespace pavlune::tree
