/*
 * Exercises copyDirectory, which copies a folder tree to a target path and returns a task that
 * runTask drives to completion. listing flattens a tree into sorted text entries, so the whole
 * result, file contents included, is compared in one EXPECT_EQ. The fixture gives each test an
 * application scope and a temporary folder that holds both the source and the target.
 */
#include "core/app_config/directory_copy.h"

#include "core/app_config/app_config_exception.h"
#include "core/app_config/app_config_test_support.h"
#include "support/event_loop.h"
#include "support/run_task.h"

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using namespace Qt::StringLiterals;

namespace {

/// Every entry below `root` as "relative path" for folders and "relative path=content" for
/// files, sorted.
QStringList listing(const QString &root)
{
    QStringList entries;
    // Hidden entries are included so the copied .hidden file appears, and . and .. are left out.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        // A trailing / marks a folder, so an empty folder still shows up and cannot be mistaken
        // for an empty file.
        entries.append(info.isDir()
                           ? QString(relative + u'/')
                           : QString(relative + u'=' + QString::fromUtf8(fileBytes(path))));
    }
    // Sorting makes the comparison independent of the order in which the file system returns
    // entries.
    entries.sort();
    return entries;
}

class DirectoryCopy : public ::testing::Test
{
protected:
    pavlune::testing::ApplicationScope m_app;
    // QTemporaryDir removes its folder on destruction, so whatever a test writes below it is gone
    // afterwards.
    QTemporaryDir m_temp;
};

TEST_F(DirectoryCopy, CopiesFoldersFilesAndLinkedContent)
{
    const QString source = m_temp.path() + u"/windows"_s;
    writeFile(source + u"/runner/main.cpp"_s, "int main() {}");
    writeFile(source + u"/runner/resources/app_icon.ico"_s, QByteArray("\x00\x01\x02", 3));
    writeFile(source + u"/.hidden"_s, "h");
    ASSERT_TRUE(QDir().mkpath(source + u"/empty"_s));
    writeFile(m_temp.path() + u"/elsewhere/shared.txt"_s, "shared");
    // Four links follow: one to a folder outside the source, one to a file inside it, one to a
    // path that does not exist, and one back to the source itself.
    ASSERT_TRUE(QFile::link(m_temp.path() + u"/elsewhere"_s, source + u"/linked"_s));
    ASSERT_TRUE(QFile::link(source + u"/runner/main.cpp"_s, source + u"/main_link.cpp"_s));
    ASSERT_TRUE(QFile::link(m_temp.path() + u"/gone"_s, source + u"/dangling"_s));
    ASSERT_TRUE(QFile::link(source, source + u"/runner/loop"_s));

    // None of the target's parent folders exist yet, so the copy must create the whole chain.
    const QString target = m_temp.path() + u"/backup/deep/windows"_s;
    pavlune::testing::runTask(copyDirectory(source, target));

    // The expected tree shows the linked folder and file copied by content. The dangling link is
    // dropped, and the link back to the source becomes an empty folder instead of recursing. The
    // icon's three bytes, including a zero byte, arrive unchanged.
    EXPECT_EQ(listing(target), QStringList({
                                   u".hidden=h"_s,
                                   u"empty/"_s,
                                   u"linked/"_s,
                                   u"linked/shared.txt=shared"_s,
                                   u"main_link.cpp=int main() {}"_s,
                                   u"runner/"_s,
                                   u"runner/loop/"_s,
                                   u"runner/main.cpp=int main() {}"_s,
                                   u"runner/resources/"_s,
                                   u"runner/resources/app_icon.ico="_s +
                                       QString::fromUtf8(QByteArray("\x00\x01\x02", 3)),
                               }));
    // Copies are plain files and folders, not links.
    EXPECT_FALSE(QFileInfo(target + u"/linked"_s).isSymLink());
    EXPECT_FALSE(QFileInfo(target + u"/main_link.cpp"_s).isSymLink());
}

// Copying into an existing folder overwrites a file of the same name and keeps the files the
// source lacks.
TEST_F(DirectoryCopy, ReplacesFilesAtTheTargetAndReportsFailures)
{
    const QString source = m_temp.path() + u"/src"_s;
    writeFile(source + u"/a.txt"_s, "new");
    const QString target = m_temp.path() + u"/dst"_s;
    writeFile(target + u"/a.txt"_s, "old");
    writeFile(target + u"/kept.txt"_s, "kept");
    pavlune::testing::runTask(copyDirectory(source, target));
    EXPECT_EQ(listing(target), QStringList({u"a.txt=new"_s, u"kept.txt=kept"_s}));

    // A file where the target folder should be.
    writeFile(m_temp.path() + u"/blocked"_s, "file");
    // A plain file sits where a parent folder would have to be created, so the copy fails and the
    // task surfaces AppConfigException through runTask.
    EXPECT_THROW(
        pavlune::testing::runTask(copyDirectory(source, m_temp.path() + u"/blocked/inner"_s)),
        AppConfigException);
}

} // namespace
