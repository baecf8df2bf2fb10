/*
 * Keeps a project's versions in a separate git repository that ensure() creates when needed, with
 * a fixed identity and the ignore list as its exclude file. Each command gets --git-dir and
 * --work-tree from withFolders and its settings from overrides. save, saveDailyIfDue and restore
 * first await nextTurn, which queues coroutine handles in a WriteTurns shared by all stores of the
 * same git folder; the Turn destructor wakes the next waiter. saveInTurn does the writing and runs
 * only inside a held turn, and restore calls it twice within one turn. list, dailyDue and changes
 * take no turn.
 */
#include "core/history/version_store.h"

#include "core/history/git_guard.h"
#include "core/settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

QStringList projectIgnorePatterns()
{
    return {u"build/"_s,
            u".dart_tool/"_s,
            u".idea/"_s,
            u"*.iml"_s,
            u".flutter-plugins"_s,
            u".flutter-plugins-dependencies"_s,
            u"windows/flutter/ephemeral/"_s,
            u"linux/flutter/ephemeral/"_s,
            u"macos/Flutter/ephemeral/"_s,
            u"ios/Flutter/ephemeral/"_s,
            u".ffai_staging/"_s,
            u"node_modules/"_s};
}

// The final line feed makes the last pattern end like the others.
QString projectIgnoreText()
{
    return projectIgnorePatterns().join(u'\n') + u'\n';
}

// m_workTree must be set first because m_gitDir's initializer reads it; the header declares it
// first.
VersionStore::VersionStore(const QString &historyRoot, const QString &name, QString projectPath,
                           const platform::Clock &clock, platform::PathRules rules)
    : m_workTree(std::move(projectPath)),
      m_gitDir(paths::join(
          historyRoot, DataFolder::projectFolderName(name, m_workTree, rules) + u".git"_s, rules)),
      m_clock(&clock)
{
    // One record of turns per history folder while any store of it lives (UI thread only).
    static QHash<QString, std::weak_ptr<WriteTurns>> turnsOfFolder;
    // operator[] inserts an empty weak_ptr for an unknown folder. lock() gives null when no live
    // store still holds the turns, so a fresh record is made.
    std::weak_ptr<WriteTurns> &known = turnsOfFolder[m_gitDir];
    m_turns = known.lock();
    if (!m_turns) {
        m_turns = std::make_shared<WriteTurns>();
        known = m_turns;
    }
}

QString VersionStore::committerName()
{
    return u"Pavlune"_s;
}

QString VersionStore::committerEmail()
{
    return u"historico@pavlune.app"_s;
}

// Both folder options come before the command name, since git reads them only there.
QStringList VersionStore::withFolders(const QStringList &arguments) const
{
    return QStringList{u"--git-dir="_s + m_gitDir, u"--work-tree="_s + m_workTree} + arguments;
}

QCoro::Task<GitSettings> VersionStore::overrides() const
{
    // The project folder serves both as the folder and as the work tree given to
    // repositoryOverrides.
    return repositoryOverrides(withFolders({}), m_workTree, m_workTree);
}

QCoro::Task<std::optional<GitResult>> VersionStore::git(QStringList arguments,
                                                        const GitSettings &settings) const
{
    return runGit(withFolders(arguments), m_workTree, std::chrono::seconds(120), settings);
}

// Whatever already exists at the git folder's path counts as made.
QCoro::Task<> VersionStore::ensure() const
{
    if (QFileInfo::exists(m_gitDir)) {
        co_return;
    }
    const std::optional<GitResult> init =
        co_await runGit(gitArgs(u"init"_s, u"--quiet"_s, u"--bare"_s, u"--"_s, m_gitDir));
    if (!gitSucceeded(init)) {
        throw GitException(gitErr(init));
    }
    // Made bare, then marked non-bare so it works with the explicit --work-tree. The local
    // identity keeps commits independent of the user's own git settings.
    const QList<std::pair<QString, QString>> settings = {
        {u"core.bare"_s, u"false"_s},      {u"core.autocrlf"_s, u"false"_s},
        {u"core.longpaths"_s, u"true"_s},  {u"core.quotepath"_s, u"false"_s},
        {u"user.name"_s, committerName()}, {u"user.email"_s, committerEmail()},
    };
    for (const auto &[key, value] : settings) {
        co_await runGit(gitArgs(u"--git-dir="_s + m_gitDir, u"config"_s, key, value));
    }
    const QString info = QDir(m_gitDir).filePath(u"info"_s);
    QDir().mkpath(info);
    QFile exclude(QDir(info).filePath(u"exclude"_s));
    // The exclude file keeps the ignored folders out of the history without writing anything into
    // the project.
    if (exclude.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        exclude.write(projectIgnoreText().toUtf8());
    }
}

VersionStore::Turn::~Turn()
{
    // A moved-from Turn holds no record and releases nothing.
    if (!m_turns) {
        return;
    }
    // With no one waiting, the history is free again. Otherwise `writing` stays true and the turn
    // passes on directly.
    if (m_turns->waiting.empty()) {
        m_turns->writing = false;
        return;
    }
    // The next operation keeps the history marked as written to; it goes on from a later turn
    // of the event loop, not inside the end of this one.
    const std::coroutine_handle<> next = m_turns->waiting.front();
    m_turns->waiting.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

QCoro::Task<std::optional<QString>> VersionStore::save(QString message, bool isAuto)
{
    // The turn lives until this coroutine ends, so it is released even when saveInTurn throws.
    const Turn turn = co_await nextTurn();
    std::optional<QString> id = co_await saveInTurn(std::move(message), isAuto);
    co_return id;
}

QCoro::Task<std::optional<QString>> VersionStore::saveInTurn(QString message, bool isAuto)
{
    co_await ensure();
    const GitSettings settings = co_await overrides();

    const std::optional<GitResult> add =
        co_await git(gitArgs(u"add"_s, u"-A"_s, u"--"_s, u"."_s), settings);
    if (!gitSucceeded(add)) {
        throw GitException(gitErr(add));
    }
    // Before the first commit HEAD does not exist, so the diff check is skipped and the first save
    // always commits.
    const std::optional<GitResult> head =
        co_await git(gitArgs(u"rev-parse"_s, u"--verify"_s, u"--quiet"_s, u"HEAD"_s), settings);
    if (gitSucceeded(head)) {
        const std::optional<GitResult> staged =
            co_await git(gitArgs(u"diff"_s, u"--cached"_s, u"--quiet"_s), settings);
        // `diff --cached --quiet` succeeds only when nothing is staged.
        if (gitSucceeded(staged)) {
            co_return std::nullopt; // nothing changed since the last version
        }
    }

    message = message.trimmed();
    if (message.isEmpty()) {
        message = u"Versão salva"_s;
    }
    // Each message is the value of its -m, so a message that begins with "-" is no option.
    QStringList commit{u"commit"_s, u"--quiet"_s, u"--no-verify"_s, u"-m"_s, message};
    if (isAuto) {
        // A second -m becomes its own message paragraph, the body in which parseLog looks for the
        // marker.
        commit << u"-m"_s << ProjectVersion::autoMarker();
    }
    const std::optional<GitResult> committed = co_await git(commit, settings);
    if (!gitSucceeded(committed)) {
        throw GitException(gitErr(committed));
    }
    const std::optional<GitResult> id = co_await git(gitArgs(u"rev-parse"_s, u"HEAD"_s), settings);
    co_return gitOut(id);
}

QCoro::Task<QList<ProjectVersion>> VersionStore::list(int limit)
{
    // No history folder yet gives an empty list without running git, so listing never creates the
    // repository.
    if (!QFileInfo::exists(m_gitDir)) {
        co_return QList<ProjectVersion>();
    }
    const GitSettings settings = co_await overrides();
    const std::optional<GitResult> log =
        co_await git(gitArgs(u"log"_s, u"-n"_s, QString::number(limit),
                             u"--format="_s + ProjectVersion::logFormat(), u"--shortstat"_s),
                     settings);
    if (!gitSucceeded(log)) {
        co_return QList<ProjectVersion>();
    }
    // The clock's time is only the fallback for dates that cannot be read.
    co_return ProjectVersion::parseLog(log->out, m_clock->now());
}

QCoro::Task<bool> VersionStore::dailyDue()
{
    const QList<ProjectVersion> versions = co_await list(50);
    const QDate today = m_clock->now().date();
    // The list is newest first, so only the newest automatic version decides. With none among the
    // 50, a save is due.
    for (const ProjectVersion &version : versions) {
        if (version.isAuto) {
            co_return version.date.date() != today;
        }
    }
    co_return true;
}

QString VersionStore::dailyMessage(const QDate &day)
{
    // The day comes out zero-padded as day, month and four-digit year.
    return u"Salvamento automático "_s + day.toString(u"dd/MM/yyyy"_s);
}

QCoro::Task<std::optional<QString>> VersionStore::saveDailyIfDue()
{
    // The turn is taken before the check, so a second daily call waits and then sees the version
    // the first one saved.
    const Turn turn = co_await nextTurn();
    const bool due = co_await dailyDue();
    if (!due) {
        co_return std::nullopt;
    }
    const QString message = dailyMessage(m_clock->now().date());
    std::optional<QString> id = co_await saveInTurn(message, true);
    co_return id;
}

QCoro::Task<QStringList> VersionStore::changes(QString id)
{
    // --end-of-options: an id that begins with "-" is read as a (bad) revision, never as an
    // option of `show`.
    const GitSettings settings = co_await overrides();
    const std::optional<GitResult> shown =
        co_await git(gitArgs(u"show"_s, u"--format="_s, u"--name-status"_s, u"--no-renames"_s,
                             u"--end-of-options"_s, id),
                     settings);
    QStringList entries;
    for (const QString &line : gitOut(shown).split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QString entry = line;
        // Only the first tab is replaced: "M\tlib/main.dart" becomes "M lib/main.dart".
        const qsizetype tab = entry.indexOf(u'\t');
        if (tab >= 0) {
            entry[tab] = u' ';
        }
        entries.append(entry);
    }
    co_return entries;
}

QCoro::Task<> VersionStore::restore(QString id, QString label)
{
    const Turn turn = co_await nextTurn();
    const QString before = u"Antes de restaurar \""_s + label + u'"';
    // Saving first keeps the current files recoverable as a version. Nothing is recorded when they
    // match the last version.
    co_await saveInTurn(before, false);
    const GitSettings settings = co_await overrides();
    const std::optional<GitResult> restored =
        co_await git(gitArgs(u"restore"_s, u"--source="_s + id, u"--staged"_s, u"--worktree"_s,
                             u"--"_s, u":/"_s),
                     settings);
    if (!gitSucceeded(restored)) {
        throw GitException(gitErr(restored));
    }
    const QString after = u"Restaurado: "_s + label;
    co_await saveInTurn(after, false);
}

} // namespace pavlune::core
