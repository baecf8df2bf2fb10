#pragma once

#include "core/history/git_runner.h"
#include "core/history/project_version.h"
#include "platform/clock.h"
#include "platform/path_rules.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace pavlune::core {

// The folders and files that neither the history nor a new GitHub repository records.
QStringList projectIgnorePatterns();

// `projectIgnorePatterns` as the text of an ignore file: one pattern a line, each ending with a
// line feed.
QString projectIgnoreText();

// The version history of one project: a git repository of its own in the editor's data folder,
//
//   <historyRoot>/<name>-<hash8>.git
//
// whose work tree is the project folder. Every command names both folders explicitly
// (--git-dir, --work-tree), so the project's own .git, if any, is never read or changed, and
// nothing of the history lies in the project folder. The repository is made on the first save.
//
// Operations are coroutines on the UI thread's event loop; the store (and the clock) must
// outlive every task started on it. Nothing is cached: each call runs git anew. The operations
// that write (save, the daily save, restore) take turns: one started while another runs waits
// for it, so that git never meets its own lock (the daily version may start when a project opens
// while the user saves a version).
class VersionStore
{
public:
    VersionStore(const QString &historyRoot, const QString &name, QString projectPath,
                 const platform::Clock &clock = platform::systemClock(),
                 platform::PathRules rules = platform::nativePathRules());

    const QString &workTree() const { return m_workTree; }
    const QString &gitDir() const { return m_gitDir; }

    // The identity of every history commit.
    static QString committerName();
    static QString committerEmail();

    // Records the project's current files as a version with `message` (trimmed; "Versão salva"
    // when blank), marked automatic when `isAuto`. Gives the new version's id, or nothing when
    // nothing changed since the last version. Throws `GitException` when git fails or is
    // missing.
    QCoro::Task<std::optional<QString>> save(QString message, bool isAuto = false);

    // Up to `limit` versions, newest first; empty when there is no history yet or git fails.
    QCoro::Task<QList<ProjectVersion>> list(int limit = 200);

    // True when no automatic version among the newest 50 is from the clock's today.
    QCoro::Task<bool> dailyDue();

    // The message of the automatic version of `day`: "Salvamento automático dd/MM/yyyy".
    static QString dailyMessage(const QDate &day);

    // When `dailyDue`, saves an automatic version named by `dailyMessage` of today and gives its
    // id; otherwise gives nothing. Throws as `save` does.
    QCoro::Task<std::optional<QString>> saveDailyIfDue();

    // The files that version `id` changed, each as a status letter, a space and the path
    // ("M lib/main.dart"). Empty when git fails or the id names no version.
    QCoro::Task<QStringList> changes(QString id);

    // Makes the project's files those of version `id`: saves the current state as
    // `Antes de restaurar "<label>"`, restores every file of the work tree and the index from
    // the version, then saves `Restaurado: <label>`. Throws `GitException` when a step fails.
    QCoro::Task<> restore(QString id, QString label);

private:
    // Whose turn it is to write into one history: shared by every store of the same history
    // folder (the daily check runs on a copy of the controller's store).
    struct WriteTurns
    {
        bool writing = false;
        std::deque<std::coroutine_handle<>> waiting;
    };
    // The turn of one writing operation; the next waiting one starts when it ends.
    class Turn
    {
    public:
        explicit Turn(std::shared_ptr<WriteTurns> turns) : m_turns(std::move(turns)) {}
        Turn(Turn &&other) noexcept = default;
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        std::shared_ptr<WriteTurns> m_turns;
    };
    struct TurnAwaiter
    {
        std::shared_ptr<WriteTurns> turns;
        bool await_ready() const noexcept { return !turns->writing; }
        void await_suspend(std::coroutine_handle<> next) { turns->waiting.push_back(next); }
        Turn await_resume()
        {
            turns->writing = true;
            return Turn(turns);
        }
    };
    TurnAwaiter nextTurn() const { return TurnAwaiter{m_turns}; }
    QCoro::Task<std::optional<QString>> saveInTurn(QString message, bool isAuto);

    QStringList withFolders(const QStringList &arguments) const;
    // The settings of one operation's commands (git_guard.h).
    QCoro::Task<GitSettings> overrides() const;
    QCoro::Task<std::optional<GitResult>> git(QStringList arguments,
                                              const GitSettings &settings) const;
    QCoro::Task<> ensure() const;

    QString m_workTree;
    QString m_gitDir;
    const platform::Clock *m_clock;
    std::shared_ptr<WriteTurns> m_turns;
};

} // namespace pavlune::core
