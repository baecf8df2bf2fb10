/*
 * Exercises BackupService, which copies a project file into a time-stamped session folder the
 * first time that file is about to be written during one opening of the project. Each test builds
 * real folders in a temporary directory through BackupFixture, whose ManualTimerSource fixes the
 * opening time, and open() constructs a fresh service for each opening. What carries from one call
 * to the next is the set of paths the service has already handled. That makes the order of
 * backupBeforeWrite calls and file writes matter: a copy is only taken while the file still holds
 * its content from before the first save. Further tests cover pruning to the newest 20 folders,
 * path normalisation, and refusal of names or files that would lead outside their folders.
 */
#include "core/backup/backup_service.h"

#include "core/settings/project_hash.h"
#include "platform/manual_timer_source.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The opening time that every fixture clock starts at. Its 589 milliseconds do not show in the
// session stamp, which keeps whole seconds only.
const QDateTime kOpened(QDate(2025, 3, 14), QTime(9, 26, 53, 589));

// Subfolder names sorted by name, leaving out . and .., so the pruning tests can read which
// session folders remain and in what order.
QStringList foldersIn(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A project folder and a data folder's backups root, both real folders.
struct BackupFixture
{
    QTemporaryDir temp;
    // Neither path exists until a test writes into it. Both are built from temp, so temp must stay
    // declared above them for the members to be initialised in that order.
    QString project = temp.filePath(u"projetos/loja"_s);
    QString backups = temp.filePath(u"data/backups"_s);
    // Shared by every service the fixture opens, so advancing it between open() calls gives the
    // next opening a later stamp.
    ManualTimerSource clock{kOpened};

    // Each call builds a new service, which the tests treat as a new opening of the project with
    // its own session folder and no handled files yet.
    BackupService open(const QString &name = u"loja"_s) const
    {
        return BackupService(backups, name, project, clock, PathRules::Posix);
    }
    // Absolute path of a file under the project folder, joined with a single forward slash.
    QString file(const QString &relative) const { return project + u'/' + relative; }
};

} // namespace

TEST(BackupService, Folders)
{
    BackupFixture f;
    const BackupService service = f.open();
    // Without an explicit setting the service keeps 20 session folders per project.
    EXPECT_EQ(service.keep(), 20);
    EXPECT_EQ(service.stamp(), u"20250314-092653"_s);
    // The project folder is the display name, a dash, and a hash of the project path, so two
    // projects that share a name still get different folders.
    EXPECT_EQ(service.projectDir(),
              f.backups + u"/loja-"_s + projectHash(f.project, PathRules::Posix));
    // The session folder sits inside the project folder and is named yyyyMMdd-hhmmss from the
    // opening time.
    EXPECT_EQ(service.sessionDir(), service.projectDir() + u"/20250314-092653"_s);
}

TEST(BackupService, CopiesTheContentBeforeTheFirstWriteOnly)
{
    BackupFixture f;
    writeFile(f.file(u"lib/pages/home.dart"_s), "original");
    BackupService service = f.open();

    // The returned path mirrors the file's path relative to the project, placed under the session
    // folder.
    const std::optional<QString> copy = service.backupBeforeWrite(f.file(u"lib/pages/home.dart"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, service.sessionDir() + u"/lib/pages/home.dart"_s);
    EXPECT_EQ(fileBytes(*copy), "original");

    // The save writes; later writes in the same opening take no copy.
    writeFile(f.file(u"lib/pages/home.dart"_s), "first save");
    // Once a path has been handled, later calls return empty and copy nothing, so the copy keeps
    // the content from before the first save.
    EXPECT_FALSE(service.backupBeforeWrite(f.file(u"lib/pages/home.dart"_s)));
    writeFile(f.file(u"lib/pages/home.dart"_s), "second save");
    EXPECT_EQ(fileBytes(*copy), "original");
    // One opening makes exactly one session folder, however many writes follow.
    EXPECT_EQ(foldersIn(service.projectDir()), QStringList{u"20250314-092653"_s});
}

TEST(BackupService, AFileMissingAtItsFirstWriteIsNeverCopied)
{
    BackupFixture f;
    BackupService service = f.open();
    // A file that does not exist yet gives no copy but is still marked as handled, so the call
    // after the save that created it returns empty too.
    EXPECT_FALSE(service.backupBeforeWrite(f.file(u"lib/new_page.dart"_s)));
    writeFile(f.file(u"lib/new_page.dart"_s), "created by the save");
    EXPECT_FALSE(service.backupBeforeWrite(f.file(u"lib/new_page.dart"_s)));
    // Since nothing was copied, not even the project folder was created.
    EXPECT_FALSE(QFileInfo::exists(service.projectDir()));
}

TEST(BackupService, SpellingsOfOneFileCountOnce)
{
    BackupFixture f;
    writeFile(f.file(u"lib/a.dart"_s), "a");
    BackupService posix = f.open();
    EXPECT_TRUE(posix.backupBeforeWrite(f.file(u"lib/a.dart"_s)));
    // Doubled slashes, . and x/.. are collapsed before the lookup, so these spellings name the
    // path that was already copied.
    EXPECT_FALSE(posix.backupBeforeWrite(f.project + u"//lib/./a.dart"_s));
    EXPECT_FALSE(posix.backupBeforeWrite(f.project + u"/lib/x/../a.dart"_s));
    // backedUp() holds one normalised key per file, however it was spelled.
    EXPECT_EQ(posix.backedUp().size(), 1);

    // Under Windows rules letter case and slash direction do not matter.
    BackupService windows(u"C:\\dados\\backups"_s, u"p"_s, u"C:\\P"_s, f.clock, PathRules::Windows);
    // Both calls return empty; the second spelling maps to the key the first one recorded.
    EXPECT_FALSE(windows.backupBeforeWrite(u"C:\\P\\lib\\a.dart"_s));
    EXPECT_FALSE(windows.backupBeforeWrite(u"c:/p/lib/a.dart"_s));
    // The recorded key is lower-cased and uses backslashes.
    EXPECT_EQ(windows.backedUp(), QSet<QString>{u"c:\\p\\lib\\a.dart"_s});
}

TEST(BackupService, CaseMattersUnderPosixRules)
{
    // On a case-sensitive file system A.dart and a.dart are two files: both are copied.
    BackupFixture f;
    writeFile(f.file(u"lib/A.dart"_s), "upper");
    writeFile(f.file(u"lib/a.dart"_s), "lower");
    BackupService service = f.open();
    const std::optional<QString> upper = service.backupBeforeWrite(f.file(u"lib/A.dart"_s));
    const std::optional<QString> lower = service.backupBeforeWrite(f.file(u"lib/a.dart"_s));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(fileBytes(*upper), "upper");
    EXPECT_EQ(fileBytes(*lower), "lower");
}

TEST(BackupService, KeepsTheNewest20Folders)
{
    BackupFixture f;
    BackupService service = f.open();
    // 20 older openings and the platforms folder, which sorts after every time stamp.
    for (int day = 1; day <= 20; ++day) {
        QDir().mkpath(service.projectDir() +
                      u"/202501%1-120000/lib"_s.arg(day, 2, 10, QChar(u'0')));
    }
    QDir().mkpath(service.projectDir() + u"/platforms/1700000000000/android"_s);
    writeFile(f.file(u"pubspec.yaml"_s), "name: loja");

    // The first copy creates the session folder and then prunes. The 20 older stamps, the new
    // stamp and platforms make 22 names, so the two earliest, days 01 and 02, are removed.
    ASSERT_TRUE(service.backupBeforeWrite(f.file(u"pubspec.yaml"_s)));
    const QStringList left = foldersIn(service.projectDir());
    ASSERT_EQ(left.size(), 20);
    EXPECT_EQ(left.first(), u"20250103-120000"_s);
    EXPECT_TRUE(left.contains(u"20250314-092653"_s));
    // platforms counts toward the 20 but sorts after every stamp, so it is kept as if it were the
    // newest.
    EXPECT_EQ(left.last(), u"platforms"_s);
}

TEST(BackupService, TheCurrentOpeningSurvivesAClockSetBack)
{
    BackupFixture f;
    // Setting the clock before opening gives a stamp that sorts before all 20 existing folders.
    f.clock.setNow(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    BackupService service = f.open();
    for (int day = 1; day <= 20; ++day) {
        QDir().mkpath(service.projectDir() + u"/202501%1-120000"_s.arg(day, 2, 10, QChar(u'0')));
    }
    writeFile(f.file(u"lib/main.dart"_s), "main");
    const std::optional<QString> copy = service.backupBeforeWrite(f.file(u"lib/main.dart"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(fileBytes(*copy), "main");
    const QStringList left = foldersIn(service.projectDir());
    EXPECT_EQ(left.size(), 20);
    // The current session survives although its name sorts first. Of the 21 stamped folders one
    // must go, and it is the earliest other one, day 01.
    EXPECT_EQ(left.first(), u"20200101-000000"_s);
    EXPECT_FALSE(left.contains(u"20250101-120000"_s));
}

TEST(BackupService, ProjectsAndOpenings)
{
    BackupFixture f;
    const QString other = f.temp.filePath(u"outros/loja"_s);
    writeFile(f.file(u"lib/main.dart"_s), "v1");
    writeFile(other + u"/lib/main.dart"_s, "outro");

    BackupService first = f.open();
    const BackupService sameNameElsewhere(f.backups, u"loja"_s, other, f.clock, PathRules::Posix);
    // Same display name at a different project path: the hash keeps their folders apart.
    EXPECT_NE(first.projectDir(), sameNameElsewhere.projectDir());

    const std::optional<QString> firstCopy = first.backupBeforeWrite(f.file(u"lib/main.dart"_s));
    ASSERT_TRUE(firstCopy);
    writeFile(f.file(u"lib/main.dart"_s), "v2");

    // Reopened within the same second: a folder of its own, the first copy untouched.
    BackupService again = f.open();
    const std::optional<QString> sameSecond = again.backupBeforeWrite(f.file(u"lib/main.dart"_s));
    ASSERT_TRUE(sameSecond);
    // A second opening within the same second gets -2 appended instead of sharing the first
    // folder.
    EXPECT_EQ(again.sessionDir(), again.projectDir() + u"/20250314-092653-2"_s);
    EXPECT_EQ(fileBytes(*firstCopy), "v1");
    EXPECT_EQ(fileBytes(*sameSecond), "v2");

    // Reopened later: the same project folder with another time-stamped folder.
    writeFile(f.file(u"lib/main.dart"_s), "v3");
    // 09:26:53 plus 61 s gives 09:27:54, a new stamp inside the same project folder.
    f.clock.advance(61s);
    BackupService later = f.open();
    EXPECT_EQ(later.projectDir(), first.projectDir());
    const std::optional<QString> laterCopy = later.backupBeforeWrite(f.file(u"lib/main.dart"_s));
    ASSERT_TRUE(laterCopy);
    EXPECT_EQ(fileBytes(*laterCopy), "v3");
    // Name order puts the -2 folder between the two plain stamps.
    EXPECT_EQ(foldersIn(first.projectDir()),
              (QStringList{u"20250314-092653"_s, u"20250314-092653-2"_s, u"20250314-092754"_s}));
}

TEST(BackupService, NamesCannotLeaveTheBackupsFolder)
{
    BackupFixture f;
    writeFile(f.file(u"lib/main.dart"_s), "x");
    for (const QString &name : {u"../../fora"_s, u".."_s, u"a/b"_s, u"/tmp/x"_s, u"CON"_s}) {
        BackupService service = f.open(name);
        const std::optional<QString> copy = service.backupBeforeWrite(f.file(u"lib/main.dart"_s));
        ASSERT_TRUE(copy) << name.toStdString();
        // A name with .., a slash, an absolute path or a reserved device name still yields a
        // project folder directly inside the backups root.
        EXPECT_EQ(QFileInfo(service.projectDir()).canonicalPath(),
                  QFileInfo(f.backups).canonicalFilePath())
            << name.toStdString();
        // The copy itself also resolves to a path under the backups root.
        EXPECT_TRUE(QFileInfo(*copy).canonicalFilePath().startsWith(
            QFileInfo(f.backups).canonicalFilePath() + u'/'));
    }
}

TEST(BackupService, AFileOutsideTheProjectIsRefused)
{
    BackupFixture f;
    const QString outside = f.temp.filePath(u"projetos/segredo.txt"_s);
    writeFile(outside, "s");
    BackupService service = f.open();
    for (const QString &path : QStringList{outside, f.project + u"/../segredo.txt"_s}) {
        // Both a sibling file and a path that climbs out with .. are refused with BackupException.
        EXPECT_THROW(service.backupBeforeWrite(path), BackupException) << path.toStdString();
    }
    EXPECT_TRUE(service.backedUp().isEmpty());
    // The refusal comes before any folder is made, so the backups root still does not exist.
    EXPECT_FALSE(QFileInfo::exists(f.temp.filePath(u"data/backups"_s)));
}

TEST(BackupService, AFailedCopyIsTriedAgainOnTheNextWrite)
{
    BackupFixture f;
    writeFile(f.file(u"lib/main.dart"_s), "main");
    // A plain file where the backups root should be makes folder creation fail.
    writeFile(f.backups, "a file where the backups folder should be");
    BackupService service = f.open();
    try {
        service.backupBeforeWrite(f.file(u"lib/main.dart"_s));
        FAIL() << "no exception";
    } catch (const BackupException &e) {
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível criar a pasta de backup"_s))
            << e.what();
    }
    // Once that file is removed the same path is copied, so the failed attempt did not mark it as
    // handled.
    ASSERT_TRUE(QFile::remove(f.backups));
    const std::optional<QString> copy = service.backupBeforeWrite(f.file(u"lib/main.dart"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(fileBytes(*copy), "main");
}
