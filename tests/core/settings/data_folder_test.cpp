/*
 * Checks DataFolder. It finds the data folder under a base directory and moves a legacy folder
 * into place when only the legacy one exists. It also derives the settings, history, backup and
 * Supabase paths beneath that folder. Finally, it turns project names into folder names that stay
 * a single child of their parent. The tests use real temporary directories for moving and creating
 * folders, and fixed strings under both Windows and Posix rules for path building.
 */
#include "core/settings/data_folder.h"

#include "core/settings/project_hash.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::platform;
using pavlune::testing::writeFile;
using namespace Qt::StringLiterals;

// The whole legacy tree moves, nested backups included, and the old folder is gone afterwards.
TEST(DataFolder, LegacyFolderIsTakenOverWithItsContents)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    writeFile(base.filePath(u"TeskWorks/settings.json"_s), "{}");
    writeFile(base.filePath(u"TeskWorks/backups/a-1/x.txt"_s), "x");

    const QString dir = DataFolder::locateIn(base.path(), PathRules::Posix);
    EXPECT_EQ(dir, base.filePath(u"Pavlune"_s));
    EXPECT_FALSE(QFileInfo::exists(base.filePath(u"TeskWorks"_s)));
    EXPECT_TRUE(QFileInfo::exists(base.filePath(u"Pavlune/settings.json"_s)));
    EXPECT_TRUE(QFileInfo::exists(base.filePath(u"Pavlune/backups/a-1/x.txt"_s)));

    // Later calls change nothing.
    EXPECT_EQ(DataFolder::locateIn(base.path(), PathRules::Posix), dir);
}

// When both folders exist, the legacy one stays untouched and nothing from it appears in the
// current folder.
TEST(DataFolder, LegacyFolderIsLeftAloneBesideACurrentOne)
{
    QTemporaryDir base;
    writeFile(base.filePath(u"TeskWorks/old.txt"_s), "old");
    writeFile(base.filePath(u"Pavlune/new.txt"_s), "new");
    DataFolder::locateIn(base.path(), PathRules::Posix);
    EXPECT_TRUE(QFileInfo::exists(base.filePath(u"TeskWorks/old.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(base.filePath(u"Pavlune/old.txt"_s)));
}

// Without a legacy folder, locateIn only returns the path and creates nothing.
TEST(DataFolder, NothingIsCreatedWithoutALegacyFolder)
{
    QTemporaryDir base;
    const QString dir = DataFolder::locateIn(base.path(), PathRules::Posix);
    EXPECT_EQ(dir, base.filePath(u"Pavlune"_s));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(DataFolder, Layout)
{
    const DataFolder w(u"C:\\Users\\u\\AppData\\Roaming\\Pavlune"_s, PathRules::Windows);
    const QString hash = projectHash(u"C:\\Projetos\\Loja"_s, PathRules::Windows);
    const QString root = u"C:\\Users\\u\\AppData\\Roaming\\Pavlune\\"_s;
    EXPECT_EQ(w.settingsFile(), root + u"settings.json"_s);
    EXPECT_EQ(w.historyGitDir(u"loja"_s, u"C:\\Projetos\\Loja"_s),
              root + u"history\\loja-"_s + hash + u".git"_s);
    // The hash comes from "C:\Projetos\Loja" above, yet this differently spelled path yields the
    // same folder. Under Windows rules, projectHash therefore ignores letter case, separator style
    // and a trailing separator.
    EXPECT_EQ(w.projectBackupsDir(u"loja"_s, u"c:/projetos/loja/"_s),
              root + u"backups\\loja-"_s + hash);
    EXPECT_EQ(w.removedPlatformDir(w.projectBackupsDir(u"loja"_s, u"C:\\Projetos\\Loja"_s),
                                   1710408413589, u"android"_s),
              root + u"backups\\loja-"_s + hash + u"\\platforms\\1710408413589\\android"_s);
    // With an empty backups folder, the copy falls back to the backups root:
    // backups\platforms\5\web.
    EXPECT_EQ(w.removedPlatformDir({}, 5, u"web"_s), root + u"backups\\platforms\\5\\web"_s);
    // Removed assets use the name with "-removidos" appended and no hash.
    EXPECT_EQ(w.removedAssetsDir(u"loja"_s), root + u"backups\\loja-removidos"_s);
    EXPECT_EQ(w.supabaseTokensFile(), root + u"supabase\\tokens.json"_s);
    EXPECT_EQ(w.supabaseSchemaFile(u"abcdefghijklmnopqrst"_s),
              root + u"supabase\\schema_abcdefghijklmnopqrst.json"_s);

    const DataFolder p(u"/home/u/.local/share/Pavlune"_s, PathRules::Posix);
    EXPECT_EQ(p.backupsRoot(), u"/home/u/.local/share/Pavlune/backups"_s);
    EXPECT_EQ(p.historyRoot(), u"/home/u/.local/share/Pavlune/history"_s);
}

// Ordinary names pass through unchanged, including spaces, accents, inner and leading dots, and
// longer words such as "console" or "com10". Separators, colons, control characters and the other
// listed characters become '_'. "." and ".." become underscores, and an empty name becomes "_".
// Reserved device names, with or without an extension, gain a leading '_'. Trailing dots and
// spaces are replaced one for one, so "fim. . " becomes "fim____".
TEST(DataFolder, SafeNameKeepsOrdinaryNamesAndConfinesTheRest)
{
    struct Case
    {
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {u"loja"_s, u"loja"_s},
        {u"minha_loja"_s, u"minha_loja"_s},
        {u"Minha Loja 2"_s, u"Minha Loja 2"_s},
        {u"configurações"_s, u"configurações"_s},
        {u"app.v2"_s, u"app.v2"_s},
        {u".hidden"_s, u".hidden"_s},
        {u"console"_s, u"console"_s},
        {u"com10"_s, u"com10"_s},
        {u".."_s, u"__"_s},
        {u"."_s, u"_"_s},
        {u""_s, u"_"_s},
        {u"a/b"_s, u"a_b"_s},
        {u"..\\..\\x"_s, u".._.._x"_s},
        {u"../../etc"_s, u".._.._etc"_s},
        {u"/abs"_s, u"_abs"_s},
        {u"C:\\x"_s, u"C__x"_s},
        {u"a:stream"_s, u"a_stream"_s},
        {u"CON"_s, u"_CON"_s},
        {u"nul.txt"_s, u"_nul.txt"_s},
        {u"Com1"_s, u"_Com1"_s},
        {u"LPT9"_s, u"_LPT9"_s},
        {u"a\nb\tc\x7f"_s, u"a_b_c_"_s},
        {u"what?*<>|\""_s, u"what______"_s},
        {u"fim. . "_s, u"fim____"_s},
    };
    QTemporaryDir root;
    const QString backups = root.filePath(u"backups"_s);
    ASSERT_TRUE(QDir().mkpath(backups));
    for (const Case &c : cases) {
        const QString safe = DataFolder::safeName(c.name);
        EXPECT_EQ(safe, c.expected) << c.name.toStdString();

        // Whatever the name, its folder is a direct child of the backups folder, on both rule
        // sets, and can be created there.
        for (PathRules rules : {PathRules::Windows, PathRules::Posix}) {
            const QString folder =
                paths::join(backups, DataFolder::projectFolderName(c.name, u"/p"_s, rules), rules);
            // After normalizing, the folder's parent must be the backups folder itself, so a name
            // like "../../etc" cannot climb out.
            EXPECT_EQ(paths::dirname(paths::normalize(folder, rules), rules),
                      paths::normalize(backups, rules))
                << c.name.toStdString();
            // The safe name is one path component under either rule set.
            EXPECT_EQ(paths::split(safe, rules).size(), 1) << c.name.toStdString();
        }
        const QString folder = backups + u'/' + DataFolder::projectFolderName(c.name, u"/p"_s);
        EXPECT_TRUE(QDir().mkpath(folder)) << c.name.toStdString();
        // The folder is checked on the real file system: its canonical parent is the backups
        // folder.
        EXPECT_EQ(QFileInfo(folder).canonicalPath(), QFileInfo(backups).canonicalFilePath());
    }
}

// A name of exactly maxFolderNameLength stays as it is. A longer one is cut to that limit. The cut
// name starts with the first 20 characters of its safe name and ends with '~' plus
// hex8(fnv1a32(name)).
TEST(DataFolder, LongNamesAreCutShortAndStayApart)
{
    const QString longName = u"app_"_s + QString(296, u'x');
    const QString sameStart = longName + u"_2"_s;
    // A pair of UTF-16 units where the name is cut.
    const QString surrogates = QString(38, u'a') + u"😀😀😀😀😀😀😀"_s;
    struct Case
    {
        QString name;
        QString expected; // empty: cut short
    };
    const Case cases[] = {
        {u"minha_loja"_s, u"minha_loja"_s},
        {QString(DataFolder::maxFolderNameLength, u'a'),
         QString(DataFolder::maxFolderNameLength, u'a')},
        {longName, {}},
        {sameStart, {}},
        {surrogates, {}},
        {QString(60, u'/'), {}},
    };
    QTemporaryDir root;
    QSet<QString> seen;
    for (const Case &c : cases) {
        const QString folder = DataFolder::folderName(c.name);
        SCOPED_TRACE(folder.toStdString());
        seen.insert(folder);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(folder, c.expected);
            continue;
        }
        EXPECT_LE(folder.size(), DataFolder::maxFolderNameLength);
        EXPECT_TRUE(folder.startsWith(DataFolder::safeName(c.name).left(20)));
        EXPECT_TRUE(folder.endsWith(u'~' + hex8(fnv1a32(c.name))));
        EXPECT_FALSE(folder.contains(QChar(QChar::ReplacementCharacter)));
        // A lone surrogate would not survive the round trip through UTF-8, so equality shows that
        // no pair was split by the cut.
        EXPECT_EQ(QString::fromUtf8(folder.toUtf8()), folder); // no half of a pair
        // Its project's folders can be made, with room for the copies below them.
        const QString backups = root.filePath(DataFolder::projectFolderName(c.name, u"/p"_s));
        // A deep path under each cut name must still be creatable, leaving room for the copies
        // stored below it.
        EXPECT_TRUE(QDir().mkpath(backups + u"/20260101-120000/lib/pages"_s));
    }
    // All six folder names are distinct. longName and sameStart differ only after the cut point
    // and are told apart by the hash.
    EXPECT_EQ(seen.size(), qsizetype(std::size(cases)));

    const DataFolder data(u"/d"_s, PathRules::Posix);
    // removedAssetsDir builds on folderName, so a long project name is cut there too.
    EXPECT_EQ(data.removedAssetsDir(longName),
              u"/d/backups/"_s + DataFolder::folderName(longName) + u"-removidos"_s);
}
