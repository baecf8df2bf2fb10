/*
 * Checks `fixConst`, which, given a text and the spans where `applyEdits` placed replacements,
 * adjusts `const` around those spans. It adds `const` to newly placed constant constructions,
 * drops it from enclosing constructions an edit made non-constant, removes inner keywords already
 * covered by an outer `const`, and turns a `const` variable into `final`. Each table case marks
 * the replaced range with « », goes through `editAndRepair`, and must parse without errors. It
 * runs again through `editAndRepairPart` with the repair limited to the page's own span, and both
 * runs must give the same result. Separate tests cover empty and out-of-range spans, several spans
 * from one edit, CRLF line breaks, and the two name tables.
 */
#include "core/edits/const_repair.h"

#include "core/edits/source_edit.h"
#include "dart/parser.h"
#include "dart/syntax_tree.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace const_repair_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// A widget class whose build method holds `statements`.
QString inBuild(const QString &statements)
{
    // Both the case input and its expected statements are wrapped this way, so every comparison is
    // between whole files.
    return u"class P extends StatelessWidget {\n"
           u"  @override\n"
           u"  Widget build(BuildContext context) {\n"
           u"    "_s +
           statements + u"\n  }\n}\n"_s;
}

// Replaces the range marked « » in `marked` by `replacement` as an edit would, then repairs
// `const` around the place where the replacement landed.
QString editAndRepair(const QString &marked, const QString &replacement)
{
    // The indexes are taken with both markers present. Removing » first keeps `open` valid. The
    // replaced range then starts at `open` and is `close - open - 1` long. For example, `x«8»y`
    // gives open 1 and close 3, which leaves `x8y` and a range of length 1 at offset 1 covering
    // `8`.
    const auto open = static_cast<int>(marked.indexOf(u'«'));
    const auto close = static_cast<int>(marked.indexOf(u'»'));
    EXPECT_TRUE(open >= 0 && close > open) << "the case marks the replaced range";
    QString text = marked;
    text.remove(close, 1);
    text.remove(open, 1);
    // The spans give where each replacement now lies in the new text. They, and not the whole
    // file, tell `fixConst` where to look.
    const AppliedEdits applied =
        applyEdits(text, {SourceEdit(open, close - open - 1, replacement)});
    return fixConst(applied.text, applied.spans);
}

// As `editAndRepair`, with the page between two other classes and the repair reading only the
// page's declaration.
QString editAndRepairPart(const QString &marked, const QString &replacement)
{
    // The `const [1]` in Before lies outside the page span, so it must come through the repair
    // unchanged, which the prefix check below confirms.
    const QString before = u"class Before {\n  final a = const [1];\n}\n\n"_s;
    const QString after = u"\nclass After {}\n"_s;
    const QString text = before + marked + after;
    const auto open = static_cast<int>(text.indexOf(u'«'));
    const auto close = static_cast<int>(text.indexOf(u'»'));
    QString unmarked = text;
    unmarked.remove(close, 1);
    unmarked.remove(open, 1);
    const AppliedEdits applied =
        applyEdits(unmarked, {SourceEdit(open, close - open - 1, replacement)});
    // The span starts where the page starts and ends one character short of where `after` begins,
    // which is the page's final newline from `inBuild`. The markers are removed before the edit,
    // so these offsets refer to the edited text.
    const SourceSpan page = SourceSpan::fromRange(
        static_cast<int>(before.size()), static_cast<int>(applied.text.size() - after.size() - 1));
    const QString repaired = fixConst(applied.text, applied.spans, page);
    EXPECT_TRUE(repaired.startsWith(before) && repaired.endsWith(after));
    // Only the page's part is returned, so it can be compared with the same expectation as the
    // plain run.
    return repaired.mid(before.size(), repaired.size() - before.size() - after.size());
}

bool parsesCleanly(const QString &text)
{
    return !pavlune::dart::parseCompilationUnit(text)->hasErrors();
}

// `name` becomes the gtest parameter name, so it must be unique and made of identifier characters.
struct RepairCase
{
    const char *name;
    // Statements of the build method, with the replaced range marked « ».
    QString before;
    QString replacement;
    // The same statements after the edit and the repair.
    QString expected;
};

class ConstRepair : public ::testing::TestWithParam<RepairCase>
{
};

// The same case must give the same text whether the repair reads the whole file or only the page's
// declaration.
TEST_P(ConstRepair, RepairsAroundTheEdit)
{
    const RepairCase &c = GetParam();
    const QString result = editAndRepair(inBuild(c.before), c.replacement);
    EXPECT_EQ(result, inBuild(c.expected));
    EXPECT_TRUE(parsesCleanly(result));
    EXPECT_EQ(editAndRepairPart(inBuild(c.before), c.replacement), inBuild(c.expected))
        << "reading only the page's declaration";
}

// The expectations encode the rules that `fixConst` keeps. Lower-case identifiers, `widget.`
// fields and `Theme.of(context)` are not constant, while `k`-prefixed or capitalised names and
// `Colors.red` are. Edits inside a function body leave the outer `const` alone, but a new function
// literal in a const call removes it. ConstrainedBox and names such as `Image.asset` are never
// made const. A conditional's branches get their own `const`. A `const` spanning tabs and spaces
// is removed together with that whitespace.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstRepair,
    ::testing::Values(
        RepairCase{"TextIntoNonConstColumn", u"return Column(children: [«»]);"_s,
                   u"Text('Texto')"_s, u"return Column(children: [const Text('Texto')]);"_s},
        RepairCase{"TextAppendedBesideUntouchedSibling",
                   u"return Column(children: [Text(name)«»]);"_s, u", Text('Texto')"_s,
                   u"return Column(children: [Text(name), const Text('Texto')]);"_s},
        RepairCase{"ContainerIntoConstColumnPushesConstDown",
                   u"return const Column(children: [Text('a')«»]);"_s,
                   u", Container(width: 100, height: 100, color: Colors.blue)"_s,
                   u"return Column(children: [const Text('a'), Container(width: 100, height: "
                   u"100, color: Colors.blue)]);"_s},
        RepairCase{"TextIntoConstColumnAddsNothing",
                   u"return const Column(children: [Text('b')«»]);"_s, u", Text('a')"_s,
                   u"return const Column(children: [Text('b'), Text('a')]);"_s},
        RepairCase{"ConstTextIntoConstColumnLosesItsConst",
                   u"return const Column(children: [Text('b')«»]);"_s, u", const Text('a')"_s,
                   u"return const Column(children: [Text('b'), Text('a')]);"_s},
        RepairCase{"NestedInnerConstsRemovedInConstContext",
                   u"return const Column(children: [«»]);"_s,
                   u"Padding(padding: const EdgeInsets.all(8), child: const Text('a'))"_s,
                   u"return const Column(children: [Padding(padding: EdgeInsets.all(8), child: "
                   u"Text('a'))]);"_s},
        RepairCase{"ThemeOfInsideConstIcon", u"return const Icon(Icons.star«»);"_s,
                   u", color: Theme.of(context).primaryColor"_s,
                   u"return Icon(Icons.star, color: Theme.of(context).primaryColor);"_s},
        RepairCase{"ColorsRedInsideConstIcon", u"return const Icon(Icons.star«»);"_s,
                   u", color: Colors.red"_s,
                   u"return const Icon(Icons.star, color: Colors.red);"_s},
        RepairCase{"LowerCaseIdentifierIsNotConstant", u"return const SizedBox(height: «8»);"_s,
                   u"spacing"_s, u"return SizedBox(height: spacing);"_s},
        RepairCase{"KPrefixedNameIsConstant", u"return const SizedBox(height: «8»);"_s,
                   u"kSpacing"_s, u"return const SizedBox(height: kSpacing);"_s},
        RepairCase{"CapitalisedNameIsConstant", u"return const SizedBox(height: «8»);"_s,
                   u"Spacing"_s, u"return const SizedBox(height: Spacing);"_s},
        RepairCase{"WidgetFieldIsNotConstant", u"return const Text(«'a'»);"_s, u"widget.title"_s,
                   u"return Text(widget.title);"_s},
        RepairCase{"EditInsideBlockFunctionKeepsOuterConst",
                   u"return const Padding(padding: EdgeInsets.zero, child: MyButton(onTap: () "
                   u"{ log(«'a'»); }));"_s,
                   u"widget.title"_s,
                   u"return const Padding(padding: EdgeInsets.zero, child: MyButton(onTap: () "
                   u"{ log(widget.title); }));"_s},
        RepairCase{"EditInsideArrowFunctionKeepsOuterConst",
                   u"return const Wrapper(child: Builder(builder: (c) => Text(«'a'»)));"_s,
                   u"name"_s,
                   u"return const Wrapper(child: Builder(builder: (c) => Text(name)));"_s},
        RepairCase{"NewFunctionLiteralInConstCallRemovesTheConst",
                   u"return const MyButton(onTap: «null»);"_s, u"() {}"_s,
                   u"return MyButton(onTap: () {});"_s},
        RepairCase{"CustomWidgetIntoNonConstColumn", u"return Column(children: [«»]);"_s,
                   u"MyCard()"_s, u"return Column(children: [MyCard()]);"_s},
        RepairCase{"CustomWidgetIntoConstColumn", u"return const Column(children: [«»]);"_s,
                   u"MyCard()"_s, u"return const Column(children: [MyCard()]);"_s},
        RepairCase{"PureDeletionChangesNoConst",
                   u"return Column(children: [Text('a')«, Text(name)»]);"_s, QString(),
                   u"return Column(children: [Text('a')]);"_s},
        RepairCase{"ConstVariableBecomesFinal",
                   u"const x = Padding(padding: EdgeInsets.all(8), child: «Text('a')»);\n    "
                   u"return x;"_s,
                   u"Text(name)"_s,
                   u"final x = Padding(padding: EdgeInsets.all(8), child: Text(name));\n    "
                   u"return x;"_s},
        RepairCase{"ConstrainedBoxIsNeverMadeConst", u"return Column(children: [«»]);"_s,
                   u"ConstrainedBox(constraints: const BoxConstraints(maxWidth: 100), child: "
                   u"Text('a'))"_s,
                   u"return Column(children: [ConstrainedBox(constraints: const "
                   u"BoxConstraints(maxWidth: 100), child: const Text('a'))]);"_s},
        RepairCase{"DeepConstifyOfPartlyConstantWidget", u"return Column(children: [«»]);"_s,
                   u"Padding(padding: EdgeInsets.all(8), child: Text(name))"_s,
                   u"return Column(children: [Padding(padding: const EdgeInsets.all(8), child: "
                   u"Text(name))]);"_s},
        RepairCase{"OuterConstCoversInnerOnes", u"return Column(children: [«»]);"_s,
                   u"Padding(padding: const EdgeInsets.all(8), child: Text('a'))"_s,
                   u"return Column(children: [const Padding(padding: EdgeInsets.all(8), child: "
                   u"Text('a'))]);"_s},
        RepairCase{"NewKeywordBecomesConst", u"return Column(children: [«»]);"_s,
                   u"new Text('a')"_s, u"return Column(children: [const Text('a')]);"_s},
        RepairCase{"ConditionalBranchesMadeConst", u"return Column(children: [«»]);"_s,
                   u"flag ? Text('a') : Text('b')"_s,
                   u"return Column(children: [flag ? const Text('a') : const Text('b')]);"_s},
        RepairCase{"ConditionalOnVariableInConstList", u"return const Column(children: [«»]);"_s,
                   u"flag ? Text('a') : Text('b')"_s,
                   u"return Column(children: [flag ? const Text('a') : const Text('b')]);"_s},
        RepairCase{"EveryConstAncestorLosesItsKeyword",
                   u"return const Padding(padding: EdgeInsets.all(8), child: Column(children: "
                   u"const [Text('a')«»]));"_s,
                   u", Text(name)"_s,
                   u"return Padding(padding: const EdgeInsets.all(8), child: Column(children: "
                   u"[const Text('a'), Text(name)]));"_s},
        RepairCase{"ConstWithTabsAndSpacesRemovedWhole",
                   u"return const \t Icon(Icons.star, size: «24»);"_s, u"size"_s,
                   u"return Icon(Icons.star, size: size);"_s},
        RepairCase{"NeverConstNameIsNotMadeConst", u"return Column(children: [«»]);"_s,
                   u"Image.asset('a.png')"_s,
                   u"return Column(children: [Image.asset('a.png')]);"_s},
        RepairCase{"ListLiteralOfConstantsGetsConst", u"return ListView(children: «[]»);"_s,
                   u"[Text('a'), Divider()]"_s,
                   u"return ListView(children: const [Text('a'), Divider()]);"_s}),
    [](const ::testing::TestParamInfo<RepairCase> &p) { return std::string(p.param.name); });

TEST(ConstRepairSpans, NoSpansOrOnlyEmptyOnesLeaveTheTextAlone)
{
    const QString text = inBuild(u"return Column(children: [Text('a')]);"_s);
    EXPECT_EQ(fixConst(text, {}), text);
    const auto at = static_cast<int>(text.indexOf(u"Text"_s));
    // A zero-length span marks no placed code, so the text is left alone.
    EXPECT_EQ(fixConst(text, {SourceSpan(at, 0)}), text);
}

TEST(ConstRepairSpans, SpansOutsideTheTextAreSkipped)
{
    const QString text = inBuild(u"return Column(children: [Text('a')]);"_s);
    const auto size = static_cast<int>(text.size());
    // One span starts before the text and the other runs past its end. Neither may make the repair
    // fail, and the text comes back unchanged.
    EXPECT_EQ(fixConst(text, {SourceSpan(-3, 5), SourceSpan(size - 2, 10)}), text);
}

TEST(ConstRepairSpans, EverySpanOfOneEditIsRepaired)
{
    // A move: the widget leaves one list and lands in another; the deletion's empty span
    // repairs nothing, the insertion's span makes the moved Text const.
    const QString text = inBuild(u"return Column(children: [Row(children: [Text(name)]), "
                                 u"Row(children: [])]);"_s);
    // Both offsets are in the original text, and `applyEdits` takes each edit against it. `to`
    // points between the brackets of the second, empty Row, and 10 is the length of `Text(name)`.
    const auto from = static_cast<int>(text.indexOf(u"Text(name)"_s));
    const auto to = static_cast<int>(text.lastIndexOf(u"[]"_s)) + 1;
    const AppliedEdits applied =
        applyEdits(text, {SourceEdit(from, 10, QString()), SourceEdit(to, 0, u"Text('a')"_s)});
    // Each edit yields a span, including the zero-length one left by the deletion.
    ASSERT_EQ(applied.spans.size(), 2u);
    EXPECT_EQ(fixConst(applied.text, applied.spans),
              inBuild(u"return Column(children: [Row(children: []), "
                      u"Row(children: [const Text('a')])]);"_s));
}

TEST(ConstRepairSpans, TextWithCrlfKeepsItsLineBreaks)
{
    const QString marked = u"class P extends StatelessWidget {\r\n"
                           u"  Widget build(BuildContext context) {\r\n"
                           u"    return const Column(children: [\r\n"
                           u"      Text('a'),«»\r\n"
                           u"    ]);\r\n"
                           u"  }\r\n}\r\n"_s;
    // The replacement brings its own `\r\n`. The Column's `const` moves down onto `Text('a')`, and
    // every CRLF in the file stays as it was.
    EXPECT_EQ(editAndRepair(marked, u"\r\n      Text(name),"_s),
              u"class P extends StatelessWidget {\r\n"
              u"  Widget build(BuildContext context) {\r\n"
              u"    return Column(children: [\r\n"
              u"      const Text('a'),\r\n"
              u"      Text(name),\r\n"
              u"    ]);\r\n"
              u"  }\r\n}\r\n"_s);
}

TEST(ConstRepairTables, NeverConstNamesAreTheFixedThirtyFour)
{
    const std::vector<QString> &names = neverConstNames();
    // The exact size and the first and last entries pin the table's contents and order. Sorting a
    // copy shows there are no duplicates without changing the table.
    EXPECT_EQ(names.size(), 34u);
    EXPECT_EQ(names.front(), u"Container"_s);
    EXPECT_EQ(names.back(), u"TextStyle.lerp"_s);
    std::vector<QString> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no repeats";
}

TEST(ConstRepairTables, KnownConstConstructors)
{
    // `known` is the answer expected from `isKnownConstConstructor` for `name`. The lookup is by
    // exact spelling, so `text` is not found.
    struct Row
    {
        const char16_t *name;
        bool known;
    };
    const Row rows[] = {
        {u"Padding", true}, // from the catalogue
        {u"BottomNavigationBarItem", true},
        {u"Text", true}, // in the catalogue and in the added names
        {u"EdgeInsets.symmetric", true},
        {u"CircleBorder", true},
        {u"ConstrainedBox", false}, // its constructor asserts with a method call
        {u"Container", false},      // a catalogue widget that is never const
        {u"Image.network", false},
        {u"ListView.builder", false},
        {u"Color.fromARGB", false},
        {u"BoxConstraints", false}, // const in Flutter, but not in the table
        {u"MyCard", false},
        {u"text", false},
    };
    for (const Row &row : rows) {
        // The name is converted only for the failure message, so a failing row shows which
        // constructor it was.
        EXPECT_EQ(isKnownConstConstructor(QStringView(row.name)), row.known)
            << QString::fromUtf16(row.name).toStdString();
    }
}

} // namespace

} // namespace const_repair_test
