/*
 * Tests for reading and editing pubspec dependencies. readDeps turns the dependencies,
 * dev_dependencies and dependency_overrides maps into PubDep entries with a source kind, a version
 * and a detail text. setDep and removeDep rewrite one entry's text, and the tables check their
 * output character for character, so surrounding lines, comments and CRLF endings must survive.
 * Results are also read back through readDeps or YamlDocument. The last tests check the constraint
 * and package-name checks behind the dependencies page, and the fixed section keys.
 */
#include "core/project/pubspec_deps.h"

#include "yaml/yaml_document.h"
#include "yaml/yaml_exception.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace pavlune::core;
using pavlune::yaml::YamlDocument;
using pavlune::yaml::YamlException;

namespace pavlune::core {

// Declared in pavlune::core so googletest finds it by argument-dependent lookup when it prints a
// mismatched PubDep. Enums print as numbers and empty optionals print as "null".
void PrintTo(const PubDep &d, std::ostream *os)
{
    *os << "{" << d.name.toStdString() << ", section " << int(d.section) << ", source "
        << int(d.source) << ", version " << (d.version ? d.version->toStdString() : "null")
        << ", detail " << (d.detail ? d.detail->toStdString() : "null") << "}";
}

} // namespace pavlune::core

namespace pubspec_deps_test {
namespace {

// Holds one entry of each form readDeps distinguishes: SDK, empty value, constraint with a
// trailing comment, a number, git as a map and as a shorthand, path, a hosted map with a version,
// SDK plus version, a list, and a boolean.
const QString kPubspec = u"name: shop\n"
                         "environment:\n"
                         "  sdk: ^3.4.0\n"
                         "\n"
                         "dependencies:\n"
                         "  flutter:\n"
                         "    sdk: flutter\n"
                         "  intl:\n"
                         "  http: ^1.2.0 # network\n"
                         "  decimal: 1.10\n"
                         "  nav:\n"
                         "    git:\n"
                         "      url: https://github.com/acme/nav.git\n"
                         "      ref: main\n"
                         "  short_git:\n"
                         "    git: https://github.com/acme/short.git\n"
                         "  local_pkg:\n"
                         "    path: ../local_pkg\n"
                         "  private:\n"
                         "    hosted: https://pub.acme.dev\n"
                         "    version: ^2.0.0\n"
                         "  both:\n"
                         "    sdk: flutter\n"
                         "    version: any\n"
                         "  odd: [1, 2]\n"
                         "  flag: true\n"
                         "\n"
                         "dev_dependencies:\n"
                         "  flutter_test:\n"
                         "    sdk: flutter\n"
                         "  lints: '>=3.0.0 <4.0.0'\n"
                         "\n"
                         "dependency_overrides:\n"
                         "  meta: 1.9.1\n"
                         "\n"
                         "flutter:\n"
                         "  uses-material-design: true\n"_s;

PubDep dep(const char16_t *name, DepSection section, DepSource source,
           std::optional<QString> version, std::optional<QString> detail)
{
    return {QString::fromUtf16(name), section, source, std::move(version), std::move(detail)};
}

// Entries come in file order within each section. An empty value reads as hosted "any". `decimal:
// 1.10` parses as a number, so its version is "1.1". A hosted map gives its version, not its URL.
// SDK wins over a version in the same map. Lists and booleans are `other`, with their YAML text as
// the detail.
TEST(ReadDeps, ReadsTheThreeSectionsInOrderWithEachForm)
{
    using S = DepSection;
    using D = DepSource;
    const QList<PubDep> expected = {
        dep(u"flutter", S::dependencies, D::sdk, std::nullopt, u"sdk: flutter"_s),
        dep(u"intl", S::dependencies, D::hosted, u"any"_s, std::nullopt),
        dep(u"http", S::dependencies, D::hosted, u"^1.2.0"_s, std::nullopt),
        dep(u"decimal", S::dependencies, D::hosted, u"1.1"_s, std::nullopt),
        dep(u"nav", S::dependencies, D::git, std::nullopt, u"https://github.com/acme/nav.git"_s),
        dep(u"short_git", S::dependencies, D::git, std::nullopt,
            u"https://github.com/acme/short.git"_s),
        dep(u"local_pkg", S::dependencies, D::path, std::nullopt, u"path: ../local_pkg"_s),
        dep(u"private", S::dependencies, D::hosted, u"^2.0.0"_s, std::nullopt),
        dep(u"both", S::dependencies, D::sdk, std::nullopt, u"sdk: flutter"_s),
        dep(u"odd", S::dependencies, D::other, std::nullopt, u"[1, 2]"_s),
        dep(u"flag", S::dependencies, D::other, std::nullopt, u"true"_s),
        dep(u"flutter_test", S::dev, D::sdk, std::nullopt, u"sdk: flutter"_s),
        dep(u"lints", S::dev, D::hosted, u">=3.0.0 <4.0.0"_s, std::nullopt),
        dep(u"meta", S::overrides, D::hosted, u"1.9.1"_s, std::nullopt),
    };
    const QList<PubDep> deps = readDeps(kPubspec);
    ASSERT_EQ(deps.size(), expected.size());
    for (qsizetype i = 0; i < deps.size(); ++i) {
        EXPECT_EQ(deps[i], expected[i]) << i;
    }
}

TEST(ReadDeps, GivesNothingForTextsThatAreNotAMapOfSections)
{
    const QString cases[] = {
        u"dependencies:\n  http: [\n"_s, // not valid YAML
        QString(),                       // empty
        u"# just a comment\n"_s,
        u"- dependencies\n"_s, // a list at the top
        u"just text\n"_s,
        u"dependencies: [http]\ndev_dependencies: ~\n"_s, // sections that are not maps
    };
    for (const QString &text : cases) {
        EXPECT_TRUE(readDeps(text).isEmpty()) << text.toStdString();
    }
}

// Sections come out in a fixed order, dependencies before overrides, whatever order the file uses.
TEST(ReadDeps, ReadsTheSectionsThatExist)
{
    const QList<PubDep> deps =
        readDeps(u"dependency_overrides:\n  a: 1.0.0\ndependencies:\n  b: ^2.0.0\n"_s);
    ASSERT_EQ(deps.size(), 2);
    EXPECT_EQ(deps[0].name, u"b"_s);
    EXPECT_EQ(deps[0].section, DepSection::dependencies);
    EXPECT_EQ(deps[1].name, u"a"_s);
    EXPECT_EQ(deps[1].section, DepSection::overrides);
}

struct EditCase
{
    const char *name;
    QString before;
    DepSection section;
    QString package;
    QString constraint; // empty: remove
    QString after;
};

class DepEdits : public testing::TestWithParam<EditCase>
{
};

// Besides the exact text, the entry read back must be hosted with the constraint as its version
// after a set, and must be absent after a remove.
TEST_P(DepEdits, ChangeOnlyTheEntry)
{
    const EditCase &c = GetParam();
    const bool removing = c.constraint.isEmpty();
    const QString result = removing ? removeDep(c.before, c.section, c.package)
                                    : setDep(c.before, c.section, c.package, c.constraint);
    EXPECT_EQ(result, c.after);

    // What the page reads back.
    bool found = false;
    for (const PubDep &d : readDeps(result)) {
        if (d.section == c.section && d.name == c.package) {
            found = true;
            EXPECT_EQ(d.source, DepSource::hosted);
            EXPECT_EQ(d.version, c.constraint);
        }
    }
    EXPECT_EQ(found, !removing);
}

// The rows trace each rule. A git map collapses to one constraint line. "1.10" is written quoted
// so it stays text and does not read as 1.1. A missing section is appended after a blank line. A
// section that is not a map is replaced in place, and an empty one is filled. Removing the only
// override drops the section and its blank line, but removing the only dependency leaves
// "dependencies: {}". Removing an absent entry, or from a section that is not a map, returns the
// text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, DepEdits,
    testing::Values(
        EditCase{
            "ChangeAConstraint", kPubspec, DepSection::dependencies, u"http"_s, u"^1.3.0"_s,
            QString(kPubspec).replace(u"http: ^1.2.0 # network"_s, u"http: ^1.3.0 # network"_s)},
        EditCase{"EntryWithoutAValue", kPubspec, DepSection::dependencies, u"intl"_s, u"^0.19.0"_s,
                 QString(kPubspec).replace(u"  intl:\n"_s, u"  intl: ^0.19.0\n"_s)},
        EditCase{"GitMapBecomesAConstraint", kPubspec, DepSection::dependencies, u"nav"_s,
                 u"^2.0.0"_s,
                 QString(kPubspec).replace(u"  nav:\n    git:\n      url: https://github.com/"
                                           "acme/nav.git\n      ref: main\n"_s,
                                           u"  nav: ^2.0.0\n"_s)},
        EditCase{"NumberAsConstraintStaysText", kPubspec, DepSection::dependencies, u"decimal"_s,
                 u"1.10"_s, QString(kPubspec).replace(u"decimal: 1.10"_s, u"decimal: '1.10'"_s)},
        EditCase{"RangeIsQuoted", kPubspec, DepSection::dev, u"mocktail"_s, u">=1.0.0 <2.0.0"_s,
                 QString(kPubspec).replace(u"  lints: '>=3.0.0 <4.0.0'\n"_s,
                                           u"  lints: '>=3.0.0 <4.0.0'\n  mocktail: "
                                           "'>=1.0.0 <2.0.0'\n"_s)},
        EditCase{"MissingDevSectionIsAdded", u"name: a\ndependencies:\n  http: any\n"_s,
                 DepSection::dev, u"lints"_s, u"^3.0.0"_s,
                 u"name: a\ndependencies:\n  http: any\n\ndev_dependencies:\n  lints: ^3.0.0\n"_s},
        EditCase{"SectionThatIsNotAMapIsReplaced", u"dependency_overrides: []\nname: a\n"_s,
                 DepSection::overrides, u"meta"_s, u"any"_s,
                 u"dependency_overrides:\n  meta: any\nname: a\n"_s},
        EditCase{"EmptySection", u"dev_dependencies:\nname: a\n"_s, DepSection::dev, u"lints"_s,
                 u"any"_s, u"dev_dependencies:\n  lints: any\nname: a\n"_s},
        EditCase{"CrLfPubspec", u"name: a\r\ndependencies:\r\n  b: 1.0.0\r\n"_s,
                 DepSection::dependencies, u"c"_s, u"^1.0.0"_s,
                 u"name: a\r\ndependencies:\r\n  b: 1.0.0\r\n  c: ^1.0.0\r\n"_s},
        EditCase{"RemoveTheOnlyOverrideWithCrLf",
                 u"name: a\r\n\r\ndependency_overrides:\r\n  meta: any\r\n\r\nflutter:\r\n  "
                 "generate: true\r\n"_s,
                 DepSection::overrides, u"meta"_s, QString(),
                 u"name: a\r\n\r\nflutter:\r\n  generate: true\r\n"_s},
        EditCase{"RemoveAnEntry", kPubspec, DepSection::dependencies, u"http"_s, QString(),
                 QString(kPubspec).replace(u"  http: ^1.2.0 # network\n"_s, QString())},
        EditCase{
            "RemoveTheOnlyOverrideRemovesTheSection", kPubspec, DepSection::overrides, u"meta"_s,
            QString(),
            QString(kPubspec).replace(u"dependency_overrides:\n  meta: 1.9.1\n\n"_s, QString())},
        EditCase{"RemoveTheOnlyDependencyKeepsTheSection",
                 u"name: a\ndependencies:\n  http: any\n\nflutter:\n  generate: true\n"_s,
                 DepSection::dependencies, u"http"_s, QString(),
                 u"name: a\ndependencies: {}\n\nflutter:\n  generate: true\n"_s},
        EditCase{"RemoveWhatIsNotThere", kPubspec, DepSection::dev, u"nothing"_s, QString(),
                 kPubspec},
        EditCase{"RemoveFromASectionThatIsNotAMap", u"dev_dependencies: [a]\n"_s, DepSection::dev,
                 u"a"_s, QString(), u"dev_dependencies: [a]\n"_s}),
    [](const testing::TestParamInfo<EditCase> &p) { return std::string(p.param.name); });

// Adding a dev entry must leave every other top-level value equal as YAML, not just as text.
TEST(DepEdits, TheRestOfTheDocumentReadsTheSame)
{
    const QString changed = setDep(kPubspec, DepSection::dev, u"build_runner"_s, u"^2.4.0"_s);
    const YamlDocument before = YamlDocument::load(kPubspec);
    const YamlDocument after = YamlDocument::load(changed);
    for (const char16_t *key :
         {u"name", u"environment", u"dependencies", u"dependency_overrides", u"flutter"}) {
        EXPECT_TRUE(before.root().value(key)->sameValue(*after.root().value(key)));
    }
    EXPECT_EQ(after.root().at({u"dev_dependencies", u"build_runner"})->toText(), u"^2.4.0"_s);
}

// Unlike readDeps, the editing functions throw YamlException on text that does not parse. setDep
// also throws on a list at the top level.
TEST(DepEdits, InvalidYamlRaisesTheReadersError)
{
    const QString broken = u"dependencies:\n  http: [\n"_s;
    EXPECT_THROW(setDep(broken, DepSection::dependencies, u"a"_s, u"any"_s), YamlException);
    EXPECT_THROW(removeDep(broken, DepSection::dependencies, u"http"_s), YamlException);
    EXPECT_THROW(setDep(u"- a\n- b\n"_s, DepSection::dependencies, u"a"_s, u"any"_s),
                 YamlException);
}

// Every constraint form the dependencies page accepts is written so that pubspec.yaml reads it
// back as the same text, and as a string (a plain 1 or 1.0 would read as a number, which pub
// refuses, and ">=" would start a folded block).
TEST(DepEdits, EveryAcceptedConstraintRoundTripsAsAString)
{
    // This pubspec has no dev_dependencies or dependency_overrides, so those sections must be
    // created for the entry.
    const QString pubspec = u"name: demo\ndependencies:\n  flutter:\n    sdk: flutter\n"_s;
    for (const QString &constraint :
         {u"any"_s, u"^1.0.0"_s, u">=1.0.0"_s, u"<=1.0.0"_s, u">1.0.0"_s, u"<2.0.0"_s, u"1.0.0"_s,
          u"1"_s, u"1.0"_s, u"^1.2"_s, u">= 1.0.0"_s, u"1.0.0-dev.1"_s, u"1.0.0+2"_s,
          u"^1.0.0-nullsafety.0"_s, u"^2.0.0+hotfix.1"_s, u">=1.0.0 <2.0.0"_s, u">=1.0.0 <=2.0.0"_s,
          u">1.0.0  <2.0.0"_s, u">=3.0.0-0 <4.0.0"_s}) {
        SCOPED_TRACE(constraint.toStdString());
        ASSERT_TRUE(isValidConstraint(constraint));
        for (DepSection section : allDepSections()) {
            const QString written = setDep(pubspec, section, u"pacote"_s, constraint);
            const pavlune::yaml::YamlDocument doc = pavlune::yaml::YamlDocument::load(written);
            const pavlune::yaml::YamlNode *entry =
                doc.root().value(depSectionKey(section))->value(u"pacote"_s);
            ASSERT_NE(entry, nullptr);
            // The value must read back as a YAML string with the same text. Plain 1 or 1.0 would
            // otherwise read as numbers, as the comment above the test explains.
            EXPECT_TRUE(entry->isString()) << written.toStdString();
            EXPECT_EQ(entry->toText(), constraint);
            bool found = false;
            for (const PubDep &dep : readDeps(written)) {
                if (dep.name == u"pacote" && dep.section == section) {
                    found = true;
                    EXPECT_EQ(dep.version, constraint);
                }
            }
            EXPECT_TRUE(found);
            // Setting it again changes nothing.
            EXPECT_EQ(setDep(written, section, u"pacote"_s, constraint), written);
        }
    }
}

// Outer spaces and a space after an operator are allowed. A range needs a space between its two
// bounds and allows at most two of them. "^1.0.0 >2.0.0" is refused, so a caret does not combine
// with a bound.
TEST(Validity, ConstraintsAsThePageAcceptsThem)
{
    const struct
    {
        const char16_t *text;
        bool valid;
    } cases[] = {
        {u"^1.2.3", true},
        {u">=1.0.0 <2.0.0", true},
        {u"1.2.3-dev.1", true},
        {u"1", true},
        {u" any ", true},
        {u"<=3.0.0", true},
        {u"1.0.0+42", true},
        {u">1.0.0 <=2.0.0", true},
        {u"^ 1.0", true},
        {u"", false},
        {u"latest", false},
        {u"1.2.3.4", false},
        {u"^1.0.0 >2.0.0", false},
        {u">=1.0.0<2.0.0", false},
        {u"any\n1", false},
        {u"v1.0.0", false},
        {u"1.0.0 <2.0.0 <3.0.0", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isValidConstraint(text), c.valid) << text.toStdString();
    }
}

// Accepted names use only lowercase ASCII letters, digits and underscores, and do not start with a
// digit. Leading spaces, newlines, hyphens, capitals and non-ASCII letters are all refused.
TEST(Validity, PackageNamesAsPubAcceptsThem)
{
    const struct
    {
        const char16_t *text;
        bool valid;
    } cases[] = {
        {u"intl", true},  {u"_private_pkg1", true}, {u"a", true},      {u"Intl", false},
        {u"1pkg", false}, {u"my-pkg", false},       {u" intl", false}, {u"intl\n", false},
        {u"", false},     {u"ação", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isValidPackageName(text), c.valid) << text.toStdString();
    }
}

TEST(DepSections, KeysAndLabels)
{
    // This order is the one the round-trip and corpus loops walk through, and it matches
    // readDeps's section order.
    EXPECT_EQ(allDepSections(), (QList<DepSection>{DepSection::dependencies, DepSection::dev,
                                                   DepSection::overrides}));
    EXPECT_EQ(depSectionKey(DepSection::dev), u"dev_dependencies"_s);
    EXPECT_EQ(depSectionKey(DepSection::overrides), u"dependency_overrides"_s);
    EXPECT_EQ(depSectionLabel(DepSection::dependencies), u"Dependências"_s);
    EXPECT_EQ(depSectionLabel(DepSection::dev), u"Dependências de desenvolvimento"_s);
    EXPECT_EQ(depSectionLabel(DepSection::overrides), u"Substituições (dependency_overrides)"_s);
}

} // namespace
} // namespace pubspec_deps_test
