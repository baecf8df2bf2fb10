/*
 * Checks YamlEditor edits against exact expected texts. Each EditCase gives a starting text, one
 * operation at a path and the whole text that must result. The test compares the editor's output
 * with that text, then loads the expected text on its own to confirm the edit reads back there
 * too. Most expectations come from a fixture through `with`, which swaps one unique substring, so
 * each case shows the one spot that may change. Refused edits must throw a YamlException with a
 * message and leave the text as it was. Further tests cover text the editor will not load, chained
 * edits and the blank lines kept by block scalars.
 */
#include "yaml/yaml_editor.h"
#include "yaml/yaml_exception.h"
#include "yaml/yaml_test_print.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace pavlune::yaml;

namespace {

// Mixes double- and single-quoted scalars, a trailing comment, blank lines between sections, a
// comment line inside a map, a block list and commented-out lines at the end, so each case also
// shows that all of these survive outside the edited spot.
const QString kPubspec = u"name: my_app\n"
                         "description: \"A new Flutter project.\"\n"
                         "publish_to: 'none' # Remove this line to publish to pub.dev\n"
                         "\n"
                         "version: 1.0.0+1\n"
                         "\n"
                         "environment:\n"
                         "  sdk: '>=3.0.0 <4.0.0'\n"
                         "\n"
                         "dependencies:\n"
                         "  flutter:\n"
                         "    sdk: flutter\n"
                         "\n"
                         "  # The following adds the Cupertino Icons font.\n"
                         "  cupertino_icons: ^1.0.2\n"
                         "  http: ^1.1.0\n"
                         "\n"
                         "dev_dependencies:\n"
                         "  flutter_test:\n"
                         "    sdk: flutter\n"
                         "  flutter_lints: ^2.0.0\n"
                         "\n"
                         "dependency_overrides:\n"
                         "  meta: 1.9.1\n"
                         "\n"
                         "flutter:\n"
                         "  uses-material-design: true\n"
                         "  assets:\n"
                         "    - assets/images/\n"
                         "  # fonts:\n"
                         "  #   - family: Schyler\n"_s;

// A nested map whose colour is double-quoted and followed by a comment, and whose inner map holds
// only `image`.
const QString kSplash = u"flutter_native_splash:\n"
                        "  color: \"#42a5f5\" # brand\n"
                        "  image: assets/splash.png\n"
                        "  android_12:\n"
                        "    image: assets/splash12.png\n"_s;

/// `base` with its one occurrence of `from` replaced by `to`.
QString with(const QString &base, const QString &from, const QString &to)
{
    // Fails a case whose `from` is missing or occurs more than once, because then the expected
    // text would not mark a single changed spot; the replacement still runs on every occurrence.
    EXPECT_EQ(base.count(from), 1) << from.toStdString();
    QString out = base;
    return out.replace(from, to);
}

// Applied to both the starting and the expected text, so a CRLF case is its LF counterpart with
// each "\n" turned into "\r\n".
QString crlf(QString text)
{
    return text.replace(u"\n"_s, u"\r\n"_s);
}

enum class Op { Update, Remove, Append, Insert };

// `after` is the full expected text, `value` stays empty for removals, and only Insert reads
// `index`.
struct EditCase
{
    const char *name;
    QString before;
    Op op;
    YamlPath path;
    YamlValue value;
    QString after;
    int index = 0;
};

// The factories fill the aggregate in field order; all but `insert` leave `index` at 0.
EditCase update(const char *name, QString before, YamlPath path, YamlValue value, QString after)
{
    return {
        name, std::move(before), Op::Update, std::move(path), std::move(value), std::move(after)};
}

EditCase removal(const char *name, QString before, YamlPath path, QString after)
{
    return {name, std::move(before), Op::Remove, std::move(path), {}, std::move(after)};
}

EditCase append(const char *name, QString before, YamlPath path, YamlValue value, QString after)
{
    return {
        name, std::move(before), Op::Append, std::move(path), std::move(value), std::move(after)};
}

EditCase insert(const char *name, QString before, YamlPath path, int index, YamlValue value,
                QString after)
{
    return {
        name, std::move(before), Op::Insert, std::move(path), std::move(value), std::move(after),
        index};
}

class YamlEdits : public testing::TestWithParam<EditCase>
{
};

TEST_P(YamlEdits, ChangeOnlyTheEditedNode)
{
    const EditCase &c = GetParam();
    YamlEditor editor(c.before);
    // The parent's size is read before the edit, because Remove compares it with the size
    // afterwards. For a one-step path `mid` yields the empty path, and a parent that does not
    // exist yet counts as size 0.
    const YamlNode *oldParent = editor.at(c.path.mid(0, c.path.size() - 1));
    const int oldSize = oldParent ? oldParent->size() : 0;
    switch (c.op) {
    case Op::Update:
        editor.update(c.path, c.value);
        break;
    case Op::Remove:
        editor.remove(c.path);
        break;
    case Op::Append:
        editor.appendToList(c.path, c.value);
        break;
    case Op::Insert:
        editor.insertIntoList(c.path, c.index, c.value);
        break;
    }
    // The whole text is compared, so any change outside the edited node fails the case, such as a
    // lost comment, quote, blank line or line end.
    EXPECT_EQ(editor.text(), c.after);

    // The expected text itself reads back with the edit made.
    const YamlDocument doc = YamlDocument::load(c.after);
    switch (c.op) {
    case Op::Update: {
        const YamlNode *node = doc.at(c.path);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(c.value.matches(*node));
        break;
    }
    case Op::Remove: {
        const YamlNode *parent = doc.at(c.path.mid(0, c.path.size() - 1));
        ASSERT_NE(parent, nullptr);
        // A removal makes the parent exactly one smaller; for a key, the key must also be gone,
        // while for an index the later items simply shift.
        EXPECT_EQ(parent->size(), oldSize - 1);
        if (c.path.last().isKey()) {
            EXPECT_FALSE(parent->containsKey(c.path.last().key()));
        }
        break;
    }
    case Op::Append:
    case Op::Insert: {
        const YamlNode *list = doc.at(c.path);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isSequence());
        // Append checks the last item; Insert checks the item at the requested index, such as 0
        // for ListItemBeforeTheFirst.
        const int at = c.op == Op::Append ? list->size() - 1 : c.index;
        EXPECT_TRUE(c.value.matches(list->items()[size_t(at)]));
        break;
    }
    }
}

// Updates keep a scalar's quotes and trailing comment. A value that needs quoting gains single
// quotes, and a line break forces double quotes with "\n". A new key goes after its map's last
// entry, and a missing top-level section is added at the end, after the trailing comments and a
// blank line. Removing an entry takes its lines but keeps the comment above the next entry.
// Removing the only entry or item leaves `{}` or `[]` behind its key.
INSTANTIATE_TEST_SUITE_P(
    Pubspec, YamlEdits,
    testing::Values(
        update("ScalarKeepsItsLine", kPubspec, {u"version"}, u"1.0.1+2",
               with(kPubspec, u"version: 1.0.0+1"_s, u"version: 1.0.1+2"_s)),
        update("DoubleQuotesStay", kPubspec, {u"description"}, u"Um app: demo",
               with(kPubspec, u"\"A new Flutter project.\""_s, u"\"Um app: demo\""_s)),
        update("SingleQuotesAndCommentStay", kPubspec, {u"publish_to"}, u"https://pub.dev",
               with(kPubspec, u"'none' #"_s, u"'https://pub.dev' #"_s)),
        update("MultiLineTextIsEscaped", kPubspec, {u"description"}, u"linha 1\nlinha 2",
               with(kPubspec, u"\"A new Flutter project.\""_s, u"\"linha 1\\nlinha 2\""_s)),
        update("NewEntryAfterTheLastOne", kPubspec, {u"dependencies", u"provider"}, u"^6.0.0",
               with(kPubspec, u"  http: ^1.1.0\n"_s, u"  http: ^1.1.0\n  provider: ^6.0.0\n"_s)),
        update("ConstraintThatNeedsQuotes", kPubspec, {u"dependencies", u"path_provider"},
               u">=2.0.0 <3.0.0",
               with(kPubspec, u"  http: ^1.1.0\n"_s,
                    u"  http: ^1.1.0\n  path_provider: '>=2.0.0 <3.0.0'\n"_s)),
        update("BlockMapReplacedByAScalar", kPubspec, {u"dependencies", u"flutter"}, u"any",
               with(kPubspec, u"  flutter:\n    sdk: flutter\n\n  #"_s,
                    u"  flutter: any\n\n  #"_s)),
        update("MissingSectionGoesAfterTheTrailingComments", kPubspec, {u"flutter_icons"},
               YamlValue::map({{u"android"_s, YamlValue::fromBool(true)},
                               {u"image_path"_s, u"assets/icon.png"}}),
               kPubspec + u"\nflutter_icons:\n  android: true\n  image_path: assets/icon.png\n"_s),
        update("MissingNestedKeys", kPubspec, {u"flutter_native_splash", u"color"}, u"#ffffff",
               kPubspec + u"\nflutter_native_splash:\n  color: '#ffffff'\n"_s),
        update("KeyMissingInANestedMap", kPubspec, {u"flutter", u"generate"},
               YamlValue::fromBool(true),
               with(kPubspec, u"    - assets/images/\n"_s,
                    u"    - assets/images/\n  generate: true\n"_s)),
        update("ListItem", kPubspec, {u"flutter", u"assets", 0}, u"assets/",
               with(kPubspec, u"- assets/images/"_s, u"- assets/"_s)),
        removal("EntryWithANestedMap", kPubspec, {u"dev_dependencies", u"flutter_test"},
                with(kPubspec, u"  flutter_test:\n    sdk: flutter\n"_s, QString())),
        removal("EntryKeepsTheCommentAboveTheNextOne", kPubspec, {u"dependencies", u"flutter"},
                with(kPubspec, u"  flutter:\n    sdk: flutter\n"_s, QString())),
        removal("SectionBetweenBlankLinesLeavesOneBlankLine", kPubspec, {u"dependency_overrides"},
                with(kPubspec, u"dependency_overrides:\n  meta: 1.9.1\n\n"_s, QString())),
        removal("OnlyEntryLeavesAnEmptyMap", kPubspec, {u"dependency_overrides", u"meta"},
                with(kPubspec, u"dependency_overrides:\n  meta: 1.9.1\n"_s,
                     u"dependency_overrides: {}\n"_s)),
        removal("OnlyListItemLeavesAnEmptyList", kPubspec, {u"flutter", u"assets", 0},
                with(kPubspec, u"  assets:\n    - assets/images/\n"_s, u"  assets: []\n"_s)),
        append("ListItemInBlockStyle", kPubspec, {u"flutter", u"assets"}, u"assets/fonts/",
               with(kPubspec, u"    - assets/images/\n"_s,
                    u"    - assets/images/\n    - assets/fonts/\n"_s)),
        append("MissingListIsCreated", kPubspec, {u"flutter", u"fonts"},
               YamlValue::map({{u"family"_s, u"Schyler"},
                               {u"fonts"_s, YamlValue::list({YamlValue::map(
                                                {{u"asset"_s, u"fonts/Schyler.ttf"}})})}}),
               with(kPubspec, u"    - assets/images/\n"_s,
                    u"    - assets/images/\n  fonts:\n    - family: Schyler\n      fonts:\n"
                    "        - asset: fonts/Schyler.ttf\n"_s)),
        insert("ListItemBeforeTheFirst", kPubspec, {u"flutter", u"assets"}, 0, u"assets/icons/",
               with(kPubspec, u"    - assets/images/\n"_s,
                    u"    - assets/icons/\n    - assets/images/\n"_s))),
    [](const testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

// The same kinds of edits on the CRLF fixture, with every added line ending in "\r\n".
// OnlyEntryLeavesAnEmptyMap builds its expectation in two steps: it removes the entry line, then
// turns the key line into `dependency_overrides: {}`, which matches the LF result.
INSTANTIATE_TEST_SUITE_P(
    CrLf, YamlEdits,
    testing::Values(
        update("NewEntryTakesCrLf", crlf(kPubspec), {u"dev_dependencies", u"lints"}, u"^3.0.0",
               crlf(with(kPubspec, u"  flutter_lints: ^2.0.0\n"_s,
                         u"  flutter_lints: ^2.0.0\n  lints: ^3.0.0\n"_s))),
        update("NewSectionTakesCrLf", crlf(kPubspec), {u"flutter_native_splash", u"image"},
               u"assets/s.png",
               crlf(kPubspec + u"\nflutter_native_splash:\n  image: assets/s.png\n"_s)),
        removal("RemovedLineTakesItsCrLf", crlf(kPubspec), {u"dependencies", u"http"},
                crlf(with(kPubspec, u"  http: ^1.1.0\n"_s, QString()))),
        removal("SectionBetweenBlankLines", crlf(kPubspec), {u"dependency_overrides"},
                crlf(with(kPubspec, u"dependency_overrides:\n  meta: 1.9.1\n\n"_s, QString()))),
        removal("OnlyEntryLeavesAnEmptyMap", crlf(kPubspec), {u"dependency_overrides", u"meta"},
                crlf(with(kPubspec, u"  meta: 1.9.1\n"_s, QString())
                         .replace(u"dependency_overrides:\n"_s, u"dependency_overrides: {}\n"_s))),
        update("BlockValueTakesCrLf", crlf(kPubspec), {u"dependencies", u"http"},
               YamlValue::map({{u"path"_s, u"../http"}}),
               crlf(with(kPubspec, u"  http: ^1.1.0\n"_s, u"  http:\n    path: ../http\n"_s))),
        append("ListItemTakesCrLf", crlf(kPubspec), {u"flutter", u"assets"}, u"a/",
               crlf(with(kPubspec, u"    - assets/images/\n"_s,
                         u"    - assets/images/\n    - a/\n"_s)))),
    [](const testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

// The colour keeps its double quotes and comment. The new `color` lands before `image` in
// `android_12`, in sorted position, and gets single quotes because a plain `#` would start a
// comment.
INSTANTIATE_TEST_SUITE_P(
    Splash, YamlEdits,
    testing::Values(
        update("ColourKeepsQuotesAndComment", kSplash, {u"flutter_native_splash", u"color"},
               u"#ffffff", with(kSplash, u"\"#42a5f5\" # brand"_s, u"\"#ffffff\" # brand"_s)),
        update("NewKeyInSortedMapGoesInOrder", kSplash,
               {u"flutter_native_splash", u"android_12", u"color"}, u"#000000",
               with(kSplash, u"  android_12:\n"_s, u"  android_12:\n    color: '#000000'\n"_s)),
        removal("ImageRemoved", kSplash, {u"flutter_native_splash", u"image"},
                with(kSplash, u"  image: assets/splash.png\n"_s, QString()))),
    [](const testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

// New keys go to their sorted place in sorted maps and to the end of unsorted ones, as with b, a
// then c. New blocks follow the document's indentation, whether four spaces or indentless lists.
// Flow collections written one entry per line gain a comma on the previous line and keep its
// comment, and "2" and "1.0" are quoted so they stay strings. A missing final line break stays
// missing on update, but a new key ends with one. Byte order marks, text outside the BMP, "\r"
// line ends and an anchor on an emptied map all stay.
INSTANTIATE_TEST_SUITE_P(
    Shapes, YamlEdits,
    testing::Values(
        update("SortedKeysKeepTheirOrder", u"deps:\n  a: 1\n  c: 3\n"_s, {u"deps", u"b"}, u"two",
               u"deps:\n  a: 1\n  b: two\n  c: 3\n"_s),
        update("EmptySectionBecomesABlockMap", u"dev_dependencies:\n\nflutter: {}\n"_s,
               {u"dev_dependencies"}, YamlValue::map({{u"lints"_s, u"^3.0.0"}}),
               u"dev_dependencies:\n  lints: ^3.0.0\n\nflutter: {}\n"_s),
        update("NullSectionGetsAKeyThroughItsPath", u"dev_dependencies: # later\nx: 1\n"_s,
               {u"dev_dependencies", u"lints"}, u"any",
               u"dev_dependencies: # later\n  lints: any\nx: 1\n"_s),
        update("ScalarReplacedByAMapKeepsItsComment", u"foo: ^1.0.0 # old\nbar: 2\n"_s, {u"foo"},
               YamlValue::map({{u"git"_s, YamlValue::map({{u"url"_s, u"https://x/y.git"}})}}),
               u"foo: # old\n  git:\n    url: https://x/y.git\nbar: 2\n"_s),
        update("DocumentIndentationOfFour", u"dependencies:\n    http: 1.0.0\n"_s,
               {u"dependencies", u"local"}, YamlValue::map({{u"path"_s, u"../local"}}),
               u"dependencies:\n    http: 1.0.0\n    local:\n        path: ../local\n"_s),
        update("NewListFollowsIndentlessLists", u"a:\n- x\nb:\n  c: 1\n"_s, {u"b", u"d"},
               YamlValue::list({u"z", YamlValue::map({{u"k"_s, u"v"}, {u"l"_s, u"w"}})}),
               u"a:\n- x\nb:\n  c: 1\n  d:\n  - z\n  - k: v\n    l: w\n"_s),
        update("NewListFollowsIndentedLists", u"a:\n    - x\nb: 1\n"_s, {u"c"},
               YamlValue::list({u"z"}), u"a:\n    - x\nb: 1\n\nc:\n    - z\n"_s),
        update("FlowMapGainsAnEntry", u"environment: {sdk: ^3.0.0} # pinned\n"_s,
               {u"environment", u"flutter"}, u">=3.10.0",
               u"environment: {flutter: '>=3.10.0', sdk: ^3.0.0} # pinned\n"_s),
        update("FlowMapUnsortedGainsAnEntryAtTheEnd", u"m: {b: 1, a: 2}\n"_s, {u"m", u"c"}, u"x, y",
               u"m: {b: 1, a: 2, c: 'x, y'}\n"_s),
        update("FlowMapWithAnEntryPerLine", u"e: {\n  sdk: ^3.0.0, # dart\n  x: 1\n}\n"_s,
               {u"e", u"z"}, u"2.0", u"e: {\n  sdk: ^3.0.0, # dart\n  x: 1,\n  z: '2.0'\n}\n"_s),
        update("FlowMapWithAnEntryPerLineAndTrailingComma",
               u"e: {\n  a: 1, # one\n  b: 2, # two\n}\n"_s, {u"e", u"c"}, u"x",
               u"e: {\n  a: 1, # one\n  b: 2, # two\n  c: x,\n}\n"_s),
        update("FlowMapWithAnEntryPerLineSortedPlace", u"e: {\n  a: 1,\n  c: 3\n}\n"_s,
               {u"e", u"b"}, u"x", u"e: {\n  a: 1,\n  b: x,\n  c: 3\n}\n"_s),
        update("EmptyFlowMapGainsAnEntry", u"deps: {}\n"_s, {u"deps", u"intl"}, u"1.0",
               u"deps: {intl: '1.0'}\n"_s),
        update("FlowValueReplaced", u"m: {a: 1, b: [x]}\n"_s, {u"m", u"b"},
               YamlValue::list({u"y", u"z"}), u"m: {a: 1, b: ['y', z]}\n"_s),
        update("EmptyDocument", QString(), {u"name"}, u"app", u"name: app\n"_s),
        update("CommentOnlyDocument", u"# pubspec\n"_s, {u"name"}, u"app",
               u"# pubspec\nname: app\n"_s),
        update("NoFinalLineBreak", u"name: a\nversion: 1"_s, {u"version"}, u"2",
               u"name: a\nversion: '2'"_s),
        update("NoFinalLineBreakNewKey", u"name: a"_s, {u"version"}, u"1.0.0",
               u"name: a\nversion: 1.0.0\n"_s),
        update("TextOutsideTheBmpBeforeTheEdit", u"name: app😀🎉\nversion: 1.0.0\n"_s, {u"version"},
               u"2.0.0", u"name: app😀🎉\nversion: 2.0.0\n"_s),
        update("ByteOrderMarkStays", u"\uFEFFname: a\n"_s, {u"name"}, u"b", u"\uFEFFname: b\n"_s),
        update("RootFlowMap", u"{a: 1}\n"_s, {u"b"}, YamlValue::fromInt(2), u"{a: 1, b: 2}\n"_s),
        update("ValueAfterALiteralBlock", u"t: |\n  one\n  two\nu: 1\n"_s, {u"t"}, u"plain",
               u"t: plain\nu: 1\n"_s),
        removal("FlowMapMiddleEntry", u"m: {a: 1, b: 2, c: 3}\n"_s, {u"m", u"b"},
                u"m: {a: 1, c: 3}\n"_s),
        removal("FlowMapLastEntry", u"m: {a: 1, b: 2}\n"_s, {u"m", u"b"}, u"m: {a: 1}\n"_s),
        removal("FlowListOnlyItem", u"l: [x] # c\n"_s, {u"l", 0}, u"l: [] # c\n"_s),
        removal("FirstKeyOfAMapInAListItem", u"l:\n  - a: 1\n    b: 2\n"_s, {u"l", 0, u"a"},
                u"l:\n  - b: 2\n"_s),
        removal("LastEntryWithoutFinalLineBreak", u"a: 1\nb: 2"_s, {u"b"}, u"a: 1"_s),
        removal("OnlyDependencyLeavesEmptyMapAndComment",
                u"dependencies:\n  intl: any # why\nflutter: {}\n"_s, {u"dependencies", u"intl"},
                u"dependencies: {} # why\nflutter: {}\n"_s),
        removal("OnlyItemOfAnIndentlessListAfterAComment", u"m:\n# old: x\n- 2\nn: 1\n"_s,
                {u"m", 0}, u"m: []\n# old: x\nn: 1\n"_s),
        removal("OnlyEntryUnderAKeyWithAComment", u"m: # note\n  # why\n  a: 1\nn: 1\n"_s,
                {u"m", u"a"}, u"m: {} # note\n  # why\nn: 1\n"_s),
        removal("OnlyEntryOfAnAnchoredMap", u"m: &base\n  a: 1\nn: *base\n"_s, {u"m", u"a"},
                u"m: &base {}\nn: *base\n"_s),
        update("OldMacLineEnds", u"a:\r  b: 1\r\rc: 2\r"_s, {u"a", u"d"}, YamlValue::list({u"x"}),
               u"a:\r  b: 1\r  d:\r    - x\r\rc: 2\r"_s),
        removal("OldMacLineEndsRemoval", u"a: 1\rb: 2\rc: 3\r"_s, {u"b"}, u"a: 1\rc: 3\r"_s),
        append("FlowList", u"assets: [a/]\n"_s, {u"assets"}, u"b c/", u"assets: [a/, b c/]\n"_s),
        append("ListOfAnIndentlessSequence", u"l:\n- a\n- b\nm: 1\n"_s, {u"l"}, u"c",
               u"l:\n- a\n- b\n- c\nm: 1\n"_s),
        append("FlowListWithAnItemPerLine", u"l: [\n    a,\n    b # last\n  ]\n"_s, {u"l"}, u"c",
               u"l: [\n    a,\n    b, # last\n    c\n  ]\n"_s),
        insert("FlowListMiddle", u"l: [a, c]\n"_s, {u"l"}, 1, u"b", u"l: [a, b, c]\n"_s)),
    [](const testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

// Only Insert reads `index`.
struct RefusedCase
{
    const char *name;
    Op op;
    YamlPath path;
    int index = 0;
};

class RefusedEdits : public testing::TestWithParam<RefusedCase>
{
};

// Every refused case runs on kPubspec with the value "x". FAIL() is fatal, so a case whose edit
// goes through stops there. A refusal must carry a non-empty message and leave the text byte for
// byte as it was.
TEST_P(RefusedEdits, ThrowAndLeaveTheTextAsItWas)
{
    const RefusedCase &c = GetParam();
    YamlEditor editor(kPubspec);
    try {
        switch (c.op) {
        case Op::Update:
            editor.update(c.path, u"x");
            break;
        case Op::Remove:
            editor.remove(c.path);
            break;
        case Op::Append:
            editor.appendToList(c.path, u"x");
            break;
        case Op::Insert:
            editor.insertIntoList(c.path, c.index, u"x");
            break;
        }
        FAIL() << "edit was made";
    } catch (const YamlException &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(editor.text(), kPubspec);
}

// Edits refused here: descending below a scalar; an index on a map; index 1 of a one-item list; an
// index under a missing key, though missing keys are otherwise created, as in MissingNestedKeys;
// removing a missing key or the root; appending to a string; inserting at 2 into a one-item list;
// inserting at 1 into a list that does not exist yet.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedEdits,
    testing::Values(RefusedCase{"KeyUnderAString", Op::Update, {u"name", u"x"}},
                    RefusedCase{"IndexIntoAMap", Op::Update, {u"dependencies", 0}},
                    RefusedCase{"ListIndexOutOfRange", Op::Update, {u"flutter", u"assets", 1}},
                    RefusedCase{"MissingIndexOnTheWay", Op::Update, {u"nothing", 0, u"x"}},
                    RefusedCase{"RemoveMissingKey", Op::Remove, {u"dependencies", u"nope"}},
                    RefusedCase{"RemoveTheRoot", Op::Remove, {}},
                    RefusedCase{"AppendToAString", Op::Append, {u"name"}},
                    RefusedCase{"InsertPastTheEnd", Op::Insert, {u"flutter", u"assets"}, 2},
                    RefusedCase{"InsertIntoAMissingListPastZero", Op::Insert, {u"nope"}, 1}),
    [](const testing::TestParamInfo<RefusedCase> &p) { return std::string(p.param.name); });

// An unclosed flow list and a duplicate key are both refused when the editor is built, before any
// edit.
TEST(YamlEditorStart, RefusesTextThatIsNotYaml)
{
    EXPECT_THROW(YamlEditor(u"dependencies:\n  http: [\n"_s), YamlException);
    EXPECT_THROW(YamlEditor(u"a: 1\na: 2\n"_s), YamlException);
}

// Each edit works on the text the previous one left. The CRLF line ends stay, and the existing
// colour keeps its double quotes and comment while the new one gets single quotes. `root()`
// reflects the final text, with two keys under android_12.
TEST(YamlEditorSequence, SeveralEditsBuildOnEachOther)
{
    YamlEditor editor(crlf(kSplash));
    editor.update({u"flutter_native_splash", u"color"}, u"#101010");
    editor.remove({u"flutter_native_splash", u"image"});
    editor.update({u"flutter_native_splash", u"android_12", u"color"}, u"#101010");
    editor.update({u"flutter_native_splash", u"android_12", u"image"}, u"assets/a.png");
    EXPECT_EQ(editor.text(), crlf(u"flutter_native_splash:\n"
                                  "  color: \"#101010\" # brand\n"
                                  "  android_12:\n"
                                  "    color: '#101010'\n"
                                  "    image: assets/a.png\n"_s));
    EXPECT_EQ(editor.root().at({u"flutter_native_splash", u"android_12"})->size(), 2);
}

} // namespace

namespace {

TEST(YamlEditorSafety, BlankLinesKeptByABlockScalarStayWithIt)
{
    // A block scalar with the keep indicator owns the blank lines after it: a new entry goes
    // after them, not between its text and them.
    const QString text = u"m:\n  a: |+\n    text\n\nn: 1\n"_s;
    YamlEditor editor(text);
    editor.update({u"m", u"b"}, u"x");
    EXPECT_EQ(editor.text(), u"m:\n  a: |+\n    text\n\n  b: x\nn: 1\n"_s);
    // The scalar still reads with its blank line, so the new entry did not separate it from its
    // text.
    EXPECT_EQ(editor.root().at({u"m", u"a"})->scalarText(), u"text\n\n"_s);

    // A folded scalar with keep chomping as a list item behaves the same way: the appended item
    // goes after all of its blank lines.
    YamlEditor list(u"l:\n  - >+\n    folded\n\n\n"_s);
    list.appendToList({u"l"}, u"next");
    EXPECT_EQ(list.text(), u"l:\n  - >+\n    folded\n\n\n  - next\n"_s);
    EXPECT_EQ(list.root().at({u"l", 0})->scalarText(), u"folded\n\n\n"_s);

    // Replacing the scalar itself leaves the blank lines as blank lines.
    editor.update({u"m", u"a"}, u"x");
    // Once the scalar is plain, the blank line stays where it was, between `a` and the `b` added
    // earlier.
    EXPECT_EQ(editor.text(), u"m:\n  a: x\n\n  b: x\nn: 1\n"_s);
}

} // namespace
