/*
 * Tests the path helpers in paths:: under Windows and Posix rules: normalisation, dirname and
 * basename, join and split, roots, relative paths, equality, containment and canonical forms. Each
 * table lists an input with its expected result for one rule set, and failures print the input.
 * canonicalPath is checked against the current folder and the native rules.
 */
#include "platform/path_rules.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

using namespace pavlune::platform;
using namespace Qt::StringLiterals;

namespace {

// Short aliases so the case tables stay on one line each.
constexpr PathRules W = PathRules::Windows;
constexpr PathRules P = PathRules::Posix;

struct UnaryCase
{
    PathRules rules;
    const char16_t *input;
    const char16_t *expected;
};

// Label printed with a failing case: the rule set and the input.
std::string show(const UnaryCase &c)
{
    return (c.rules == W ? "windows " : "posix ") + QString::fromUtf16(c.input).toStdString();
}

} // namespace

TEST(PathRules, Normalize)
{
    // Windows rules turn "/" into "\", drop ".", repeated and trailing separators, pop one
    // component per "..", drop ".." at a root ("C:\..\a" gives "C:\a"), keep leading ".." on a
    // relative path ("a\..\..\b" gives "..\b"), and turn empty into ".". Under Posix a backslash
    // is an ordinary character.
    const UnaryCase cases[] = {
        {W, u"C:\\Projetos\\Loja", u"C:\\Projetos\\Loja"},
        {W, u"C:/Projetos//Loja/", u"C:\\Projetos\\Loja"},
        {W, u"C:\\Projetos\\.\\x\\..\\Loja", u"C:\\Projetos\\Loja"},
        {W, u"C:\\..\\a", u"C:\\a"},
        {W, u"C:/", u"C:\\"},
        {W, u"c:\\a\\b\\..\\..", u"c:\\"},
        {W, u"\\\\server\\share\\a\\..\\b", u"\\\\server\\share\\b"},
        {W, u"//server/share", u"\\\\server\\share"},
        {W, u"/a/./b", u"\\a\\b"},
        {W, u"a\\..\\..\\b", u"..\\b"},
        {W, u"", u"."},
        {W, u".\\", u"."},
        {P, u"/home//u/./p/", u"/home/u/p"},
        {P, u"/../a", u"/a"},
        {P, u"a/b/../../..", u".."},
        {P, u"a\\b", u"a\\b"},
        {P, u"", u"."},
        {P, u"/", u"/"},
    };
    for (const UnaryCase &c : cases) {
        EXPECT_EQ(paths::normalize(QString::fromUtf16(c.input), c.rules),
                  QString::fromUtf16(c.expected))
            << show(c);
    }
}

TEST(PathRules, DirnameAndBasename)
{
    struct Case
    {
        PathRules rules;
        const char16_t *input;
        const char16_t *dirname;
        const char16_t *basename;
    };
    // A trailing separator is ignored; a root is its own dirname and basename; a bare name has
    // dirname "."; and dirname keeps the separators as written ("C:/a/b" gives "C:/a").
    const Case cases[] = {
        {P, u"/a/b", u"/a", u"b"},
        {P, u"/a/b/", u"/a", u"b"},
        {P, u"/a", u"/", u"a"},
        {P, u"/", u"/", u"/"},
        {P, u"a", u".", u"a"},
        {P, u"a//b", u"a", u"b"},
        {P, u"", u".", u""},
        {W, u"C:\\a\\Loja\\", u"C:\\a", u"Loja"},
        {W, u"C:/a/b", u"C:/a", u"b"},
        {W, u"C:\\a", u"C:\\", u"a"},
        {W, u"C:\\", u"C:\\", u"C:\\"},
        {W, u"\\\\srv\\share\\a", u"\\\\srv\\share", u"a"},
        {W, u"lib\\pages\\home.dart", u"lib\\pages", u"home.dart"},
    };
    for (const Case &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(paths::dirname(input, c.rules), QString::fromUtf16(c.dirname))
            << input.toStdString();
        EXPECT_EQ(paths::basename(input, c.rules), QString::fromUtf16(c.basename))
            << input.toStdString();
    }
}

TEST(PathRules, JoinAndSplit)
{
    // An absolute second part replaces the first; one rooted without a drive keeps the first
    // part's drive, as "C:\a" with "\b" gives "C:\b".
    EXPECT_EQ(paths::join(u"C:\\a"_s, u"b"_s, W), u"C:\\a\\b"_s);
    EXPECT_EQ(paths::join(u"C:\\a\\"_s, u"b"_s, W), u"C:\\a\\b"_s);
    EXPECT_EQ(paths::join(u"C:\\a"_s, u"D:\\b"_s, W), u"D:\\b"_s);
    EXPECT_EQ(paths::join(u"C:\\a"_s, u"\\b"_s, W), u"C:\\b"_s);
    // The share stays as the root and the second part's "/" is kept as written, not turned into a
    // backslash.
    EXPECT_EQ(paths::join(u"\\\\s\\sh\\a"_s, u"/b"_s, W), u"\\\\s\\sh/b"_s);
    EXPECT_EQ(paths::join(u"/a"_s, u"b"_s, P), u"/a/b"_s);
    EXPECT_EQ(paths::join(u"/a"_s, u"/b"_s, P), u"/b"_s);
    // An empty side leaves the other unchanged.
    EXPECT_EQ(paths::join(u"a"_s, u""_s, P), u"a"_s);
    EXPECT_EQ(paths::join(u""_s, u"b"_s, P), u"b"_s);
    EXPECT_EQ(paths::join(QStringList{u"/d"_s, u"backups"_s, u"loja-1234abcd"_s}, P),
              u"/d/backups/loja-1234abcd"_s);

    // The root comes first with its separator; mixed and doubled separators split alike.
    EXPECT_EQ(paths::split(u"C:\\a/b\\\\c"_s, W), (QStringList{u"C:\\"_s, u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(paths::split(u"/a/b/"_s, P), (QStringList{u"/"_s, u"a"_s, u"b"_s}));
    // split does not resolve "." or "..".
    EXPECT_EQ(paths::split(u"../a/./b"_s, P), (QStringList{u".."_s, u"a"_s, u"."_s, u"b"_s}));
    EXPECT_EQ(paths::split(u"a\\b"_s, P), (QStringList{u"a\\b"_s}));
}

TEST(PathRules, RootsAndAbsolute)
{
    struct Case
    {
        PathRules rules;
        const char16_t *input;
        const char16_t *root;
        bool absolute;
    };
    // "C:x" names a drive but has no root and is not absolute; "\x" is rooted and counts as
    // absolute under Windows; Posix sees no root in "C:\x".
    const Case cases[] = {
        {W, u"C:\\x", u"C:\\", true},
        {W, u"c:/x", u"c:/", true},
        {W, u"C:x", u"", false},
        {W, u"\\x", u"\\", true},
        {W, u"\\\\s\\sh\\x", u"\\\\s\\sh", true},
        {W, u"x\\y", u"", false},
        {P, u"/x", u"/", true},
        {P, u"C:\\x", u"", false},
        {P, u"x/y", u"", false},
    };
    for (const Case &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(paths::root(input, c.rules), QString::fromUtf16(c.root)) << input.toStdString();
        EXPECT_EQ(paths::isAbsolute(input, c.rules), c.absolute) << input.toStdString();
    }
}

TEST(PathRules, Relative)
{
    struct Case
    {
        PathRules rules;
        const char16_t *path;
        const char16_t *from;
        std::optional<QString> expected;
    };
    // No answer when only one side is absolute, when the drives differ, or when from climbs out
    // through ".." ("a" from "../b"). Posix compares case-sensitively, so "/P/lib" from "/p" gives
    // "../P/lib"; Windows ignores case and answers with backslashes.
    const Case cases[] = {
        {P, u"/p/lib/a.dart", u"/p", u"lib/a.dart"_s},
        {P, u"/p/lib/widgets/card.dart", u"/p/lib/pages", u"../widgets/card.dart"_s},
        {P, u"/p", u"/p/", u"."_s},
        {P, u"/P/lib", u"/p", u"../P/lib"_s},
        {P, u"/a", u"b", std::nullopt},
        {P, u"a/b", u"a", u"b"_s},
        {P, u"a", u"../b", std::nullopt},
        {W, u"c:/p/lib/a.dart", u"C:\\P", u"lib\\a.dart"_s},
        {W, u"C:\\P\\lib\\pages\\home.dart", u"C:\\P", u"lib\\pages\\home.dart"_s},
        {W, u"D:\\x", u"C:\\P", std::nullopt},
        {W, u"C:\\Q\\a", u"C:\\P", u"..\\Q\\a"_s},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(paths::relative(path, QString::fromUtf16(c.from), c.rules), c.expected)
            << path.toStdString();
    }
}

TEST(PathRules, EqualityAndWithin)
{
    struct Case
    {
        PathRules rules;
        const char16_t *a;
        const char16_t *b;
        bool equal;
    };
    // Windows equality ignores case, separators and a trailing separator after normalising; Posix
    // keeps case, and "\" there is part of a name.
    const Case cases[] = {
        {W, u"C:\\P\\lib\\a.dart", u"c:/p/lib/a.dart", true},
        {W, u"C:\\P\\lib\\..\\lib\\a.dart", u"C:\\p\\LIB\\A.DART\\", true},
        {W, u"C:\\P\\a", u"C:\\P\\b", false},
        {P, u"/p/lib/a.dart", u"/p//lib/./a.dart", true},
        {P, u"/p/A.dart", u"/p/a.dart", false},
        {P, u"/p\\a", u"/p/a", false},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(paths::equal(a, b, c.rules), c.equal) << a.toStdString();
        // comparisonKey must agree with equal in every case, so keys can stand in for the
        // comparison.
        EXPECT_EQ(paths::comparisonKey(a, c.rules) == paths::comparisonKey(b, c.rules), c.equal)
            << a.toStdString();
    }

    EXPECT_TRUE(paths::isWithin(u"/p"_s, u"/p/lib/a.dart"_s, P));
    // A path is not within itself: containment is strict.
    EXPECT_FALSE(paths::isWithin(u"/p"_s, u"/p"_s, P));
    // ".." is resolved first, so "/p/../q/a" lies outside "/p".
    EXPECT_FALSE(paths::isWithin(u"/p"_s, u"/p/../q/a"_s, P));
    EXPECT_FALSE(paths::isWithin(u"/p"_s, u"/pq/a"_s, P));
    EXPECT_TRUE(paths::isWithin(u"C:\\P"_s, u"c:/p/lib"_s, W));
    EXPECT_FALSE(paths::isWithin(u"C:\\P"_s, u"D:\\P\\lib"_s, W));

    EXPECT_EQ(paths::absolute(u"lib/a"_s, u"/p"_s, P), u"/p/lib/a"_s);
    EXPECT_EQ(paths::absolute(u"/q"_s, u"/p"_s, P), u"/q"_s);
    // A root without a drive takes the base's drive.
    EXPECT_EQ(paths::absolute(u"\\q"_s, u"C:\\p"_s, W), u"C:\\q"_s);
}

TEST(PathRules, CanonicalIsAbsoluteNormalisedWithAnUpperCaseDrive)
{
    struct Case
    {
        PathRules rules;
        const char16_t *path;
        const char16_t *base;
        const char16_t *expected;
    };
    // Relative paths resolve against base and are normalised; the drive letter comes out upper
    // case whichever case the input or the base had; under Posix "C:/a" is relative and ends up
    // under the base.
    const Case cases[] = {
        {P, u"lib/a.dart", u"/p", u"/p/lib/a.dart"},
        {P, u"/q/./x//y/", u"/p", u"/q/x/y"},
        {P, u"../q", u"/p/r/", u"/p/q"},
        {P, u"", u"/p/", u"/p"},
        {P, u"C:/a", u"/p", u"/p/C:/a"},
        {W, u"lib/a.dart", u"c:\\p", u"C:\\p\\lib\\a.dart"},
        {W, u"d:/x//y/", u"C:\\p", u"D:\\x\\y"},
        {W, u"\\q", u"c:\\p", u"C:\\q"},
        {W, u"\\\\srv\\share\\a\\", u"C:\\p", u"\\\\srv\\share\\a"},
        {W, u"C:\\P\\lib\\..\\lib\\a.dart", u"D:\\", u"C:\\P\\lib\\a.dart"},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        const QString result = paths::canonical(path, QString::fromUtf16(c.base), c.rules);
        EXPECT_EQ(result, QString::fromUtf16(c.expected)) << path.toStdString();
        // Canonical paths are fixed points: applying it again changes nothing.
        EXPECT_EQ(paths::canonical(result, u"/elsewhere"_s, c.rules), result) << path.toStdString();
    }
}

// canonicalPath uses the current folder as base and the native rule set.
TEST(PathRules, CanonicalPathResolvesAgainstTheCurrentFolder)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(canonicalPath(u"lib/./a.dart"_s),
              paths::normalize(here + u"/lib/a.dart"_s, nativePathRules()));
    // The trailing "/x/../" collapses back to the current folder itself.
    EXPECT_EQ(canonicalPath(here + u"/x/../"_s), paths::normalize(here, nativePathRules()));
}
