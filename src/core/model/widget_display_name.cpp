#include "core/model/widget_display_name.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString widgetDisplayName(QStringView className, QStringView path)
{
    constexpr QStringView suffix = u"Widget";
    if (!className.endsWith(suffix) || className.size() <= suffix.size()) {
        return className.toString();
    }
    QString name = className.chopped(suffix.size()).toString();
    if (path.endsWith(u"_widget.dart")) {
        name[0] = name[0].toLower();
    }
    return name;
}

} // namespace pavlune::core
