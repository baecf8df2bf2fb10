#include "core/app_config/directory_copy.h"

#include "core/app_config/app_config_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path)) {
        throw AppConfigException(u"Não foi possível criar a pasta \""_s + path + u"\"."_s);
    }
}

void copyFile(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        throw AppConfigException(u"Não foi possível substituir \""_s + to + u"\"."_s);
    }
    QFile file(from);
    if (!file.copy(to)) {
        throw AppConfigException(u"Não foi possível copiar \""_s + from + u"\" para \""_s + to +
                                 u"\": "_s + file.errorString() + u'.');
    }
}

// Lets the event loop run between two files. A timer's signal is awaited rather than the timer
// itself: QCoro's timer awaiter is not exported from its Windows DLL.
QCoro::Task<void> letEventsRun()
{
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await qCoro(&tick, &QTimer::timeout);
}

} // namespace

QCoro::Task<void> copyDirectory(QString source, QString target)
{
    makeFolder(target);
    // Folders still to copy, as (source, target) pairs; a folder reached again through a link
    // is copied once.
    QList<std::pair<QString, QString>> pending{{source, target}};
    QSet<QString> visited;
    while (!pending.isEmpty()) {
        const auto [from, to] = pending.takeFirst();
        const QString canonical = QFileInfo(from).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical)) {
            continue;
        }
        visited.insert(canonical);
        const QFileInfoList entries = QDir(from).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString copy = QDir(to).filePath(entry.fileName());
            if (entry.isDir()) {
                makeFolder(copy);
                pending.append({entry.filePath(), copy});
            } else if (entry.isFile()) {
                copyFile(entry.filePath(), copy);
                co_await letEventsRun();
            }
        }
    }
}

} // namespace pavlune::core
