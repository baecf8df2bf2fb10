#pragma once

#include "core/history/git_runner.h"
#include "core/history/repo_status.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace pavlune::core {

// Refusal texts of `GitHubSync::connect`.
QString invalidRepositoryUrlMessage();
QString credentialsInUrlMessage();

// Why `url` cannot be the address of the project's remote, or nothing when it can. Accepted:
// https addresses (GitHub's or another host's), ssh:// addresses and the short ssh form
// "user@host:path" (git@github.com:owner/repository.git), a user name included. Refused, with
// `credentialsInUrlMessage`: an address with a password or token in it (neither ever appears in
// a message). Refused, with `invalidRepositoryUrlMessage`: anything else, in particular a value
// that git would read as an option (a leading "-", also as the host or user), the transports
// that run a command or read a local folder ("ext::" and every other "<helper>::" form,
// "file://", a path), plain http and git://, and addresses with blanks or control characters.
std::optional<QString> repositoryUrlRefusal(const QString &url);

// The project's own git repository and its GitHub remote, used as any git client would: the
// identity and the credentials are those the user configured for git. Holds no state apart from
// the project folder; every command runs in it. Operations are coroutines on the UI thread's
// event loop and the object must outlive every task started on it.
class GitHubSync
{
public:
    explicit GitHubSync(QString projectPath);

    const QString &projectPath() const { return m_projectPath; }

    // The repository's state. Never throws for a git failure: without git it gives
    // `RepoStatus::whenGitMissing()`, outside a work tree `RepoStatus::whenNotARepository()`.
    // A project inside a parent folder's work tree counts as a repository.
    QCoro::Task<RepoStatus> status();

    // Makes the project folder a repository (branch "main", with the ignore list as .gitignore
    // when it has none) unless it already lies in one, then points the remote "origin" at
    // `url` (trimmed), replacing the URL of an existing "origin". Throws `GitException` with the
    // refusal of `repositoryUrlRefusal` before running git, and when git fails.
    QCoro::Task<> connect(QString url);

    // `git pull --ff-only`; gives git's report, or "Atualizado." when it printed none.
    QCoro::Task<QString> pull();

    // Commits every change (when there is one) with `message` (trimmed; "Atualização pelo
    // Pavlune" when blank) and pushes the branch to origin with upstream tracking. Gives one
    // line per step done: "Commit: <message>" and "Enviado para origin/<branch>".
    QCoro::Task<QString> commitAndPush(QString message);

private:
    // The settings of one operation's commands (git_guard.h).
    QCoro::Task<GitSettings> overrides() const;
    QCoro::Task<std::optional<GitResult>>
    git(QStringList arguments, const GitSettings &settings,
        std::chrono::milliseconds timeout = std::chrono::seconds(120)) const;

    QString m_projectPath;
};

} // namespace pavlune::core
