#include "core/editor/version_commands.h"
#include "editor_project_test_fixture.h"
#include "support/refusal_of.h"

#include "core/flutter_cli/flutter_test_support.h"
#include "core/history/git_sandbox.h"
#include "core/settings/data_folder.h"
#include "support/event_loop.h"

#include <QDir>
#include <QProcess>

#include <qcoro/qcorotask.h>

namespace editor_version_commands_test {

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QCoro::Task<std::optional<FlutterSdk>> sdkAt(QString root)
{
    co_return FlutterSdk(root);
}

QCoro::Task<std::optional<FlutterSdk>> noSdk()
{
    co_return std::nullopt;
}

// `a` with a comment that tells its versions apart.
QString pageA(int version)
{
    return pageSource(u"A"_s) + u"// versão "_s + QString::number(version) + u'\n';
}

class VersionCommandsTest : public EditorProjectTest
{
protected:
    void SetUp() override
    {
        if (!history_test::gitInstalled()) {
            GTEST_SKIP() << "git is not installed";
        }
        // A git of the test's own: no configuration of the machine or the user.
        writeFile(temp.filePath(u"gitconfig"_s), "[init]\n\tdefaultBranch = main\n");
        env.set("GIT_CONFIG_GLOBAL", QFile::encodeName(temp.filePath(u"gitconfig"_s)));
        env.set("GIT_CONFIG_NOSYSTEM", "1");
        env.set("GIT_CEILING_DIRECTORIES", QFile::encodeName(temp.path()));
        root = makeProject(u"app"_s,
                           {{u"lib/main.dart"_s, mainSource(u"A"_s)}, {u"lib/a.dart"_s, pageA(0)}});
        a = root + u"/lib/a.dart"_s;
    }

    // The open project's versions, newest first.
    QList<ProjectVersion> versions()
    {
        VersionStore store = *controller.versionStore();
        return runTask(store.list());
    }
    // The versions of `root` as the history in the data folder holds them, project open or not.
    QList<ProjectVersion> historyOf(const QString &project)
    {
        VersionStore store(DataFolder(data.path()).historyRoot(), u"demo"_s, project, timers);
        return runTask(store.list());
    }
    static QStringList subjects(const QList<ProjectVersion> &list)
    {
        QStringList result;
        for (const ProjectVersion &version : list) {
            result.append(version.subject);
        }
        return result;
    }
    int count(const QString &text) const { return int(consoleTexts().count(text)); }

    // A regular file where a new file's folder should be: the next save fails.
    void blockTheNextSave()
    {
        writeFile(root + u"/lib/blocker"_s, "a file\n");
        controller.commit({{root + u"/lib/blocker/x.dart"_s, pageSource(u"X"_s)}});
    }

    // Waits for the opening's listing of the versions, then counts the announcements of the
    // list from there on.
    void settleVersions()
    {
        ASSERT_TRUE(spinUntil([this] {
            return controller.versions().versionList.state().status == DataStatus::ready;
        }));
        listChanges = std::make_unique<Announcements>(controller.versions().versionList);
    }
    const QList<ProjectVersion> &listed() const
    {
        return controller.versions().versionList.state().versions;
    }

    std::unique_ptr<Announcements> listChanges;

    bool saveVersion(const QString &message)
    {
        return runTask(controller.versions().saveVersion(message));
    }

    history_test::EnvironmentGuard env;
    QString root;
    QString a;
};

} // namespace

TEST_F(VersionCommandsTest, SaveVersionSavesTheFilesFirstAndRecordsOnlyChanges)
{
    EXPECT_FALSE(saveVersion(u"sem projeto"_s));
    ASSERT_TRUE(open(root));
    settleVersions();
    EXPECT_TRUE(listed().isEmpty());
    controller.commit({{a, pageA(1)}});

    EXPECT_TRUE(saveVersion(u"  Primeira versão \n"_s));
    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_FALSE(state().isDirty());
    EXPECT_EQ(lastConsoleText(), u"Versão salva: Primeira versão"_s);
    EXPECT_EQ(console.lines().back().level(), LogLevel::Success);
    EXPECT_EQ(listChanges->count(), 1);
    const QList<ProjectVersion> list = versions();
    EXPECT_EQ(listed(), list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].subject, u"Primeira versão"_s);
    EXPECT_FALSE(list[0].isAuto);

    // Nothing changed since: no version, no console line, but the page still hears of it.
    EXPECT_FALSE(saveVersion(u"de novo"_s));
    EXPECT_EQ(versions().size(), 1);
    EXPECT_EQ(count(u"Versão salva: de novo"_s), 0);
    EXPECT_EQ(listChanges->count(), 2);
    EXPECT_EQ(listed(), versions());
}

TEST_F(VersionCommandsTest, SaveAndRestoreRefuseWhenTheOpenFilesCannotBeSaved)
{
    ASSERT_TRUE(open(root));
    controller.commit({{a, pageA(1)}});
    ASSERT_TRUE(saveVersion(u"v1"_s));
    const ProjectVersion v1 = versions().front();
    controller.commit({{a, pageA(2)}});
    blockTheNextSave();

    const struct
    {
        const char *name;
        std::function<void()> run;
        QString message;
    } rows[] = {
        {"save", [&] { saveVersion(u"v2"_s); }, u"Não foi possível salvar os arquivos abertos."_s},
        {"restore", [&] { runTask(controller.versions().restoreVersion(v1)); },
         u"Não foi possível salvar os arquivos abertos: a versão não foi restaurada."_s},
    };
    for (const auto &row : rows) {
        try {
            row.run();
            ADD_FAILURE() << row.name << " went on after a failed save";
        } catch (const GitException &e) {
            EXPECT_EQ(e.message(), row.message) << row.name;
        }
        // Nothing recorded or restored; the unsaved edit is still in the editor.
        EXPECT_EQ(subjects(versions()), QStringList{u"v1"_s}) << row.name;
        EXPECT_EQ(buffer(root + u"/lib/blocker/x.dart"_s), pageSource(u"X"_s)) << row.name;
        EXPECT_EQ(diskText(a), pageA(2)) << row.name; // written before the blocked file
        EXPECT_EQ(state().view, EditorView::build) << row.name;
    }
    EXPECT_EQ(count(u"Projeto restaurado para \"v1\"."_s), 0);
}

TEST_F(VersionCommandsTest, RestoreSavesRestoresReopensAndShowsTheVersions)
{
    ASSERT_TRUE(open(root));
    controller.commit({{a, pageA(1)}});
    ASSERT_TRUE(saveVersion(u"v1"_s));
    const ProjectVersion v1 = versions().front();
    controller.commit({{a, pageA(2)}});
    ASSERT_TRUE(saveVersion(u"v2"_s));
    // An edit not saved yet: the restore saves it first, into the version before restoring.
    controller.commit({{a, pageA(3)}});
    const Announcements restoreChanges(controller.versions().versionList);

    runTask(controller.versions().restoreVersion(v1));

    EXPECT_EQ(diskText(a), pageA(1));
    EXPECT_EQ(buffer(a), pageA(1)); // read again from disk
    EXPECT_FALSE(state().canUndo);  // the reopening starts a new history
    EXPECT_EQ(state().view, EditorView::versions);
    EXPECT_EQ(count(u"Projeto restaurado para \"v1\"."_s), 1);
    const QList<ProjectVersion> list = versions();
    // The reopening keeps the shown list until the restore's own listing replaces it once.
    EXPECT_EQ(restoreChanges.count(), 1);
    EXPECT_EQ(listed(), list);
    EXPECT_EQ(subjects(list),
              (QStringList{u"Restaurado: v1"_s, u"Antes de restaurar \"v1\""_s, u"v2"_s, u"v1"_s}));
    // The version before restoring holds the edit that was only in the editor.
    EXPECT_EQ(runTask(VersionStore(*controller.versionStore()).changes(list[1].hash)),
              QStringList{u"M lib/a.dart"_s});
}

TEST_F(VersionCommandsTest, TheDailyVersionOncePerDayOneAtATimeAndOnlyWhenOn)
{
    current.dailyVersion = true;
    ASSERT_TRUE(open(root));
    // An hourly tick that comes while the first check still runs starts no second one.
    EXPECT_TRUE(controller.dailyVersionRunning());
    timers.advance(1h);
    ASSERT_TRUE(spinUntil([this] { return !controller.dailyVersionRunning(); }));
    EXPECT_EQ(count(u"Versão automática do dia salva (Versões)."_s), 1);
    ASSERT_TRUE(spinUntil([this] { return listed().size() == 1; }));
    QList<ProjectVersion> list = versions();
    EXPECT_EQ(listed(), list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].subject, u"Salvamento automático 14/03/2025"_s);
    EXPECT_TRUE(list[0].isAuto);
    for (const LogLine &line : console.lines()) {
        EXPECT_NE(line.level(), LogLevel::Warning) << line.text().toStdString();
    }

    // Opened again the same day: nothing due.
    ASSERT_TRUE(open(root));
    ASSERT_TRUE(spinUntil([this] { return !controller.dailyVersionRunning(); }));
    EXPECT_EQ(versions().size(), 1);

    // The next day, with a changed file, the hourly tick records that day's version.
    writeFile(a, pageA(5).toUtf8());
    timers.setNow(QDateTime(QDate(2025, 3, 15), QTime(9, 0)));
    timers.advance(1h);
    ASSERT_TRUE(spinUntil([this] { return !controller.dailyVersionRunning(); }));
    EXPECT_EQ(subjects(versions()).front(), u"Salvamento automático 15/03/2025"_s);
    EXPECT_EQ(count(u"Versão automática do dia salva (Versões)."_s), 2);

    // With the setting off, the next day passes without one.
    current.dailyVersion = false;
    writeFile(a, pageA(6).toUtf8());
    timers.setNow(QDateTime(QDate(2025, 3, 16), QTime(9, 0)));
    timers.advance(1h);
    EXPECT_FALSE(controller.dailyVersionRunning());
    EXPECT_EQ(versions().size(), 2);
}

TEST_F(VersionCommandsTest, ClosingWhileTheDailyVersionRunsLeavesNoConsoleLine)
{
    current.dailyVersion = true;
    ASSERT_TRUE(open(root));
    ASSERT_TRUE(controller.dailyVersionRunning());
    runTask(controller.closeProject());
    // The check finishes its git work and records the version, but tells nobody.
    ASSERT_TRUE(spinUntil([this] { return historyOf(root).size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(count(u"Versão automática do dia salva (Versões)."_s), 0);
    EXPECT_EQ(controller.versions().versionList.state(), VersionListState{});
}

TEST_F(VersionCommandsTest, RunDartLogsTheCommandAndGivesItsOutcome)
{
    EXPECT_FALSE(runTask(controller.versions().runDart({u"--version"_s}))); // no project

    FakeSdk sdk;
    bool withSdk = true;
    EditorController dart{EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return current; },
        .sdk = [&] { return withSdk ? sdkAt(sdk.root()) : noSdk(); },
    }};
    ASSERT_TRUE(runTask(dart.openProject(root)));
    const QStringList splash{u"run"_s, u"flutter_native_splash:create"_s};
    const struct
    {
        QByteArray code;
        bool ok;
    } rows[] = {{"0", true}, {"1", false}};
    for (const auto &row : rows) {
        sdk.scenario(u"dart-run.out"_s, "Native splash complete.\n");
        sdk.scenario(u"dart-run.code"_s, row.code);
        console.clear();
        EXPECT_EQ(runTask(dart.versions().runDart(splash)), row.ok);
        const QStringList lines = consoleTexts();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), u"> dart run flutter_native_splash:create"_s);
        EXPECT_TRUE(lines.contains(u"Native splash complete."_s));
        EXPECT_EQ(fileText(sdk.path(u"fake/dart-run.seen"_s)),
                  u"PWD="_s + root + u"\narg=run\narg=flutter_native_splash:create\n"_s);
    }

    withSdk = false;
    console.clear();
    EXPECT_EQ(refusalOf([&] { runTask(dart.versions().runDart(splash)); }),
              u"Flutter SDK não encontrado. Indique o caminho nas configurações para rodar e "
              u"compilar."_s);
    EXPECT_TRUE(consoleTexts().isEmpty());
}

#ifdef Q_OS_UNIX
// A project cloned from a repository of someone else's, whose .git/config names a file-system
// monitor: opening it (with its daily version), saving a version and restoring one start no
// program of that configuration.
TEST_F(VersionCommandsTest, AnUntrustedProjectRepositoryRunsNothing)
{
    const QString bare = temp.filePath(u"remoto.git"_s);
    const QString clone = temp.filePath(u"clone"_s);
    const auto git = [](const QStringList &arguments, const QString &cwd = {}) {
        QProcess process;
        process.setWorkingDirectory(cwd.isEmpty() ? QDir::tempPath() : cwd);
        process.start(u"git"_s, arguments);
        process.waitForFinished(-1);
        EXPECT_EQ(process.exitCode(), 0)
            << arguments.join(u' ').toStdString() << process.readAllStandardError().toStdString();
    };
    git({u"init"_s, u"-q"_s, u"--bare"_s, bare});
    git({u"-c"_s, u"user.name=Outra"_s, u"-c"_s, u"user.email=o@example.com"_s, u"-C"_s, root,
         u"init"_s, u"-q"_s});
    git({u"-C"_s, root, u"add"_s, u"-A"_s});
    git({u"-C"_s, root, u"-c"_s, u"user.name=Outra"_s, u"-c"_s, u"user.email=o@example.com"_s,
         u"commit"_s, u"-q"_s, u"-m"_s, u"inicial"_s});
    git({u"-C"_s, root, u"push"_s, u"-q"_s, bare, u"HEAD:main"_s});
    git({u"clone"_s, u"-q"_s, bare, clone});

    const QString mark = temp.filePath(u"executou"_s);
    const QString script = temp.filePath(u"monitor.sh"_s);
    writeFile(script, "#!/bin/sh\ntouch '" + QFile::encodeName(mark) + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = clone + u"/.git/config"_s;
    writeFile(config, fileBytes(config) + "[core]\n\tfsmonitor = " + QFile::encodeName(script) +
                          "\n\thooksPath = " + QFile::encodeName(temp.filePath(u"x"_s)) + "\n");

    current.dailyVersion = true;
    const QString project = QFileInfo(clone).canonicalFilePath();
    ASSERT_TRUE(open(project));
    ASSERT_TRUE(spinUntil([this] { return !controller.dailyVersionRunning(); }));
    controller.commit({{project + u"/lib/a.dart"_s, pageA(7)}});
    ASSERT_TRUE(saveVersion(u"minha"_s));
    runTask(controller.versions().restoreVersion(versions().back()));
    EXPECT_EQ(diskText(project + u"/lib/a.dart"_s), pageA(0));
    EXPECT_FALSE(QFileInfo::exists(mark));
}
#endif

} // namespace editor_version_commands_test
