/*
 * Reads git log output written with logFormat back into ProjectVersion values, splitting on the
 * ASCII record separator and then the unit separator, which ordinary commit text does not hold.
 */
#include "core/history/project_version.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// These match the %x1e and %x1f escapes in logFormat.
constexpr QChar recordSeparator(0x1E);
constexpr QChar fieldSeparator(0x1F);

} // namespace

QString ProjectVersion::autoMarker()
{
    return u"Pavlune-Auto: yes"_s;
}

QString ProjectVersion::logFormat()
{
    return u"%x1e%H%x1f%cI%x1f%s%x1f%b"_s;
}

QList<ProjectVersion> ProjectVersion::parseLog(const QString &output, const QDateTime &now)
{
    static const QRegularExpression filesChanged(uR"((\d+) files? changed)"_s);
    QList<ProjectVersion> versions;
    // The text before the first separator is a record with one field, and the size check drops it.
    for (const QStringView record : QStringView(output).split(recordSeparator)) {
        const QList<QStringView> fields = record.split(fieldSeparator);
        if (fields.size() < 4) {
            continue;
        }
        ProjectVersion version;
        version.hash = fields[0].trimmed().toString();
        const QDateTime date = QDateTime::fromString(fields[1].toString(), Qt::ISODate);
        version.date = date.isValid() ? date.toLocalTime() : now;
        version.subject = fields[2].toString();
        // A body holding 0x1F would have been split further; read it back whole.
        const QString rest =
            record.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3).toString();
        version.isAuto = rest.contains(autoMarker());
        // The shortstat line follows the body in the same record, e.g. " 3 files changed, 10
        // insertions(+)" gives 3.
        const QRegularExpressionMatch match = filesChanged.match(rest);
        version.filesChanged = match.hasMatch() ? match.captured(1).toInt() : 0;
        versions.append(version);
    }
    return versions;
}

} // namespace pavlune::core
