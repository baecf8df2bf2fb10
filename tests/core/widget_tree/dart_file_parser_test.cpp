/*
 * Tests the Dart widget-file reader: parseDartFile over fixture files, inline sources or single
 * expressions, and collectWidgetClassNames over raw text. Snippets are wrapped by parseSnippet as
 * the return value of a stateless widget "P", so their root always gets the id "P" and spans
 * measured in the wrapped text. Trees are flattened by dump into one pre-order line per node, so a
 * whole expected tree can be compared as one string list. Other tests read WidgetClassInfo fields,
 * slot and property spans, list operations, animations and syntax problems directly. The last
 * tests check that truncated input never throws and that parses on several threads agree.
 */
#include "core/widget_tree/dart_file_parser.h"

#include "core/model/tesk_expr.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Fixtures live under the "parser/" folder of the test data; FixtureTrees asserts the text is not
// empty before parsing, so a fixture that cannot be read shows up as an empty string there.
QString readFixture(const QString &name)
{
    return pavlune::testing::fixtureText(u"parser/"_s + name);
}

// One line per node, pre-order, list-operation arguments before the elements of their slot:
// id, kind, type, then the label in quotes, " element" for a collection element and the
// animations.
void dump(const TeskNode &node, QStringList &lines)
{
    // For example a collection-if element is printed as "ListPage/children.1 conditional if \"c\"
    // element", and a plain widget as "ListPage widget Column".
    QString line = node.id() + u' ' + teskNodeKindName(node.kind()) + u' ' + node.type();
    if (node.label()) {
        line += u" \""_s + *node.label() + u'"';
    }
    if (node.isCollectionElement()) {
        line += u" element"_s;
    }
    for (const NodeAnimation &animation : node.animations()) {
        // An animation without a key prints "-" in the brackets, as in "+animate[-]"; several
        // animations follow in chain order.
        line += u" +"_s + animation.method + u'[' + animation.key.value_or(u"-"_s) + u']';
    }
    lines << line;
    // List-operation nodes are dumped before the slot's elements, which is why "children~divide"
    // precedes "children.0" in the expected lists.
    for (const TeskSlot &slot : node.slots()) {
        for (const ListOp &op : slot.listOps) {
            dump(*op.node, lines);
        }
        for (const auto &child : slot.nodes) {
            dump(*child, lines);
        }
    }
}

// Gives an empty list both for a missing class and for a class without a tree; callers that must
// tell these apart check findClass first.
QStringList dumpClass(const ParsedFile &file, const QString &className)
{
    QStringList lines;
    const WidgetClassInfo *info = file.findClass(className);
    if (info && info->root) {
        dump(*info->root, lines);
    }
    return lines;
}

// A snippet as the value returned by the build method of a stateless widget "P".
std::shared_ptr<const ParsedFile> parseSnippet(const QString &expression,
                                               const QSet<QString> &widgetNames = {})
{
    // The expression sits inside the build method, so the spans the parser reports are offsets
    // into this whole text, not into the expression.
    const QString text = u"class P extends StatelessWidget {\n"
                         u"  Widget build(BuildContext context) {\n"
                         u"    return "_s +
                         expression +
                         u";\n"
                         u"  }\n"
                         u"}\n"_s;
    // Names in widgetNames are the project's own widget classes; WidgetKinds uses them to get
    // customWidget nodes.
    return parseDartFile(u"lib/p.dart"_s, text, widgetNames);
}

// The root of the first class; a missing one fails the test through the exception.
const TeskNode &rootOf(const ParsedFile &file)
{
    // gtest catches the exception thrown in a test body and reports it as a failure, so callers
    // can use the returned reference without a null check.
    if (file.classes.empty() || !file.classes.front().root) {
        throw std::runtime_error("the snippet has no tree");
    }
    return *file.classes.front().root;
}

QString textOf(const ParsedFile &file, std::optional<SourceSpan> span)
{
    return span ? span->of(file.source) : u"<none>"_s;
}

} // namespace

// Each case parses one fixture and compares the dumped tree of one class with the expected lines,
// one per node in the format of dump.
TEST(DartFileParser, FixtureTrees)
{
    // An empty node list means the class is recognised but has no tree, because the loop asserts
    // findClass succeeds before comparing.
    const struct
    {
        QString fixture;
        QString className;
        QStringList nodes;
    } cases[] = {
        {u"collection_elements.dart"_s,
         u"ListPage"_s,
         {
             u"ListPage widget Column"_s,
             u"ListPage/children.0 widget A"_s,
             u"ListPage/children.1 conditional if \"c\" element"_s,
             u"ListPage/children.1/then widget B"_s,
             u"ListPage/children.1/else widget C"_s,
             u"ListPage/children.2 loop for \"x in xs\" element"_s,
             u"ListPage/children.2/body widget D"_s,
             u"ListPage/children.3 loop for \"final item in xs\" element"_s,
             u"ListPage/children.3/body widget Text"_s,
             u"ListPage/children.4 conditional if \"xs.isEmpty\" element"_s,
             u"ListPage/children.4/then widget Text"_s,
             u"ListPage/children.5 loop for \"x in xs\" element"_s,
             u"ListPage/children.5/body widget Text"_s,
             u"ListPage/children.6 opaque </> element"_s,
             u"ListPage/children.7 conditional ?: \"c\""_s,
             u"ListPage/children.7/then widget Text"_s,
             u"ListPage/children.7/else widget Text"_s,
             u"ListPage/children.8 loop for \"_ in xs\""_s,
             u"ListPage/children.8/body widget Divider"_s,
         }},
        {u"list_ops.dart"_s,
         u"OpsPage"_s,
         {
             u"OpsPage widget Column"_s,
             u"OpsPage/children.0 widget Row"_s,
             u"OpsPage/children.1 widget Column"_s,
             u"OpsPage/children.1/children~divide widget SizedBox"_s,
             u"OpsPage/children.1/children.0 widget Text"_s,
             u"OpsPage/children.1/children.1 widget Text"_s,
             u"OpsPage/children.2 widget Wrap"_s,
             u"OpsPage/children.2/children~divide widget SizedBox"_s,
             u"OpsPage/children.2/children~addToEnd widget SizedBox"_s,
             u"OpsPage/children.2/children.0 widget Text"_s,
             u"OpsPage/children.3 widget Row"_s,
         }},
        {u"private_widget.dart"_s,
         u"HeaderPage"_s,
         {
             u"HeaderPage widget Column"_s,
             u"HeaderPage/children.0 opaque </>"_s,
             u"HeaderPage/children.1 customWidget _Header"_s,
             u"HeaderPage/children.1/child widget Text"_s,
             u"HeaderPage/children.2 widget wrapWithModel"_s,
             u"HeaderPage/children.2/child widget Text"_s,
         }},
        {u"private_widget.dart"_s, u"_Header"_s, {u"_Header opaque </>"_s}},
        {u"recursive_helper.dart"_s,
         u"HelperPage"_s,
         {
             u"HelperPage widget Column"_s,
             u"HelperPage/children.0 helperCall _loop() \"_loop\""_s,
             u"HelperPage/children.0/helper opaque </>"_s,
             u"HelperPage/children.1 helperCall _ping() \"_ping\""_s,
             u"HelperPage/children.1/helper helperCall _pong() \"_pong\""_s,
             u"HelperPage/children.1/helper/helper widget Padding"_s,
             u"HelperPage/children.1/helper/helper/child opaque </>"_s,
             u"HelperPage/children.2 helperCall _card() \"_card\""_s,
             u"HelperPage/children.2/helper widget Card"_s,
             u"HelperPage/children.2/helper/child widget Text"_s,
         }},
        {u"animations.dart"_s,
         u"AnimatedPage"_s,
         {
             u"AnimatedPage widget Column"_s,
             u"AnimatedPage/children.0 widget Text +animateOnPageLoad[textOnPageLoadAnimation]"_s,
             u"AnimatedPage/children.1 widget Container "
             u"+animateOnPageLoad[containerOnPageLoadAnimation] "
             u"+animateOnActionTrigger[containerOnActionTriggerAnimation]"_s,
             u"AnimatedPage/children.2 widget Icon +animate[-]"_s,
             u"AnimatedPage/children.3 opaque </>"_s,
         }},
        {u"return_placement.dart"_s,
         u"EndsWithReturn"_s,
         {
             u"EndsWithReturn widget Scaffold"_s,
             u"EndsWithReturn/appBar widget AppBar"_s,
             u"EndsWithReturn/appBar/title widget Text"_s,
             u"EndsWithReturn/body widget Center"_s,
             u"EndsWithReturn/body/child widget Text"_s,
         }},
        {u"return_placement.dart"_s, u"ArrowBody"_s, {u"ArrowBody widget Text"_s}},
        {u"return_placement.dart"_s, u"OnlyNestedReturn"_s, {}},
        {u"return_placement.dart"_s, u"BareReturn"_s, {}},
        {u"return_placement.dart"_s, u"NoBuild"_s, {}},
        {u"state_lookup.dart"_s,
         u"CounterPage"_s,
         {u"CounterPage widget Scaffold"_s, u"CounterPage/body widget Text"_s}},
        {u"state_lookup.dart"_s, u"RemotePage"_s, {}},
        {u"state_lookup.dart"_s,
         u"Picker"_s,
         {u"Picker widget ListView"_s, u"Picker/children.0 widget Text"_s}},
        {u"state_lookup.dart"_s, u"ConsumerLike"_s, {}},
    };
    for (const auto &c : cases) {
        // The trace names fixture and class, so a failing case can be told apart from the other
        // cases that share a fixture.
        SCOPED_TRACE(QString(c.fixture + u' ' + c.className).toStdString());
        const QString text = readFixture(c.fixture);
        ASSERT_FALSE(text.isEmpty());
        // The fixture name doubles as the file path passed to the parser.
        const auto parsed = parseDartFile(c.fixture, text, {});
        // Every fixture is expected to parse without problems, including the classes that yield no
        // tree.
        EXPECT_TRUE(parsed->problems.empty());
        // Asserting here keeps dumpClass's empty result for a missing class from passing an empty
        // expected list.
        ASSERT_NE(parsed->findClass(c.className), nullptr);
        EXPECT_EQ(dumpClass(*parsed, c.className), c.nodes);
    }
}

// Checks the per-class facts other than the tree: the declaration order of widget classes, State
// class names, parameters, constants, spans and isPage.
TEST(DartFileParser, ClassesStateParamsAndConstants)
{
    const auto parsed =
        parseDartFile(u"state_lookup.dart"_s, readFixture(u"state_lookup.dart"_s), {});
    // Only classes the parser takes as widgets appear, in file order; State classes are not listed
    // on their own.
    QStringList names;
    for (const WidgetClassInfo &info : parsed->classes) {
        names << info.name;
    }
    // RiverPage extends ConsumerStatefulWidget, which is not a widget base here.
    EXPECT_EQ(names,
              (QStringList{u"CounterPage"_s, u"RemotePage"_s, u"ConsumerLike"_s, u"Picker"_s}));

    // Index 0 is CounterPage by the order just checked.
    const WidgetClassInfo &counter = parsed->classes[0];
    EXPECT_EQ(counter.path, u"state_lookup.dart"_s);
    EXPECT_EQ(counter.stateClassName, u"_CounterPageState"_s);
    // In these fixtures CounterPage and EndsWithReturn, both with a Scaffold root, are pages,
    // while ArrowBody with a Text root and RemotePage with no root are not.
    EXPECT_TRUE(counter.isPage());
    // The span starts at the documentation comment and ends at the closing brace.
    const QString span = counter.span.of(parsed->source);
    EXPECT_TRUE(span.startsWith(u"/// A page whose State class follows it."_s));
    EXPECT_TRUE(span.endsWith(u"createState() => _CounterPageState();\n}"_s));
    // Parameters keep declaration order; defaultSource is an optional holding the default's source
    // text, absent when there is none.
    ASSERT_EQ(counter.params.size(), 2u);
    EXPECT_EQ(counter.params[0].name, u"title"_s);
    EXPECT_TRUE(counter.params[0].isNamed);
    EXPECT_FALSE(counter.params[0].defaultSource);
    EXPECT_EQ(counter.params[1].name, u"start"_s);
    EXPECT_EQ(counter.params[1].defaultSource, u"0"_s);
    // Constants are name and source-text pairs in order, so string values keep their quotes, as in
    // "'counter'".
    const std::vector<std::pair<QString, QString>> constants = {
        {u"routeName"_s, u"'counter'"_s}, {u"gap"_s, u"8.0"_s}, {u"label"_s, u"'Contador'"_s}};
    EXPECT_EQ(counter.constants, constants);
    // constant() returns an optional, empty for a name that is not a constant of the class.
    EXPECT_EQ(counter.constant(u"gap"), u"8.0"_s);
    EXPECT_FALSE(counter.constant(u"unused"));

    // Index 1 is RemotePage, which has neither a State class name nor a tree.
    EXPECT_FALSE(parsed->classes[1].stateClassName);
    EXPECT_FALSE(parsed->classes[1].root);
    EXPECT_FALSE(parsed->classes[1].isPage());
    EXPECT_FALSE(parsed->classes[2].stateClassName);
    // A generic widget's State class names it with its type arguments.
    EXPECT_EQ(parsed->classes[3].stateClassName, u"_PickerState"_s);

    // The same parser is run on a second fixture under another path; path only affects
    // WidgetClassInfo::path and node files.
    const auto returns = parseDartFile(u"r.dart"_s, readFixture(u"return_placement.dart"_s), {});
    const WidgetClassInfo *arrow = returns->findClass(u"ArrowBody");
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->params.size(), 2u);
    EXPECT_EQ(arrow->params[0].name, u"label"_s);
    // A positional parameter has isNamed false, while the second one, a named parameter, keeps its
    // default unevaluated as "12 + 4".
    EXPECT_FALSE(arrow->params[0].isNamed);
    EXPECT_TRUE(arrow->params[1].isNamed);
    EXPECT_EQ(arrow->params[1].defaultSource, u"12 + 4"_s);
    // A parenthesised return value takes the class name as id and the inner span.
    EXPECT_EQ(arrow->root->source(), u"Text(label)"_s);
    EXPECT_TRUE(returns->findClass(u"EndsWithReturn")->isPage());
    EXPECT_FALSE(arrow->isPage());
    // A class without a build method still gets an entry, here with an empty parameter list.
    EXPECT_TRUE(returns->findClass(u"NoBuild")->params.empty());
}

// A widget's parameters come from its unnamed constructor, wherever it is declared: in the
// header as a primary constructor, or among the members with `new`.
TEST(DartFileParser, ParamsOfPrimaryAndNewConstructors)
{
    // Four inline classes: Chip2 with a header constructor, Tag with named and unnamed `new`
    // constructors, and Card2 and Note2 covering the rules for which parameters are required.
    const auto parsed = parseDartFile(
        u"p.dart"_s,
        u"import 'package:flutter/material.dart';\n"
        u"class Chip2({super.key, required final String label, final int count = 0})\n"
        u"    extends StatelessWidget {\n"
        u"  @override\n"
        u"  Widget build(BuildContext context) => Text(label);\n"
        u"}\n"
        u"class Tag extends StatelessWidget {\n"
        u"  const new named({super.key, this.text = ''});\n"
        u"  const new(this.text, {super.key});\n"
        u"  final String text;\n"
        u"  @override\n"
        u"  Widget build(BuildContext context) => Text(text);\n"
        u"}\n"
        // What a call must pass: positional parameters outside [...], `required` ones, and
        // named ones without a default whose type is not nullable.
        u"class Card2 extends StatelessWidget {\n"
        u"  const Card2(this.title, {super.key, required this.count,\n"
        u"      required int? maybe, this.label, this.hint, this.color = 0,\n"
        u"      dynamic extra, VoidCallback? onTap, void Function() onDone, this.tint});\n"
        u"  final String title;\n"
        u"  final int count;\n"
        u"  final String label;\n"
        u"  final String? hint;\n"
        u"  final int color;\n"
        u"  final Color? tint;\n"
        u"  @override\n"
        u"  Widget build(BuildContext context) => Text(title);\n"
        u"}\n"
        u"class Note2 extends StatelessWidget {\n"
        u"  const Note2(this.title, [this.note]);\n"
        u"  final String title;\n"
        u"  final String? note;\n"
        u"  @override\n"
        u"  Widget build(BuildContext context) => Text(title);\n"
        u"}\n"_s,
        {});
    // A null defaultSource means the parameter must have no default at all, not merely an empty
    // one.
    struct Expected
    {
        const char16_t *name;
        bool named;
        const char16_t *defaultSource;
        bool required;
    };
    // Worked rules from Card2: maybe is required through `required` despite int?, hint is optional
    // because its field is String?, label is required because its field is String, extra is
    // optional as dynamic, onTap optional as VoidCallback?, onDone required as a non-nullable
    // function type, and color is optional through its default.
    const struct
    {
        const char16_t *widget;
        std::vector<Expected> params;
    } cases[] = {
        {u"Chip2", {{u"label", true, nullptr, true}, {u"count", true, u"0", false}}},
        {u"Tag", {{u"text", false, nullptr, true}}},
        {u"Card2",
         {{u"title", false, nullptr, true},
          {u"count", true, nullptr, true},
          {u"maybe", true, nullptr, true},
          {u"label", true, nullptr, true},
          {u"hint", true, nullptr, false},
          {u"color", true, u"0", false},
          {u"extra", true, nullptr, false},
          {u"onTap", true, nullptr, false},
          {u"onDone", true, nullptr, true},
          {u"tint", true, nullptr, false}}},
        {u"Note2", {{u"title", false, nullptr, true}, {u"note", false, nullptr, false}}},
    };
    for (const auto &c : cases) {
        // Tag must yield only the unnamed constructor's single positional parameter text, not the
        // named constructor's.
        const WidgetClassInfo *info = parsed->findClass(QString::fromUtf16(c.widget));
        ASSERT_NE(info, nullptr) << QString::fromUtf16(c.widget).toStdString();
        // Asserting the count first keeps the index loop below inside both vectors.
        ASSERT_EQ(info->params.size(), c.params.size());
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(info->params[i].name, QString::fromUtf16(c.params[i].name));
            EXPECT_EQ(info->params[i].isNamed, c.params[i].named);
            // The parameter name is streamed so a failure says which parameter's required flag
            // differs.
            EXPECT_EQ(info->params[i].required, c.params[i].required)
                << QString::fromUtf16(c.params[i].name).toStdString();
            // With an expected default the optional must hold exactly that text; otherwise it must
            // be empty.
            if (c.params[i].defaultSource) {
                EXPECT_EQ(info->params[i].defaultSource,
                          QString::fromUtf16(c.params[i].defaultSource));
            } else {
                EXPECT_FALSE(info->params[i].defaultSource);
            }
        }
    }
}

// Constants of a stateful widget combine those of the widget class and its State class, and a name
// declared in both takes the State class's value.
TEST(DartFileParser, ConstantsOfBothClassesStateWins)
{
    // Only static const and static final fields count here: notConst (static var), instance
    // (final, not static) and typed (static int) are left out.
    const QString text = u"class A extends StatefulWidget {\n"
                         u"  static const x = 1, y = 2;\n"
                         u"  static var notConst = 3;\n"
                         u"  final int instance = 4;\n"
                         u"  static int typed = 5;\n"
                         u"  State<A> createState() => _S();\n"
                         u"}\n"
                         u"class _S extends State<A> {\n"
                         u"  static final x = 10;\n"
                         u"  static const z = 'z';\n"
                         u"  Widget build(BuildContext c) => const SizedBox();\n"
                         u"}\n"_s;
    const auto parsed = parseDartFile(u"a.dart"_s, text, {});
    // _S is a State class, so only A is listed.
    ASSERT_EQ(parsed->classes.size(), 1u);
    // x takes 10 from _S's static final over A's 1 but keeps its place ahead of y; z, found only
    // in _S, comes last.
    const std::vector<std::pair<QString, QString>> constants = {
        {u"x"_s, u"10"_s}, {u"y"_s, u"2"_s}, {u"z"_s, u"'z'"_s}};
    EXPECT_EQ(parsed->classes[0].constants, constants);
}

// A child argument becomes a slot even when its value is a plain identifier, and other named
// arguments become properties with their own spans.
TEST(DartFileParser, SlotsAndProperties)
{
    const auto text = u"Container(child: x, padding: const EdgeInsets.all(8))"_s;
    const auto parsed = parseSnippet(text);
    const TeskNode &root = rootOf(*parsed);
    // padding is not a slot, so only child is counted here.
    ASSERT_EQ(root.slots().size(), 1u);
    EXPECT_EQ(root.slots()[0].name, u"child"_s);
    EXPECT_EQ(textOf(*parsed, root.slots()[0].argSpan), u"child: x"_s);
    EXPECT_EQ(textOf(*parsed, root.slots()[0].valueSpan), u"x"_s);
    // The identifier x cannot be read as a widget, so the slot holds a single opaque node.
    EXPECT_EQ(root.slots()[0].nodes[0]->kind(), TeskNodeKind::opaque);
    ASSERT_EQ(root.props().size(), 1u);
    EXPECT_EQ(root.props()[0].name, u"padding"_s);
    // argSpan covers the name, colon and value; valueSpan covers the value only, including
    // `const`.
    EXPECT_EQ(textOf(*parsed, root.props()[0].argSpan), u"padding: const EdgeInsets.all(8)"_s);
    EXPECT_EQ(textOf(*parsed, root.props()[0].valueSpan), u"const EdgeInsets.all(8)"_s);
    EXPECT_EQ(root.props()[0].source(), u"const EdgeInsets.all(8)"_s);
    // The argument list span includes both parentheses.
    EXPECT_EQ(textOf(*parsed, root.argListSpan()),
              u"(child: x, padding: const EdgeInsets.all(8))"_s);
    // source() of the root is the whole call, because the snippet is the return value.
    EXPECT_EQ(root.source(), text);
    EXPECT_EQ(root.file(), u"lib/p.dart"_s);

    // Positional arguments are properties "#0", "#1", with or without `const`.
    for (const QString &snippet : {u"Text('a')"_s, u"const Text('a')"_s, u"new Text('a')"_s}) {
        SCOPED_TRACE(snippet.toStdString());
        const auto text1 = parseSnippet(snippet);
        const TeskNode &node = rootOf(*text1);
        EXPECT_EQ(node.kind(), TeskNodeKind::widget);
        EXPECT_EQ(node.type(), u"Text"_s);
        ASSERT_NE(node.prop(u"#0"), nullptr);
        EXPECT_EQ(node.prop(u"#0")->source(), u"'a'"_s);
        // A positional argument has no name, so its argument span and its value span are the same
        // text.
        EXPECT_EQ(node.prop(u"#0")->argSpan, node.prop(u"#0")->valueSpan);
        EXPECT_TRUE(node.prop(u"#0")->expr->is<ExprLiteral>());
    }
}

// The expected string combines the argument's category with, for non-list slots, the first child's
// kind and type, as in "slot widget Text".
TEST(DartFileParser, ArgumentClassification)
{
    // What each named argument of the call becomes: "slot" (single), "list", "builder" or
    // "prop", and for slots the kind and type of the child.
    const struct
    {
        QString snippet;
        QString argument;
        QString expected;
    } cases[] = {
        {u"Column(children: items)"_s, u"children"_s, u"prop"_s},
        {u"Column(children: const <Widget>[Text('a')])"_s, u"children"_s, u"list"_s},
        {u"Column(children: items.divide(x))"_s, u"children"_s, u"prop"_s},
        {u"Column(children: [a].divide(x))"_s, u"children"_s, u"list"_s},
        {u"Foo(tabs: [Text('a')])"_s, u"tabs"_s, u"list"_s},
        {u"Foo(slivers: [A()])"_s, u"slivers"_s, u"list"_s},
        {u"Container(children: [Text('a')])"_s, u"children"_s, u"prop"_s},
        {u"Container(title: Text('a'))"_s, u"title"_s, u"slot widget Text"_s},
        {u"Scaffold(bottomSheet: Text('a'))"_s, u"bottomSheet"_s, u"slot widget Text"_s},
        // Calls on the value types are never children (as a build value they are opaque).
        {u"Foo(child: Theme.of(context))"_s, u"child"_s, u"prop"_s},
        {u"IconButton(icon: Icon(Icons.add))"_s, u"icon"_s, u"slot widget Icon"_s},
        {u"IconButton(icon: Icons.add)"_s, u"icon"_s, u"slot opaque </>"_s},
        {u"Foo(label: 'Rótulo')"_s, u"label"_s, u"prop"_s},
        {u"Foo(label: 'a $b')"_s, u"label"_s, u"prop"_s},
        {u"Foo(child: null)"_s, u"child"_s, u"prop"_s},
        {u"Foo(child: 1.5)"_s, u"child"_s, u"prop"_s},
        {u"Foo(child: true)"_s, u"child"_s, u"prop"_s},
        {u"Foo(child: EdgeInsets.all(8))"_s, u"child"_s, u"prop"_s},
        {u"Foo(child: const TextStyle())"_s, u"child"_s, u"prop"_s},
        // Read as the prefix EdgeInsets and the type all, which is no value type name.
        {u"Foo(child: const EdgeInsets.all(8))"_s, u"child"_s, u"slot widget EdgeInsets.all"_s},
        {u"Foo(child: cond ? A() : B())"_s, u"child"_s, u"slot conditional ?:"_s},
        {u"Foo(child: (Text('a')))"_s, u"child"_s, u"slot widget Text"_s},
        {u"Foo(other: Text('a'))"_s, u"other"_s, u"prop"_s},
        {u"ListView.builder(itemBuilder: (context, index) => Text('a'))"_s, u"itemBuilder"_s,
         u"builder widget Text"_s},
        {u"ListView.builder(itemBuilder: (c, i) { print(i); })"_s, u"itemBuilder"_s, u"prop"_s},
        {u"ListView.builder(itemBuilder: build)"_s, u"itemBuilder"_s, u"prop"_s},
        {u"Foo(builder: (context) { final a = 1; return Text('$a'); })"_s, u"builder"_s,
         u"builder widget Text"_s},
        {u"ListView.separated(separatorBuilder: (_, __) => Divider())"_s, u"separatorBuilder"_s,
         u"builder widget Divider"_s},
        // A catalogue entry's arguments follow its slots only: ListView's itemBuilder is none.
        {u"ListView(itemBuilder: (c, i) => Text('a'))"_s, u"itemBuilder"_s, u"prop"_s},
        {u"Foo(child: Navigator.of(context).widget)"_s, u"child"_s, u"slot opaque </>"_s},
        {u"Foo(child: MediaQuery.sizeOf(context))"_s, u"child"_s, u"prop"_s},
    };
    // An argument missing from both slots and properties leaves got empty, which fails against
    // every expected value.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snippet.toStdString());
        const auto parsed = parseSnippet(c.snippet);
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty problem list.
        ASSERT_TRUE(parsed->problems.empty()) << parsed->problems.front().message.toStdString();
        const TeskNode &root = rootOf(*parsed);
        QString got;
        if (const TeskSlot *slot = root.slot(c.argument)) {
            // isList is tested first, then builderParams, so a list slot reads "list" even if it
            // had builder parameters.
            got = slot->isList ? u"list"_s : slot->builderParams ? u"builder"_s : u"slot"_s;
            // List slots get no child suffix, and a slot with no nodes keeps only its category.
            if (!slot->isList && !slot->nodes.empty()) {
                got +=
                    u' ' + teskNodeKindName(slot->nodes[0]->kind()) + u' ' + slot->nodes[0]->type();
            }
        } else if (root.prop(c.argument)) {
            got = u"prop"_s;
        }
        EXPECT_EQ(got, c.expected);
    }
}

// A list slot with a chain of list operations: the list literal, the whole value and the whole
// argument each get their own span.
TEST(DartFileParser, ListAndBuilderSlotSpans)
{
    const auto parsed = parseSnippet(
        u"Column(children: const <Widget>[A(), B()].divide(Gap()).addToStart(Top()))"_s);
    const TeskSlot *children = rootOf(*parsed).slot(u"children");
    ASSERT_NE(children, nullptr);
    EXPECT_TRUE(children->isList);
    // listSpan covers only the literal with its `const` and type arguments, while valueSpan below
    // also takes in the chained calls.
    EXPECT_EQ(textOf(*parsed, children->listSpan), u"const <Widget>[A(), B()]"_s);
    EXPECT_EQ(textOf(*parsed, children->valueSpan),
              u"const <Widget>[A(), B()].divide(Gap()).addToStart(Top())"_s);
    EXPECT_EQ(textOf(*parsed, children->argSpan),
              u"children: const <Widget>[A(), B()].divide(Gap()).addToStart(Top())"_s);
    // Operations are kept in chain order, each with its method name and the node of its argument.
    ASSERT_EQ(children->listOps.size(), 2u);
    EXPECT_EQ(children->listOps[0].op, u"divide"_s);
    // Operation nodes use "~" plus the method name instead of an index, and have no parent.
    EXPECT_EQ(children->listOps[0].node->id(), u"P/children~divide"_s);
    EXPECT_EQ(children->listOps[0].node->parent(), nullptr);
    EXPECT_EQ(children->listOps[1].op, u"addToStart"_s);
    EXPECT_EQ(children->listOps[1].node->type(), u"Top"_s);
    ASSERT_EQ(children->nodes.size(), 2u);
    // Elements are numbered by position in the literal: B() is "P/children.1", with its parent,
    // slot name and index set.
    EXPECT_EQ(children->nodes[1]->id(), u"P/children.1"_s);
    EXPECT_EQ(children->nodes[1]->parent(), &rootOf(*parsed));
    EXPECT_EQ(children->nodes[1]->slotName(), u"children"_s);
    EXPECT_EQ(children->nodes[1]->indexInParent(), 1);
    // The navigation does not reach list-operation arguments.
    EXPECT_EQ(parsed->findNode(u"P/children~divide"), nullptr);

    // A builder slot: the closure's parameters are recorded by name and the returned widget
    // becomes the slot's single node.
    const auto builder =
        parseSnippet(u"ListView.builder(itemCount: 3, itemBuilder: (_, i) => Text('$i'))"_s);
    const TeskSlot *item = rootOf(*builder).slot(u"itemBuilder");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isList);
    // Parameter names are kept as written, "_" included.
    EXPECT_EQ(item->builderParams, (std::vector<QString>{u"_"_s, u"i"_s}));
    EXPECT_EQ(textOf(*builder, item->valueSpan), u"(_, i) => Text('$i')"_s);
    // The builder's node has the slot name as its id, with no element index.
    EXPECT_EQ(item->nodes[0]->id(), u"P/itemBuilder"_s);
    // itemCount, with a literal value, stays a property beside the builder slot.
    ASSERT_NE(rootOf(*builder).prop(u"itemCount"), nullptr);
}

// Each snippet's root must get the expected kind and type, while its id stays "P" and its source
// is the whole snippet.
TEST(DartFileParser, WidgetKinds)
{
    // Text is among the project names, yet the Text case below expects a catalogue widget, not a
    // custom one.
    const QSet<QString> project = {u"HomeCard"_s, u"Text"_s, u"Fancy"_s};
    const struct
    {
        QString snippet;
        QString kindAndType;
    } cases[] = {
        {u"HomeCard()"_s, u"customWidget HomeCard"_s},
        {u"const HomeCard()"_s, u"customWidget HomeCard"_s},
        {u"Fancy.small()"_s, u"customWidget Fancy.small"_s},
        // A catalogue entry wins over a project class of the same name.
        {u"Text('a')"_s, u"widget Text"_s},
        {u"Unknown()"_s, u"widget Unknown"_s},
        {u"Image.network('u')"_s, u"widget Image.network"_s},
        {u"ListView.separated()"_s, u"widget ListView.separated"_s},
        {u"DropdownButton<String>(items: [])"_s, u"widget DropdownButton"_s},
        {u"Theme.of(context)"_s, u"opaque </>"_s},
        {u"prefix.Text('a')"_s, u"opaque </>"_s},
        {u"helper()"_s, u"opaque </>"_s},
        {u"wrap(child: Text('a'))"_s, u"widget wrap"_s},
        {u"items.map((e) => Text(e)).toList()"_s, u"loop for"_s},
        {u"items.map((e) => Text(e))"_s, u"loop for"_s},
        {u"items.map(build).toList()"_s, u"opaque </>"_s},
        {u"map((e) => Text(e))"_s, u"loop for"_s},
        {u"cond ? Text('a') : null"_s, u"conditional ?:"_s},
        {u"x"_s, u"opaque </>"_s},
        {u"'text'"_s, u"opaque </>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snippet.toStdString());
        const auto parsed = parseSnippet(c.snippet, project);
        const TeskNode &root = rootOf(*parsed);
        // The type drops type arguments, so DropdownButton<String> reads as DropdownButton, while
        // named constructors keep the dotted name, as in Image.network.
        EXPECT_EQ(teskNodeKindName(root.kind()) + u' ' + root.type(), c.kindAndType);
        EXPECT_EQ(root.id(), u"P"_s);
        // Even a `.toList()` after the map call stays inside the loop node's source.
        EXPECT_EQ(root.source(), c.snippet);
    }
    // The loop label names the variable and the collection ("?" without a target).
    EXPECT_EQ(rootOf(*parseSnippet(u"map((e) => Text(e))"_s)).label(), u"e in ?"_s);
    EXPECT_EQ(rootOf(*parseSnippet(u"a.b.map(() => Text(e))"_s)).label(), u"_ in a.b"_s);
    // A parenthesised condition keeps its parentheses in both the label and the condition span.
    const auto conditional = parseSnippet(u"(a && b) ? Text('a') : Text('b')"_s);
    EXPECT_EQ(rootOf(*conditional).label(), u"(a && b)"_s);
    EXPECT_EQ(textOf(*conditional, rootOf(*conditional).conditionSpan()), u"(a && b)"_s);
}

// Animation calls chained onto a widget are collected into its animations while the node keeps the
// widget's own type and argument list.
TEST(DartFileParser, AnimationChainsCoverTheWholeCall)
{
    // The key is taken from the index into animationsMap, with or without a trailing "!".
    const QString snippet = u"Text('a').animateOnPageLoad(animationsMap['k']!)"
                            u".animateOnActionTrigger(animationsMap['t'])"_s;
    const auto parsed = parseSnippet(snippet);
    const TeskNode &root = rootOf(*parsed);
    EXPECT_EQ(root.type(), u"Text"_s);
    // The node's source covers the whole chain, so editing it replaces the animations too.
    EXPECT_EQ(root.source(), snippet);
    ASSERT_EQ(root.animations().size(), 2u);
    EXPECT_EQ(root.animations()[0], (NodeAnimation{u"animateOnPageLoad"_s, u"k"_s}));
    EXPECT_EQ(root.animations()[1], (NodeAnimation{u"animateOnActionTrigger"_s, u"t"_s}));
    // argListSpan still points at Text's own arguments, not those of the animation calls.
    EXPECT_EQ(textOf(*parsed, root.argListSpan()), u"('a')"_s);
}

// findNode takes "Class/slot/slot" paths; a missing slot, an unknown class or a class without a
// tree gives nullptr.
TEST(DartFileParser, FindNodeAndClassesByName)
{
    const QString text = readFixture(u"return_placement.dart"_s);
    const auto parsed = parseDartFile(u"r.dart"_s, text, {});
    const TeskNode *title = parsed->findNode(u"EndsWithReturn/appBar/title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->type(), u"Text"_s);
    EXPECT_EQ(parsed->findNode(u"EndsWithReturn")->type(), u"Scaffold"_s);
    EXPECT_EQ(parsed->findNode(u"EndsWithReturn/nothing"), nullptr);
    EXPECT_EQ(parsed->findNode(u"Missing/body"), nullptr);
    EXPECT_EQ(parsed->findNode(u"OnlyNestedReturn"), nullptr);
}

// Empty text gives no classes and no problems but keeps the path; broken text reports a problem
// with position.
TEST(DartFileParser, SyntaxProblemsAndEmptyInput)
{
    const auto empty = parseDartFile(u"e.dart"_s, QString(), {});
    EXPECT_EQ(empty->path, u"e.dart"_s);
    EXPECT_TRUE(empty->classes.empty());
    EXPECT_TRUE(empty->problems.empty());

    const auto broken = parseDartFile(u"b.dart"_s, u"void main() {\n  var x = ;\n}\n"_s, {});
    EXPECT_TRUE(broken->classes.empty());
    ASSERT_FALSE(broken->problems.empty());
    const SyntaxProblem &problem = broken->problems.front();
    EXPECT_FALSE(problem.message.isEmpty());
    // The problem sits on the second line, since "var x = ;" is only there.
    EXPECT_EQ(problem.line, 2);
    // The first line "void main() {\n" has 14 code units, so the offset is 14 plus the 1-based
    // column minus one.
    EXPECT_EQ(problem.offset, 14 + problem.column - 1);

    // A broken class still gives its widget class and whatever tree could be read.
    const auto partial = parseDartFile(
        u"p.dart"_s,
        u"class A extends StatelessWidget {\n  Widget build(c) { return Column(children: [Text('a'), ]; }\n}\n"_s,
        {});
    EXPECT_FALSE(partial->problems.empty());
    ASSERT_EQ(partial->classes.size(), 1u);
}

// For each fixture, parses every prefix of its text and checks that no exception escapes and that
// no class span or node span reaches past the prefix's end.
TEST(DartFileParser, NeverThrowsOnTruncatedText)
{
    // Every prefix of a fixture, cut at every code unit: the parse must stand, with every span
    // inside the text.
    for (const QString &fixture : {u"collection_elements.dart"_s, u"animations.dart"_s,
                                   u"list_ops.dart"_s, u"state_lookup.dart"_s}) {
        SCOPED_TRACE(fixture.toStdString());
        const QString text = readFixture(fixture);
        ASSERT_FALSE(text.isEmpty());
        // cut runs from 0 to the full size inclusive, so both the empty text and the whole fixture
        // are parsed.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            const QString prefix = text.left(cut);
            std::shared_ptr<const ParsedFile> parsed;
            // The cut is streamed so a failure names the length that broke the parse.
            ASSERT_NO_THROW(parsed = parseDartFile(u"t.dart"_s, prefix, {})) << cut;
            for (const WidgetClassInfo &info : parsed->classes) {
                // Class spans are checked even for classes without a tree.
                ASSERT_TRUE(info.span.fitsIn(prefix.size()));
                // A class read without a tree has no nodes to check.
                if (!info.root) {
                    continue;
                }
                // descendants() is used so every node of the tree, not only the root, is checked
                // against the prefix.
                for (const TeskNode &node : info.root->descendants()) {
                    ASSERT_TRUE(node.span().fitsIn(prefix.size())) << cut;
                }
            }
        }
    }
}

// Six threads parse the same text twenty times each; each one ends holding its last dump, which
// must equal a parse done on the main thread beforehand.
TEST(DartFileParser, ParsesFromSeveralThreads)
{
    const QString text = readFixture(u"collection_elements.dart"_s);
    const QStringList expected = dumpClass(*parseDartFile(u"c.dart"_s, text, {}), u"ListPage"_s);
    // Each thread writes only its own element, so no two threads write the same result.
    std::vector<QStringList> results(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // i is captured by value so each thread keeps its own index; text and results are shared
        // by reference and text is only read.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) {
                results[i] = dumpClass(*parseDartFile(u"c.dart"_s, text, {}), u"ListPage"_s);
            }
        });
    }
    // All threads are joined before the results are read, so every write has finished.
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (const QStringList &result : results) {
        EXPECT_EQ(result, expected);
    }
}

// collectWidgetClassNames works on raw text and gives each widget class name once, in order of
// first declaration.
TEST(CollectWidgetClassNames, DeclarationOrderOnce)
{
    // Worked cases: B declared twice is listed once at its first place; a base with an import
    // prefix such as m.StatelessWidget counts; State, ConsumerWidget, mixins, enums and plain
    // classes do not; a with clause does not stop a match.
    const struct
    {
        QString text;
        QStringList names;
    } cases[] = {
        {QString(), {}},
        {u"class A extends StatelessWidget {}\nclass B extends StatefulWidget {}\n"_s,
         {u"A"_s, u"B"_s}},
        {u"class B extends StatefulWidget {}\nclass A extends StatelessWidget {}\n"
         u"class B extends StatelessWidget {}\n"_s,
         {u"B"_s, u"A"_s}},
        {u"import 'package:flutter/material.dart' as m;\n"
         u"class A extends m.StatelessWidget {}\n"_s,
         {u"A"_s}},
        {u"class A extends State<B> {}\nclass C extends ConsumerWidget {}\n"
         u"mixin D on StatelessWidget {}\nenum E { e }\nclass F {}\n"
         u"class G extends StatelessWidget with H {}\n"_s,
         {u"G"_s}},
        // Syntax errors do not hide the classes around them.
        {u"class A extends StatelessWidget { int x = ; }\nclass B extends StatefulWidget {}\n"_s,
         {u"A"_s, u"B"_s}},
    };
    // The trace is the input text itself, so a failure shows which source was read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(collectWidgetClassNames(c.text), c.names);
    }
}
