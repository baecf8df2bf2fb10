// Every edit at every path of a few documents: the editor either makes exactly the asked change,
// with every other value of the document unchanged, or refuses with YamlException.

#include "yaml/yaml_editor.h"
#include "yaml/yaml_exception.h"
#include "yaml/yaml_test_print.h"

#include "support/corpus.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace pavlune::yaml;

namespace {

// Walks the tree depth first and adds each path before the paths below it, so "a: [x, y]" gives
// [a], [a, 0], [a, 1]; the root adds no path. An entry whose key is not a string is skipped
// together with everything under it, and nodes that are neither maps nor sequences add nothing.
void collectPaths(const YamlNode &node, const YamlPath &at, QList<YamlPath> &out)
{
    if (node.isMap()) {
        for (const YamlMapEntry &e : node.entries()) {
            if (!e.key.isString()) {
                continue; // paths name string keys only
            }
            YamlPath p = at;
            p.append(e.key.scalarText());
            out.append(p);
            collectPaths(e.value, p, out);
        }
    } else if (node.isSequence()) {
        for (int i = 0; i < node.size(); ++i) {
            YamlPath p = at;
            p.append(i);
            out.append(p);
            collectPaths(node.items()[size_t(i)], p, out);
        }
    }
}

// The four edits the sweep tries at each path; Append and InsertFirst are only tried where the
// original node is a sequence.
enum class Change { Set, Remove, Append, InsertFirst };

/// The document's value with one change made at `path`.
YamlValue changed(const YamlValue &value, const YamlPath &path, int depth, Change change,
                  const YamlValue &newValue)
{
    // At the end of the path `value` is the edited node: Set returns the new value, while Append
    // and InsertFirst copy the list's items and add `newValue` at the back or the front. Remove
    // never reaches this point, because it drops the entry one level up, at the last step.
    if (depth == path.size()) {
        if (change == Change::Set) {
            return newValue;
        }
        std::vector<YamlValue> items = value.items();
        if (change == Change::Append) {
            items.push_back(newValue);
        } else {
            items.insert(items.begin(), newValue);
        }
        return YamlValue::list(std::move(items));
    }
    const YamlPathElement &step = path[depth];
    const bool last = depth == path.size() - 1;
    // Entries are copied in their original order and only the one matching the step is rebuilt, so
    // removing [deps, b] from {deps: {a: 1, b: 2}} yields {deps: {a: 1}}.
    if (value.type() == YamlValue::Type::Map) {
        std::vector<std::pair<QString, YamlValue>> entries;
        for (const auto &[k, v] : value.entries()) {
            if (k != step.key()) {
                entries.emplace_back(k, v);
            } else if (!(last && change == Change::Remove)) {
                entries.emplace_back(k, changed(v, path, depth + 1, change, newValue));
            }
        }
        return YamlValue::map(std::move(entries));
    }
    // A value that is not a map is walked as a list by index; removing [l, 1] from [x, y, z] keeps
    // x and z, and z moves to index 1.
    std::vector<YamlValue> items;
    for (int i = 0; i < int(value.items().size()); ++i) {
        const YamlValue &v = value.items()[size_t(i)];
        if (i != step.index()) {
            items.push_back(v);
        } else if (!(last && change == Change::Remove)) {
            items.push_back(changed(v, path, depth + 1, change, newValue));
        }
    }
    return YamlValue::list(std::move(items));
}

// `name` becomes the test name's suffix; with `allMustSucceed` set, any refused edit fails the
// test.
struct SweepCase
{
    const char *name;
    QString text;
    bool allMustSucceed;
};

class EditorSweep : public testing::TestWithParam<SweepCase>
{
};

// Searches both the entries and the items of each node, and stops at the first alias or non-string
// key found anywhere below `node`.
bool hasAliasesOrOtherKeys(const YamlNode &node)
{
    if (node.isAlias()) {
        return true;
    }
    for (const YamlMapEntry &e : node.entries()) {
        if (!e.key.isString() || hasAliasesOrOtherKeys(e.value)) {
            return true;
        }
    }
    for (const YamlNode &item : node.items()) {
        if (hasAliasesOrOtherKeys(item)) {
            return true;
        }
    }
    return false;
}

/// Every edit at every path of `text`: checked against the document's value with that one
/// change made (or, where aliases share values or keys are not strings, at the path alone).
void sweep(const QString &text, bool allMustSucceed)
{
    const YamlDocument original = YamlDocument::load(text);
    // The expected value is rebuilt with string keys only, and an edit at an anchor also shows
    // through its aliases, so such documents cannot be compared as a whole.
    const bool wholeDocumentCheck = !hasAliasesOrOtherKeys(original.root());
    const YamlValue before = YamlValue::fromNode(original.root());
    QList<YamlPath> paths;
    // Paths are collected once from the original; each attempt starts again from the original
    // text, so edits never pile up.
    collectPaths(original.root(), {}, paths);
    ASSERT_FALSE(paths.isEmpty());
    // Strings that would read as something else if written plain ("yes", "1.0", a text with ": "
    // and " #", "b, c" inside a flow list) are mixed with a double, a nested map and an empty
    // list, so quoting is exercised at every path.
    const YamlValue values[] = {
        YamlValue(u"novo: #valor"_s),
        YamlValue(u"yes"_s),
        YamlValue::fromDouble(2.5),
        YamlValue::map({{u"x"_s, YamlValue(u"1.0"_s)}, {u"y"_s, YamlValue::list({u"a", u"b, c"})}}),
        YamlValue::list({}),
    };
    int made = 0;
    int refused = 0;
    // Each attempt runs on a fresh editor. A refusal counts as a failure only when
    // `allMustSucceed` is set, and an edit that is made must leave text that loads again.
    auto attempt = [&](const YamlPath &path, Change change, const YamlValue &value) {
        YamlEditor editor(text);
        try {
            switch (change) {
            case Change::Set:
                editor.update(path, value);
                break;
            case Change::Remove:
                editor.remove(path);
                break;
            case Change::Append:
                editor.appendToList(path, value);
                break;
            case Change::InsertFirst:
                editor.insertIntoList(path, 0, value);
                break;
            }
        } catch (const YamlException &e) {
            // A refused edit must leave the text exactly as it was.
            EXPECT_EQ(editor.text(), text);
            EXPECT_FALSE(allMustSucceed)
                << yamlPathToString(path).toStdString() << ": " << e.what();
            ++refused;
            return;
        }
        ++made;
        const YamlDocument after = YamlDocument::load(editor.text());
        if (wholeDocumentCheck) {
            const YamlValue expected = changed(before, path, 0, change, value);
            EXPECT_TRUE(expected.matches(after.root()))
                << yamlPathToString(path).toStdString() << "\n"
                << editor.text().toStdString();
        } else if (change == Change::Set) {
            // Without the whole-document check only Set is verified, by reading the new value back
            // at its path.
            ASSERT_NE(after.at(path), nullptr);
            EXPECT_TRUE(value.matches(*after.at(path))) << editor.text().toStdString();
        }
    };
    for (const YamlPath &path : paths) {
        for (const YamlValue &value : values) {
            attempt(path, Change::Set, value);
        }
        attempt(path, Change::Remove, {});
        // The path came from `original`, so the lookup finds a node. The map value is appended and
        // the string is inserted first.
        if (original.at(path)->isSequence()) {
            attempt(path, Change::Append, values[3]);
            attempt(path, Change::InsertFirst, values[0]);
        }
    }
    // Refusals may occur, but edits that are made must outnumber them.
    EXPECT_GT(made, refused);
}

// Editing an anchored node changes what its aliases read, and the anchor and trailing comment
// stay. A path through an alias is refused and leaves the text unchanged, while the alias entry
// itself can be replaced by a plain value, which drops the alias.
TEST(EditorAliases, AnchorsStayAndPathsThroughAliasesAreRefused)
{
    const QString text = u"base: &b\n  k: 1\ncopy: *b\nv: &s text # c\nw: *s\n"_s;
    YamlEditor editor(text);
    editor.update({u"v"}, u"other");
    editor.update({u"base"}, YamlValue::map({{u"k"_s, YamlValue::fromInt(2)}}));
    EXPECT_EQ(editor.text(), u"base: &b\n  k: 2\ncopy: *b\nv: &s other # c\nw: *s\n"_s);
    EXPECT_EQ(editor.root().value(u"w")->toText(), u"other"_s);
    EXPECT_EQ(editor.root().value(u"copy")->toText(), u"{k: 2}"_s);

    const QString kept = editor.text();
    EXPECT_THROW(editor.update({u"copy", u"k"}, u"x"), YamlException);
    EXPECT_THROW(editor.remove({u"copy", u"k"}), YamlException);
    EXPECT_EQ(editor.text(), kept);
    // The alias itself may be replaced.
    editor.update({u"copy"}, u"plain");
    EXPECT_EQ(editor.text(), u"base: &b\n  k: 2\ncopy: plain\nv: &s other # c\nw: *s\n"_s);
}

TEST_P(EditorSweep, EveryEditChangesOnlyItsPathOrIsRefused)
{
    sweep(GetParam().text, GetParam().allMustSucceed);
}

// Every YAML file of real projects: pubspecs, analysis options, l10n and build settings.
TEST(EditorSweepCorpus, EveryYamlFileBelowTheCorpus)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(root);
    pavlune::corpus::Tally tally("YAML files");
    for (const QString &path : pavlune::corpus::files(root, {u"*.yaml"_s, u"*.yml"_s})) {
        SCOPED_TRACE(path.toStdString());
        const QString text = pavlune::testing::fileText(path);
        std::optional<YamlDocument> doc;
        try {
            doc = YamlDocument::load(text);
        } catch (const YamlException &e) {
            // Several documents in one file, or a template that is no YAML yet.
            tally.skipped(path + u": "_s + QString::fromUtf8(e.what()), "not loaded");
            continue;
        }
        // A root of size zero, such as a single scalar, has no path to sweep.
        if (doc->root().size() == 0) {
            tally.skipped(path, "without a map or list to edit");
            continue;
        }
        // Paths through an alias are refused on purpose: there not every edit must succeed.
        sweep(text, !hasAliasesOrOtherKeys(doc->root()));
        tally.checked();
    }
    PAVLUNE_CORPUS_FINISH(tally);
}

// The pubspec fixture is swept as it is and with CRLF line ends. The other texts add flow maps,
// compact nested lists, comments, literal and kept block scalars and empty items, and an anchored
// document where refusals are allowed.
INSTANTIATE_TEST_SUITE_P(
    Documents, EditorSweep,
    testing::Values(
        SweepCase{"Pubspec300", pavlune::testing::fixtureText(u"yaml/pubspec_300.yaml"), true},
        SweepCase{
            "CrLfPubspec",
            pavlune::testing::fixtureText(u"yaml/pubspec_300.yaml").replace(u"\n"_s, u"\r\n"_s),
            true},
        SweepCase{"FlowAndCompactShapes",
                  u"a: {b: [1, {c: d}], e: {}}\n"
                  "l:\n- - x\n  - y\n- k: v\n  m:\n  - 1\n  - 2\n"
                  "n: [ ]\n"
                  "o: # note\n  p: |\n    text\n  q: 'it''s'\n"
                  "r:\n  -\n  - ~\n"
                  "f: {\n  a: 1, # one\n  b: [\n    x,\n    y,\n  ],\n  c: [p, q]\n}\n"
                  "w:\n  - k: |+\n      kept\n\n"_s,
                  true},
        SweepCase{"AnchorsAndAliases",
                  u"base: &b\n  k: 1\ncopy: *b\nv: &s text\nw: *s\nl: &l [1, 2]\nm: *l\n"_s,
                  false}),
    [](const testing::TestParamInfo<SweepCase> &p) { return std::string(p.param.name); });

} // namespace
