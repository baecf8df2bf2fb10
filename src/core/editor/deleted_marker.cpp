#include "core/editor/deleted_marker.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

const QString &deletedMarker()
{
    static const QString marker = QChar(u'\0') + u"<deleted>"_s;
    return marker;
}

bool isDeletedMarker(QStringView text)
{
    return text == deletedMarker();
}

} // namespace pavlune::core
