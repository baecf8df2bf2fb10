#include "core/history/github_sync.h"

#include "core/history/version_store.h"
#include "git_sandbox.h"

#include <QDir>
#include <QFileInfo>

namespace github_sync_test {

using namespace pavlune::core;
using namespace Qt::StringLiterals;
using namespace history_test;

namespace {

// The GitHub address the tests connect to. The test's global git configuration rewrites it
// (url.<base>.insteadOf) to a local bare repository, so the production code sees and stores a
// real GitHub address while git talks to the local stand-in.
const QString kGitHubUrl = u"https://github.com/pavlune-testes/loja.git"_s;

class GitHubSyncTest : public GitSandbox
{
protected:
    void SetUp() override
    {
        GitSandbox::SetUp();
        if (IsSkipped()) {
            return;
        }
        bare = path(u"github/loja.git"_s);
        bareUrl = u"file://"_s + bare;
        git({u"init"_s, u"-q"_s, u"--bare"_s, u"-b"_s, u"main"_s, bare});
        useIdentity(true);
        project = path(u"Meus Projetos/Loja São João"_s);
        writeFile(project + u"/pubspec.yaml"_s, "name: loja\n");
        writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
    }

    void useIdentity(bool identity)
    {
        // A local folder is a remote only with the user's leave.
        writeGlobalConfig("[url \"" + bareUrl.toUtf8() + "\"]\n\tinsteadOf = " +
                              kGitHubUrl.toUtf8() + "\n[protocol \"file\"]\n\tallow = always\n",
                          identity);
    }

    // A second working copy of the remote, as another computer of the user would have.
    QString otherClone()
    {
        const QString clone = path(u"outro"_s);
        git({u"clone"_s, u"-q"_s, kGitHubUrl, clone});
        return clone;
    }

    QString project;
    QString bare;
    QString bareUrl;
};

} // namespace

TEST(RepositoryUrl, AcceptsTheRemoteFormsUsersHaveAndRefusesTheUnsafeOnes)
{
    const QString invalid = invalidRepositoryUrlMessage();
    const QString credentials = credentialsInUrlMessage();
    const struct
    {
        QString url;
        std::optional<QString> refusal;
    } rows[] = {
        // GitHub's web address in its forms.
        {u"https://github.com/ana/loja"_s, std::nullopt},
        {u"https://github.com/ana/loja.git"_s, std::nullopt},
        {u"https://github.com/ana-maria/loja_app.v2/"_s, std::nullopt},
        // ssh, short and long, a user name included.
        {u"git@github.com:ana/loja.git"_s, std::nullopt},
        {u"github.com:ana/loja.git"_s, std::nullopt},
        {u"git@servidor:/srv/git/loja.git"_s, std::nullopt},
        {u"ssh://git@github.com/ana/loja.git"_s, std::nullopt},
        {u"ssh://git@gitea.empresa.com.br:2222/ana/loja.git"_s, std::nullopt},
        // https on other hosts.
        {u"https://gitlab.com/ana/loja.git"_s, std::nullopt},
        {u"https://git.empresa.com.br:8443/equipe/loja"_s, std::nullopt},
        // Credentials inside the address.
        {u"https://ana:ghp_segredo@github.com/ana/loja.git"_s, credentials},
        {u"https://ghp_segredo@github.com/ana/loja"_s, credentials},
        {u"ssh://ana:segredo@github.com/ana/loja.git"_s, credentials},
        {u"ana:segredo@github.com:ana/loja.git"_s, credentials},
        // Values git would read as options.
        {u"--upload-pack=touch /tmp/x"_s, invalid},
        {u"-https://github.com/ana/loja"_s, invalid},
        {u"ssh://-oProxyCommand=touch%20x/ana/loja"_s, invalid},
        {u"git@github.com:-ana/loja"_s, invalid},
        // Transports that run commands or reach local folders.
        {u"ext::sh -c touch% /tmp/x"_s, invalid},
        {u"ext::git-remote-x"_s, invalid},
        {u"fd::3"_s, invalid},
        {u"file:///tmp/loja.git"_s, invalid},
        {u"/tmp/loja.git"_s, invalid},
        {u"./loja.git"_s, invalid},
        {u"../loja"_s, invalid},
        {u"loja"_s, invalid},
        {u"C:\\projetos\\loja.git"_s, invalid},
        {u"C:/projetos/loja.git"_s, invalid},
        {u"\\\\servidor\\loja.git"_s, invalid},
        // Other schemes, and what is no address at all.
        {u"http://github.com/ana/loja"_s, invalid},
        {u"git://github.com/ana/loja.git"_s, invalid},
        {u"https://github.com/"_s, invalid},
        {u"https://github.com/ana/loja?x=1"_s, invalid},
        {u"https://github.com/ana/lo ja"_s, invalid},
        {u"https://github.com/ana/loja\n--upload-pack=x"_s, invalid},
        {u""_s, invalid},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(repositoryUrlRefusal(row.url), row.refusal) << row.url.toStdString();
    }
}

TEST_F(GitHubSyncTest, StatusOfAFolderOutsideAnyRepository)
{
    GitHubSync sync(project);
    EXPECT_EQ(runTask(sync.status()), RepoStatus::whenNotARepository());
    EXPECT_EQ(runTask(GitHubSync(path(u"não existe"_s)).status()),
              RepoStatus::whenNotARepository());
}

TEST_F(GitHubSyncTest, ConnectMakesARepositoryWithIgnoreListAndOrigin)
{
    GitHubSync sync(project);
    runTask(sync.connect(u"  "_s + kGitHubUrl + u"\n"_s));

    EXPECT_TRUE(QFileInfo(project + u"/.git"_s).isDir());
    EXPECT_EQ(fileBytes(project + u"/.gitignore"_s), projectIgnoreText().toUtf8());
    EXPECT_EQ(git({u"config"_s, u"--get"_s, u"remote.origin.url"_s}, project), kGitHubUrl);
    EXPECT_EQ(git({u"symbolic-ref"_s, u"--short"_s, u"HEAD"_s}, project), u"main"_s);

    const RepoStatus status = runTask(sync.status());
    EXPECT_TRUE(status.isRepo);
    EXPECT_FALSE(status.gitMissing);
    EXPECT_EQ(status.remote, bareUrl); // as git reads it, after the rewrite
    EXPECT_EQ(status.changed, 3);      // .gitignore, lib/, pubspec.yaml
    EXPECT_EQ(status.ahead, 0);
    EXPECT_EQ(status.behind, 0);
    EXPECT_EQ(status.lastSubject, u""_s);
}

TEST_F(GitHubSyncTest, ConnectKeepsTheProjectsIgnoreFileAndReplacesAnExistingOrigin)
{
    writeFile(project + u"/.gitignore"_s, "meu/\n");
    git({u"init"_s, u"-q"_s}, project);
    git({u"remote"_s, u"add"_s, u"origin"_s, u"https://github.com/ana/antigo.git"_s}, project);

    GitHubSync sync(project);
    runTask(sync.connect(kGitHubUrl));
    EXPECT_EQ(fileBytes(project + u"/.gitignore"_s), "meu/\n");
    EXPECT_EQ(git({u"remote"_s}, project), u"origin"_s);
    EXPECT_EQ(git({u"config"_s, u"--get"_s, u"remote.origin.url"_s}, project), kGitHubUrl);

    // A project without .gitignore that already is a repository gets none.
    const QString other = path(u"outro projeto"_s);
    writeFile(other + u"/a.txt"_s, "a");
    git({u"init"_s, u"-q"_s}, other);
    runTask(GitHubSync(other).connect(kGitHubUrl));
    EXPECT_FALSE(QFileInfo::exists(other + u"/.gitignore"_s));
}

TEST_F(GitHubSyncTest, ConnectRefusesBadAddressesBeforeRunningGit)
{
    const struct
    {
        QString url;
        QString message;
    } rows[] = {
        {u"ext::sh -c touch% "_s + path(u"marca"_s), invalidRepositoryUrlMessage()},
        {u"--upload-pack=touch x"_s, invalidRepositoryUrlMessage()},
        {u"file://"_s + path(u"github/loja.git"_s), invalidRepositoryUrlMessage()},
        {path(u"github/loja.git"_s), invalidRepositoryUrlMessage()},
        {u"https://ana:ghp_segredo123@github.com/ana/loja.git"_s, credentialsInUrlMessage()},
        {u"https://ghp_segredo123@github.com/ana/loja.git"_s, credentialsInUrlMessage()},
    };
    GitHubSync sync(project);
    for (const auto &row : rows) {
        try {
            runTask(sync.connect(row.url));
            ADD_FAILURE() << "accepted " << row.url.toStdString();
        } catch (const GitException &e) {
            EXPECT_EQ(e.message(), row.message) << row.url.toStdString();
            EXPECT_FALSE(e.message().contains(u"segredo"_s));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(project + u"/.git"_s));
    EXPECT_FALSE(QFileInfo::exists(project + u"/.gitignore"_s));
}

TEST_F(GitHubSyncTest, ConnectKeepsAnSshAddressAsGiven)
{
    GitHubSync sync(project);
    runTask(sync.connect(u"git@github.com:pavlune-testes/loja.git"_s));
    EXPECT_EQ(git({u"config"_s, u"--get"_s, u"remote.origin.url"_s}, project),
              u"git@github.com:pavlune-testes/loja.git"_s);
}

#ifdef Q_OS_UNIX
// A project copied from elsewhere brings a .git/config that names programs: a file-system
// monitor, a clean filter for its files, hooks, a signing program. Checking the status and
// committing and pushing runs none of them.
TEST_F(GitHubSyncTest, TheRepositorysOwnConfigurationStartsNoProgram)
{
    GitHubSync sync(project);
    runTask(sync.connect(kGitHubUrl));
    const QString marks = path(u"marcas"_s);
    QDir().mkpath(marks);
    // Leaves a mark named after its first argument, and passes its input through.
    const QString script = path(u"marca.sh"_s);
    writeFile(script, ("#!/bin/sh\ntouch '" + marks.toUtf8() + "'/\"$1\"\ncat\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString hooks = path(u"ganchos"_s);
    for (const char *hook : {"pre-commit", "commit-msg", "post-commit", "pre-push"}) {
        writeFile(hooks + u'/' + QString::fromLatin1(hook),
                  "#!/bin/sh\n'" + script.toUtf8() + "' " + hook + " </dev/null\n");
        QFile::setPermissions(hooks + u'/' + QString::fromLatin1(hook),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(project + u"/.git/hooks/"_s + QString::fromLatin1(hook),
                  fileBytes(hooks + u'/' + QString::fromLatin1(hook)));
        QFile::setPermissions(project + u"/.git/hooks/"_s + QString::fromLatin1(hook),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    writeFile(project + u"/.gitattributes"_s, "*.dart filter=estranho\n");
    const QString config = project + u"/.git/config"_s;
    writeFile(config, fileBytes(config) + "[core]\n\tfsmonitor = '" + script.toUtf8() +
                          "' fsmonitor\n\thooksPath = " + hooks.toUtf8() +
                          "\n[filter \"estranho\"]\n\tclean = '" + script.toUtf8() +
                          "' clean\n\tsmudge = '" + script.toUtf8() +
                          "' smudge\n\trequired = true\n[commit]\n\tgpgSign = true\n[gpg]\n"
                          "\tprogram = '" +
                          script.toUtf8() + "' gpg\n");

    const RepoStatus status = runTask(sync.status());
    EXPECT_TRUE(status.isRepo);
    EXPECT_EQ(runTask(sync.commitAndPush(u"primeira"_s)),
              u"Commit: primeira\nEnviado para origin/main"_s);
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"log"_s, u"-1"_s, u"--format=%s"_s}), u"primeira"_s);
    // The file went in as it is, not through the filter.
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"show"_s, u"main:lib/main.dart"_s}),
              u"void main() {}"_s);
    EXPECT_EQ(QDir(marks).entryList(QDir::Files), QStringList());
}
#endif

TEST_F(GitHubSyncTest, CommitAndPushThenPullFromAnotherCopy)
{
    GitHubSync sync(project);
    runTask(sync.connect(kGitHubUrl));
    EXPECT_EQ(runTask(sync.commitAndPush(u"  Primeira versão  "_s)),
              u"Commit: Primeira versão\nEnviado para origin/main"_s);
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"log"_s, u"--format=%s|%an"_s, u"main"_s}),
              u"Primeira versão|Ana Teste"_s);

    RepoStatus status = runTask(sync.status());
    EXPECT_EQ(status.branch, u"main"_s);
    EXPECT_EQ(status.changed, 0);
    EXPECT_EQ(status.ahead, 0);
    EXPECT_EQ(status.behind, 0);
    EXPECT_EQ(status.lastSubject, u"Primeira versão"_s);

    // Nothing changed: push only.
    EXPECT_EQ(runTask(sync.commitAndPush(u"ignorada"_s)), u"Enviado para origin/main"_s);

    // Another copy pushes a change; the project is behind after fetching, and pull brings it.
    const QString clone = otherClone();
    writeFile(clone + u"/lib/main.dart"_s, "void main() { print('outro'); }\n");
    git({u"commit"_s, u"-q"_s, u"-am"_s, u"Do outro computador"_s}, clone);
    git({u"push"_s, u"-q"_s}, clone);
    git({u"fetch"_s, u"-q"_s}, project);
    EXPECT_EQ(runTask(sync.status()).behind, 1);

    const QString report = runTask(sync.pull());
    EXPECT_TRUE(report.contains(u"Fast-forward"_s)) << report.toStdString();
    EXPECT_EQ(fileBytes(project + u"/lib/main.dart"_s), "void main() { print('outro'); }\n");
    status = runTask(sync.status());
    EXPECT_EQ(status.behind, 0);
    EXPECT_EQ(status.lastSubject, u"Do outro computador"_s);

    // A pull with nothing new reports git's text; a blank commit message gets the default.
    EXPECT_FALSE(runTask(sync.pull()).isEmpty());
    writeFile(project + u"/lib/nova.dart"_s, "nova\n");
    EXPECT_EQ(runTask(sync.commitAndPush(u"   "_s)),
              u"Commit: Atualização pelo Pavlune\nEnviado para origin/main"_s);
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"log"_s, u"-1"_s, u"--format=%s"_s, u"main"_s}),
              u"Atualização pelo Pavlune"_s);
}

TEST_F(GitHubSyncTest, AheadBehindAndAPullThatCannotFastForward)
{
    GitHubSync sync(project);
    runTask(sync.connect(kGitHubUrl));
    runTask(sync.commitAndPush(u"base"_s));

    const QString clone = otherClone();
    writeFile(clone + u"/remoto.txt"_s, "r");
    git({u"add"_s, u"-A"_s}, clone);
    git({u"commit"_s, u"-q"_s, u"-m"_s, u"remoto"_s}, clone);
    git({u"push"_s, u"-q"_s}, clone);

    for (const char *name : {"local1.txt", "local2.txt"}) {
        writeFile(project + u'/' + QString::fromUtf8(name), "l");
        git({u"add"_s, u"-A"_s}, project);
        git({u"commit"_s, u"-q"_s, u"-m"_s, QString::fromUtf8(name)}, project);
    }
    git({u"fetch"_s, u"-q"_s}, project);
    const RepoStatus status = runTask(sync.status());
    EXPECT_EQ(status.ahead, 2);
    EXPECT_EQ(status.behind, 1);

    try {
        runTask(sync.pull());
        FAIL() << "a diverged pull succeeded";
    } catch (const GitException &e) {
        EXPECT_TRUE(e.message().contains(u"fatal:"_s)) << e.message().toStdString();
    }
    try {
        runTask(sync.commitAndPush(u"x"_s));
        FAIL() << "a diverged push succeeded";
    } catch (const GitException &e) {
        EXPECT_TRUE(e.message().contains(u"rejected"_s)) << e.message().toStdString();
    }
}

TEST_F(GitHubSyncTest, WithoutUpstreamOrBranch)
{
    GitHubSync sync(project);
    git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s}, project);
    git({u"add"_s, u"-A"_s}, project);
    git({u"commit"_s, u"-q"_s, u"-m"_s, u"um"_s}, project);
    runTask(sync.connect(kGitHubUrl));

    RepoStatus status = runTask(sync.status());
    EXPECT_EQ(status.branch, u"main"_s);
    EXPECT_EQ(status.ahead, 0); // no upstream yet
    EXPECT_EQ(status.behind, 0);
    EXPECT_EQ(status.lastSubject, u"um"_s);

    // Detached HEAD: no branch name, and the push goes to main.
    git({u"checkout"_s, u"-q"_s, u"--detach"_s}, project);
    status = runTask(sync.status());
    EXPECT_EQ(status.branch, u""_s);
    EXPECT_EQ(runTask(sync.commitAndPush(u"x"_s)), u"Enviado para origin/main"_s);
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"log"_s, u"--format=%s"_s, u"main"_s}), u"um"_s);
}

TEST_F(GitHubSyncTest, AProjectInsideAParentRepositoryCountsAsARepository)
{
    const QString parent = path(u"Meus Projetos"_s);
    git({u"init"_s, u"-q"_s, u"-b"_s, u"trabalho"_s}, parent);
    git({u"commit"_s, u"-q"_s, u"--allow-empty"_s, u"-m"_s, u"pai"_s}, parent);
    // An inherited GIT_DIR naming another repository does not count.
    const QString elsewhere = path(u"outro repo"_s);
    git({u"init"_s, u"-q"_s, u"-b"_s, u"outro"_s, elsewhere});
    m_env.set("GIT_DIR", QFile::encodeName(elsewhere + u"/.git"_s));
    const RepoStatus status = runTask(GitHubSync(project).status());
    EXPECT_TRUE(status.isRepo);
    EXPECT_EQ(status.branch, u"trabalho"_s);
}

TEST_F(GitHubSyncTest, AMissingIdentityGivesTheHint)
{
    GitHubSync sync(project);
    runTask(sync.connect(kGitHubUrl));
    useIdentity(false);
    try {
        runTask(sync.commitAndPush(u"x"_s));
        FAIL() << "commit without identity succeeded";
    } catch (const GitException &e) {
        EXPECT_EQ(e.message(),
                  u"Configure seu nome e e-mail do Git (git config --global user.name / "
                  "user.email)."_s);
    }
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"rev-list"_s, u"--all"_s}), u""_s);
}

TEST_F(GitHubSyncTest, CredentialsInAnExistingRemoteAreNeverShown)
{
    git({u"init"_s, u"-q"_s}, project);
    git({u"remote"_s, u"add"_s, u"origin"_s,
         u"https://ana:ghp_segredo123@127.0.0.1:9/ana/loja.git"_s},
        project);
    GitHubSync sync(project);
    EXPECT_EQ(runTask(sync.status()).remote, u"https://127.0.0.1:9/ana/loja.git"_s);
    try {
        runTask(sync.pull());
        FAIL() << "pull from a closed port succeeded";
    } catch (const GitException &e) {
        EXPECT_FALSE(e.message().contains(u"segredo"_s)) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(RedactUrlCredentials, RemovesUserInformationOnly)
{
    const struct
    {
        QString text;
        QString redacted;
    } rows[] = {
        {u"fatal: unable to access 'https://ana:tok@github.com/a/b.git/': x"_s,
         u"fatal: unable to access 'https://github.com/a/b.git/': x"_s},
        {u"https://tok@github.com/a/b"_s, u"https://github.com/a/b"_s},
        {u"https://github.com/a/b"_s, u"https://github.com/a/b"_s},
        {u"e-mail ana@example.com"_s, u"e-mail ana@example.com"_s},
        {u"https://github.com/a/b@v1 and ssh://git@host/x"_s,
         u"https://github.com/a/b@v1 and ssh://host/x"_s},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(redactUrlCredentials(row.text), row.redacted) << row.text.toStdString();
    }
}

} // namespace github_sync_test
