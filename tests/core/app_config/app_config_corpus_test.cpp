// Reads the app configuration of every app below $PAVLUNE_DART_CORPUS (plain Flutter apps and
// FlutterFlow exports alike), then renames each one in a temporary copy and checks what changed.
// Projects without a platform folder (Dart packages) are skipped.

#include "core/app_config/app_config.h"
#include "core/app_config/app_config_plan.h"
#include "core/app_config/directory_copy.h"

#include "core/app_config/app_config_test_support.h"
#include "support/corpus.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include "yaml/yaml_document.h"

#include <iostream>

using namespace pavlune::core;
using namespace pavlune::core::app_config_tests;
using namespace Qt::StringLiterals;

namespace {

QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(root).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

TEST(AppConfigCorpus, ReadAndRenameEveryProject)
{
    PAVLUNE_CORPUS_ROOT_OR_SKIP(corpus);
    const pavlune::testing::ApplicationScope app;

    pavlune::corpus::Tally tally("projects");
    int displayNames = 0, packageIds = 0, activities = 0, movedActivities = 0, written = 0,
        dartFiles = 0, untouched = 0;
    for (const QString &original : pavlune::corpus::projects(corpus)) {
        SCOPED_TRACE(original.toStdString());
        const QString name = QFileInfo(original).fileName();
        if (AppConfig::platformsOf(original).isEmpty()) {
            tally.skipped(original, "without a platform folder");
            continue;
        }
        tally.checked();
        const AppConfig before = AppConfig::read(original);
        EXPECT_FALSE(before.name.isEmpty());
        EXPECT_FALSE(before.versionName.isEmpty());
        EXPECT_FALSE(before.buildNumber.isEmpty());
        displayNames += before.displayName ? 1 : 0;
        packageIds += before.packageId ? 1 : 0;
        const std::optional<QString> activity = findMainActivity(original);
        activities += activity ? 1 : 0;

        // A copy of what the configuration touches.
        QTemporaryDir temp;
        const QString copy = temp.path() + u'/' + name;
        ASSERT_TRUE(QDir().mkpath(copy));
        ASSERT_TRUE(QFile::copy(original + u"/pubspec.yaml"_s, copy + u"/pubspec.yaml"_s));
        for (const QString &folder : {u"lib"_s, u"test"_s, u"android"_s, u"ios"_s, u"web"_s,
                                      u"macos"_s, u"windows"_s, u"linux"_s}) {
            if (QFileInfo(original + u'/' + folder).isDir()) {
                pavlune::testing::runTask(
                    copyDirectory(original + u'/' + folder, copy + u'/' + folder));
            }
        }
        const QStringList filesBefore = filesBelow(copy);

        const QString newName = before.name + u"_renamed"_s;
        const QString newDisplay = u"Tom & \"Jerry\" Café"_s;
        const QString newId = u"com.acme.renamed"_s;
        const QStringList dart = packageRenameFiles(copy);
        dartFiles += dart.size();
        AppConfigPlan plan(diskTextReader(copy));
        plan.renameProject(before.name, newName, dart);
        plan.setDisplayName(newDisplay);
        if (before.packageId) {
            plan.setPackageId(*before.packageId, newId, findMainActivity(copy));
        }
        movedActivities += int(plan.moves().size());
        const QStringList changed = applyPlan(copy, plan);
        written += int(plan.writes().size());

        const AppConfig after = AppConfig::read(copy);
        EXPECT_EQ(after.name, newName);
        EXPECT_EQ(after.description, before.description);
        EXPECT_EQ(after.versionName, before.versionName);
        EXPECT_EQ(after.buildNumber, before.buildNumber);
        EXPECT_EQ(after.platforms, before.platforms);
        if (before.displayName) {
            EXPECT_EQ(after.displayName, newDisplay);
        }
        if (before.packageId) {
            EXPECT_EQ(after.packageId, newId);
        }
        for (const QString &file : dart) {
            EXPECT_FALSE(QString::fromUtf8(fileBytes(copy + u'/' + file))
                             .contains(u"package:"_s + before.name + u'/'))
                << file.toStdString();
        }
        EXPECT_NO_THROW(pavlune::yaml::YamlDocument::load(
            QString::fromUtf8(fileBytes(copy + u"/pubspec.yaml"_s))));

        // Every file outside the plan is byte for byte the original.
        QStringList moved;
        for (const auto &[source, target] : plan.moves()) {
            moved.append(source);
        }
        for (const QString &file : filesBefore) {
            if (changed.contains(file) || moved.contains(file)) {
                continue;
            }
            ++untouched;
            EXPECT_EQ(fileBytes(copy + u'/' + file), fileBytes(original + u'/' + file))
                << file.toStdString();
        }
    }
    std::cout << "[ corpus   ] " << displayNames << " display names, " << packageIds
              << " package ids, " << activities << " main activities (" << movedActivities
              << " moved), " << written << " files written, " << dartFiles
              << " Dart files offered, " << untouched << " files left as they were\n";
    PAVLUNE_CORPUS_FINISH(tally);
}

} // namespace
