#include "core/history/git_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Scopes whose settings the user made: the machine's and the user's own configuration. Every
// other one (local, worktree, and what they include) came with the repository.
bool isUsersOwn(const QString &scope)
{
    return scope == u"system"_s || scope == u"global"_s;
}

// The subsection of `key` when its section is `section` ("filter.a.b.clean" → "a.b").
std::optional<QString> subsectionOf(const QString &key, const QString &section)
{
    if (!key.startsWith(section + u'.')) {
        return std::nullopt;
    }
    const qsizetype first = section.size();
    const qsizetype last = key.lastIndexOf(u'.');
    if (last <= first + 1) {
        return std::nullopt;
    }
    return key.mid(first + 1, last - first - 1);
}

// The attribute files below `top` and the repositories nested in it, found without following a
// link or entering a .git folder.
struct WorkTreeFiles
{
    QStringList attributeFiles;
    QStringList nestedRepositories;
};

WorkTreeFiles walkWorkTree(const QString &top)
{
    WorkTreeFiles found;
    if (top.isEmpty() || !QFileInfo(top).isDir()) {
        return found;
    }
    QStringList folders{top};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink() || entry.isJunction()) {
                continue;
            }
            const QString name = entry.fileName();
            if (name == u".git"_s) {
                if (folder != top) {
                    found.nestedRepositories.append(folder);
                }
                continue;
            }
            if (entry.isDir()) {
                folders.append(entry.filePath());
            } else if (name == u".gitattributes"_s) {
                found.attributeFiles.append(entry.filePath());
            }
        }
    }
    return found;
}

void addAttributeNames(const QString &file, QSet<QString> &names)
{
    QFile input(file);
    if (input.open(QIODevice::ReadOnly)) {
        names.unite(attributeDriverNames(QString::fromUtf8(input.readAll())));
    }
}

QCoro::Task<QList<GitConfigEntry>> readConfig(QStringList folderArguments, QString cwd)
{
    const std::optional<GitResult> listed =
        co_await runGit(folderArguments + gitArgs(u"config"_s, u"--list"_s, u"--show-scope"_s,
                                                  u"--includes"_s, u"-z"_s),
                        cwd);
    co_return listed ? parseGitConfigList(listed->out) : QList<GitConfigEntry>();
}

} // namespace

QList<GitConfigEntry> parseGitConfigList(const QString &output)
{
    // Each entry: the scope, NUL, the key, and when there is a value a line feed and the value,
    // NUL.
    QList<GitConfigEntry> entries;
    const QStringList parts = output.split(QChar(u'\0'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &pair = parts[i + 1];
        const qsizetype feed = pair.indexOf(u'\n');
        GitConfigEntry entry;
        entry.scope = parts[i];
        entry.key = feed < 0 ? pair : pair.left(feed);
        entry.value = feed < 0 ? QString() : pair.mid(feed + 1);
        if (!entry.key.isEmpty()) {
            entries.append(entry);
        }
    }
    return entries;
}

QSet<QString> attributeDriverNames(const QString &text)
{
    // Anywhere on a line: a pattern may be quoted and hold blanks, so every word is looked at.
    static const QRegularExpression driver(uR"((?:^|\s)[-!]?(filter|diff|merge)=(\S+))"_s);
    QSet<QString> names;
    QRegularExpressionMatchIterator it = driver.globalMatch(text);
    while (it.hasNext()) {
        names.insert(it.next().captured(2));
    }
    return names;
}

GitSettings gitOverridesFrom(const QList<GitConfigEntry> &entries,
                             const QSet<QString> &attributeNames)
{
    // The last value the user's own configuration gives `key`.
    const auto usersOwn = [&entries](const QString &key) -> std::optional<QString> {
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (isUsersOwn(it->scope) && it->key == key) {
                return it->value;
            }
        }
        return std::nullopt;
    };
    const auto setByRepository = [&entries](const QString &key) {
        return std::any_of(entries.cbegin(), entries.cend(), [&key](const GitConfigEntry &entry) {
            return !isUsersOwn(entry.scope) && entry.key == key;
        });
    };

    GitSettings settings;
    // Drivers: every name that a configuration defines or an attribute file gives.
    QSet<QString> names = attributeNames;
    for (const GitConfigEntry &entry : entries) {
        for (const QString &section : {u"filter"_s, u"diff"_s, u"merge"_s}) {
            if (const std::optional<QString> name = subsectionOf(entry.key, section)) {
                names.insert(*name);
            }
        }
    }
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QString &name : std::as_const(sorted)) {
        // An empty program is none: a filter passes the text through, and a diff driver that
        // is asked for a patch fails instead of running anything.
        for (const QString &key :
             {u"filter.%1.clean"_s, u"filter.%1.smudge"_s, u"filter.%1.process"_s,
              u"diff.%1.textconv"_s, u"diff.%1.command"_s, u"merge.%1.driver"_s}) {
            const QString full = key.arg(name);
            settings.append({full, usersOwn(full).value_or(QString())});
        }
        const QString required = u"filter.%1.required"_s.arg(name);
        settings.append({required, usersOwn(required).value_or(u"false"_s)});
    }

    // Credential helpers: an empty one clears the list, then the user's own follow in order.
    settings.append({u"credential.helper"_s, QString()});
    static const QRegularExpression helperKey(uR"(^credential\.(.+\.)?helper$)"_s);
    for (const GitConfigEntry &entry : entries) {
        if (isUsersOwn(entry.scope) && helperKey.match(entry.key).hasMatch()) {
            settings.append({entry.key, entry.value});
        }
    }

    // Programs of fixed names, and those of a remote: when the repository sets one, the user's
    // own, or git's default.
    QList<std::pair<QString, QString>> programs{
        {u"core.sshcommand"_s, u"ssh"_s},
        {u"core.askpass"_s, QString()},
        {u"core.alternaterefscommand"_s, QString()},
        {u"gpg.program"_s, u"gpg"_s},
        {u"gpg.openpgp.program"_s, u"gpg"_s},
        {u"gpg.x509.program"_s, u"gpgsm"_s},
        {u"gpg.ssh.program"_s, u"ssh-keygen"_s},
        {u"gpg.ssh.defaultkeycommand"_s, QString()},
    };
    static const QRegularExpression remoteProgram(
        uR"(^remote\..+\.(uploadpack|receivepack|vcs)$)"_s);
    for (const GitConfigEntry &entry : entries) {
        const QRegularExpressionMatch match = remoteProgram.match(entry.key);
        if (match.hasMatch()) {
            const QString kind = match.captured(1);
            programs.append({entry.key, kind == u"uploadpack"_s    ? u"git-upload-pack"_s
                                        : kind == u"receivepack"_s ? u"git-receive-pack"_s
                                                                   : QString()});
        }
    }
    QSet<QString> done;
    for (const auto &[key, fallback] : std::as_const(programs)) {
        if (!done.contains(key) && setByRepository(key)) {
            done.insert(key);
            settings.append({key, usersOwn(key).value_or(fallback)});
        }
    }

    // A local folder as a remote runs that repository's hooks on a push; git:// may run the
    // repository's core.gitProxy. Either only when the user allowed it.
    for (const QString &protocol : {u"file"_s, u"git"_s}) {
        const QString key = u"protocol.%1.allow"_s.arg(protocol);
        settings.append(
            {key, usersOwn(key).value_or(usersOwn(u"protocol.allow"_s).value_or(u"never"_s))});
    }
    return settings;
}

QCoro::Task<GitSettings> repositoryOverrides(QStringList folderArguments, QString cwd,
                                             QString workTree)
{
    QList<GitConfigEntry> entries = co_await readConfig(folderArguments, cwd);
    const WorkTreeFiles files = walkWorkTree(workTree);
    QSet<QString> names;
    for (const QString &file : files.attributeFiles) {
        addAttributeNames(file, names);
    }
    for (const QString &nested : files.nestedRepositories) {
        entries.append(co_await readConfig({}, nested));
    }
    // The attribute file of the repository's own folder.
    const std::optional<GitResult> gitDir =
        co_await runGit(folderArguments + gitArgs(u"rev-parse"_s, u"--absolute-git-dir"_s), cwd);
    if (gitSucceeded(gitDir)) {
        addAttributeNames(QDir(gitOut(gitDir)).filePath(u"info/attributes"_s), names);
    }
    co_return gitOverridesFrom(entries, names);
}

} // namespace pavlune::core
