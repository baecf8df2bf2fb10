/*
 * Checks remote addresses and runs the user's own git repository for a project: it reads the
 * repository's state, points "origin" at an address, pulls, and commits and pushes. Each operation
 * first gets its settings from overrides(), which finds the top of the work tree (this may be a
 * parent folder) and hands it to repositoryOverrides. Every later command runs in the project
 * folder through git() with those settings. Failures become GitException with git's error text,
 * except in status(), which turns them into RepoStatus fields. commitAndPush calls status() first
 * and uses its change count to decide whether to commit.
 */
#include "core/history/github_sync.h"

#include "core/history/git_guard.h"
#include "core/history/version_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Used only by pull and push, which reach the remote. Every other command keeps git()'s default of
// 120 seconds.
constexpr std::chrono::seconds transferTimeout(300);

// The program git asks the remote to run for a fetch or a push. Given on the command line: of a
// remote's settings git takes the first, which the repository's own configuration may set.
QString remoteProgramOption(const GitSettings &settings, const QString &kind)
{
    // The default is git's own program name, e.g. "git-upload-pack" for kind "upload-pack".
    QString program = u"git-"_s + kind;
    // Example: "upload-pack" becomes the key "remote.origin.uploadpack", and "receive-pack"
    // becomes "remote.origin.receivepack".
    const QString key = u"remote.origin."_s + kind.toLower().remove(u'-');
    // The loop never stops early, so when several entries share the key, the last one in
    // `settings` is the one returned.
    for (const auto &[name, value] : settings) {
        if (name == key) {
            program = value;
        }
    }
    // Gives a single argument such as "--upload-pack=git-upload-pack", so the program can never be
    // read as a separate word.
    return u"--"_s + kind + u'=' + program;
}

// Turns git's complaint about an unknown identity into what the user should do.
QString commitError(const std::optional<GitResult> &result)
{
    const QString err = gitErr(result);
    // An empty result means git could not be started, so the identity hint is only given for a git
    // that ran and complained.
    if (result && (err.contains(u"user.email"_s) || err.contains(u"identity"_s))) {
        return u"Configure seu nome e e-mail do Git (git config --global user.name / user.email)."_s;
    }
    return err;
}

} // namespace

QString invalidRepositoryUrlMessage()
{
    return u"Endereço de repositório inválido. Use um endereço como "
           u"https://github.com/usuario/repositorio ou git@github.com:usuario/repositorio.git."_s;
}

QString credentialsInUrlMessage()
{
    return u"Não coloque usuário, senha ou token no endereço do repositório: o Git pede as credenciais ao enviar."_s;
}

std::optional<QString> repositoryUrlRefusal(const QString &url)
{
    // Nothing git could take for an option, and no blanks or control characters anywhere.
    static const QRegularExpression unsafeCharacter(uR"([\s\x00-\x1f\x7f])"_s);
    if (url.isEmpty() || url.startsWith(u'-') || url.contains(unsafeCharacter)) {
        return invalidRepositoryUrlMessage();
    }
    // "<scheme>://user:password@host/..." or "<scheme>://token@host/...": a secret in the
    // address, whatever the rest of it is. Only ssh addresses name a bare user.
    static const QRegularExpression withScheme(uR"(^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#]*)(.*)$)"_s);
    const QRegularExpressionMatch schemed = withScheme.match(url);
    if (schemed.hasMatch()) {
        const QString scheme = schemed.captured(1).toLower();
        const QString authority = schemed.captured(2);
        const QString rest = schemed.captured(3);
        // The last '@' ends the user part, so "a@b@host" gives the user "a@b" and the host "host".
        const qsizetype at = authority.lastIndexOf(u'@');
        const QString userInfo = at < 0 ? QString() : authority.left(at);
        // When there is no '@', `at` is -1 and mid(0) keeps the whole authority as the host.
        const QString hostPort = authority.mid(at + 1);
        if (at >= 0 && (scheme != u"ssh"_s || userInfo.contains(u':'))) {
            return credentialsInUrlMessage();
        }
        // The host must start and end with a letter or digit, with at most a five-digit port, so a
        // host such as "-oProxy" never matches.
        static const QRegularExpression host(
            uR"(^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$)"_s);
        static const QRegularExpression user(uR"(^[A-Za-z0-9_][A-Za-z0-9._-]*$)"_s);
        static const QRegularExpression path(uR"(^/[^?#]*[^/?#][^?#]*$)"_s);
        // Only these two schemes are accepted, so http, git, file and any other scheme fall
        // through to the invalid message.
        const bool known = scheme == u"https"_s || scheme == u"ssh"_s;
        if (!known || !host.match(hostPort).hasMatch() || !path.match(rest).hasMatch() ||
            (at >= 0 && !user.match(userInfo).hasMatch())) {
            return invalidRepositoryUrlMessage();
        }
        return std::nullopt;
    }
    // "user:password@host:path" is no address git would read as intended, and holds a secret.
    const qsizetype at = url.indexOf(u'@');
    if (at > 0 && url.left(at).contains(u':')) {
        return credentialsInUrlMessage();
    }
    // "<helper>::<address>" hands the address to a remote helper; "ext::" runs it.
    if (url.contains(u"::"_s)) {
        return invalidRepositoryUrlMessage();
    }
    // The short ssh form "[user@]host:path", as git reads it: a colon before any slash. A host
    // of one letter is a Windows drive (a local path), and is refused.
    static const QRegularExpression scpLike(
        uR"(^(?:[A-Za-z0-9_][A-Za-z0-9._-]*@)?([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?):(.+)$)"_s);
    const QRegularExpressionMatch scp = scpLike.match(url);
    if (scp.hasMatch() && scp.captured(1).size() > 1 && !scp.captured(2).startsWith(u'-')) {
        return std::nullopt;
    }
    // Everything left over is refused, such as a plain local path like "/home/me/repo" or a bare
    // name.
    return invalidRepositoryUrlMessage();
}

GitHubSync::GitHubSync(QString projectPath) : m_projectPath(std::move(projectPath)) {}

// The first rev-parse runs without settings, because the settings themselves depend on the work
// tree it finds.
QCoro::Task<GitSettings> GitHubSync::overrides() const
{
    // The whole work tree the commands look at, which may be a parent folder of the project.
    const std::optional<GitResult> top =
        co_await runGit(gitArgs(u"rev-parse"_s, u"--show-toplevel"_s), m_projectPath);
    // Outside any repository, the project folder itself stands in as the work tree.
    const QString workTree = gitSucceeded(top) ? gitOut(top) : m_projectPath;
    // No extra arguments are passed, so git finds the repository from the project folder as usual.
    co_return co_await repositoryOverrides({}, m_projectPath, workTree);
}

QCoro::Task<std::optional<GitResult>> GitHubSync::git(QStringList arguments,
                                                      const GitSettings &settings,
                                                      std::chrono::milliseconds timeout) const
{
    return runGit(std::move(arguments), m_projectPath, timeout, settings);
}

QCoro::Task<RepoStatus> GitHubSync::status()
{
    // Runs without a folder or settings. Only a git that cannot start counts as missing, not one
    // that starts and fails.
    const std::optional<GitResult> version = co_await runGit(gitArgs(u"--version"_s));
    if (!version) {
        co_return RepoStatus::whenGitMissing();
    }
    const GitSettings settings = co_await overrides();
    const std::optional<GitResult> topLevel =
        co_await git(gitArgs(u"rev-parse"_s, u"--show-toplevel"_s), settings);
    if (!gitSucceeded(topLevel)) {
        co_return RepoStatus::whenNotARepository();
    }
    RepoStatus status;
    status.isRepo = true;

    const std::optional<GitResult> head =
        co_await git(gitArgs(u"rev-parse"_s, u"--abbrev-ref"_s, u"HEAD"_s), settings);
    status.branch = gitOut(head);
    // With a detached HEAD, `--abbrev-ref HEAD` prints the literal "HEAD".
    if (status.branch == u"HEAD"_s) {
        status.branch.clear();
    }

    const std::optional<GitResult> remote =
        co_await git(gitArgs(u"remote"_s, u"get-url"_s, u"origin"_s), settings);
    if (gitSucceeded(remote)) {
        status.remote = redactUrlCredentials(gitOut(remote));
    }

    const std::optional<GitResult> porcelain =
        co_await git(gitArgs(u"status"_s, u"--porcelain"_s), settings);
    const QString changed = gitOut(porcelain);
    status.changed = changed.isEmpty() ? 0 : int(changed.count(u'\n') + 1);

    // `--left-right --count` on "@{u}...HEAD" prints the upstream-only count, then the HEAD-only
    // count. "3\t1" gives behind 3 and ahead 1. Without an upstream the command fails and both
    // stay 0.
    const std::optional<GitResult> counts = co_await git(
        gitArgs(u"rev-list"_s, u"--left-right"_s, u"--count"_s, u"@{u}...HEAD"_s), settings);
    if (gitSucceeded(counts)) {
        static const QRegularExpression space(uR"(\s+)"_s);
        const QStringList numbers = gitOut(counts).split(space, Qt::SkipEmptyParts);
        if (!numbers.isEmpty()) {
            status.behind = numbers.first().toInt();
            status.ahead = numbers.last().toInt();
        }
    }

    const std::optional<GitResult> last =
        co_await git(gitArgs(u"log"_s, u"-1"_s, u"--format=%s"_s), settings);
    status.lastSubject = gitOut(last);
    co_return status;
}

QCoro::Task<> GitHubSync::connect(QString url)
{
    // Trimmed before the check, so surrounding blanks are not refused as whitespace.
    url = url.trimmed();
    // The refusal never echoes the address: it may hold a token.
    if (const std::optional<QString> refusal = repositoryUrlRefusal(url)) {
        throw GitException(*refusal);
    }

    GitSettings settings = co_await overrides();
    const std::optional<GitResult> topLevel =
        co_await git(gitArgs(u"rev-parse"_s, u"--show-toplevel"_s), settings);
    // Only when the folder lies in no work tree is a new repository made; an enclosing repository
    // is used as it is.
    if (!gitSucceeded(topLevel)) {
        const std::optional<GitResult> init =
            co_await git(gitArgs(u"init"_s, u"-b"_s, u"main"_s), settings);
        if (!gitSucceeded(init)) {
            throw GitException(gitErr(init));
        }
        // NewOnly: a .gitignore that exists (or appears meanwhile) is never overwritten.
        QFile ignore(QDir(m_projectPath).filePath(u".gitignore"_s));
        if (ignore.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ignore.write(projectIgnoreText().toUtf8());
        }
        // Re-read because the top of the work tree now exists and differs from the fallback used
        // before init.
        settings = co_await overrides();
    }

    const std::optional<GitResult> origin =
        co_await git(gitArgs(u"remote"_s, u"get-url"_s, u"origin"_s), settings);
    const bool hasOrigin = gitSucceeded(origin);
    const std::optional<GitResult> set = co_await git(
        gitArgs(u"remote"_s, hasOrigin ? u"set-url"_s : u"add"_s, u"origin"_s, url), settings);
    if (!gitSucceeded(set)) {
        throw GitException(gitErr(set));
    }
}

QCoro::Task<QString> GitHubSync::pull()
{
    const GitSettings settings = co_await overrides();
    // `--ff-only` refuses to merge: diverged branches make git fail, and the error is thrown as it
    // is.
    const std::optional<GitResult> pulled = co_await git(
        gitArgs(u"pull"_s, u"--ff-only"_s, remoteProgramOption(settings, u"upload-pack"_s)),
        settings, transferTimeout);
    if (!gitSucceeded(pulled)) {
        throw GitException(gitErr(pulled));
    }
    const QString out = gitOut(pulled);
    co_return out.isEmpty() ? u"Atualizado."_s : out;
}

QCoro::Task<QString> GitHubSync::commitAndPush(QString message)
{
    // The change count decides whether to commit. With no changes, the push still runs, so earlier
    // unpushed commits are sent.
    const RepoStatus current = co_await status();
    const GitSettings settings = co_await overrides();
    QStringList report;

    if (current.changed > 0) {
        // `-A` stages new, modified and deleted files alike.
        const std::optional<GitResult> add = co_await git(gitArgs(u"add"_s, u"-A"_s), settings);
        if (!gitSucceeded(add)) {
            throw GitException(gitErr(add));
        }
        message = message.trimmed();
        if (message.isEmpty()) {
            message = u"Atualização pelo Pavlune"_s;
        }
        const std::optional<GitResult> commit =
            co_await git(gitArgs(u"commit"_s, u"-m"_s, message), settings);
        if (!gitSucceeded(commit)) {
            throw GitException(commitError(commit));
        }
        report << u"Commit: "_s + message;
    }

    // An empty branch (detached HEAD, or a status that stopped early) falls back to "main".
    const QString branch = current.branch.isEmpty() ? u"main"_s : current.branch;
    const std::optional<GitResult> push =
        co_await git(gitArgs(u"push"_s, u"-u"_s, remoteProgramOption(settings, u"receive-pack"_s),
                             u"origin"_s, branch),
                     settings, transferTimeout);
    if (!gitSucceeded(push)) {
        throw GitException(gitErr(push));
    }
    report << u"Enviado para origin/"_s + branch;
    // With nothing to commit, the report is only the push line.
    co_return report.join(u'\n');
}

} // namespace pavlune::core
