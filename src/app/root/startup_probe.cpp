/*
 * Writes the start-up probe file: opened truncated, the two numbers as decimal text joined by one
 * space, true only when every byte was written and flushed.
 */
#include "app/root/startup_probe.h"

#include <QFile>

namespace pavlune::app {

bool writeStartupProbe(const QString &path, qint64 epochMs, qint64 elapsedMs)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray line = QByteArray::number(epochMs) + ' ' + QByteArray::number(elapsedMs);
    return file.write(line) == line.size() && file.flush();
}

} // namespace pavlune::app
