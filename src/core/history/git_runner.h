#pragma once

#include "base/refusal.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace pavlune::core {

// A git operation failed. The message is shown to the user unchanged: git's own error text, or
// one of the editor's Portuguese messages.
class GitException : public Refusal
{
public:
    using Refusal::Refusal;
};

// A git command ran past its time limit and was ended. Deliberately not a `GitException`: the
// command did not fail, it never answered. Both are refusals whose message the user reads.
class GitTimeoutException : public Refusal
{
public:
    using Refusal::Refusal;
};

// What a finished git command left behind.
struct GitResult
{
    int exitCode = 0;
    QString out; // standard output, decoded as UTF-8
    QString err; // standard error, decoded as UTF-8

    bool ok() const { return exitCode == 0; }
};

// The message of every operation that needs git when git cannot be started.
QString gitMissingMessage();

// The options that go before every command: whatever the repository's own configuration says
// (a project copied from elsewhere brings its .git/config along), git starts no program named
// there that needs no name of the repository's: no pager, no file-system monitor, no hooks, no
// editor, no signing or signature checking, no "ext::" transport, no external diff, and no
// command of its own inside a submodule's repository for a fetch or push.
QStringList gitSafetyOptions();

// Settings given to one command (key, value), after `gitSafetyOptions`: those of
// `repositoryOverrides` for the repository it works on (git_guard.h).
using GitSettings = QList<std::pair<QString, QString>>;

// Runs `git` from the search path with `gitSafetyOptions` and then `arguments`, each passed to
// the program as it is (no shell sees them), in the folder `cwd` (the current folder when
// empty), with `settings` as settings of the command line (through GIT_CONFIG_COUNT, so that no
// number of them makes the command line too long; git hands them on to the commands it starts).
// The child gets this program's environment plus GIT_TERMINAL_PROMPT=0 (git never waits for a
// password typed on a terminal), LC_ALL=C (git's messages stay in the form we read),
// GIT_ATTR_NOSYSTEM=1, GIT_EDITOR and GIT_SEQUENCE_EDITOR ":" (no editor) and an empty
// GIT_PROXY_COMMAND unless the user set one (a repository's core.gitProxy is never read),
// without the variables that choose another repository, work tree or index (GIT_DIR,
// GIT_WORK_TREE, GIT_INDEX_FILE, ...), that add settings (GIT_CONFIG_PARAMETERS, ...), that
// name an external diff or allow transports: the command alone says which repository it works
// on and what it may run. Its standard input is closed.
//
// Gives nothing when git cannot be started at all. Throws `GitTimeoutException` when the command
// has not finished after `timeout`; the process is killed first.
QCoro::Task<std::optional<GitResult>>
runGit(QStringList arguments, QString cwd = {},
       std::chrono::milliseconds timeout = std::chrono::seconds(120), GitSettings settings = {});

// An argument list built from separate texts. Coroutines build their argument lists with it:
// GCC 12 cannot compile a braced list inside the operand of co_await.
template <class... Texts> QStringList gitArgs(const Texts &...texts)
{
    return QStringList{QString(texts)...};
}

// A result counts as success when there is one and its exit code is 0.
bool gitSucceeded(const std::optional<GitResult> &result);

// The trimmed standard output of a result; empty for no result.
QString gitOut(const std::optional<GitResult> &result);

// The trimmed standard error of a result, with any credentials written into a URL removed;
// `gitMissingMessage` for no result.
QString gitErr(const std::optional<GitResult> &result);

// `text` with the user-information part of every URL in it removed ("https://user:token@host/x"
// becomes "https://host/x"), so that a password or token never reaches the screen or a log.
QString redactUrlCredentials(const QString &text);

} // namespace pavlune::core
