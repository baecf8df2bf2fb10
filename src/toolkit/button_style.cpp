#include "toolkit/button_style.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString ButtonStyle::toString() const
{
    QStringList parts;
    if (backgroundColor)
        parts.append(u"backgroundColor: WidgetStatePropertyAll("_s +
                     backgroundColor->value().toString() + u')');
    if (foregroundColor)
        parts.append(u"foregroundColor: WidgetStatePropertyAll("_s +
                     foregroundColor->value().toString() + u')');
    if (padding)
        parts.append(u"padding: WidgetStatePropertyAll("_s + padding->value().toString() + u')');
    return u"ButtonStyle("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
