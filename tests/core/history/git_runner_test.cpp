/*
 * Tests runGit and the helpers that read its optional GitResult. Arguments must reach git
 * untouched, and some environment variables are forced while the rest are inherited. Failures keep
 * the exit code and trimmed stderr. A missing working folder or a missing git gives nullopt. A
 * time limit throws GitTimeoutException and ends the child. With git absent from PATH, every
 * VersionStore and GitHubSync operation reports the install message, except listings and status,
 * which return empty or the missing-git status.
 */
#include "core/history/git_runner.h"

#include "core/history/github_sync.h"
#include "core/history/version_store.h"
#include "git_sandbox.h"
#include "platform/manual_timer_source.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace pavlune::core;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace history_test;
using namespace std::chrono_literals;

namespace {

using GitRunnerTest = GitSandbox;

} // namespace

TEST_F(GitRunnerTest, ArgumentsReachGitUnchangedAndTheEnvironmentIsSet)
{
    // These values are set beforehand to show that runGit replaces them: the child sees 0 and C.
    m_env.set("GIT_TERMINAL_PROMPT", "1");
    m_env.set("LC_ALL", "pt_BR.UTF-8");
    // rev-parse --sq-quote prints its arguments quoted for a shell: any shell on the way would
    // have changed them first.
    const QStringList tricky{u"a b"_s,  u"$HOME"_s,    u"`id`"_s, u"; rm -rf x"_s,
                             u"'\"'"_s, u"São João"_s, u"*"_s,    u""_s};
    // The empty string among the arguments must also survive as its own quoted argument.
    const std::optional<GitResult> quoted =
        runTask(runGit(QStringList{u"rev-parse"_s, u"--sq-quote"_s} + tricky, path(u""_s)));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->exitCode, 0);
    EXPECT_EQ(quoted->out.trimmed(),
              u"'a b' '$HOME' '`id`' '; rm -rf x' ''\\''\"'\\''' 'São João' '*' ''"_s);
    EXPECT_EQ(gitOut(quoted), quoted->out.trimmed());

    // The child's environment: the variables below set as documented, the rest inherited.
    m_env.set("PAVLUNE_TESTE", "herdado");
    // An alias starting with ! runs through a shell and prints the three variables exactly as the
    // child received them.
    writeGlobalConfig("[alias]\n\tenv = !printf '%s|%s|%s' \"$GIT_TERMINAL_PROMPT\" \"$LC_ALL\" "
                      "\"$PAVLUNE_TESTE\"\n");
    const std::optional<GitResult> env = runTask(runGit({u"env"_s}, path(u""_s)));
    ASSERT_TRUE(env);
    EXPECT_EQ(env->out, u"0|C|herdado"_s);
}

TEST_F(GitRunnerTest, FailuresCarryTheExitCodeAndTrimmedError)
{
    git({u"init"_s, u"-q"_s, path(u"repo"_s)});
    const std::optional<GitResult> result =
        runTask(runGit({u"rev-parse"_s, u"--verify"_s, u"nao-existe"_s}, path(u"repo"_s)));
    ASSERT_TRUE(result);
    EXPECT_NE(result->exitCode, 0);
    EXPECT_FALSE(gitSucceeded(result));
    EXPECT_EQ(gitErr(result), u"fatal: Needed a single revision"_s);
    // A nullopt result reads as no output, and its error is the install message, so nullopt stands
    // for a git that could not start.
    EXPECT_EQ(gitOut(std::nullopt), u""_s);
    EXPECT_EQ(gitErr(std::nullopt), u"Git não encontrado. Instale o Git para Windows."_s);
    EXPECT_FALSE(gitSucceeded(std::nullopt));
}

TEST_F(GitRunnerTest, AMissingWorkingFolderMeansGitCannotStart)
{
    // A working folder that does not exist keeps the process from starting, which is reported the
    // same way as a missing git.
    EXPECT_EQ(runTask(runGit({u"--version"_s}, path(u"não existe"_s))), std::nullopt);
}

#ifdef Q_OS_UNIX
TEST_F(GitRunnerTest, ACommandPastItsTimeLimitFailsWithATimeoutAndIsEnded)
{
    // git blocks opening a named pipe that nobody writes to.
    const QString fifo = path(u"fila"_s);
    // hash-object opens the pipe for reading, and that open blocks until a writer appears.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        // The third argument is the time limit, here 100 ms.
        runTask(runGit({u"hash-object"_s, fifo}, path(u""_s), 100ms));
        FAIL() << "a blocked git finished";
    } catch (const GitTimeoutException &e) {
        EXPECT_TRUE(e.message().contains(u"O Git não respondeu"_s)) << e.message().toStdString();
    } catch (const GitException &) {
        FAIL() << "a time-out must not read as a git failure";
    }
    // The reader is gone: a writer that will not wait finds nobody at the other end.
    const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    const int openError = errno;
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(openError, ENXIO);
    if (fd >= 0) {
        close(fd);
    }
}
#endif

// Without git on the search path: the listings are empty, the status says so, and every other
// operation fails with the message that tells the user to install git.
TEST_F(GitRunnerTest, WithoutGitEveryOperationSaysSo)
{
    const QString project = path(u"projeto"_s);
    writeFile(project + u"/lib/main.dart"_s, "void main() {}\n");
    ManualTimerSource clock;
    VersionStore store(path(u"history"_s), u"projeto"_s, project, clock, PathRules::Posix);
    // A version is saved while git is still found, so that list and changes have a real history to
    // read.
    const std::optional<QString> v1 = runTask(store.save(u"com git"_s)); // a history that exists
    ASSERT_TRUE(v1);
    GitHubSync sync(project);

    // PATH points at an empty folder, so no git can be found.
    m_env.set("PATH", QFile::encodeName(path(u"sem-git"_s)));
    QDir().mkpath(path(u"sem-git"_s));

    EXPECT_EQ(runTask(runGit({u"--version"_s})), std::nullopt);
    // Listings come back empty instead of throwing, and status returns the dedicated missing-git
    // value.
    EXPECT_TRUE(runTask(store.list()).isEmpty());
    EXPECT_TRUE(runTask(store.changes(*v1)).isEmpty());
    EXPECT_EQ(runTask(sync.status()), RepoStatus::whenGitMissing());

    const QString missing = u"Git não encontrado. Instale o Git para Windows."_s;
    const struct
    {
        const char *name;
        std::function<void()> run;
    } operations[] = {
        {"save",
         [&] {
             runTask(store.save(u"x"_s));
         }},
        {"first save",
         [&] {
             VersionStore fresh(path(u"outra"_s), u"p"_s, project, clock, PathRules::Posix);
             runTask(fresh.save(u"x"_s));
         }},
        {"restore",
         [&] {
             runTask(store.restore(*v1, u"x"_s));
         }},
        {"daily",
         [&] {
             runTask(store.saveDailyIfDue());
         }},
        {"connect",
         [&] {
             runTask(sync.connect(u"https://github.com/ana/loja"_s));
         }},
        {"pull",
         [&] {
             runTask(sync.pull());
         }},
        {"commitAndPush",
         [&] {
             runTask(sync.commitAndPush(u"x"_s));
         }},
    };
    // Each operation must throw a GitException carrying exactly the install message, and returning
    // normally is recorded as a failure.
    for (const auto &operation : operations) {
        try {
            operation.run();
            ADD_FAILURE() << operation.name << " succeeded without git";
        } catch (const GitException &e) {
            EXPECT_EQ(e.message(), missing) << operation.name;
        }
    }
}
