#pragma once

#include "base/refusal.h"
#include "platform/clock.h"
#include "platform/path_rules.h"

#include <QSet>
#include <QString>

#include <optional>

namespace pavlune::core {

// A backup copy could not be made; the message is shown to the user as it is.
class BackupException : public Refusal
{
public:
    using Refusal::Refusal;
};

// The backups of one opening of a project. Before a save first overwrites or deletes a file of
// the project in this opening, the file's current content is copied to
//
//   <backupsRoot>/<name>-<hash8>/<YYYYMMDD-HHMMSS>/<path relative to the project>
//
// and only the newest `keep` folders of the project are kept. A new opening makes a new
// service, so every file is copied at most once per opening.
class BackupService
{
public:
    static constexpr int defaultKeep = 20;

    // `stamp` is taken from `clock` now and stays for the life of the service.
    BackupService(QString backupsRoot, QString name, QString projectPath,
                  const platform::Clock &clock = platform::systemClock(),
                  platform::PathRules rules = platform::nativePathRules());

    const QString &backupsRoot() const { return m_backupsRoot; }
    const QString &name() const { return m_name; }
    const QString &projectPath() const { return m_projectPath; }
    int keep() const { return m_keep; }
    const QString &stamp() const { return m_stamp; }

    // The project's backup folder: its safe name, "-" and its project hash.
    QString projectDir() const;

    // This opening's folder: `stamp` inside `projectDir`. When an earlier opening within the
    // same second already made that folder, the first copy of this opening goes to the first
    // free one of stamp-2, stamp-3, ..., so that no opening overwrites another's copies.
    QString sessionDir() const;

    // The keys (normalised paths, lower-cased under Windows rules) of every file handled in
    // this opening.
    const QSet<QString> &backedUp() const { return m_backedUp; }

    // Copies `file` into this opening's folder unless it was handled before in this opening or
    // does not exist (a file that appears later in the opening is never copied), then prunes
    // the project's old backup folders. Gives the copy's path, or nothing when no copy was
    // made. Throws `BackupException` when the copy cannot be made (the file is outside the
    // project folder, a folder cannot be created, the copy fails); such a file is not counted
    // as handled, so the next write tries again.
    std::optional<QString> backupBeforeWrite(const QString &file);

    // `backupBeforeWrite` in three steps, for a long file whose copy is made on a worker: the
    // copy due (its folder made, the file counted as handled), the copy itself (it touches
    // nothing of the service, on any thread), and the end (the old folders pruned, or the file
    // counted as not handled when the copy failed).
    struct Copy
    {
        QString file;
        QString source;
        QString destination;
        QString key;
    };
    std::optional<Copy> prepareCopy(const QString &file);
    static void makeCopy(const Copy &copy);
    void finishCopy(const Copy &copy, bool made);

private:
    QString resolveSessionDir() const;
    void prune() const;

    QString m_backupsRoot;
    QString m_name;
    QString m_projectPath;
    platform::PathRules m_rules;
    int m_keep = defaultKeep;
    QString m_stamp;
    std::optional<QString> m_sessionDir; // fixed by the first copy
    QSet<QString> m_backedUp;
};

} // namespace pavlune::core
