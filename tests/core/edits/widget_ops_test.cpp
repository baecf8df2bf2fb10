/*
 * Drives WidgetOps insert, remove, move, duplicate, wrap, unwrap and replaceSource through table
 * cases, each run by expectEditCase. A case holds a source text and an operation, then either the
 * expected text and selected widget id, or a message when the operation is refused. Widget ids are
 * paths from the build root such as P/children.1/child, with list positions after a dot, so many
 * cases also check how ids shift once earlier items move. A round-trip test expects the page's
 * text back after wrap then unwrap, and after duplicate then remove, on every suitable node of a
 * larger page. Further cases check where ensureImport adds an import line.
 */
#include "core/edits/widget_ops.h"

#include "core/edits/edit_exception.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/edit_cases.h"
#include "support/qt_print.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Every table below is instantiated on this one parameterised suite.
class WidgetOpsTable : public testing::TestWithParam<EditCase>
{
};

TEST_P(WidgetOpsTable, GivesTextAndSelection)
{
    // The case carries its own operation, so one test body serves all seven operations.
    expectEditCase(GetParam());
}

// Each factory captures its arguments by value, so the returned operation stays usable after the
// factory returns and runs against whatever EditContext it is handed. An empty index appends, as
// MultiLineListAppends shows.
EditOperation insertOp(QString parent, QString slot, QString code, std::optional<int> index = {})
{
    return [=](const EditContext &ctx) {
        return WidgetOps::insert(ctx, parent, slot, code, index);
    };
}
EditOperation removeOp(QString id)
{
    return [=](const EditContext &ctx) {
        return WidgetOps::remove(ctx, id);
    };
}
// The moved widget is named by id, and the destination by a parent id and a slot, with an optional
// position in that slot's list.
EditOperation moveOp(QString id, QString parent, QString slot, std::optional<int> index = {})
{
    return [=](const EditContext &ctx) {
        return WidgetOps::move(ctx, id, parent, slot, index);
    };
}
// Only the id is needed, since the copy goes next to the original in the same list.
EditOperation duplicateOp(QString id)
{
    return [=](const EditContext &ctx) {
        return WidgetOps::duplicate(ctx, id);
    };
}
// When args is given, the new call holds only those arguments plus the wrapped child, as
// CallersArgumentsOnly shows.
EditOperation wrapOp(QString id, QString wrapper, std::optional<QString> args = {})
{
    return [=](const EditContext &ctx) {
        return WidgetOps::wrap(ctx, id, wrapper, args);
    };
}
// The widget named by id gives way to its child or children.
EditOperation unwrapOp(QString id)
{
    return [=](const EditContext &ctx) {
        return WidgetOps::unwrap(ctx, id);
    };
}
// code replaces the whole source of the widget named by id.
EditOperation replaceOp(QString id, QString code)
{
    return [=](const EditContext &ctx) {
        return WidgetOps::replaceSource(ctx, id, code);
    };
}

// MyCard() is a call the const repair leaves alone (neither certainly constant nor certainly
// not), so these cases show the operations' own text; Text('a') gains a `const` where the
// repair finds it constant.
const EditCase insertCases[] = {
    {"IntoEmptyList", page(u"Row(children: [])"_s), insertOp(u"P"_s, u"children"_s, u"MyCard()"_s),
     page(u"Row(children: [MyCard()])"_s), u"P/children.0"_s},
    {"ConstantCodeGetsConst", page(u"Row(children: [])"_s),
     insertOp(u"P"_s, u"children"_s, u"Text('a')"_s), page(u"Row(children: [const Text('a')])"_s),
     u"P/children.0"_s},
    {"IndexPastTheEndAppends", page(u"Row(children: [A(), B()])"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s, 9),
     page(u"Row(children: [A(), B(), MyCard()])"_s), u"P/children.2"_s},
    {"AtIndex", page(u"Row(children: [A(), B()])"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s, 1),
     page(u"Row(children: [A(), MyCard(), B()])"_s), u"P/children.1"_s},
    {"NegativeIndexPrepends", page(u"Row(children: [A(), B()])"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s, -4),
     page(u"Row(children: [MyCard(), A(), B()])"_s), u"P/children.0"_s},
    {"MissingListArgument", page(u"Row()"_s), insertOp(u"P"_s, u"children"_s, u"MyCard()"_s),
     page(u"Row(children: [MyCard()])"_s), u"P/children.0"_s},
    {"MissingListArgumentBeforeChild", page(u"MyShell(key: k, child: X())"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s),
     page(u"MyShell(key: k, children: [MyCard()], child: X())"_s), u"P/children.0"_s},
    {"MissingSingleArgument", page(u"Center()"_s), insertOp(u"P"_s, u"child"_s, u"MyCard()"_s),
     page(u"Center(child: MyCard())"_s), u"P/child"_s},
    {"ReplacesNullChild", page(u"Center(child: null)"_s),
     insertOp(u"P"_s, u"child"_s, u"MyCard()"_s), page(u"Center(child: MyCard())"_s), u"P/child"_s},
    {"MultiLineListAppends",
     page(u"Column(\n      children: [\n        A(),\n        B(),\n      ],\n    )"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s),
     page(
         u"Column(\n      children: [\n        A(),\n        B(),\n        MyCard(),\n      ],\n    )"_s),
     u"P/children.2"_s},
    {"IntoListWithOperations", page(u"Column(children: [A()].divide(SizedBox(height: 8)))"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s, 0),
     page(u"Column(children: [MyCard(), A()].divide(SizedBox(height: 8)))"_s), u"P/children.0"_s},
    {"OccupiedSlot",
     page(u"Center(child: Text('a'))"_s),
     insertOp(u"P"_s, u"child"_s, u"MyCard()"_s),
     u"O slot \"child\" de Center já está ocupado."_s,
     {},
     true},
    {"OccupiedByVariable",
     page(u"Center(child: header)"_s),
     insertOp(u"P"_s, u"child"_s, u"MyCard()"_s),
     u"O slot \"child\" de Center já está ocupado."_s,
     {},
     true},
    {"ListExpression",
     page(u"Column(children: buildItems())"_s),
     insertOp(u"P"_s, u"children"_s, u"MyCard()"_s),
     u"A lista \"children\" é uma expressão; edite pelo código."_s,
     {},
     true},
    {"IntoCondition",
     page(u"Center(child: c ? A() : B())"_s),
     insertOp(u"P/child"_s, u"then"_s, u"MyCard()"_s),
     u"Não é possível inserir dentro de ?:."_s,
     {},
     true},
    {"IntoBuilder",
     page(u"ListView.builder(itemBuilder: (context, i) => A())"_s),
     insertOp(u"P"_s, u"itemBuilder"_s, u"MyCard()"_s),
     u"Edite o item modelo do builder diretamente."_s,
     {},
     true},
    {"UnknownParent",
     page(u"Center()"_s),
     insertOp(u"P/child"_s, u"child"_s, u"MyCard()"_s),
     u"Widget não encontrado (P/child)."_s,
     {},
     true},
};
// The insert index is clamped: 9 on two items appends as item 2, and -4 prepends. A missing list
// or single-slot argument is created, a new children argument going in front of an existing child
// argument. A null child counts as empty, and a list followed by .divide(...) still takes items. A
// slot holding a widget or a variable, a list given as an expression, a ?: branch and a builder
// callback are all refused.
INSTANTIATE_TEST_SUITE_P(Insert, WidgetOpsTable, testing::ValuesIn(insertCases));

// Removing a child either drops its argument or writes const SizedBox() in its place: for
// Expanded's child, IconButton's icon and a ?: branch, but not ElevatedButton.icon's icon. A last
// argument leaves the previous comma behind, as SeparatedList.remove does, a parenthesised item
// goes with its parentheses, and the selection moves to the parent's id.
const EditCase removeCases[] = {
    {"RequiredChildBecomesPlaceholder", page(u"Expanded(child: MyCard())"_s),
     removeOp(u"P/child"_s), page(u"Expanded(child: const SizedBox())"_s), u"P"_s},
    {"ChildArgumentGoes", page(u"Padding(padding: p, child: MyCard())"_s), removeOp(u"P/child"_s),
     page(u"Padding(padding: p,)"_s), u"P"_s},
    {"ChildArgumentGoesWithItsComma", page(u"Padding(child: MyCard(), padding: p)"_s),
     removeOp(u"P/child"_s), page(u"Padding(padding: p)"_s), u"P"_s},
    {"GestureDetectorChildGoes", page(u"GestureDetector(onTap: f, child: MyCard())"_s),
     removeOp(u"P/child"_s), page(u"GestureDetector(onTap: f,)"_s), u"P"_s},
    {"IconButtonIcon", page(u"IconButton(onPressed: f, icon: MyIcon())"_s), removeOp(u"P/icon"_s),
     page(u"IconButton(onPressed: f, icon: const SizedBox())"_s), u"P"_s},
    {"NamedConstructorIsNotRequired", page(u"ElevatedButton.icon(onPressed: f, icon: MyIcon())"_s),
     removeOp(u"P/icon"_s), page(u"ElevatedButton.icon(onPressed: f,)"_s), u"P"_s},
    {"OnlyItemLeavesBrackets", page(u"Row(children: [MyCard()])"_s), removeOp(u"P/children.0"_s),
     page(u"Row(children: [])"_s), u"P"_s},
    {"FirstItem", page(u"Row(children: [A(), B()])"_s), removeOp(u"P/children.0"_s),
     page(u"Row(children: [B()])"_s), u"P"_s},
    {"ParenthesisedItem", page(u"Row(children: [(A()), B()])"_s), removeOp(u"P/children.0"_s),
     page(u"Row(children: [B()])"_s), u"P"_s},
    {"MultiLineItemWithComment",
     page(u"Column(\n      children: [\n        A(), // first\n        B(),\n      ],\n    )"_s),
     removeOp(u"P/children.0"_s),
     page(u"Column(\n      children: [\n        B(),\n      ],\n    )"_s), u"P"_s},
    {"BranchOfCondition", page(u"Center(child: c ? A() : B())"_s), removeOp(u"P/child/then"_s),
     page(u"Center(child: c ? const SizedBox() : B())"_s), u"P/child"_s},
    {"Root",
     page(u"Center()"_s),
     removeOp(u"P"_s),
     u"Não é possível remover a raiz do build."_s,
     {},
     true},
    {"Unknown",
     page(u"Center()"_s),
     removeOp(u"P/x"_s),
     u"Widget não encontrado (P/x)."_s,
     {},
     true},
};
INSTANTIATE_TEST_SUITE_P(Remove, WidgetOpsTable, testing::ValuesIn(removeCases));

// Three one-line items; several move cases expect this very text back when an item goes where it
// already is.
const QString threeItems = page(u"Row(children: [A(), B(), C()])"_s);

// A helper called twice: both calls show the helper's one text, under two ids.
QString helperTwice(const QString &helperBody)
{
    // Both _card() calls in the Column show the same helper text, under the ids
    // P/children.0/helper and P/children.1/helper, so an edit through either id changes that one
    // text.
    return u"class P extends StatelessWidget {\n  Widget _card() => "_s + helperBody +
           u";\n\n  @override\n  Widget build(BuildContext context) {\n    return Column(children: [_card(), _card()]);\n  }\n}\n"_s;
}

// Expected ids are counted after the move: in IntoLaterSiblingsChild, A() leaves index 0, so
// Center shifts from children.2 to children.1 and the selection is P/children.1/child. Moving item
// 0 to index 1, or item 1 to index 1, leaves the text unchanged, because either way the item stays
// between the same neighbours.
const EditCase moveCases[] = {
    {"IntoItsOwnTextThroughAnotherCallOfItsHelper",
     helperTwice(u"Column(children: [Row(children: [A()]), B()])"_s),
     moveOp(u"P/children.0/helper/children.0"_s, u"P/children.1/helper/children.0"_s,
            u"children"_s),
     u"Não é possível mover um widget para dentro dele mesmo."_s,
     {},
     true},
    {"WithinItsListThroughAnotherCallOfItsHelper",
     helperTwice(u"Column(children: [A(), B(), C()])"_s),
     moveOp(u"P/children.0/helper/children.0"_s, u"P/children.1/helper"_s, u"children"_s),
     helperTwice(u"Column(children: [B(), C(), A()])"_s), u"P/children.0/helper/children.2"_s},
    {"ToItsOwnPlaceAfter", threeItems, moveOp(u"P/children.0"_s, u"P"_s, u"children"_s, 1),
     threeItems, u"P/children.0"_s},
    {"ToItsOwnPlaceBefore", threeItems, moveOp(u"P/children.1"_s, u"P"_s, u"children"_s, 1),
     threeItems, u"P/children.1"_s},
    {"LastAppended", threeItems, moveOp(u"P/children.2"_s, u"P"_s, u"children"_s), threeItems,
     u"P/children.2"_s},
    {"FirstToEnd", threeItems, moveOp(u"P/children.0"_s, u"P"_s, u"children"_s, 3),
     page(u"Row(children: [B(), C(), A()])"_s), u"P/children.2"_s},
    {"FirstPastTheEnd", threeItems, moveOp(u"P/children.0"_s, u"P"_s, u"children"_s, 7),
     page(u"Row(children: [B(), C(), A()])"_s), u"P/children.2"_s},
    {"LastToFront", threeItems, moveOp(u"P/children.2"_s, u"P"_s, u"children"_s, 0),
     page(u"Row(children: [C(), A(), B(),])"_s), u"P/children.0"_s},
    {"IntoLaterSiblingsChild", page(u"Row(children: [A(), B(), Center()])"_s),
     moveOp(u"P/children.0"_s, u"P/children.2"_s, u"child"_s),
     page(u"Row(children: [B(), Center(child: A())])"_s), u"P/children.1/child"_s},
    {"IntoEarlierSiblingsChild", page(u"Row(children: [Center(), B(), A()])"_s),
     moveOp(u"P/children.2"_s, u"P/children.0"_s, u"child"_s),
     page(u"Row(children: [Center(child: A()), B(),])"_s), u"P/children.0/child"_s},
    {"OutOfAChildIntoTheList", page(u"Row(children: [Center(child: A()), B()])"_s),
     moveOp(u"P/children.0/child"_s, u"P"_s, u"children"_s),
     page(u"Row(children: [Center(), B(), A()])"_s), u"P/children.2"_s},
    {"ReindentsIntoMultiLineList",
     page(u"Column(\n      children: [\n        Center(\n          child: MyCard(\n            "
          u"title: t,\n"
          u"          ),\n        ),\n        B(),\n      ],\n    )"_s),
     moveOp(u"P/children.0/child"_s, u"P"_s, u"children"_s, 1),
     page(u"Column(\n      children: [\n        Center(),\n        MyCard(\n          title: t,\n"
          u"        ),\n        B(),\n      ],\n    )"_s),
     u"P/children.1"_s},
    {"ToANewArgumentOfItsParent", page(u"ListTile(title: A(), onTap: f)"_s),
     moveOp(u"P/title"_s, u"P"_s, u"subtitle"_s), page(u"ListTile(subtitle: A(), onTap: f)"_s),
     u"P/subtitle"_s},
    {"ToANewLastArgumentOfItsParent", page(u"ListTile(onTap: f, title: A())"_s),
     moveOp(u"P/title"_s, u"P"_s, u"subtitle"_s), page(u"ListTile(onTap: f, subtitle: A())"_s),
     u"P/subtitle"_s},
    {"ChildToANewListOfItsParent", page(u"MyShell(key: k, child: A())"_s),
     moveOp(u"P/child"_s, u"P"_s, u"children"_s), page(u"MyShell(key: k, children: [A()])"_s),
     u"P/children.0"_s},
    {"IntoItself",
     page(u"Center(child: Center())"_s),
     moveOp(u"P/child"_s, u"P/child"_s, u"child"_s),
     u"Não é possível mover um widget para dentro dele mesmo."_s,
     {},
     true},
    {"IntoItsOwnChild",
     page(u"Center(child: Center(child: Center()))"_s),
     moveOp(u"P/child"_s, u"P/child/child"_s, u"child"_s),
     u"Não é possível mover um widget para dentro dele mesmo."_s,
     {},
     true},
    {"CollectionElementIntoSingleSlot",
     page(u"Row(children: [if (c) A(), Center()])"_s),
     moveOp(u"P/children.0"_s, u"P/children.1"_s, u"child"_s),
     u"Um \"if\" de lista só pode ir para outra lista (children)."_s,
     {},
     true},
    {"CollectionElementIntoList", page(u"Row(children: [if (c) A(), Column(children: [])])"_s),
     moveOp(u"P/children.0"_s, u"P/children.1"_s, u"children"_s),
     page(u"Row(children: [Column(children: [if (c) A()])])"_s), u"P/children.0/children.0"_s},
    {"IntoOccupiedSlot",
     page(u"Row(children: [A(), Center(child: B())])"_s),
     moveOp(u"P/children.0"_s, u"P/children.1"_s, u"child"_s),
     u"O slot \"child\" de Center já está ocupado."_s,
     {},
     true},
};
// Moving a last item keeps the comma in front of it, hence "B(),]" in LastToFront. MyCard( written
// at ten spaces lands at the list's eight-space item indent, so its later lines shift two columns
// left. Moving a widget to another argument of its own parent replaces that argument in place. An
// if element may only go into another list, and a widget may not go into itself or its
// descendants, even through another call of the same helper.
INSTANTIATE_TEST_SUITE_P(Move, WidgetOpsTable, testing::ValuesIn(moveCases));

// The copy goes right after the original and is selected under the next index. A multi-line item
// is copied line for line at the same indent. Widgets outside a list, the root included, are
// refused.
const EditCase duplicateCases[] = {
    {"SecondOfThreeMultiLine",
     page(
         u"Column(\n      children: [\n        A(),\n        Card(\n          child: B(),\n        ),\n        C(),\n      ],\n    )"_s),
     duplicateOp(u"P/children.1"_s),
     page(u"Column(\n      children: [\n        A(),\n        Card(\n          child: B(),\n       "
          u" ),\n"
          u"        Card(\n          child: B(),\n        ),\n        C(),\n      ],\n    )"_s),
     u"P/children.2"_s},
    {"OneLineLast", page(u"Row(children: [A(), B()])"_s), duplicateOp(u"P/children.1"_s),
     page(u"Row(children: [A(), B(), B()])"_s), u"P/children.2"_s},
    {"NotInAList",
     page(u"Center(child: A())"_s),
     duplicateOp(u"P/child"_s),
     u"Só é possível duplicar widgets que estão numa lista (children)."_s,
     {},
     true},
    {"Root",
     page(u"Center(child: A())"_s),
     duplicateOp(u"P"_s),
     u"Só é possível duplicar widgets que estão numa lista (children)."_s,
     {},
     true},
};
INSTANTIATE_TEST_SUITE_P(Duplicate, WidgetOpsTable, testing::ValuesIn(duplicateCases));

// The selection stays on the wrapped slot's id, which after the wrap names the wrapper. Padding
// gets its default padding argument, and when the whole new call is constant a single const goes
// in front of Padding. Row takes the child inside a children list. In ColumnInsideRowMultiLine,
// Column's lines move four columns right, two for Row's children line and two for the list items.
// In the CRLF case the line ending is kept, InkWell gets an onTap default, and MyCard moves two
// columns right.
const EditCase wrapCases[] = {
    {"PaddingDefaultArguments", page(u"Center(child: MyCard())"_s),
     wrapOp(u"P/child"_s, u"Padding"_s),
     page(u"Center(child: Padding(padding: const EdgeInsets.all(8), child: MyCard()))"_s),
     u"P/child"_s},
    {"PaddingOfConstantCode", page(u"Center(child: Text('Olá'))"_s),
     wrapOp(u"P/child"_s, u"Padding"_s),
     page(u"Center(child: const Padding(padding: EdgeInsets.all(8), child: Text('Olá')))"_s),
     u"P/child"_s},
    {"CallersArgumentsOnly", page(u"Center(child: MyCard())"_s),
     wrapOp(u"P/child"_s, u"GestureDetector"_s, u"onDoubleTap: go"_s),
     page(u"Center(child: GestureDetector(onDoubleTap: go, child: MyCard()))"_s), u"P/child"_s},
    {"NoDefaultArguments", page(u"Center(child: MyCard())"_s), wrapOp(u"P/child"_s, u"MyBox"_s),
     page(u"Center(child: MyBox(child: MyCard()))"_s), u"P/child"_s},
    {"RowTakesChildren", page(u"Center(child: MyCard())"_s), wrapOp(u"P/child"_s, u"Row"_s),
     page(u"Center(child: Row(children: [MyCard()]))"_s), u"P/child"_s},
    {"ListItem", page(u"Column(children: [A(), B()])"_s), wrapOp(u"P/children.1"_s, u"Expanded"_s),
     page(u"Column(children: [A(), Expanded(child: B())])"_s), u"P/children.1"_s},
    {"ColumnInsideRowMultiLine",
     u"class P extends StatelessWidget {\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) {\n"
     u"    return Container(\n"
     u"      child: Column(\n"
     u"        children: [MyCard()],\n"
     u"      ),\n"
     u"    );\n"
     u"  }\n"
     u"}\n"_s,
     wrapOp(u"P/child"_s, u"Row"_s),
     u"class P extends StatelessWidget {\n"
     u"  @override\n"
     u"  Widget build(BuildContext context) {\n"
     u"    return Container(\n"
     u"      child: Row(\n"
     u"        children: [\n"
     u"          Column(\n"
     u"            children: [MyCard()],\n"
     u"          ),\n"
     u"        ],\n"
     u"      ),\n"
     u"    );\n"
     u"  }\n"
     u"}\n"_s,
     u"P/child"_s},
    {"MultiLineWithArgumentsCrlf",
     u"class P extends StatelessWidget {\r\n"
     u"  @override\r\n"
     u"  Widget build(BuildContext context) {\r\n"
     u"    return Container(\r\n"
     u"      child: MyCard(\r\n"
     u"        title: t,\r\n"
     u"      ),\r\n"
     u"    );\r\n"
     u"  }\r\n"
     u"}\r\n"_s,
     wrapOp(u"P/child"_s, u"InkWell"_s),
     u"class P extends StatelessWidget {\r\n"
     u"  @override\r\n"
     u"  Widget build(BuildContext context) {\r\n"
     u"    return Container(\r\n"
     u"      child: InkWell(\r\n"
     u"        onTap: () {},\r\n"
     u"        child: MyCard(\r\n"
     u"          title: t,\r\n"
     u"        ),\r\n"
     u"      ),\r\n"
     u"    );\r\n"
     u"  }\r\n"
     u"}\r\n"_s,
     u"P/child"_s},
    {"CollectionElement",
     page(u"Column(children: [for (final x in xs) A(x)])"_s),
     wrapOp(u"P/children.0"_s, u"Padding"_s),
     u"Não é possível envolver um \"for\" de lista; selecione o widget de dentro."_s,
     {},
     true},
};
// A for element cannot be wrapped; the message sends the user to the widget inside it.
INSTANTIATE_TEST_SUITE_P(Wrap, WidgetOpsTable, testing::ValuesIn(wrapCases));

// The only child takes the unwrapped widget's place and id, and a constant child gains const. A
// multi-line child moves left by the removed level: title goes from eight to six spaces. Several
// children are spliced into the surrounding list at the unwrapped item's position and refused
// anywhere else. A lone if, for or spread element can likewise only be spliced into a list.
// Widgets without children, and a ?: whose branches do not count as children, are refused.
const EditCase unwrapCases[] = {
    {"OneChild", page(u"Center(child: MyCard())"_s), unwrapOp(u"P"_s), page(u"MyCard()"_s), u"P"_s},
    {"OneConstantChild", page(u"Container(child: Center(child: Text('a')))"_s),
     unwrapOp(u"P/child"_s), page(u"Container(child: const Text('a'))"_s), u"P/child"_s},
    {"MultiLineChildMovesLeft",
     page(u"Center(\n      child: MyCard(\n        title: t,\n      ),\n    )"_s), unwrapOp(u"P"_s),
     page(u"MyCard(\n      title: t,\n    )"_s), u"P"_s},
    {"SeveralChildrenSplicedIntoList",
     page(
         u"Column(\n      children: [\n        Column(\n          children: [\n            A(),\n"
         u"            B(),\n            C(),\n          ],\n        ),\n        D(),\n      ],\n    )"_s),
     unwrapOp(u"P/children.0"_s),
     page(u"Column(\n      children: [\n        A(),\n        B(),\n        C(),\n        D(),\n"
          u"      ],\n    )"_s),
     u"P/children.0"_s},
    {"SeveralChildrenOutsideAList",
     page(u"Scaffold(body: Column(children: [A(), B(), C()]))"_s),
     unwrapOp(u"P/body"_s),
     u"Só é possível desembrulhar Column com vários filhos dentro de uma lista."_s,
     {},
     true},
    {"ListElementOutsideAList",
     page(u"Scaffold(body: ListView(children: [for (final s in items) MyCard(s)]))"_s),
     unwrapOp(u"P/body"_s),
     u"Não é possível desembrulhar ListView: seu único filho é um \"for\" de lista, que só "
     u"pode ficar dentro de uma lista (children)."_s,
     {},
     true},
    {"IfElementOutsideAList",
     page(u"Scaffold(body: Column(children: [if (visible) MyCard()]))"_s),
     unwrapOp(u"P/body"_s),
     u"Não é possível desembrulhar Column: seu único filho é um \"if\" de lista, que só "
     u"pode ficar dentro de uma lista (children)."_s,
     {},
     true},
    {"SpreadOutsideAList",
     page(u"Scaffold(body: Column(children: [...cards]))"_s),
     unwrapOp(u"P/body"_s),
     u"Não é possível desembrulhar Column: seu único filho é um \"...\" de lista, que só "
     u"pode ficar dentro de uma lista (children)."_s,
     {},
     true},
    {"ListElementIntoAList",
     page(u"Column(children: [ListView(children: [for (final s in items) MyCard(s)]), A()])"_s),
     unwrapOp(u"P/children.0"_s),
     page(u"Column(children: [for (final s in items) MyCard(s), A()])"_s), u"P/children.0"_s},
    {"NoChildren",
     page(u"Center(child: Text('a'))"_s),
     unwrapOp(u"P/child"_s),
     u"Text não tem filhos para desembrulhar."_s,
     {},
     true},
    {"BranchesDoNotCount",
     page(u"Center(child: c ? A() : B())"_s),
     unwrapOp(u"P/child"_s),
     u"?: não tem filhos para desembrulhar."_s,
     {},
     true},
};
INSTANTIATE_TEST_SUITE_P(Unwrap, WidgetOpsTable, testing::ValuesIn(unwrapCases));

// Surrounding whitespace and the trailing line break are trimmed before the code goes in, and code
// that is not a single Dart expression, such as broken syntax or two calls in a row, is refused
// with one message.
const EditCase replaceCases[] = {
    {"TrimsTheCode", page(u"Center(child: A())"_s), replaceOp(u"P/child"_s, u"  MyCard(x: 1)\n"_s),
     page(u"Center(child: MyCard(x: 1))"_s), u"P/child"_s},
    {"NotAnExpression",
     page(u"Center(child: A())"_s),
     replaceOp(u"P/child"_s, u"A( ;"_s),
     u"O código não é uma expressão Dart válida."_s,
     {},
     true},
    {"TwoExpressions",
     page(u"Center(child: A())"_s),
     replaceOp(u"P/child"_s, u"A() B()"_s),
     u"O código não é uma expressão Dart válida."_s,
     {},
     true},
};
INSTANTIATE_TEST_SUITE_P(ReplaceSource, WidgetOpsTable, testing::ValuesIn(replaceCases));

// ---- round trips ------------------------------------------------------------------------------

const QString roundTripPage = uR"(import 'package:flutter/material.dart';

class HomePage extends StatelessWidget {
  const HomePage({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      appBar: AppBar(title: Text('Início')),
      body: Padding(
        padding: const EdgeInsets.all(16),
        child: Column(
          crossAxisAlignment: CrossAxisAlignment.start,
          children: [
            // A heading.
            Text(
              'Olá',
              style: Theme.of(context).textTheme.titleLarge,
            ),
            if (loggedIn) Text('Bem-vindo') else Text('Entre'),
            Row(children: [Icon(Icons.star), Expanded(child: Text('b'))]),
            ...items.map((item) => ListTile(title: Text(item))),
            ElevatedButton(
              onPressed: () {},
              child: const Text('Ir'),
            ),
          ],
        ),
      ),
    );
  }
}
)"_s;

/// `text` without its `const` keywords (and the blank after each), to compare texts whose
/// only difference is where the repair put them.
QString withoutConst(QString text)
{
    // Built once for all calls; the word boundary and the required blank after the keyword leave
    // identifiers such as constant untouched.
    static const QRegularExpression keyword(u"\\bconst\\s+"_s);
    return text.remove(keyword);
}

TEST(WidgetOpsRoundTrip, WrapThenUnwrapAndDuplicateThenRemoveGiveTheTextBack)
{
    const auto parsed = parseDartFile(u"lib/home.dart"_s, roundTripPage, {});
    ASSERT_TRUE(parsed->problems.empty());
    // Counters checked at the end, so a walk that reached too few nodes cannot pass unnoticed.
    int wrapped = 0;
    int duplicated = 0;
    // Every edit starts again from roundTripPage, so no node's round trip depends on another's.
    for (const TeskNode &node : parsed->classes.front().root->descendants()) {
        const QString id = node.id();
        // The root has no parent, and collection elements cannot be wrapped (see the
        // CollectionElement wrap case), so both are skipped.
        if (!node.isCollectionElement() && node.parent()) {
            const EditResult wrap = WidgetOps::wrap(contextOf(roundTripPage), id, u"Padding"_s);
            // unwrap gets the same id, because after the wrap that id names the new Padding.
            const EditResult back = WidgetOps::unwrap(contextOf(wrap.source), id);
            // const keywords are dropped on both sides, since the repair may add them to an
            // unwrapped child, as OneConstantChild shows.
            EXPECT_EQ(withoutConst(back.source).toStdString(),
                      withoutConst(roundTripPage).toStdString())
                << id.toStdString();
            ++wrapped;
        }
        // Only items of list slots can be duplicated; the if element and the spread qualify as
        // well.
        if (node.parent() && node.parent()->slot(*node.slotName())->isList) {
            const EditResult copy = WidgetOps::duplicate(contextOf(roundTripPage), id);
            // The copy's selected id names the new item just after the original, so removing it
            // should undo the duplicate.
            const EditResult back = WidgetOps::remove(contextOf(copy.source), *copy.selectId);
            // Removing the last item of a list keeps the comma in front of it, so the copy of
            // a last item without a trailing comma leaves one behind.
            QString expected = roundTripPage;
            // The node's slot in its parent, used to tell whether it is the list's last item.
            const TeskSlot &slot = *node.parent()->slot(*node.slotName());
            // The offset just past the node's text, where a trailing comma would stand.
            const int end = node.span().end();
            // The Row's last item, Expanded(child: Text('b')), is followed by "]", so the expected
            // text gains a comma right after it. The ElevatedButton already has its own comma and
            // needs none.
            if (slot.nodes.back().get() == &node && roundTripPage[end] != u',') {
                expected.insert(end, u',');
            }
            EXPECT_EQ(back.source.toStdString(), expected.toStdString()) << id.toStdString();
            ++duplicated;
        }
    }
    // Seven duplicated nodes are the Column's five items and the Row's two; both counts show the
    // walk reached the nodes it should.
    EXPECT_EQ(wrapped, 15);
    EXPECT_EQ(duplicated, 7);
}

// ---- ensureImport -----------------------------------------------------------------------------

struct ImportCase
{
    const char *name;
    QString before;
    QString uri;
    QString expected;
};

// Lets googletest name a failing case by its name field.
void PrintTo(const ImportCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnsureImport : public testing::TestWithParam<ImportCase>
{
};

TEST_P(EnsureImport, AddsTheLineWhereItBelongs)
{
    const ImportCase &c = GetParam();
    // Compared as std::string so that a failure prints both texts readably.
    EXPECT_EQ(ensureImport(c.before, c.uri).toStdString(), c.expected.toStdString());
}

// A package import goes after the leading run of package imports, and other URIs after the last
// import. With no imports, the line goes first or after a library directive, followed by a blank
// line. A new section gets a blank line before it, CRLF is reused, and an import already present,
// in either quote style or with a prefix, leaves the text alone. Mentions inside comments or
// strings do not count, and when the last import ends the text, the new line is joined with a
// break before it.
const ImportCase importCases[] = {
    {"PackageAfterLeadingPackages",
     u"import 'package:a/a.dart';\nimport 'package:b/b.dart';\nimport 'local.dart';\n\nclass A {}\n"_s,
     u"package:c/c.dart"_s,
     u"import 'package:a/a.dart';\nimport 'package:b/b.dart';\nimport 'package:c/c.dart';\n"
     u"import 'local.dart';\n\nclass A {}\n"_s},
    {"RelativeAfterLast", u"import 'package:a/a.dart';\nimport 'local.dart';\n\nclass A {}\n"_s,
     u"other.dart"_s,
     u"import 'package:a/a.dart';\nimport 'local.dart';\nimport 'other.dart';\n\nclass A {}\n"_s},
    {"NoImports", u"class A {}\n"_s, u"dart:math"_s, u"import 'dart:math';\n\nclass A {}\n"_s},
    {"Crlf", u"import 'package:a/a.dart';\r\n\r\nclass A {}\r\n"_s, u"dart:async"_s,
     u"import 'package:a/a.dart';\r\n\r\nimport 'dart:async';\r\n\r\nclass A {}\r\n"_s},
    {"CrlfWithoutImports", u"class A {}\r\n"_s, u"dart:async"_s,
     u"import 'dart:async';\r\n\r\nclass A {}\r\n"_s},
    {"PackageBeforeFirstRelative", u"import 'local.dart';\nimport 'package:a/a.dart';\n"_s,
     u"package:b/b.dart"_s,
     u"import 'package:b/b.dart';\n\nimport 'local.dart';\nimport 'package:a/a.dart';\n"_s},
    {"LastImportEndsTheText", u"import 'package:a/a.dart';"_s, u"package:b/b.dart"_s,
     u"import 'package:a/a.dart';\nimport 'package:b/b.dart';"_s},
    {"DoubleQuotedPresent", u"import \"package:a/a.dart\";\n"_s, u"package:a/a.dart"_s,
     u"import \"package:a/a.dart\";\n"_s},
    {"PresentWithPrefix", u"import 'package:a/a.dart' as a;\n"_s, u"package:a/a.dart"_s,
     u"import 'package:a/a.dart' as a;\n"_s},
    {"LineCommentDoesNotCount", u"// import 'package:a/a.dart';\nimport 'x.dart';\n"_s,
     u"package:a/a.dart"_s,
     u"// import 'package:a/a.dart';\nimport 'package:a/a.dart';\n\nimport 'x.dart';\n"_s},
    {"RelativeAfterPackagesStartsItsSection", u"import 'package:a/a.dart';\n\nclass A {}\n"_s,
     u"local.dart"_s, u"import 'package:a/a.dart';\n\nimport 'local.dart';\n\nclass A {}\n"_s},
    {"BlockCommentDoesNotCount",
     u"/*\nimport 'package:a/a.dart';\n*/\nimport 'package:b/b.dart';\n"_s, u"package:a/a.dart"_s,
     u"/*\nimport 'package:a/a.dart';\n*/\nimport 'package:b/b.dart';\nimport 'package:a/a.dart';\n"_s},
    {"StringDoesNotCount", u"const s = \"import 'dart:math'\";\n"_s, u"dart:math"_s,
     u"import 'dart:math';\n\nconst s = \"import 'dart:math'\";\n"_s},
    {"AfterLibraryDirective", u"library home;\n\nclass A {}\n"_s, u"dart:math"_s,
     u"library home;\n\nimport 'dart:math';\n\nclass A {}\n"_s},
};
INSTANTIATE_TEST_SUITE_P(Layouts, EnsureImport, testing::ValuesIn(importCases));

} // namespace
