#pragma once

#include "core/history/git_runner.h"
#include "core/history/project_version.h"
#include "platform/clock.h"
#include "platform/path_rules.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
// outlive every task started on it. Nothing is cached: each call runs git anew.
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
    QStringList withFolders(const QStringList &arguments) const;
    QCoro::Task<std::optional<GitResult>> git(QStringList arguments) const;
    QCoro::Task<> ensure() const;

    QString m_workTree;
    QString m_gitDir;
    const platform::Clock *m_clock;
};

} // namespace pavlune::core
