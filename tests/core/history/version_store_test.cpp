#include "core/history/version_store.h"

#include "core/settings/data_folder.h"
#include "core/settings/project_hash.h"
#include "git_sandbox.h"
#include "platform/manual_timer_source.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace history_test;

namespace {

const QDateTime kToday(QDate(2025, 3, 14), QTime(10, 0));

class VersionStoreTest : public GitSandbox
{
protected:
    void SetUp() override
    {
        GitSandbox::SetUp();
        if (IsSkipped()) {
            return;
        }
        project = path(u"projetos/loja"_s);
        historyRoot = path(u"dados/history"_s);
        writeFile(project + u"/pubspec.yaml"_s, "name: loja\n");
        writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
    }

    VersionStore store() const
    {
        return VersionStore(historyRoot, u"loja"_s, project, clock, PathRules::Posix);
    }

    // Versions are dated by git from the committer date that the environment gives.
    void commitDate(const QDateTime &when)
    {
        m_env.set("GIT_COMMITTER_DATE", when.toString(Qt::ISODate).toUtf8());
    }

    QStringList subjects(VersionStore &s)
    {
        QStringList out;
        for (const ProjectVersion &v : runTask(s.list())) {
            out << v.subject;
        }
        return out;
    }

    QString historyGit(const QStringList &arguments, VersionStore &s)
    {
        return git(QStringList{u"--git-dir="_s + s.gitDir(), u"--work-tree="_s + s.workTree()} +
                       arguments,
                   s.workTree());
    }

    QString project;
    QString historyRoot;
    ManualTimerSource clock{kToday};
};

} // namespace

TEST_F(VersionStoreTest, FirstSaveCreatesTheHistoryFolderWithItsSettings)
{
    VersionStore s = store();
    EXPECT_EQ(s.gitDir(), historyRoot + u'/' +
                              DataFolder::projectFolderName(u"loja"_s, project, PathRules::Posix) +
                              u".git"_s);
    EXPECT_FALSE(QFileInfo::exists(s.gitDir()));
    EXPECT_TRUE(runTask(s.list()).isEmpty()); // no history: nothing listed, nothing created
    EXPECT_FALSE(QFileInfo::exists(s.gitDir()));

    const std::optional<QString> id = runTask(s.save(u"Primeira versão"_s));
    ASSERT_TRUE(id);
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{40}$"_s).match(*id).hasMatch()) << id->toStdString();

    const struct
    {
        const char *key;
        const char *value;
    } settings[] = {{"core.bare", "false"},     {"core.autocrlf", "false"},
                    {"core.longpaths", "true"}, {"core.quotepath", "false"},
                    {"user.name", "Pavlune"},   {"user.email", "historico@pavlune.app"}};
    for (const auto &row : settings) {
        EXPECT_EQ(git({u"--git-dir="_s + s.gitDir(), u"config"_s, u"--get"_s,
                       QString::fromUtf8(row.key)}),
                  QString::fromUtf8(row.value))
            << row.key;
    }
    EXPECT_EQ(fileBytes(s.gitDir() + u"/info/exclude"_s),
              "build/\n.dart_tool/\n.idea/\n*.iml\n.flutter-plugins\n"
              ".flutter-plugins-dependencies\nwindows/flutter/ephemeral/\n"
              "linux/flutter/ephemeral/\nmacos/Flutter/ephemeral/\nios/Flutter/ephemeral/\n"
              ".ffai_staging/\nnode_modules/\n");
    // Nothing of the history lies in the project folder.
    EXPECT_FALSE(QFileInfo::exists(project + u"/.git"_s));

    const QList<ProjectVersion> versions = runTask(s.list());
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].hash, *id);
    EXPECT_EQ(versions[0].shortHash(), id->left(7));
    EXPECT_EQ(versions[0].subject, u"Primeira versão"_s);
    EXPECT_FALSE(versions[0].isAuto);
    EXPECT_EQ(versions[0].filesChanged, 2);
    EXPECT_EQ(historyGit({u"log"_s, u"-1"_s, u"--format=%an <%ae>"_s}, s),
              u"Pavlune <historico@pavlune.app>"_s);
}

TEST_F(VersionStoreTest, MessagesAreTrimmedDefaultedAndNeverOptions)
{
    const struct
    {
        QString given;
        QString subject;
    } rows[] = {
        {u""_s, u"Versão salva"_s},
        {u"   \n "_s, u"Versão salva"_s},
        {u"  Tela de login  "_s, u"Tela de login"_s},
        {u"--amend"_s, u"--amend"_s},
        {u"-m"_s, u"-m"_s},
        {u"Ação \"rápida\" $HOME `x`; & | *"_s, u"Ação \"rápida\" $HOME `x`; & | *"_s},
    };
    VersionStore s = store();
    int n = 0;
    for (const auto &row : rows) {
        writeFile(project + u"/lib/main.dart"_s, QByteArray::number(++n));
        ASSERT_TRUE(runTask(s.save(row.given)));
        EXPECT_EQ(runTask(s.list(1)).value(0).subject, row.subject) << row.given.toStdString();
    }
    EXPECT_EQ(runTask(s.list()).size(), n);
}

TEST_F(VersionStoreTest, SavingWithoutChangesRecordsNothing)
{
    VersionStore s = store();
    ASSERT_TRUE(runTask(s.save(u"a"_s)));
    EXPECT_EQ(runTask(s.save(u"b"_s)), std::nullopt);
    // Ignored folders do not count as changes.
    writeFile(project + u"/build/app.bin"_s, "x");
    writeFile(project + u"/.dart_tool/cache"_s, "x");
    EXPECT_EQ(runTask(s.save(u"c"_s)), std::nullopt);
    EXPECT_EQ(subjects(s), QStringList{u"a"_s});

    writeFile(project + u"/lib/main.dart"_s, "void main() { run(); }\n");
    EXPECT_TRUE(runTask(s.save(u"d"_s)));
    EXPECT_EQ(subjects(s), (QStringList{u"d"_s, u"a"_s}));
}

TEST_F(VersionStoreTest, AutomaticVersionsAreMarkedAndListedWithTheirFirstMessageOnly)
{
    VersionStore s = store();
    ASSERT_TRUE(runTask(s.save(u"Manual"_s)));
    writeFile(project + u"/lib/a.dart"_s, "a");
    writeFile(project + u"/lib/b.dart"_s, "b");
    ASSERT_TRUE(runTask(s.save(u"Salvamento automático 14/03/2025"_s, true)));

    const QList<ProjectVersion> versions = runTask(s.list());
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].subject, u"Salvamento automático 14/03/2025"_s);
    EXPECT_TRUE(versions[0].isAuto);
    EXPECT_EQ(versions[0].filesChanged, 2);
    EXPECT_FALSE(versions[1].isAuto);
    EXPECT_EQ(historyGit({u"log"_s, u"-1"_s, u"--format=%b"_s}, s), u"Pavlune-Auto: yes"_s);

    EXPECT_EQ(runTask(s.list(1)).size(), 1);
}

TEST_F(VersionStoreTest, ChangesListsStatusAndPathOfEveryFile)
{
    VersionStore s = store();
    writeFile(project + u"/lib/velho.dart"_s, "old");
    const std::optional<QString> first = runTask(s.save(u"v1"_s));
    ASSERT_TRUE(first);
    EXPECT_EQ(runTask(s.changes(*first)),
              (QStringList{u"A lib/main.dart"_s, u"A lib/velho.dart"_s, u"A pubspec.yaml"_s}));

    writeFile(project + u"/lib/main.dart"_s, "void main() { print(1); }\n");
    writeFile(project + u"/lib/página inicial.dart"_s, "nova");
    QFile::remove(project + u"/lib/velho.dart"_s);
    const std::optional<QString> second = runTask(s.save(u"v2"_s));
    ASSERT_TRUE(second);
    EXPECT_EQ(
        runTask(s.changes(*second)),
        (QStringList{u"M lib/main.dart"_s, u"A lib/página inicial.dart"_s, u"D lib/velho.dart"_s}));
    EXPECT_EQ(runTask(s.changes(second->left(7))), runTask(s.changes(*second)));
}

TEST_F(VersionStoreTest, ChangesOfAnUnknownIdIsEmptyAndNoIdActsAsAnOption)
{
    VersionStore s = store();
    ASSERT_TRUE(runTask(s.save(u"v1"_s)));
    const QString written = path(u"escrito.txt"_s);
    for (const QString &id : {u"0123456789abcdef0123456789abcdef01234567"_s, u"nada"_s,
                              QString(u"--output="_s + written), u"-p"_s, u""_s}) {
        EXPECT_EQ(runTask(s.changes(id)), QStringList()) << id.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(written));
}

TEST_F(VersionStoreTest, RestoreKeepsTheStateBeforeAndRecordsTheRestoredOne)
{
    VersionStore s = store();
    const std::optional<QString> v1 = runTask(s.save(u"v1"_s));
    ASSERT_TRUE(v1);
    writeFile(project + u"/lib/main.dart"_s, "v2\n");
    writeFile(project + u"/lib/nova.dart"_s, "nova\n");
    ASSERT_TRUE(runTask(s.save(u"v2"_s)));
    writeFile(project + u"/lib/main.dart"_s, "não salvo\n"); // an edit made after v2
    writeFile(project + u"/build/saida"_s, "ignorado\n");

    runTask(s.restore(*v1, u"v1 de manhã"_s));

    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "void main() {}\n");
    EXPECT_FALSE(QFileInfo::exists(project + u"/lib/nova.dart"_s));
    EXPECT_EQ(fileBytes(project + u"/build/saida"_s), "ignorado\n"); // ignored files stay
    EXPECT_EQ(subjects(s),
              (QStringList{u"Restaurado: v1 de manhã"_s, u"Antes de restaurar \"v1 de manhã\""_s,
                           u"v2"_s, u"v1"_s}));
    // The edit made before the restore is kept in the version before it.
    const QString before = runTask(s.list()).value(1).hash;
    EXPECT_EQ(historyGit({u"show"_s, before + u":lib/main.dart"_s}, s), u"não salvo"_s);
    EXPECT_EQ(runTask(s.save(u"nada mudou"_s)), std::nullopt);
}

TEST_F(VersionStoreTest, RestoringAnUnknownVersionFailsWithGitsMessage)
{
    VersionStore s = store();
    ASSERT_TRUE(runTask(s.save(u"v1"_s)));
    writeFile(project + u"/lib/main.dart"_s, "editado\n");
    try {
        runTask(s.restore(u"0123456789abcdef0123456789abcdef01234567"_s, u"x"_s));
        FAIL() << "restore of an unknown version succeeded";
    } catch (const GitException &e) {
        EXPECT_TRUE(e.message().startsWith(u"fatal:"_s)) << e.message().toStdString();
    }
    // The files were left as they were, and saved before the attempt.
    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "editado\n");
    EXPECT_EQ(subjects(s), (QStringList{u"Antes de restaurar \"x\""_s, u"v1"_s}));
}

TEST_F(VersionStoreTest, TheProjectsOwnRepositoryIsNeverTouched)
{
    git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s}, project);
    git({u"add"_s, u"-A"_s}, project);
    git({u"commit"_s, u"-q"_s, u"-m"_s, u"do usuário"_s}, project);
    writeFile(project + u"/lib/main.dart"_s, "preparado\n");
    git({u"add"_s, u"lib/main.dart"_s}, project); // a change staged by the user
    writeFile(project + u"/lib/main.dart"_s, "preparado e editado\n");

    const QByteArray index = fileBytes(project + u"/.git/index"_s);
    const QByteArray config = fileBytes(project + u"/.git/config"_s);
    const QString head = git({u"rev-parse"_s, u"HEAD"_s}, project);
    const QString status = git({u"status"_s, u"--porcelain"_s}, project);

    // Variables inherited from a git hook that started the editor must not redirect the
    // history to the project's repository or index.
    m_env.set("GIT_DIR", QFile::encodeName(project + u"/.git"_s));
    m_env.set("GIT_INDEX_FILE", QFile::encodeName(project + u"/.git/index"_s));
    m_env.set("GIT_WORK_TREE", QFile::encodeName(project));

    VersionStore s = store();
    const std::optional<QString> v1 = runTask(s.save(u"histórico"_s));
    ASSERT_TRUE(v1);
    for (const QString &entry : runTask(s.changes(*v1))) {
        EXPECT_FALSE(entry.contains(u".git/"_s)) << entry.toStdString();
    }
    writeFile(project + u"/lib/main.dart"_s, "outra\n");
    ASSERT_TRUE(runTask(s.save(u"v2"_s)));
    runTask(s.restore(*v1, u"histórico"_s));

    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "preparado e editado\n");
    m_env.unset("GIT_DIR");
    m_env.unset("GIT_INDEX_FILE");
    m_env.unset("GIT_WORK_TREE");
    EXPECT_EQ(fileBytes(project + u"/.git/index"_s), index);
    EXPECT_EQ(fileBytes(project + u"/.git/config"_s), config);
    EXPECT_EQ(git({u"rev-parse"_s, u"HEAD"_s}, project), head);
    EXPECT_EQ(git({u"log"_s, u"--format=%s"_s}, project), u"do usuário"_s);
    EXPECT_EQ(git({u"status"_s, u"--porcelain"_s}, project), status);
}

TEST_F(VersionStoreTest, ProjectPathWithSpacesAndAccents)
{
    project = path(u"Meus Projetos/Café São João"_s);
    writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
    writeFile(project + u"/assets/ícone ç.png"_s, "png");
    VersionStore s(historyRoot, u"Café: São João"_s, project, clock, PathRules::Posix);
    EXPECT_EQ(s.gitDir(), historyRoot + u"/Café_ São João-"_s +
                              projectHash(project, PathRules::Posix) + u".git"_s);

    const std::optional<QString> v1 = runTask(s.save(u"primeira"_s));
    ASSERT_TRUE(v1);
    EXPECT_EQ(runTask(s.changes(*v1)),
              (QStringList{u"A assets/ícone ç.png"_s, u"A lib/main.dart"_s}));
    writeFile(project + u"/lib/main.dart"_s, "mudou\n");
    ASSERT_TRUE(runTask(s.save(u"segunda"_s)));
    runTask(s.restore(*v1, u"primeira"_s));
    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "void main() {}\n");
    EXPECT_EQ(subjects(s).first(), u"Restaurado: primeira"_s);
}

TEST_F(VersionStoreTest, DailyDueFollowsTheNewestAutomaticVersion)
{
    const struct
    {
        const char *name;
        std::optional<QDateTime> autoAt; // the automatic version, if any
        bool manualAfter;                // a manual version recorded after it
        bool due;
    } rows[] = {
        {"no automatic version", std::nullopt, true, true},
        {"automatic yesterday", kToday.addDays(-1), false, true},
        {"automatic yesterday late", QDateTime(kToday.date().addDays(-1), QTime(23, 59)), false,
         true},
        {"automatic today", kToday.addSecs(-3600), false, false},
        {"automatic today, manual after", kToday.addSecs(-3600), true, false},
        {"automatic a year ago today", kToday.addYears(-1), false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        historyRoot = path(QString::fromUtf8(row.name));
        VersionStore s = store();
        int n = 0;
        auto change = [&] {
            writeFile(project + u"/lib/main.dart"_s, QByteArray::number(++n));
        };
        commitDate(kToday.addDays(-3));
        change();
        ASSERT_TRUE(runTask(s.save(u"antiga"_s)));
        if (row.autoAt) {
            commitDate(*row.autoAt);
            change();
            ASSERT_TRUE(runTask(s.save(u"auto"_s, true)));
        }
        if (row.manualAfter) {
            commitDate(kToday);
            change();
            ASSERT_TRUE(runTask(s.save(u"manual"_s)));
        }
        EXPECT_EQ(runTask(s.dailyDue()), row.due);
    }
}

TEST_F(VersionStoreTest, DailyVersionIsSavedOncePerDay)
{
    VersionStore s = store();
    commitDate(kToday);
    const std::optional<QString> id = runTask(s.saveDailyIfDue());
    ASSERT_TRUE(id);
    const ProjectVersion newest = runTask(s.list()).value(0);
    EXPECT_EQ(newest.hash, *id);
    EXPECT_EQ(newest.subject, u"Salvamento automático 14/03/2025"_s);
    EXPECT_TRUE(newest.isAuto);
    EXPECT_EQ(newest.date, kToday);

    writeFile(project + u"/lib/main.dart"_s, "mudou\n");
    EXPECT_EQ(runTask(s.saveDailyIfDue()), std::nullopt);

    clock.setNow(kToday.addDays(1));
    commitDate(kToday.addDays(1));
    const std::optional<QString> next = runTask(s.saveDailyIfDue());
    ASSERT_TRUE(next);
    EXPECT_EQ(runTask(s.list()).value(0).subject, u"Salvamento automático 15/03/2025"_s);
}

TEST_F(VersionStoreTest, AHistoryThatCannotBeCreatedFailsWithGitsMessage)
{
    writeFile(path(u"dados/history"_s), "a file where the history folder should be");
    VersionStore s = store();
    try {
        runTask(s.save(u"v1"_s));
        FAIL() << "save succeeded";
    } catch (const GitException &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_NE(e.message(), gitMissingMessage());
    }
    EXPECT_FALSE(QFileInfo::exists(s.gitDir()));
    EXPECT_TRUE(runTask(s.list()).isEmpty());
}

TEST_F(VersionStoreTest, WritingOperationsStartedTogetherTakeTurns)
{
    // The daily version starting as a project opens while the user saves, or a restore asked
    // for during a save: git would refuse the second with its index lock.
    VersionStore s = store();
    runTask(s.save(u"Primeira"_s));
    const QList<ProjectVersion> first = runTask(s.list());
    ASSERT_EQ(first.size(), 1);

    writeFile(project + u"/lib/main.dart"_s, "void main() { print(1); }\n");
    // The daily check runs on a copy of the store; another store of the same history waits too.
    const auto together = [](VersionStore &store, VersionStore copy,
                             QString base) -> QCoro::Task<QStringList> {
        QCoro::Task<std::optional<QString>> named = store.save(u"Com print"_s);
        QCoro::Task<std::optional<QString>> daily = copy.saveDailyIfDue();
        QCoro::Task<> restore = store.restore(base, u"Primeira"_s);
        QStringList ends;
        ends << (co_await named ? u"salva"_s : u"nada"_s);
        ends << (co_await daily ? u"diária"_s : u"nada"_s);
        co_await restore;
        ends << u"restaurada"_s;
        co_return ends;
    };
    // They run in the order they were started: the named save records the change, the daily
    // save finds nothing new, and the restore goes back to the first version.
    EXPECT_EQ(runTask(together(s, store(), first[0].hash)),
              (QStringList{u"salva"_s, u"nada"_s, u"restaurada"_s}));
    EXPECT_EQ(subjects(s), (QStringList{u"Restaurado: Primeira"_s, u"Com print"_s, u"Primeira"_s}));
    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "void main() {}\n");
}
