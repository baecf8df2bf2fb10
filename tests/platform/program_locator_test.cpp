/*
 * Checks the helpers that find a program on the search path. launcherFileName adds ".bat" under
 * Windows path rules and leaves the name bare under Posix rules. searchPathListing splits printed
 * output into trimmed, non-empty lines. findOnSearchPath, run as a task, lists each executable of
 * the given name in PATH order, here built from folders in a temporary directory.
 */
#include "platform/program_locator.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pavlune::platform;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

TEST(ProgramLocator, LauncherFileNameFollowsThePlatform)
{
    EXPECT_EQ(launcherFileName(u"flutter"_s, PathRules::Windows), u"flutter.bat"_s);
    EXPECT_EQ(launcherFileName(u"dart"_s, PathRules::Windows), u"dart.bat"_s);
    EXPECT_EQ(launcherFileName(u"flutter"_s, PathRules::Posix), u"flutter"_s);
    EXPECT_EQ(launcherFileName(u"dart"_s, PathRules::Posix), u"dart"_s);
}

// Trimming removes the trailing "\r" of each CRLF line, and both the empty line and the
// whitespace-only line at the end are dropped.
TEST(ProgramLocator, SearchPathListingTakesTrimmedNonEmptyLines)
{
    // As `where flutter` prints it.
    EXPECT_EQ(searchPathListing(u"C:\\src\\flutter\\bin\\flutter\r\n"
                                u"C:\\src\\flutter\\bin\\flutter.bat\r\n\r\n  \r\n"_s),
              (QStringList{u"C:\\src\\flutter\\bin\\flutter"_s,
                           u"C:\\src\\flutter\\bin\\flutter.bat"_s}));
    EXPECT_TRUE(searchPathListing(u""_s).isEmpty());
    // Only the outer spaces are trimmed; spaces inside the path stay.
    EXPECT_EQ(searchPathListing(u"  C:\\Arquivos de Programas\\flutter\\bin\\flutter.bat  "_s),
              QStringList{u"C:\\Arquivos de Programas\\flutter\\bin\\flutter.bat"_s});
}

using ProgramLocatorTest = ProcessTest;

TEST_F(ProgramLocatorTest, FindsEveryExecutableOfThatNameInSearchPathOrder)
{
    QTemporaryDir dir;
    const QString first = dir.path() + u"/primeira pasta"_s;
    const QString second = dir.path() + u"/segunda"_s;
    const QString plain = dir.path() + u"/sem permissao"_s;
    const QString empty = dir.path() + u"/vazia"_s;
    for (const QString &folder : {first, second, plain, empty}) {
        QDir().mkpath(folder);
    }
    writeFile(first + u"/flutter"_s, "#!/bin/sh\n");
    writeFile(second + u"/flutter"_s, "#!/bin/sh\n");
    writeFile(plain + u"/flutter"_s, "not executable\n");
    // This folder holds a directory named flutter, not a file, so it must not be listed.
    QDir().mkpath(empty + u"/flutter"_s); // a folder of that name is no program
    for (const QString &folder : {first, second}) {
        QFile(folder + u"/flutter"_s)
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment environment;
    // With PATH set to "vazia::segunda:sem permissao:primeira pasta:", the result lists segunda
    // before primeira pasta, following PATH rather than creation order. The non-executable file,
    // the directory and the empty entries add nothing.
    environment.insert(u"PATH"_s, empty + u"::"_s + second + u':' + plain + u':' + first + u':');
    EXPECT_EQ(runTask(findOnSearchPath(u"flutter"_s, environment)),
              (QStringList{second + u"/flutter"_s, first + u"/flutter"_s}));
    EXPECT_TRUE(runTask(findOnSearchPath(u"dart"_s, environment)).isEmpty());
    // An environment without PATH finds nothing.
    EXPECT_TRUE(runTask(findOnSearchPath(u"flutter"_s, QProcessEnvironment())).isEmpty());
}
