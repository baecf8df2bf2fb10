/*
 * Builds a widget tree by hand over one page of Dart text, then checks how TeskNode navigates it.
 * Each node holds the shared file text, a span into it and an id from node_id, and it owns its
 * child nodes through named slots. Once built, each node knows its parent and its slot name.
 * withAnimation wraps an already built node with animation calls, keeping its id. The tests cover
 * pre-order descendants, find by id, parent links, index in parent, children per node kind, list
 * operations kept outside the slots, props, span checks and the id scheme.
 */
#include "core/model/node_id.h"
#include "core/model/tesk_node.h"
#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A page as the tree builder reads it. The nodes below are built by hand over this text, with
// the ids made the way the builder makes them.
const QString kText = uR"(Widget build(BuildContext context) {
  return Scaffold(
    body: ListView.builder(itemBuilder: (context, i) => Column(
      children: [
        A(),
        if (c) B() else C(),
        ...xs.map((x) => D(x)),
        _header(),
        Padding(padding: pad, child: E()).animateOnPageLoad(animationsMap['pad']!).animate(),
        if (d) F(),
      ].divide(SizedBox(height: 8)),
    )),
  );
}
Widget _header() => Container();
)"_s;

// Returns the span of the first occurrence of needle in kText, so each needle must be found first
// where the node really is. A needle that is absent records a failure and yields a span at offset
// -1.
SourceSpan spanOf(const QString &needle)
{
    const auto at = kText.indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    return {static_cast<int>(at), static_cast<int>(needle.size())};
}

// Fields every node shares: id, kind, type, the span of its source in kText, the file name and the
// shared text.
TeskNodeFields fields(QString id, TeskNodeKind kind, QString type, const QString &source)
{
    TeskNodeFields f;
    f.id = std::move(id);
    f.kind = kind;
    f.type = std::move(type);
    f.span = spanOf(source);
    f.file = u"lib/home_page.dart"_s;
    f.text = kText;
    return f;
}

// Makes a widget with no slots or props. Its argument list is taken to start right after the type
// name. For "A()" with type "A", span (offset, 3) gives an argument list of (offset + 1, 2),
// covering "()".
std::unique_ptr<TeskNode> leaf(QString id, const QString &type, const QString &source)
{
    auto f = fields(std::move(id), TeskNodeKind::widget, type, source);
    f.argListSpan = SourceSpan(f.span.offset + static_cast<int>(type.size()),
                               f.span.length - static_cast<int>(type.size()));
    return TeskNode::make(std::move(f));
}

// Makes a slot holding one node with no argument or value spans. The conditional, loop and helper
// nodes use this form for their branches.
TeskSlot structural(const QString &name, std::unique_ptr<TeskNode> node)
{
    TeskSlot slot;
    slot.name = name;
    slot.nodes.push_back(std::move(node));
    return slot;
}

// Makes a named-argument slot: argSpan covers "name: value" and valueSpan covers the value alone.
TeskSlot single(const QString &name, const QString &arg, const QString &value,
                std::unique_ptr<TeskNode> node)
{
    TeskSlot slot = structural(name, std::move(node));
    slot.argSpan = spanOf(arg);
    slot.valueSpan = spanOf(value);
    return slot;
}

std::unique_ptr<TeskNode> buildPage()
{
    const QString root = node_id::root(u"HomePage");
    const QString body = node_id::child(root, u"body");
    const QString column = node_id::child(body, u"itemBuilder");
    // Builds the id of element i of the Column's children list, for example
    // HomePage/body/itemBuilder/children.1 for i = 1.
    auto element = [&](int i) {
        return node_id::listElement(column, u"children", i);
    };

    std::vector<std::unique_ptr<TeskNode>> elements;
    elements.push_back(leaf(element(0), u"A"_s, u"A()"_s));
    {
        auto f = fields(element(1), TeskNodeKind::conditional, u"if"_s, u"if (c) B() else C()"_s);
        f.label = u"c"_s;
        // The condition span is the single "c" after "if (". Searching for "c) B()" skips earlier
        // c's in the text, such as those in "BuildContext context".
        f.conditionSpan = SourceSpan(spanOf(u"c) B()"_s).offset, 1);
        f.isCollectionElement = true;
        f.slots.push_back(
            structural(u"then"_s, leaf(node_id::thenBranch(element(1)), u"B"_s, u"B()"_s)));
        f.slots.push_back(
            structural(u"else"_s, leaf(node_id::elseBranch(element(1)), u"C"_s, u"C()"_s)));
        elements.push_back(TeskNode::make(std::move(f)));
    }
    {
        // The spread ...xs.map((x) => D(x)) is modelled as a loop node labelled "x in xs", with
        // the mapped D(x) as its body.
        auto f = fields(element(2), TeskNodeKind::loop, u"for"_s, u"...xs.map((x) => D(x))"_s);
        f.label = u"x in xs"_s;
        f.isCollectionElement = true;
        f.slots.push_back(
            structural(u"body"_s, leaf(node_id::loopBody(element(2)), u"D"_s, u"D(x)"_s)));
        elements.push_back(TeskNode::make(std::move(f)));
    }
    {
        // The needle includes the list's trailing comma. The next line drops that comma from the
        // span, leaving the nine units of "_header()".
        auto f = fields(element(3), TeskNodeKind::helperCall, u"_header()"_s, u"_header(),"_s);
        f.span.length -= 1;
        f.label = u"_header"_s;
        f.slots.push_back(structural(
            u"helper"_s, leaf(node_id::helperTree(element(3)), u"Container"_s, u"Container()"_s)));
        elements.push_back(TeskNode::make(std::move(f)));
    }
    {
        auto f = fields(element(4), TeskNodeKind::widget, u"Padding"_s,
                        u"Padding(padding: pad, child: E())"_s);
        // Unlike leaf, this node's argument list is located in the text directly, parentheses
        // included.
        f.argListSpan = spanOf(u"(padding: pad, child: E())"_s);
        // The value is located through "pad," and then cut to length 3 to drop the comma. Plain
        // "pad" would first match inside "padding".
        TeskProp pad{u"padding"_s, spanOf(u"padding: pad"_s), spanOf(u"pad,"_s), nullptr};
        pad.valueSpan.length = 3;
        // The expression's reported offset is the value's own offset; AnimationsKeepTheInnerId
        // compares the two.
        pad.expr = std::make_shared<ExprRef>(ExprOrigin{kText, pad.valueSpan, pad.valueSpan.offset},
                                             std::vector<QString>{u"pad"_s});
        f.props.push_back(std::move(pad));
        f.slots.push_back(single(u"child"_s, u"child: E()"_s, u"E()"_s,
                                 leaf(node_id::child(element(4), u"child"), u"E"_s, u"E()"_s)));
        auto inner = TeskNode::make(std::move(f));
        // Each withAnimation consumes the node it wraps and returns a new node whose span is the
        // given, longer one. The first call adds animateOnPageLoad with the map key "pad". The
        // second adds a plain animate() with no key.
        auto once = TeskNode::withAnimation(
            std::move(inner),
            spanOf(u"Padding(padding: pad, child: E()).animateOnPageLoad(animationsMap['pad']!)"_s),
            {u"animateOnPageLoad"_s, u"pad"_s});
        elements.push_back(TeskNode::withAnimation(
            std::move(once),
            spanOf(u"Padding(padding: pad, child: E()).animateOnPageLoad(animationsMap['pad']!)"
                   u".animate()"_s),
            {u"animate"_s, std::nullopt}));
    }
    {
        auto f = fields(element(5), TeskNodeKind::conditional, u"if"_s, u"if (d) F()"_s);
        f.label = u"d"_s;
        f.isCollectionElement = true;
        f.slots.push_back(
            structural(u"then"_s, leaf(node_id::thenBranch(element(5)), u"F"_s, u"F()"_s)));
        elements.push_back(TeskNode::make(std::move(f)));
    }

    TeskSlot children;
    children.name = u"children"_s;
    children.isList = true;
    children.nodes = std::move(elements);
    // Slices the list literal from "[" to "]" inclusive. It starts 10 units after the start of
    // "children: [", and the length reaches the "]" just before .divide.
    const QString listText =
        kText.sliced(kText.indexOf(u"children: ["_s) + 10,
                     kText.indexOf(u"].divide"_s) - kText.indexOf(u"children: ["_s) - 9);
    children.listSpan = spanOf(listText);
    // valueSpan extends the list with its .divide call, and argSpan adds the "children: " label in
    // front of that.
    children.valueSpan = spanOf(listText + u".divide(SizedBox(height: 8))"_s);
    children.argSpan = spanOf(u"children: "_s + listText + u".divide(SizedBox(height: 8))"_s);
    // The divide argument is stored as a list operation, not as an element, so it never becomes a
    // child of the Column.
    children.listOps.push_back(
        {u"divide"_s, leaf(node_id::listOpArgument(column, u"children", u"divide"), u"SizedBox"_s,
                           u"SizedBox(height: 8)"_s)});

    const QString columnSource = kText.sliced(
        kText.indexOf(u"Column("_s), kText.indexOf(u")),"_s) + 1 - kText.indexOf(u"Column("_s));
    auto columnFields = fields(column, TeskNodeKind::widget, u"Column"_s, columnSource);
    columnFields.slots.push_back(std::move(children));
    auto columnNode = TeskNode::make(std::move(columnFields));

    const QString listViewSource =
        u"ListView.builder(itemBuilder: (context, i) => "_s + columnSource + u")"_s;
    auto listViewFields = fields(body, TeskNodeKind::widget, u"ListView.builder"_s, listViewSource);
    TeskSlot builder = single(u"itemBuilder"_s, u"itemBuilder: (context, i) => "_s + columnSource,
                              u"(context, i) => "_s + columnSource, std::move(columnNode));
    // The closure's parameter names are recorded on the slot that holds the builder's result.
    builder.builderParams = std::vector<QString>{u"context"_s, u"i"_s};
    listViewFields.slots.push_back(std::move(builder));
    auto listView = TeskNode::make(std::move(listViewFields));

    const QString scaffoldSource =
        kText.sliced(kText.indexOf(u"Scaffold("_s),
                     kText.indexOf(u"  );"_s) + 3 - kText.indexOf(u"Scaffold("_s));
    auto scaffold = fields(root, TeskNodeKind::widget, u"Scaffold"_s, scaffoldSource);
    scaffold.slots.push_back(
        single(u"body"_s, u"body: "_s + listViewSource, listViewSource, std::move(listView)));
    return TeskNode::make(std::move(scaffold));
}

// Each test gets a freshly built page. m_column is the Column's id as buildPage composes it.
class TeskNodeTree : public testing::Test
{
protected:
    std::unique_ptr<TeskNode> m_root = buildPage();
    const QString m_column = u"HomePage/body/itemBuilder"_s;
};

// Per the expected list, descendants() walks in pre-order: a node, then the nodes of its slots in
// the order they were added, so a conditional's then branch comes before its else. toString gives
// kind, type and id. The divide argument never appears.
TEST_F(TeskNodeTree, IdsInPreOrder)
{
    const QString c = m_column;
    const QStringList expected = {
        u"TeskNodeKind.widget Scaffold HomePage"_s,
        u"TeskNodeKind.widget ListView.builder HomePage/body"_s,
        u"TeskNodeKind.widget Column "_s + c,
        u"TeskNodeKind.widget A "_s + c + u"/children.0"_s,
        u"TeskNodeKind.conditional if "_s + c + u"/children.1"_s,
        u"TeskNodeKind.widget B "_s + c + u"/children.1/then"_s,
        u"TeskNodeKind.widget C "_s + c + u"/children.1/else"_s,
        u"TeskNodeKind.loop for "_s + c + u"/children.2"_s,
        u"TeskNodeKind.widget D "_s + c + u"/children.2/body"_s,
        u"TeskNodeKind.helperCall _header() "_s + c + u"/children.3"_s,
        u"TeskNodeKind.widget Container "_s + c + u"/children.3/helper"_s,
        u"TeskNodeKind.widget Padding "_s + c + u"/children.4"_s,
        u"TeskNodeKind.widget E "_s + c + u"/children.4/child"_s,
        u"TeskNodeKind.conditional if "_s + c + u"/children.5"_s,
        u"TeskNodeKind.widget F "_s + c + u"/children.5/then"_s,
    };
    QStringList seen;
    for (const TeskNode &node : m_root->descendants()) {
        seen << node.toString();
    }
    EXPECT_EQ(seen, expected);
}

// The list-operation node belongs to no slot. It has no parent and no slot name, find cannot reach
// it, and descendants skips it, even though its id extends the list's own id with "~divide".
TEST_F(TeskNodeTree, ListOperationArgument)
{
    const TeskNode *column = m_root->find(m_column);
    ASSERT_NE(column, nullptr);
    const TeskSlot *children = column->slot(u"children");
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->listOps.size(), 1u);
    const TeskNode &divider = *children->listOps[0].node;
    EXPECT_EQ(divider.id(), m_column + u"/children~divide"_s);
    EXPECT_EQ(divider.parent(), nullptr);
    EXPECT_FALSE(divider.slotName().has_value());
    EXPECT_EQ(m_root->find(divider.id()), nullptr) << "not reachable through the slots";
    for (const TeskNode &node : m_root->descendants()) {
        EXPECT_NE(&node, &divider);
    }
    // listSpan starts at the "[", while valueSpan runs on to include the divide call.
    EXPECT_EQ(children->listSpan->of(kText).left(1), u"["_s);
    EXPECT_TRUE(children->valueSpan->of(kText).endsWith(u".divide(SizedBox(height: 8))"_s));
}

// Every node reached by descendants is found by its own id, which also requires the ids in the
// tree to be unique.
TEST_F(TeskNodeTree, FindEveryNodeByItsId)
{
    for (const TeskNode &node : m_root->descendants()) {
        EXPECT_EQ(m_root->find(node.id()), &node) << node.id().toStdString();
    }
    struct Miss
    {
        QString id;
    } const misses[] = {
        {u"Other/body"_s},              // another class: pruned at the root
        {u"HomePag"_s},                 // a prefix of the root's id is not the root
        {m_column + u"/children.10"_s}, // enters children.1, finds nothing there
        {m_column + u"/children.1/body"_s},
        {m_column + u"/children~divide"_s},
        {QString()},
    };
    // children.1/body asks a conditional for a loop's slot name. The divide id names no slot node.
    // An empty id matches nothing, not even the root.
    for (const auto &miss : misses) {
        EXPECT_EQ(m_root->find(miss.id), nullptr) << miss.id.toStdString();
    }
    EXPECT_EQ(m_root->find(u"HomePage"), m_root.get());
}

// indexInParent is the node's position in its slot's node list. A root, and any node alone in its
// slot, report 0.
TEST_F(TeskNodeTree, IndexInParent)
{
    struct Case
    {
        QString id;
        int index;
    } const cases[] = {
        {u"HomePage"_s, 0},      // a root
        {u"HomePage/body"_s, 0}, // a single-child slot
        {m_column + u"/children.0"_s, 0},
        {m_column + u"/children.2"_s, 2}, // the third element
        {m_column + u"/children.5"_s, 5},
        {m_column + u"/children.1/else"_s, 0},
    };
    for (const auto &c : cases) {
        const TeskNode *node = m_root->find(c.id);
        ASSERT_NE(node, nullptr) << c.id.toStdString();
        EXPECT_EQ(node->indexInParent(), c.index) << c.id.toStdString();
    }
}

// A list element's parent is the node that owns the list slot. Its slot name is the list's name,
// without the index.
TEST_F(TeskNodeTree, ParentLinks)
{
    const TeskNode *b = m_root->find(QString(m_column + u"/children.1/then"_s));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), m_root->find(QString(m_column + u"/children.1"_s)));
    EXPECT_EQ(b->slotName(), u"then"_s);
    const TeskNode *element = m_root->find(QString(m_column + u"/children.3"_s));
    EXPECT_EQ(element->parent(), m_root->find(m_column));
    EXPECT_EQ(element->slotName(), u"children"_s);
    EXPECT_EQ(m_root->parent(), nullptr);
    EXPECT_FALSE(m_root->slotName().has_value());
}

// children() gathers the nodes of every slot. A conditional without else has only its then child
// and no else slot at all, and a leaf has no children.
TEST_F(TeskNodeTree, ChildrenOfEachKind)
{
    auto childIds = [&](const QString &id) {
        QStringList ids;
        for (const TeskNode &child : m_root->find(id)->children()) {
            ids << child.id();
        }
        return ids;
    };
    const QString c = m_column;
    EXPECT_EQ(childIds(c + u"/children.1"_s),
              (QStringList{c + u"/children.1/then"_s, c + u"/children.1/else"_s}));
    EXPECT_EQ(childIds(c + u"/children.5"_s), (QStringList{c + u"/children.5/then"_s}));
    EXPECT_EQ(m_root->find(QString(c + u"/children.5"_s))->slot(u"else"), nullptr);
    EXPECT_EQ(childIds(c + u"/children.2"_s), (QStringList{c + u"/children.2/body"_s}));
    EXPECT_EQ(childIds(c + u"/children.3"_s), (QStringList{c + u"/children.3/helper"_s}));
    // Six children, not seven: the divide argument is not among them.
    EXPECT_EQ(childIds(c).size(), 6);
    EXPECT_TRUE(childIds(c + u"/children.0"_s).isEmpty());

    const TeskNode *leafNode = m_root->find(QString(c + u"/children.0"_s));
    int count = 0;
    // A leaf's descendants are just the leaf itself, so the loop runs exactly once.
    for (const TeskNode &node : leafNode->descendants()) {
        EXPECT_EQ(&node, leafNode);
        ++count;
    }
    EXPECT_EQ(count, 1) << "descendants of a leaf: the leaf alone";
}

// Wrapping keeps the inner Padding node's id, while its source grows to cover both animation
// calls. The animations are listed in the order they were applied.
TEST_F(TeskNodeTree, AnimationsKeepTheInnerId)
{
    const TeskNode *padding = m_root->find(QString(m_column + u"/children.4"_s));
    ASSERT_NE(padding, nullptr);
    EXPECT_EQ(padding->animations(), (std::vector<NodeAnimation>{{u"animateOnPageLoad"_s, u"pad"_s},
                                                                 {u"animate"_s, std::nullopt}}));
    EXPECT_TRUE(padding->source().startsWith(u"Padding(padding: pad, child: E())"));
    EXPECT_TRUE(padding->source().endsWith(u".animate()"));
    // The animated node is a new node; its child points back at it, not at the consumed one.
    const TeskNode *e = padding->slot(u"child")->nodes.front().get();
    EXPECT_EQ(e->parent(), padding);
    EXPECT_EQ(padding->argListSpan()->of(kText), u"(padding: pad, child: E())"_s);
    ASSERT_NE(padding->prop(u"padding"), nullptr);
    EXPECT_EQ(padding->prop(u"padding")->source(), u"pad");
    EXPECT_EQ(padding->prop(u"padding")->expr->offset(),
              padding->prop(u"padding")->valueSpan.offset);
    // child is a slot, not a prop, so prop() does not find it.
    EXPECT_EQ(padding->prop(u"child"), nullptr);
}

// source() is a view at span().offset into the stored text, and that text is the same buffer as
// kText.
TEST_F(TeskNodeTree, SourceIsAViewOfTheFileText)
{
    const TeskNode *a = m_root->find(QString(m_column + u"/children.0"_s));
    EXPECT_EQ(a->source(), u"A()");
    EXPECT_EQ(a->source().data(), a->text().constData() + a->span().offset);
    EXPECT_EQ(a->text().constData(), kText.constData()) << "the text is shared, not copied";
    EXPECT_EQ(a->file(), u"lib/home_page.dart"_s);
}

// Per the rows, a named constructor such as ListView.builder reduces to the part before the dot.
// Types with no dot come back unchanged, symbols and the helper call form included.
TEST(TeskNode, BaseType)
{
    struct Case
    {
        QString type;
        QString base;
    } const cases[] = {
        {u"ListView.builder"_s, u"ListView"_s},
        {u"Image.network"_s, u"Image"_s},
        {u"Text"_s, u"Text"_s},
        {u"?:"_s, u"?:"_s},
        {u"</>"_s, u"</>"_s},
        {u"_header()"_s, u"_header()"_s},
    };
    for (const auto &c : cases) {
        TeskNodeFields f;
        f.type = c.type;
        f.text = u"x"_s;
        EXPECT_EQ(TeskNode::make(std::move(f))->baseType(), c.base);
    }
}

// Node kinds are numbered 0 to 5 in this order; the casts depend on it.
TEST(TeskNode, KindsInOrder)
{
    const QString names[] = {u"widget"_s,      u"customWidget"_s, u"helperCall"_s,
                             u"conditional"_s, u"loop"_s,         u"opaque"_s};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(teskNodeKindName(static_cast<TeskNodeKind>(i)), names[i]);
    }
}

// make checks every span against the text. A span of 10 over the 9-unit text fails, and so does an
// argument list (4, 6), which ends at 10.
TEST(TeskNode, SpansMustLieInTheText)
{
    TeskNodeFields f;
    f.text = u"Text('a')"_s;
    f.span = SourceSpan(0, 10);
    EXPECT_THROW(TeskNode::make(std::move(f)), std::out_of_range);
    TeskNodeFields g;
    g.text = u"Text('a')"_s;
    g.span = SourceSpan(0, 9);
    g.argListSpan = SourceSpan(4, 6);
    EXPECT_THROW(TeskNode::make(std::move(g)), std::out_of_range);

    // A text that is the part of the file from position 100 on: the spans are the file's.
    const auto sliced = [](SourceSpan span) {
        TeskNodeFields h;
        h.text = u"Text('a')"_s;
        h.textOffset = 100;
        h.span = span;
        return TeskNode::make(std::move(h));
    };
    EXPECT_EQ(sliced(SourceSpan(105, 3))->source(), u"'a'");
    EXPECT_THROW(sliced(SourceSpan(99, 3)), std::out_of_range);
    EXPECT_THROW(sliced(SourceSpan(105, 5)), std::out_of_range);
}

// A repeated argument name keeps one prop, like a map: the later value wins, but the first
// position is kept. So "a" stays first with source "3", and "b" is second.
TEST(TeskNode, RepeatedArgumentNameKeepsOnePropLikeAMap)
{
    const QString text = u"X(a: 1, b: 2, a: 3)"_s;
    // Offsets 5, 11 and 17 are the digits in the text. Each argument span starts three units
    // earlier, so offset 5 gives "a: 1" at (2, 4).
    auto prop = [&](const QString &name, int offset) {
        const SourceSpan value(offset, 1);
        return TeskProp{
            name, SourceSpan(offset - 3, 4), value,
            std::make_shared<ExprLiteral>(ExprOrigin{text, value, offset},
                                          LiteralValue(qint64(text[offset].digitValue())))};
    };
    TeskNodeFields f;
    f.text = text;
    f.span = SourceSpan(0, static_cast<int>(text.size()));
    f.props = {prop(u"a"_s, 5), prop(u"b"_s, 11), prop(u"a"_s, 17)};
    auto node = TeskNode::make(std::move(f));
    ASSERT_EQ(node->props().size(), 2u);
    EXPECT_EQ(node->props()[0].name, u"a"_s);
    EXPECT_EQ(node->props()[0].source(), u"3");
    EXPECT_EQ(node->props()[1].name, u"b"_s);
}

// Ids are paths. A child adds "/name", a list element "/name.index", and branches add then, else,
// body or helper. A list operation adds "~op" after the list name, and className gives the first
// segment.
TEST(NodeId, Scheme)
{
    struct Case
    {
        QString id;
        QString expected;
    } const cases[] = {
        {node_id::root(u"HomePage"), u"HomePage"_s},
        {node_id::child(u"HomePage", u"body"), u"HomePage/body"_s},
        {node_id::child(u"HomePage/body", u"itemBuilder"), u"HomePage/body/itemBuilder"_s},
        {node_id::listElement(u"HomePage/body", u"children", 2), u"HomePage/body/children.2"_s},
        {node_id::listElement(u"P", u"children", 10), u"P/children.10"_s},
        {node_id::thenBranch(u"HomePage/body/children.2"), u"HomePage/body/children.2/then"_s},
        {node_id::elseBranch(u"P/child"), u"P/child/else"_s},
        {node_id::loopBody(u"P/children.1"), u"P/children.1/body"_s},
        {node_id::helperTree(u"P/child"), u"P/child/helper"_s},
        {node_id::listOpArgument(u"HomePage/body", u"children", u"divide"),
         u"HomePage/body/children~divide"_s},
        {node_id::listOpArgument(u"P", u"actions", u"addToEnd"), u"P/actions~addToEnd"_s},
        {node_id::className(u"HomePage/body/children.2").toString(), u"HomePage"_s},
        {node_id::className(u"HomePage").toString(), u"HomePage"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.id, c.expected);
    }
}

} // namespace
