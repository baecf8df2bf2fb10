/*
 * Builds the sentinel texts that stand for a deleted file or for bytes that are not UTF-8, both
 * starting with a NUL character.
 */
#include "core/editor/deleted_marker.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace pavlune::core {

const QString &deletedMarker()
{
    // Built once on first call; every caller gets a reference to this same string.
    static const QString marker = QChar(u'\0') + u"<deleted>"_s;
    return marker;
}

bool isDeletedMarker(QStringView text)
{
    return text == deletedMarker();
}

QString undecodableDiskText(const QByteArray &bytes)
{
    // The hex SHA-256 digest gives equal text for equal bytes, so changed undecodable contents
    // still compare as different.
    return QChar(u'\0') + u"<bytes "_s +
           QString::fromLatin1(
               QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) +
           u'>';
}

} // namespace pavlune::core
