/*
 * Copies project files into a backup folder before they are overwritten, once per file for each
 * instance. The time stamp is fixed at construction. The first copy creates the session folder
 * backupsRoot/<project folder name>/<stamp>, and later copies reuse it, each file at its path
 * relative to the project. backupBeforeWrite runs prepareCopy, makeCopy and finishCopy in that
 * order, sharing m_backedUp and m_sessionDir, and each copy that is made prunes older session
 * folders.
 */
#include "core/backup/backup_service.h"

#include "core/settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

BackupService::BackupService(QString backupsRoot, QString name, QString projectPath,
                             const platform::Clock &clock, platform::PathRules rules)
    : m_backupsRoot(std::move(backupsRoot)), m_name(std::move(name)),
      m_projectPath(std::move(projectPath)), m_rules(rules),
      m_stamp(clock.now().toString(u"yyyyMMdd-HHmmss"_s))
{
}

QString BackupService::projectDir() const
{
    return paths::join(m_backupsRoot, DataFolder::projectFolderName(m_name, m_projectPath, m_rules),
                       m_rules);
}

QString BackupService::sessionDir() const
{
    // Before any copy this only predicts the folder a first copy would use; nothing is created.
    return m_sessionDir ? *m_sessionDir : resolveSessionDir();
}

QString BackupService::resolveSessionDir() const
{
    const QString base = paths::join(projectDir(), m_stamp, m_rules);
    QString candidate = base;
    // Suffixes start at 2: the stamp, then stamp-2, stamp-3, until a path that does not exist.
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        candidate = base + u'-' + QString::number(n);
    }
    return candidate;
}

std::optional<QString> BackupService::backupBeforeWrite(const QString &file)
{
    const std::optional<Copy> copy = prepareCopy(file);
    if (!copy) {
        return std::nullopt;
    }
    // A failed copy releases the file's key in finishCopy before rethrowing, so a later write can
    // try again.
    try {
        makeCopy(*copy);
    } catch (const BackupException &) {
        finishCopy(*copy, false);
        throw;
    }
    finishCopy(*copy, true);
    return copy->destination;
}

std::optional<BackupService::Copy> BackupService::prepareCopy(const QString &file)
{
    const QString here = QDir::toNativeSeparators(QDir::currentPath());
    const QString source = paths::normalize(paths::absolute(file, here, m_rules), m_rules);
    // The key is recorded before the file check, so a path that is no file at its first call is
    // skipped for the rest of the instance.
    const QString key = paths::comparisonKey(source, m_rules);
    if (m_backedUp.contains(key)) {
        return std::nullopt;
    }
    m_backedUp.insert(key);
    if (!QFileInfo(source).isFile()) {
        return std::nullopt;
    }

    try {
        const std::optional<QString> relative = paths::relative(source, m_projectPath, m_rules);
        // Both the relative path and isWithin must agree that the file lies inside the project
        // folder.
        if (!relative || !paths::isWithin(m_projectPath, source, m_rules)) {
            throw BackupException(
                u"Não foi possível fazer o backup de %1: o arquivo está fora da pasta do projeto."_s
                    .arg(QDir::toNativeSeparators(file)));
        }
        // The session folder is created on the first real copy and kept for the instance's life.
        if (!m_sessionDir) {
            const QString session = resolveSessionDir();
            if (!QDir().mkpath(session)) {
                throw BackupException(u"Não foi possível criar a pasta de backup %1."_s.arg(
                    QDir::toNativeSeparators(session)));
            }
            m_sessionDir = session;
        }
        const QString destination = paths::join(*m_sessionDir, *relative, m_rules);
        if (!QDir().mkpath(paths::dirname(destination, m_rules))) {
            throw BackupException(u"Não foi possível criar a pasta de backup %1."_s.arg(
                QDir::toNativeSeparators(paths::dirname(destination, m_rules))));
        }
        return Copy{.file = file, .source = source, .destination = destination, .key = key};
    } catch (const BackupException &) {
        // Releasing the key lets a refused or failed preparation be attempted again.
        m_backedUp.remove(key);
        throw;
    }
}

void BackupService::makeCopy(const Copy &copy)
{
    // An older copy at the destination is removed first, since QFile::copy does not overwrite an
    // existing file.
    if (QFileInfo::exists(copy.destination)) {
        QFile::remove(copy.destination);
    }
    QFile input(copy.source);
    if (!input.copy(copy.destination)) {
        throw BackupException(u"Não foi possível copiar %1 para o backup: %2"_s.arg(
            QDir::toNativeSeparators(copy.file), input.errorString()));
    }
}

void BackupService::finishCopy(const Copy &copy, bool made)
{
    if (made) {
        prune();
    } else {
        m_backedUp.remove(copy.key);
    }
}

void BackupService::prune() const
{
    const QDir dir(projectDir());
    if (!dir.exists()) {
        return;
    }
    QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    // Time stamps sort by time when compared by their UTF-16 code units.
    std::sort(folders.begin(), folders.end());
    const QString current = m_sessionDir ? paths::basename(*m_sessionDir, m_rules) : QString();
    qsizetype remaining = folders.size();
    for (const QString &folder : folders) {
        // Removes the oldest folders first until m_keep remain: with five folders and m_keep of 3,
        // the two oldest go. If one of them is the current session, it is kept and the next oldest
        // goes instead.
        if (remaining <= m_keep) {
            break;
        }
        // The copies of this opening stay even when the clock was set back.
        if (folder == current) {
            continue;
        }
        QDir(dir.filePath(folder)).removeRecursively(); // a failure still counts as gone
        --remaining;
    }
}

} // namespace pavlune::core
