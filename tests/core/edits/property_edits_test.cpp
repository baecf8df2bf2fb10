/*
 * Checks WidgetOps::setProp on single-widget pages, along with nestedPropertyConstructor. A key is
 * a plain argument name, a positional "#n", or a dotted "head.prop" that edits or creates a nested
 * constructor call, falls back to copyWith on other expressions, or follows the Container rules
 * for color and decoration. A missing value clears the argument, and clearing something absent
 * leaves the text alone. The formatter appends three line breaks to everything, so a result that
 * went through finish is visible. Refusals are compared by their message.
 */
#include "core/edits/property_edits.h"

#include "core/edits/edit_exception.h"
#include "core/edits/widget_ops.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/edit_cases.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace property_edits_test {

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A formatter that changes every text it is given (three line breaks at the end, a change of
// layout only): a result that skipped `finish` shows by not carrying them.
CodeFormatter markingFormatter()
{
    // Changes layout only, so the marked text still parses and compares equal apart from its tail.
    return CodeFormatter(QVersionNumber(3, 5, 0),
                         [](const QString &text, const FormatRequest &) -> std::optional<QString> {
                             return text + u"\n\n\n"_s;
                         });
}

struct PropCase
{
    const char *name;
    QString before;
    QString id;
    QString key;
    // An empty optional clears the argument instead of setting it.
    std::optional<QString> value;
    // The expected expression returned by build, or the refusal's message when `refused`.
    QString expected;
    bool refused = false;
};

// Lets gtest print a failing case by its name instead of dumping the struct.
void PrintTo(const PropCase &c, std::ostream *os)
{
    *os << c.name;
}

class SetProp : public ::testing::TestWithParam<PropCase>
{
};

TEST_P(SetProp, EditsTheArgument)
{
    const PropCase &c = GetParam();
    const auto setProp = [&](const EditContext &ctx) {
        return WidgetOps::setProp(ctx, c.id, c.key, c.value);
    };
    // Expected results are wrapped with page() like the input, except refusals, which are compared
    // against the bare message.
    expectEdit(contextOf(page(c.before), markingFormatter()), setProp,
               c.refused ? c.expected : page(c.expected), c.id, c.refused);
}

const QString red = u"Colors.red"_s;

// Dotted keys find a nested call and set its argument, or create the head argument with the
// constructor from nestedPropertyConstructor, before child or at the end. They wrap a non-call
// head in copyWith, using "?." after a nullable theme style. Low-precedence heads get parentheses.
// A Container color moves into a new BoxDecoration when a decoration property is added, and
// decoration keys edit an existing BoxDecoration.
const PropCase propCases[] = {
    // Plain and positional keys.
    {"ReplacesValue", u"Opacity(opacity: 0.5, child: A())"_s, u"P"_s, u"opacity"_s, u"x"_s,
     u"Opacity(opacity: x, child: A())"_s},
    {"AddsBeforeChild", u"Opacity(child: A())"_s, u"P"_s, u"opacity"_s, u"x"_s,
     u"Opacity(opacity: x, child: A())"_s},
    {"RemovesArgument",
     u"Opacity(opacity: x, child: A())"_s,
     u"P"_s,
     u"opacity"_s,
     {},
     u"Opacity(child: A())"_s},
    {"ClearingMissingLeavesText",
     u"Opacity(child: A())"_s,
     u"P"_s,
     u"opacity"_s,
     {},
     u"Opacity(child: A())"_s},
    {"Positional", u"Text(a, maxLines: 2)"_s, u"P"_s, u"#0"_s, u"b"_s, u"Text(b, maxLines: 2)"_s},
    {"UnknownNode", u"Text(a)"_s, u"P/child"_s, u"maxLines"_s, u"2"_s,
     u"Widget não encontrado (P/child)."_s, true},
    {"NotACall", u"Center(child: c ? A() : B())"_s, u"P/child"_s, u"x"_s, u"1"_s,
     u"Este nó não é uma chamada de widget editável."_s, true},

    // Dotted keys.
    {"StyleCreated", u"ElevatedButton(onPressed: f, child: A())"_s, u"P"_s,
     u"style.backgroundColor"_s, red,
     u"ElevatedButton(onPressed: f, style: ElevatedButton.styleFrom(backgroundColor: Colors.red), child: A())"_s},
    {"StyleValueChanged",
     u"ElevatedButton(onPressed: f, style: ElevatedButton.styleFrom(backgroundColor: a, elevation: 2), child: A())"_s,
     u"P"_s, u"style.backgroundColor"_s, red,
     u"ElevatedButton(onPressed: f, style: ElevatedButton.styleFrom(backgroundColor: Colors.red, elevation: 2), child: A())"_s},
    {"StyleArgumentCleared",
     u"ElevatedButton(onPressed: f, style: ElevatedButton.styleFrom(backgroundColor: a, elevation: 2), child: A())"_s,
     u"P"_s,
     u"style.backgroundColor"_s,
     {},
     u"ElevatedButton(onPressed: f, style: ElevatedButton.styleFrom(elevation: 2), child: A())"_s},
    {"NamedConstructorUsesBaseType", u"TextButton.icon(onPressed: f, icon: A(), label: B())"_s,
     u"P"_s, u"style.foregroundColor"_s, red,
     u"TextButton.icon(onPressed: f, icon: A(), label: B(), style: TextButton.styleFrom(foregroundColor: Colors.red))"_s},
    {"DecorationOfTextField", u"TextField(controller: c)"_s, u"P"_s, u"decoration.hintText"_s,
     u"'Nome'"_s,
     u"TextField(controller: c, decoration: const InputDecoration(hintText: 'Nome'))"_s},
    {"StyleOfUnknownTypeIsTextStyle", u"MyLabel(x: 1)"_s, u"P"_s, u"style.color"_s, red,
     u"MyLabel(x: 1, style: const TextStyle(color: Colors.red))"_s},
    {"NoConstructor", u"MyCard(x: 1)"_s, u"P"_s, u"decoration.hintText"_s, u"'a'"_s,
     u"Não sei criar \"decoration\" para MyCard."_s, true},
    {"NestedMissingClearNoEdit",
     u"MyCard(x: 1)"_s,
     u"P"_s,
     u"decoration.hintText"_s,
     {},
     u"MyCard(x: 1)"_s},
    {"NestedCallMissingArgumentCleared",
     u"Text(a, style: TextStyle(fontSize: 12))"_s,
     u"P"_s,
     u"style.color"_s,
     {},
     u"Text(a, style: TextStyle(fontSize: 12))"_s},
    {"ThemeStyleCopied", u"Text(a, style: Theme.of(context).textTheme.bodyMedium)"_s, u"P"_s,
     u"style.color"_s, red,
     u"Text(a, style: Theme.of(context).textTheme.bodyMedium?.copyWith(color: Colors.red))"_s},
    {"VariableCopied", u"Text(a, style: labelStyle)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: labelStyle.copyWith(color: Colors.red))"_s},
    {"CallOfThemeStyleEdited",
     u"Text(a, style: FlutterFlowTheme.of(context).bodyMedium.override(fontFamily: 'Inter'))"_s,
     u"P"_s, u"style.color"_s, red,
     u"Text(a, style: FlutterFlowTheme.of(context).bodyMedium.override(fontFamily: 'Inter', color: Colors.red))"_s},
    {"WidgetInSlotIsACall", u"Center(child: Text(a))"_s, u"P"_s, u"child.maxLines"_s, u"2"_s,
     u"Center(child: Text(a, maxLines: 2))"_s},
    {"ExpressionWithoutValueNoEdit",
     u"Text(a, style: labelStyle)"_s,
     u"P"_s,
     u"style.color"_s,
     {},
     u"Text(a, style: labelStyle)"_s},

    // Heads of low precedence are put in parentheses before copyWith.
    {"ConditionalHead", u"Text(a, style: big ? s1 : s2)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: (big ? s1 : s2).copyWith(color: Colors.red))"_s},
    {"NullCoalescingHead", u"Text(a, style: s1 ?? s2)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: (s1 ?? s2).copyWith(color: Colors.red))"_s},
    {"CastHead", u"Text(a, style: s as TextStyle)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: (s as TextStyle).copyWith(color: Colors.red))"_s},
    {"CascadeHead", u"Text(a, style: s..x = 1)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: (s..x = 1).copyWith(color: Colors.red))"_s},
    {"ThemeConditionalHead",
     u"Text(a, style: big ? Theme.of(context).textTheme.bodyLarge : null)"_s, u"P"_s,
     u"style.color"_s, red,
     u"Text(a, style: (big ? Theme.of(context).textTheme.bodyLarge : null)?.copyWith(color: Colors.red))"_s},
    {"NullAssertHeadNeedsNone", u"Text(a, style: s!)"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: s!.copyWith(color: Colors.red))"_s},
    {"IndexHeadNeedsNone", u"Text(a, style: styles[0])"_s, u"P"_s, u"style.color"_s, red,
     u"Text(a, style: styles[0].copyWith(color: Colors.red))"_s},

    // Container decoration.
    {"ColorMovesIntoNewDecoration", u"Container(color: Colors.red, child: A())"_s, u"P"_s,
     u"borderRadius"_s, u"r"_s,
     u"Container(decoration: BoxDecoration(color: Colors.red, borderRadius: r), child: A())"_s},
    {"NewDecorationBeforeChild", u"Container(width: 10, child: A())"_s, u"P"_s, u"border"_s, u"b"_s,
     u"Container(width: 10, decoration: BoxDecoration(border: b), child: A())"_s},
    {"ColorOfDecoration", u"Container(decoration: BoxDecoration(color: a), child: A())"_s, u"P"_s,
     u"color"_s, red, u"Container(decoration: BoxDecoration(color: Colors.red), child: A())"_s},
    {"ColorOfConstDecorationCleared",
     u"Container(decoration: const BoxDecoration(color: a, border: b), child: A())"_s,
     u"P"_s,
     u"color"_s,
     {},
     u"Container(decoration: const BoxDecoration(border: b), child: A())"_s},
    {"OwnColorWithoutDecoration", u"Container(width: 10, child: A())"_s, u"P"_s, u"color"_s, red,
     u"Container(width: 10, color: Colors.red, child: A())"_s},
    {"OwnColorCleared",
     u"Container(color: x, child: A())"_s,
     u"P"_s,
     u"color"_s,
     {},
     u"Container(child: A())"_s},
    {"DecorationPropertyClearedWithoutDecoration",
     u"Container(color: x)"_s,
     u"P"_s,
     u"borderRadius"_s,
     {},
     u"Container(color: x)"_s},
    {"DecorationIsAnExpression", u"Container(decoration: boxOf(x), child: A())"_s, u"P"_s,
     u"borderRadius"_s, u"r"_s,
     u"A decoração deste Container é uma expressão; edite pelo código."_s, true},
};
// Every row of propCases becomes one named instance.
INSTANTIATE_TEST_SUITE_P(Cases, SetProp, ::testing::ValuesIn(propCases));

TEST(SetPropClearing, MissingPropertyLeavesTheTextByteIdentical)
{
    // A formatter-clean file: any call of finish would format (and so mark) the text.
    for (const QString &key : {u"opacity"_s, u"style.color"_s, u"#1"_s}) {
        // CRLF endings and odd blanks are there so that any rewrite or formatting would show in
        // the byte comparison.
        const QString text = u"class P extends StatelessWidget {\r\n  @override\r\n"
                             u"  Widget build(BuildContext context) {\r\n"
                             u"    return   Opacity( child: A() ) ;\r\n  }\r\n}"_s;
        const EditResult result =
            WidgetOps::setProp(contextOf(text, markingFormatter(), true), u"P"_s, key, {});
        // Clearing an absent plain, dotted or positional key returns the exact input. The markers
        // are missing, so finish never ran.
        EXPECT_EQ(result.source.toStdString(), text.toStdString()) << key.toStdString();
        EXPECT_EQ(result.source.size(), text.size());
    }
    // The same edit with a value does go through finish.
    const QString text = page(u"Opacity(child: A())"_s);
    const EditResult set =
        WidgetOps::setProp(contextOf(text, markingFormatter(), true), u"P"_s, u"opacity"_s, u"1"_s);
    // page() ends with "}\n", and the formatter adds three more breaks, which shows that setting a
    // value does go through finish.
    EXPECT_TRUE(set.source.endsWith(u"}\n\n\n\n"_s));
}

struct ConstructorCase
{
    QString head;
    QString type;
    std::optional<QString> constructor;
};

TEST(NestedPropertyConstructor, Table)
{
    const ConstructorCase cases[] = {
        {u"decoration"_s, u"TextField"_s, u"InputDecoration"_s},
        {u"decoration"_s, u"Container"_s, u"BoxDecoration"_s},
        {u"style"_s, u"Text"_s, u"TextStyle"_s},
        {u"style"_s, u"ElevatedButton"_s, u"ElevatedButton.styleFrom"_s},
        {u"style"_s, u"FilledButton"_s, u"FilledButton.styleFrom"_s},
        {u"style"_s, u"OutlinedButton"_s, u"OutlinedButton.styleFrom"_s},
        {u"style"_s, u"TextButton"_s, u"TextButton.styleFrom"_s},
        {u"style"_s, u"OutlinedButton.icon"_s, u"OutlinedButton.styleFrom"_s},
        {u"style"_s, u"Chip"_s, u"TextStyle"_s},
        {u"decoration"_s, u"Text"_s, std::nullopt},
        {u"decoration"_s, u"TextField.adaptive"_s, u"InputDecoration"_s},
        {u"shape"_s, u"Card"_s, std::nullopt},
    };
    for (const ConstructorCase &c : cases) {
        EXPECT_EQ(nestedPropertyConstructor(c.head, c.type), c.constructor)
            << c.head.toStdString() << " " << c.type.toStdString();
    }
}

} // namespace

} // namespace property_edits_test
