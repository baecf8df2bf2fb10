#include "core/history/github_sync.h"

#include "core/history/version_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

constexpr std::chrono::seconds transferTimeout(300);

// Turns git's complaint about an unknown identity into what the user should do.
QString commitError(const std::optional<GitResult> &result)
{
    const QString err = gitErr(result);
    if (result && (err.contains(u"user.email"_s) || err.contains(u"identity"_s))) {
        return u"Configure seu nome e e-mail do Git (git config --global user.name / user.email)."_s;
    }
    return err;
}

} // namespace

QString invalidRepositoryUrlMessage()
{
    return u"Endereço de repositório inválido. Use o formato https://github.com/usuario/repositorio."_s;
}

QString credentialsInUrlMessage()
{
    return u"Não coloque usuário, senha ou token no endereço do repositório: o Git pede as credenciais ao enviar."_s;
}

bool isGitHubRepositoryUrl(const QString &url)
{
    // Owner: GitHub's user and organisation names. Repository: letters, digits, ".", "-", "_",
    // but never "." or ".." alone.
    static const QRegularExpression form(
        uR"(^https://github\.com/[A-Za-z0-9](?:[A-Za-z0-9-]{0,38})/([A-Za-z0-9._-]+?)(?:\.git)?/?$)"_s);
    const QRegularExpressionMatch match = form.match(url);
    if (!match.hasMatch()) {
        return false;
    }
    const QString repository = match.captured(1);
    return repository != u"."_s && repository != u".."_s;
}

GitHubSync::GitHubSync(QString projectPath) : m_projectPath(std::move(projectPath)) {}

QCoro::Task<std::optional<GitResult>> GitHubSync::git(QStringList arguments,
                                                      std::chrono::milliseconds timeout) const
{
    return runGit(std::move(arguments), m_projectPath, timeout);
}

QCoro::Task<RepoStatus> GitHubSync::status()
{
    const std::optional<GitResult> version = co_await runGit(gitArgs(u"--version"_s));
    if (!version) {
        co_return RepoStatus::whenGitMissing();
    }
    const std::optional<GitResult> topLevel =
        co_await git(gitArgs(u"rev-parse"_s, u"--show-toplevel"_s));
    if (!gitSucceeded(topLevel)) {
        co_return RepoStatus::whenNotARepository();
    }
    RepoStatus status;
    status.isRepo = true;

    const std::optional<GitResult> head =
        co_await git(gitArgs(u"rev-parse"_s, u"--abbrev-ref"_s, u"HEAD"_s));
    status.branch = gitOut(head);
    if (status.branch == u"HEAD"_s) {
        status.branch.clear();
    }

    const std::optional<GitResult> remote =
        co_await git(gitArgs(u"remote"_s, u"get-url"_s, u"origin"_s));
    if (gitSucceeded(remote)) {
        status.remote = redactUrlCredentials(gitOut(remote));
    }

    const std::optional<GitResult> porcelain = co_await git(gitArgs(u"status"_s, u"--porcelain"_s));
    const QString changed = gitOut(porcelain);
    status.changed = changed.isEmpty() ? 0 : int(changed.count(u'\n') + 1);

    const std::optional<GitResult> counts =
        co_await git(gitArgs(u"rev-list"_s, u"--left-right"_s, u"--count"_s, u"@{u}...HEAD"_s));
    if (gitSucceeded(counts)) {
        static const QRegularExpression space(uR"(\s+)"_s);
        const QStringList numbers = gitOut(counts).split(space, Qt::SkipEmptyParts);
        if (!numbers.isEmpty()) {
            status.behind = numbers.first().toInt();
            status.ahead = numbers.last().toInt();
        }
    }

    const std::optional<GitResult> last =
        co_await git(gitArgs(u"log"_s, u"-1"_s, u"--format=%s"_s));
    status.lastSubject = gitOut(last);
    co_return status;
}

QCoro::Task<> GitHubSync::connect(QString url)
{
    url = url.trimmed();
    if (!isGitHubRepositoryUrl(url)) {
        // Never echo the address: it may hold a token.
        const bool credentials = redactUrlCredentials(url) != url;
        throw GitException(credentials ? credentialsInUrlMessage() : invalidRepositoryUrlMessage());
    }

    const std::optional<GitResult> topLevel =
        co_await git(gitArgs(u"rev-parse"_s, u"--show-toplevel"_s));
    if (!gitSucceeded(topLevel)) {
        const std::optional<GitResult> init = co_await git(gitArgs(u"init"_s, u"-b"_s, u"main"_s));
        if (!gitSucceeded(init)) {
            throw GitException(gitErr(init));
        }
        // NewOnly: a .gitignore that exists (or appears meanwhile) is never overwritten.
        QFile ignore(QDir(m_projectPath).filePath(u".gitignore"_s));
        if (ignore.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ignore.write(projectIgnoreText().toUtf8());
        }
    }

    const std::optional<GitResult> origin =
        co_await git(gitArgs(u"remote"_s, u"get-url"_s, u"origin"_s));
    const bool hasOrigin = gitSucceeded(origin);
    const std::optional<GitResult> set =
        co_await git(gitArgs(u"remote"_s, hasOrigin ? u"set-url"_s : u"add"_s, u"origin"_s, url));
    if (!gitSucceeded(set)) {
        throw GitException(gitErr(set));
    }
}

QCoro::Task<QString> GitHubSync::pull()
{
    const std::optional<GitResult> pulled =
        co_await git(gitArgs(u"pull"_s, u"--ff-only"_s), transferTimeout);
    if (!gitSucceeded(pulled)) {
        throw GitException(gitErr(pulled));
    }
    const QString out = gitOut(pulled);
    co_return out.isEmpty() ? u"Atualizado."_s : out;
}

QCoro::Task<QString> GitHubSync::commitAndPush(QString message)
{
    const RepoStatus current = co_await status();
    QStringList report;

    if (current.changed > 0) {
        const std::optional<GitResult> add = co_await git(gitArgs(u"add"_s, u"-A"_s));
        if (!gitSucceeded(add)) {
            throw GitException(gitErr(add));
        }
        message = message.trimmed();
        if (message.isEmpty()) {
            message = u"Atualização pelo Pavlune"_s;
        }
        const std::optional<GitResult> commit =
            co_await git(gitArgs(u"commit"_s, u"-m"_s, message));
        if (!gitSucceeded(commit)) {
            throw GitException(commitError(commit));
        }
        report << u"Commit: "_s + message;
    }

    const QString branch = current.branch.isEmpty() ? u"main"_s : current.branch;
    const std::optional<GitResult> push =
        co_await git(gitArgs(u"push"_s, u"-u"_s, u"origin"_s, branch), transferTimeout);
    if (!gitSucceeded(push)) {
        throw GitException(gitErr(push));
    }
    report << u"Enviado para origin/"_s + branch;
    co_return report.join(u'\n');
}

} // namespace pavlune::core
