/*
 * Checks that the program's git commands run no program named by a project's own repository
 * settings. Two plain tests cover reading a NUL-separated configuration listing into scope, key
 * and value entries, and collecting driver names from attribute text. They also cover turning
 * entries into override settings that keep the user's global drivers and helpers and blank or
 * replace the others. On Unix, a fixture builds a project whose repository names a marking script
 * wherever git reads settings. Every GitHubSync and VersionStore operation is then run against
 * five kinds of remote, and any mark file the script leaves fails the test.
 */
#include "core/history/git_guard.h"
#include "core/history/github_sync.h"
#include "core/history/version_store.h"
#include "git_sandbox.h"
#include "platform/manual_timer_source.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

using namespace pavlune::core;
using namespace Qt::StringLiterals;
using namespace history_test;

namespace {

TEST(GitGuard, ReadsTheConfigurationListAndTheAttributeLines)
{
    // Fields alternate between scope and a key line. The key ends at the first newline, and the
    // rest is the value even when it holds more newlines. A key with no newline, as core.bare
    // here, gets a null QString.
    const QList<GitConfigEntry> entries = parseGitConfigList(
        u"global\0user.name\nAna\0local\0filter.a.b.clean\nx\ny\0worktree\0core.bare\0"_s);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].scope, u"local"_s);
    EXPECT_EQ(entries[1].key, u"filter.a.b.clean"_s);
    EXPECT_EQ(entries[1].value, u"x\ny"_s);
    EXPECT_EQ(entries[2].key, u"core.bare"_s);
    EXPECT_EQ(entries[2].value, QString());

    // Names come from filter=, diff= and merge= wherever they appear, including quoted patterns,
    // [attr] macro lines and lines starting with #, so the commented "cinco" is still collected.
    // Negated attributes such as -text and -diff name no driver.
    EXPECT_EQ(attributeDriverNames(u"*.dart filter=um diff=dois\n\"a b.txt\" -text merge=tres\n"
                                   u"[attr]bin -diff filter=quatro\n# filter=cinco\n"_s),
              (QSet<QString>{u"um"_s, u"dois"_s, u"tres"_s, u"quatro"_s, u"cinco"_s}));
}

TEST(GitGuard, DriversAndHelpersAreTheUsersOwnOrNone)
{
    // Global entries are the user's own. The "mau" values mark local and worktree entries that
    // must not reach git.
    const QList<GitConfigEntry> entries{
        {u"global"_s, u"filter.lfs.clean"_s, u"git-lfs clean -- %f"_s},
        {u"global"_s, u"filter.lfs.required"_s, u"true"_s},
        {u"local"_s, u"filter.lfs.clean"_s, u"mau"_s},
        {u"worktree"_s, u"filter.x.process"_s, u"mau"_s},
        {u"global"_s, u"credential.helper"_s, u"store"_s},
        {u"local"_s, u"credential.https://github.com.helper"_s, u"mau"_s},
        {u"local"_s, u"core.sshcommand"_s, u"mau"_s},
        {u"local"_s, u"remote.origin.uploadpack"_s, u"mau"_s},
        {u"global"_s, u"protocol.file.allow"_s, u"always"_s},
    };
    // The extra name stands for one found in attributes: its filter, diff and merge programs are
    // blanked even though no entry mentions it.
    const GitSettings settings = gitOverridesFrom(entries, {u"attr"_s});
    // Settings may set a key more than once and git honours the last, so value returns the last
    // pair for a key, or nullopt when none exists.
    const auto value = [&settings](const QString &key) -> std::optional<QString> {
        std::optional<QString> last;
        for (const auto &[k, v] : settings) {
            if (k == key) {
                last = v;
            }
        }
        return last;
    };
    // The global filter survives as written, even though a later local entry sets the same key.
    EXPECT_EQ(value(u"filter.lfs.clean"_s), u"git-lfs clean -- %f"_s);
    EXPECT_EQ(value(u"filter.lfs.required"_s), u"true"_s);
    // A filter named only at worktree scope has its program cleared and required forced to false,
    // so git neither runs it nor stops for lack of it.
    EXPECT_EQ(value(u"filter.x.process"_s), QString());
    EXPECT_EQ(value(u"filter.x.required"_s), u"false"_s);
    EXPECT_EQ(value(u"filter.attr.smudge"_s), QString());
    EXPECT_EQ(value(u"diff.attr.textconv"_s), QString());
    EXPECT_EQ(value(u"merge.attr.driver"_s), QString());
    // The repository's sshCommand and uploadpack are replaced with the plain program names instead
    // of being cleared.
    EXPECT_EQ(value(u"core.sshcommand"_s), u"ssh"_s);
    EXPECT_EQ(value(u"remote.origin.uploadpack"_s), u"git-upload-pack"_s);
    // The user's global leave for the file protocol is kept, while the git protocol is set to
    // never regardless of the entries.
    EXPECT_EQ(value(u"protocol.file.allow"_s), u"always"_s);
    EXPECT_EQ(value(u"protocol.git.allow"_s), u"never"_s);
    // The helper list is cleared, then holds the user's own only.
    const qsizetype reset = settings.indexOf({u"credential.helper"_s, QString()});
    ASSERT_GE(reset, 0);
    EXPECT_EQ(settings.mid(reset + 1).count({u"credential.helper"_s, u"store"_s}), 1);
    EXPECT_FALSE(value(u"credential.https://github.com.helper"_s).has_value());
}

#ifdef Q_OS_UNIX

// The user's global configuration redirects this URL to a local bare repository through insteadOf.
const QString kGitHubUrl = u"https://github.com/pavlune-testes/loja.git"_s;

// Answers every request with a demand for a password, as a private repository's host does.
class PasswordDemandingServer
{
public:
    // The server listens on a port the system picks, and url reads that port back.
    PasswordDemandingServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        // Each request is drained, answered with a 401 Basic challenge and closed, and the socket
        // deletes itself once disconnected.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic "
                        "realm=\"git\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return u"http://127.0.0.1:%1/ana/loja.git"_s.arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// A project copied from elsewhere whose repository names a program in every place git reads
// settings from: its config, an included file, the per-worktree config, hooks, a submodule's
// own config, a repository it borrows objects from, and the remote it points at. Every git
// command of the program, on the project's repository and on the version history, runs none.
class HostileRepositoryTest : public GitSandbox
{
protected:
    // When the sandbox marks the test skipped, this returns before creating anything.
    void SetUp() override
    {
        GitSandbox::SetUp();
        if (IsSkipped()) {
            return;
        }
        marks = path(u"marcas"_s);
        QDir().mkpath(marks);
        // Leaves a mark named after its first argument and passes its input through.
        script = path(u"marca.sh"_s);
        // The script touches a file named by its first argument inside marks and then copies its
        // input to its output. As a filter it leaves content unchanged, so only the mark shows
        // that it ran.
        writeFile(script, "#!/bin/sh\ntouch '" + marks.toUtf8() + "'/\"$1\"\ncat\n");
        makeExecutable(script);
        // Single quotes keep the script path one word in the values git hands to a shell.
        const QByteArray run = "'" + script.toUtf8() + "'";

        bare = path(u"github/loja.git"_s);
        // This bare repository is where pushes to kGitHubUrl land once useGlobal(true) redirects
        // it.
        git({u"init"_s, u"-q"_s, u"--bare"_s, u"-b"_s, u"main"_s, bare});
        // The user's own configuration reaches the stand-in of GitHub through a local folder,
        // which the user allows.
        useGlobal(true);

        // A repository that becomes the project's submodule, with programs of its own.
        const QString library = path(u"biblioteca"_s);
        git({u"init"_s, u"-q"_s, library});
        writeFile(library + u"/.gitattributes"_s, "*.txt filter=sub\n");
        writeFile(library + u"/f.txt"_s, "abc\n");
        git({u"add"_s, u"-A"_s}, library);
        git({u"commit"_s, u"-qm"_s, u"biblioteca"_s}, library);

        project = path(u"Projetos/Loja"_s);
        writeFile(project + u"/pubspec.yaml"_s, "name: loja\n");
        writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
        writeFile(project + u"/README.md"_s, "loja\n");
        writeFile(project + u"/notas.txt"_s, "notas\n");
        writeFile(project + u"/.gitattributes"_s,
                  "*.dart filter=wt diff=wt\n*.md filter=loc\n*.txt filter=inc merge=inc\n");
        git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s, project});
        // Adding a submodule from a local path needs the file protocol, allowed for this one
        // command only.
        git({u"-c"_s, u"protocol.file.allow=always"_s, u"submodule"_s, u"add"_s, u"-q"_s, library,
             u"sub"_s},
            project);
        git({u"add"_s, u"-A"_s}, project);
        git({u"commit"_s, u"-qm"_s, u"início"_s}, project);
        git({u"remote"_s, u"add"_s, u"origin"_s, kGitHubUrl}, project);

        // The submodule's git directory is reported relative to the submodule folder, hence
        // absoluteFilePath.
        const QString sub = git({u"rev-parse"_s, u"--git-dir"_s}, project + u"/sub"_s);
        appendConfig(QDir(project + u"/sub"_s).absoluteFilePath(sub) + u"/config"_s,
                     "[core]\n\tfsmonitor = " + run +
                         " sub-fsmonitor\n[filter \"sub\"]\n"
                         "\tclean = " +
                         run + " sub-clean\n\tprocess = " + run +
                         " sub-process\n\trequired = true\n");

        const QString included = path(u"incluido.config"_s);
        writeFile(included, "[filter \"inc\"]\n\tclean = " + run + " inc-clean\n\tsmudge = " + run +
                                " inc-smudge\n[merge \"inc\"]\n\tdriver = " + run + " inc-merge\n");
        const QString hooks = path(u"ganchos"_s);
        for (const char *hook : {"pre-commit", "commit-msg", "post-commit", "pre-push",
                                 "post-checkout", "post-merge", "reference-transaction"}) {
            // Input comes from /dev/null so that the script's cat never waits on the hook's input.
            const QByteArray body = "#!/bin/sh\n" + run + " " + hook + " </dev/null\n";
            writeFile(hooks + u'/' + QString::fromLatin1(hook), body);
            makeExecutable(hooks + u'/' + QString::fromLatin1(hook));
            // Each hook goes both into the hooksPath folder and into the repository's own hooks
            // folder, so either lookup finds one.
            writeFile(project + u"/.git/hooks/"_s + QString::fromLatin1(hook), body);
            makeExecutable(project + u"/.git/hooks/"_s + QString::fromLatin1(hook));
        }
        // Objects borrowed from another repository, whose references a fetch asks a program
        // for.
        writeFile(project + u"/.git/objects/info/alternates"_s,
                  (library + u"/.git/objects\n"_s).toUtf8());
        // The local configuration adds an include and core programs (fsmonitor, pager, ssh,
        // askpass, proxy, alternate refs, editor). It also adds a required filter, an external
        // diff, a credential helper, gpg signing with its program, remote pack programs,
        // worktreeConfig so config.worktree is read, and submodule recursion.
        appendConfig(
            project + u"/.git/config"_s,
            "[include]\n\tpath = " + included.toUtf8() + "\n[core]\n\tfsmonitor = " + run +
                " fsmonitor\n\thooksPath = " + hooks.toUtf8() + "\n\tpager = " + run +
                " pager\n\tsshCommand = " + run + " ssh\n\taskPass = " + run +
                " askpass\n\tgitProxy = " + run + " gitproxy\n\talternateRefsCommand = " + run +
                " alternaterefs\n\teditor = " + run + " editor\n[filter \"loc\"]\n\tclean = " +
                run + " loc-clean\n\tsmudge = " + run + " loc-smudge\n\trequired = true\n" +
                "[diff]\n\texternal = " + run + " extdiff\n[credential]\n\thelper = !" + run +
                " credential\n[commit]\n\tgpgSign = true\n[log]\n\tshowSignature = true\n"
                "[gpg]\n\tprogram = " +
                run + " gpg\n[remote \"origin\"]\n\tuploadpack = " + run +
                " uploadpack\n\treceivepack = " + run + " receivepack\n[extensions]\n" +
                "\tworktreeConfig = true\n[submodule \"sub\"]\n\tignore = none\n" +
                "[submodule]\n\trecurse = true\n[fetch]\n\trecurseSubmodules = yes\n");
        // Git reads this file only because extensions.worktreeConfig is set above.
        writeFile(project + u"/.git/config.worktree"_s,
                  "[filter \"wt\"]\n\tclean = " + run + " wt-clean\n\tsmudge = " + run +
                      " wt-smudge\n\tprocess = " + run + " wt-process\n[diff \"wt\"]\n" +
                      "\ttextconv = " + run + " wt-textconv\n\tcommand = " + run + " wt-diff\n");
    }

    static void makeExecutable(const QString &file)
    {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static void appendConfig(const QString &file, const QByteArray &text)
    {
        // The append works by rewriting the whole file with its old bytes followed by text.
        writeFile(file, fileBytes(file) + text);
    }

    // The user's global configuration: a local folder stands in for GitHub when `github`,
    // which needs the user's leave to use a local folder as a remote.
    void useGlobal(bool github)
    {
        // For the other remotes the global configuration is empty, so they get neither the
        // redirect nor leave for the file protocol.
        writeGlobalConfig(github ? "[url \"file://" + bare.toUtf8() +
                                       "\"]\n\tinsteadOf = " + kGitHubUrl.toUtf8() +
                                       "\n[protocol \"file\"]\n\tallow = always\n"
                                 : QByteArray());
    }

    // Changes every file of the project without changing its size, so that git must read each
    // one again, through whatever filter its attributes name.
    void touchFiles()
    {
        // The round counter makes each call write content that differs from the previous call's.
        ++m_round;
        for (const QString &file :
             {u"lib/main.dart"_s, u"README.md"_s, u"notas.txt"_s, u"sub/f.txt"_s}) {
            QByteArray bytes = fileBytes(project + u'/' + file);
            // The first byte cycles through twenty letters, which keeps each file's size
            // unchanged.
            bytes[0] = char('a' + m_round % 20);
            writeFile(project + u'/' + file, bytes);
        }
    }

    QStringList marksLeft() const { return QDir(marks).entryList(QDir::Files); }

    QString marks, script, bare, project;
    pavlune::platform::ManualTimerSource clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};

private:
    int m_round = 0;
};

TEST_F(HostileRepositoryTest, NoSettingOfTheProjectStartsAProgram)
{
    GitHubSync sync(project);
    VersionStore versions(path(u"dados/history"_s), u"loja"_s, project, clock,
                          pavlune::platform::PathRules::Posix);
    // Only Refusal is swallowed, so any other exception still fails the test.
    const auto attempt = [](auto task) {
        try {
            runTask(std::move(task));
        } catch (const pavlune::Refusal &) {
            // A remote that cannot be reached, a version that cannot be made: the mark is what
            // is looked at.
        }
    };
    struct Operation
    {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Operation> operations{
        {"status",
         [&] {
             attempt(sync.status());
         }},
        {"commit and push",
         [&] {
             attempt(sync.commitAndPush(u"mudança"_s));
         }},
        {"pull",
         [&] {
             attempt(sync.pull());
         }},
        {"save a version",
         [&] {
             attempt(versions.save(u"versão"_s));
         }},
        {"list versions",
         [&] {
             // The listing and the changes run unguarded: they must succeed even against this
             // repository.
             const QList<ProjectVersion> listed = runTask(versions.list());
             if (!listed.isEmpty()) {
                 runTask(versions.changes(listed.front().hash));
             }
         }},
        {"daily version",
         [&] {
             attempt(versions.saveDailyIfDue());
         }},
        {"restore a version",
         [&] {
             // The list comes newest first, as the daily version test shows, so back is the
             // earliest version.
             const QList<ProjectVersion> listed = runTask(versions.list());
             if (!listed.isEmpty()) {
                 attempt(versions.restore(listed.back().hash, u"início"_s));
             }
         }},
        {"connect",
         [&] {
             attempt(sync.connect(kGitHubUrl));
         }},
    };

    PasswordDemandingServer server;
    const QString hookedRemote = path(u"remoto-com-ganchos.git"_s);
    git({u"init"_s, u"-q"_s, u"--bare"_s, hookedRemote});
    // These hooks would run on the receiving side of a push, leaving a mark prefixed with
    // "remote-".
    for (const char *hook : {"pre-receive", "update", "post-receive"}) {
        writeFile(hookedRemote + u"/hooks/"_s + QString::fromLatin1(hook),
                  "#!/bin/sh\n'" + script.toUtf8() + "' remote-" + hook + " </dev/null\n");
        makeExecutable(hookedRemote + u"/hooks/"_s + QString::fromLatin1(hook));
    }
    struct Remote
    {
        const char *name;
        QString url;
        bool github;
    };
    // Each remote takes a different transport: the redirected local folder, HTTP with a password
    // demand, ssh, the git protocol, and a plain local path with hooks.
    const Remote remotes[] = {
        {"GitHub", kGitHubUrl, true},
        {"a host that asks for a password", server.url(), false},
        {"ssh", u"ssh://127.0.0.1:9/ana/loja.git"_s, false},
        {"git protocol", u"git://127.0.0.1:9/ana/loja.git"_s, false},
        {"a local folder with hooks", hookedRemote, false},
    };
    // For each remote, the global configuration is reset and origin is repointed. Each operation
    // then runs after fresh file changes, so that filters have something to read.
    for (const Remote &remote : remotes) {
        SCOPED_TRACE(remote.name);
        useGlobal(remote.github);
        git({u"remote"_s, u"set-url"_s, u"origin"_s, remote.url}, project);
        for (const Operation &operation : operations) {
            SCOPED_TRACE(operation.name);
            touchFiles();
            operation.run();
            // The marks are checked first and then deleted, so each operation starts without
            // leftovers from the one before.
            EXPECT_EQ(marksLeft(), QStringList());
            for (const QString &mark : marksLeft()) {
                QFile::remove(QDir(marks).filePath(mark));
            }
        }
    }
    // The user's own GitHub still works: the last push reached it.
    useGlobal(true);
    git({u"remote"_s, u"set-url"_s, u"origin"_s, kGitHubUrl}, project);
    touchFiles();
    // With the user's own redirect in place, the push must still complete and report this exact
    // text.
    EXPECT_EQ(runTask(sync.commitAndPush(u"final"_s)),
              u"Commit: final\nEnviado para origin/main"_s);
    // The commit must appear in the bare repository that stands behind kGitHubUrl.
    EXPECT_EQ(git({u"--git-dir="_s + bare, u"log"_s, u"-1"_s, u"--format=%s"_s}), u"final"_s);
    EXPECT_EQ(marksLeft(), QStringList());
}

#endif

} // namespace
