/*
 * Tests a page's keyboard shortcuts. KeyCombo is read from a SingleActivator expression and
 * checked for its Dart text and label. ShortcutOps locates a CallbackShortcuts node near page P's
 * root and reads its bindings map. The setShortcut and removeShortcut edits are checked against
 * whole expected files through expectEditCase. Setting the first shortcut wraps the root in
 * CallbackShortcuts and Focus(autofocus: true) and adds the services import; removing the last one
 * unwraps both and keeps the import. Bindings given as a non-literal expression are refused by set
 * and left untouched by remove.
 */
#include "core/actions/shortcuts.h"

#include "core/edits/edit_exception.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "core/widget_tree/dart_file_parser.h"
#include "support/edit_cases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// The import set adds above the page. The expected texts of pages holding shortcuts start with it,
// including the one left after the last shortcut is removed.
const QString kImport = u"import 'package:flutter/services.dart';\n\n"_s;

// The arguments are the key's LogicalKeyboardKey member name and four modifier flags. kCtrlS sets
// only the first, which the edit cases expect as "control: true"; kF5 sets none.
const KeyCombo kCtrlS(u"keyS"_s, true, false, false, false);
const KeyCombo kF5(u"f5"_s, false, false, false, false);

// ---- Key combinations -------------------------------------------------------------------------

struct ComboCase
{
    const char *name;
    QString expression;
    // toDart of the combination read, or empty when none is read.
    QString dart;
    QString label;
};

void PrintTo(const ComboCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyCombos : public testing::TestWithParam<ComboCase>
{
};

// fromExpr gives no combination for anything but a SingleActivator whose key is a
// LogicalKeyboardKey member. An empty string stands for that case in both comparisons.
TEST_P(KeyCombos, ReadWriteAndLabel)
{
    const ComboCase &c = GetParam();
    const ExprPtr expr = parseExpression(c.expression);
    ASSERT_NE(expr, nullptr);
    const std::optional<KeyCombo> combo = KeyCombo::fromExpr(expr.get());
    EXPECT_EQ(combo ? combo->toDart().toStdString() : std::string(), c.dart.toStdString());
    EXPECT_EQ(combo ? combo->label().toStdString() : std::string(), c.label.toStdString());
}

// toDart drops const and writes modifiers in a fixed order, control before shift and alt, whatever
// the source order. A modifier given by a non-literal value counts as false and is left out.
// Labels join modifiers and key with "+", show meta as Win and arrowUp as an arrow, and fall back
// to the member name for a key with no display name.
INSTANTIATE_TEST_SUITE_P(
    Expressions, KeyCombos,
    testing::Values(
        ComboCase{"ControlShiftS",
                  u"SingleActivator(LogicalKeyboardKey.keyS, shift: true, control: true)"_s,
                  u"SingleActivator(LogicalKeyboardKey.keyS, control: true, shift: true)"_s,
                  u"Ctrl+Shift+S"_s},
        ComboCase{"ControlAltArrowUp",
                  u"const SingleActivator(LogicalKeyboardKey.arrowUp, control: true, alt: true)"_s,
                  u"SingleActivator(LogicalKeyboardKey.arrowUp, control: true, alt: true)"_s,
                  u"Ctrl+Alt+↑"_s},
        ComboCase{"MetaF5", u"SingleActivator(LogicalKeyboardKey.f5, meta: true)"_s,
                  u"SingleActivator(LogicalKeyboardKey.f5, meta: true)"_s, u"Win+F5"_s},
        ComboCase{"VariableControlCountsAsFalse",
                  u"SingleActivator(LogicalKeyboardKey.digit1, control: useCtrl)"_s,
                  u"SingleActivator(LogicalKeyboardKey.digit1)"_s, u"1"_s},
        ComboCase{"SpaceAndUnknownKey", u"SingleActivator(LogicalKeyboardKey.space)"_s,
                  u"SingleActivator(LogicalKeyboardKey.space)"_s, u"Espaço"_s},
        ComboCase{"KeyWithoutDisplayName", u"SingleActivator(LogicalKeyboardKey.numpad1)"_s,
                  u"SingleActivator(LogicalKeyboardKey.numpad1)"_s, u"numpad1"_s},
        ComboCase{"CharacterActivatorIsNone", u"CharacterActivator('a')"_s, QString(), QString()},
        ComboCase{"KeyNotFromLogicalKeyboardKey", u"SingleActivator(keys.s)"_s, QString(),
                  QString()}));

// Equality takes in the key and every modifier flag, and equal combinations hash alike with seed
// 0, so KeyCombo can key Qt hash containers.
TEST(KeyCombos, EqualityCoversKeyAndModifiers)
{
    EXPECT_EQ(kCtrlS, KeyCombo(u"keyS"_s, true, false, false, false));
    EXPECT_NE(kCtrlS, KeyCombo(u"keyS"_s, true, true, false, false));
    EXPECT_NE(kCtrlS, KeyCombo(u"keyA"_s, true, false, false, false));
    EXPECT_EQ(qHash(kCtrlS, 0), qHash(KeyCombo(u"keyS"_s, true, false, false, false), 0));
}

// ---- Reading bindings ---------------------------------------------------------------------------

TEST(ShortcutBindings, ReadsEntriesSkippingOtherElements)
{
    // The map holds three elements: an entry whose value is a closure, a spread, and an entry with
    // a CharacterActivator whose value is a name.
    const QString text =
        page(u"CallbackShortcuts(\n      bindings: {\n"
             u"        SingleActivator(LogicalKeyboardKey.keyS, control: true): () {\n"
             u"          save();\n        },\n"
             u"        ...extra,\n"
             u"        CharacterActivator('x'): onX,\n"
             u"      },\n      child: Focus(autofocus: true, child: Text('a')),\n    )"_s);
    const auto parsed = parseDartFile(u"lib/p.dart"_s, text, {});
    const TeskNode *node = ShortcutOps::findShortcutsNode(*parsed->findNode(u"P"));
    ASSERT_NE(node, nullptr);
    // readBindings records every map element in `list`, the spread included, but makes a binding
    // only for each entry; a binding's item is its index in that list. The CharacterActivator
    // entry has no combo and, its value being a name, no callback. A closure's offset is at its
    // "(", and open and close are the offsets of the map's braces.
    const ShortcutBindings read = ShortcutOps::readBindings(text, *node);
    ASSERT_TRUE(read.list.has_value());
    ASSERT_EQ(read.list->size(), 3);
    EXPECT_EQ(text.mid(read.list->items()[1].offset, read.list->items()[1].length).toStdString(),
              "...extra");
    ASSERT_EQ(read.bindings.size(), 2u);
    EXPECT_EQ(read.bindings[0].combo, kCtrlS);
    ASSERT_NE(read.bindings[0].callback, nullptr);
    EXPECT_EQ(read.bindings[0].callback->body().trimmed().toStdString(), "save();");
    EXPECT_EQ(text.mid(read.bindings[0].callback->offset(), 2).toStdString(), "()");
    EXPECT_EQ(read.bindings[0].item, 0);
    EXPECT_FALSE(read.bindings[1].combo.has_value());
    EXPECT_EQ(read.bindings[1].callback, nullptr);
    EXPECT_EQ(read.bindings[1].item, 2);
    EXPECT_EQ(text[read.list->open()], u'{');
    EXPECT_EQ(text[read.list->close()], u'}');
}

// Padding, Center and Align fill the first three levels, so a CallbackShortcuts on the fourth is
// not found. Under a single Center it is found, with the node id "P/child".
TEST(ShortcutBindings, FindsTheNodeOnlyInTheTopThreeLevels)
{
    const auto parsed = parseDartFile(
        u"lib/p.dart"_s,
        page(u"Padding(padding: p, child: Center(child: Align(child: CallbackShortcuts("
             u"bindings: {}, child: Text('a')))))"_s),
        {});
    EXPECT_EQ(ShortcutOps::findShortcutsNode(*parsed->findNode(u"P")), nullptr);
    const auto near = parseDartFile(
        u"lib/p.dart"_s,
        page(u"Center(child: CallbackShortcuts(bindings: {}, child: Text('a')))"_s), {});
    const TeskNode *found = ShortcutOps::findShortcutsNode(*near->findNode(u"P"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id().toStdString(), "P/child");
}

// ---- Edits --------------------------------------------------------------------------------------

class ShortcutEdits : public testing::TestWithParam<EditCase>
{
};

TEST_P(ShortcutEdits, GiveTheText)
{
    expectEditCase(GetParam());
}

// Both helpers build operations on the root node "P". They capture the combination and closure by
// value, so the operation can run after the helper returns.
EditOperation setKey(const KeyCombo &combo, const QString &closure)
{
    return [=](const EditContext &ctx) {
        return ShortcutOps::setShortcut(ctx, u"P"_s, combo, closure);
    };
}

EditOperation removeKey(const KeyCombo &combo)
{
    return [=](const EditContext &ctx) {
        return ShortcutOps::removeShortcut(ctx, u"P"_s, combo);
    };
}

// The multi-line text of a page holding one Ctrl+S shortcut: a typed bindings map, with
// Focus(autofocus: true) around the old root Text(label).
const QString kWrapped =
    u"CallbackShortcuts(\n      bindings: <ShortcutActivator, VoidCallback>{\n"
    u"        SingleActivator(LogicalKeyboardKey.keyS, control: true): () {\n"
    u"          save();\n        },\n      },\n"
    u"      child: Focus(\n        autofocus: true,\n        child: Text(label),\n      ),\n    )"_s;

// Setting a combination already bound replaces only its closure. Another combination is appended
// after the last entry at the same indentation. Removing the only entry takes off both wrappers.
// Removing an absent combination, or removing on a page without shortcuts, returns the text as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutEdits,
    testing::Values(
        EditCase{"FirstShortcutWrapsTheRoot", page(u"Text(label)"_s),
                 setKey(kCtrlS, u"() {\n  save();\n}"_s),
                 // The const repair puts "const" before the constant activator.
                 kImport +
                     page(u"CallbackShortcuts(bindings: <ShortcutActivator, VoidCallback>{"
                          u"const SingleActivator(LogicalKeyboardKey.keyS, control: true): () {\n"
                          u"      save();\n    }}, child: Focus(autofocus: true, child: "
                          u"Text(label)))"_s),
                 u"P"_s},
        EditCase{"SameCombinationReplacesTheEntry", kImport + page(kWrapped),
                 setKey(kCtrlS, u"() {\n  store();\n}"_s),
                 kImport + page(QString(kWrapped).replace(u"save();"_s, u"store();"_s)), u"P"_s},
        EditCase{"OtherCombinationIsAppended", kImport + page(kWrapped),
                 setKey(kF5, u"() {\n  reload();\n}"_s),
                 kImport + page(QString(kWrapped).replace(
                               u"        },\n      },\n"_s,
                               u"        },\n        SingleActivator(LogicalKeyboardKey.f5): () {\n"
                               u"          reload();\n        },\n      },\n"_s)),
                 u"P"_s},
        EditCase{"RemovingTheLastOneUnwrapsRootAndFocus", kImport + page(kWrapped),
                 removeKey(kCtrlS), kImport + page(u"Text(label)"_s), u"P"_s},
        EditCase{
            "RemovingOneOfTwoKeepsTheOther",
            kImport + page(QString(kWrapped).replace(
                          u"        },\n      },\n"_s,
                          u"        },\n        SingleActivator(LogicalKeyboardKey.f5): reload,\n"
                          u"      },\n"_s)),
            removeKey(kCtrlS),
            kImport +
                page(QString(kWrapped)
                         .replace(u"        SingleActivator(LogicalKeyboardKey.keyS, control: "
                                  u"true): () {\n"
                                  u"          save();\n        },\n"_s,
                                  u"        SingleActivator(LogicalKeyboardKey.f5): reload,\n"_s)
                         .replace(u"        SingleActivator(LogicalKeyboardKey.f5): reload,\n"
                                  u"        SingleActivator(LogicalKeyboardKey.f5): reload,\n"_s,
                                  u"        SingleActivator(LogicalKeyboardKey.f5): reload,\n"_s)),
            u"P"_s},
        EditCase{"RemovingAnAbsentCombinationChangesNothing", kImport + page(kWrapped),
                 removeKey(kF5), kImport + page(kWrapped), u"P"_s},
        EditCase{"RemovingWithoutShortcutsChangesNothing", page(u"Text(label)"_s),
                 removeKey(kCtrlS), page(u"Text(label)"_s), u"P"_s},
        EditCase{"OnlyTheEntrysOwnElementIsRemoved",
                 kImport + page(u"CallbackShortcuts(bindings: {...base, "
                                u"SingleActivator(LogicalKeyboardKey.f5): reload}, child: "
                                u"Text(label))"_s),
                 removeKey(kF5),
                 // The separated list keeps the comma of the item before a removed last one.
                 kImport + page(u"CallbackShortcuts(bindings: {...base,}, child: Text(label))"_s),
                 u"P"_s}));

// The bindings are the variable keys, not a map literal. set throws an EditException with a
// message for the user, and remove returns the source unchanged instead of throwing.
TEST(ShortcutEdits, BindingsHeldInAVariableAreRefused)
{
    const EditContext ctx =
        contextOf(page(u"CallbackShortcuts(bindings: keys, child: Text(label))"_s));
    try {
        ShortcutOps::setShortcut(ctx, u"P"_s, kCtrlS, u"() {}"_s);
        FAIL() << "not refused";
    } catch (const EditException &refusal) {
        EXPECT_EQ(refusal.message().toStdString(),
                  "Os atalhos desta página são uma expressão; edite pelo código.");
    }
    EXPECT_EQ(ShortcutOps::removeShortcut(ctx, u"P"_s, kCtrlS).source.toStdString(),
              ctx.source().toStdString());
}

} // namespace
