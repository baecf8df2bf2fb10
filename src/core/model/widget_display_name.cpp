/*
 * Derives the editor name of a widget class from its class name and file path, and shortens long
 * text by code points for display.
 */
#include "core/model/widget_display_name.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString widgetDisplayName(QStringView className, QStringView path)
{
    constexpr QStringView suffix = u"Widget";
    // The size test keeps "Widget" itself unchanged, which also keeps `name` from being empty
    // before `name[0]`.
    if (!className.endsWith(suffix) || className.size() <= suffix.size()) {
        return className.toString();
    }
    QString name = className.chopped(suffix.size()).toString();
    if (path.endsWith(u"_widget.dart")) {
        name[0] = name[0].toLower();
    }
    return name;
}

QString truncateText(QStringView text, int keep, int limit)
{
    qsizetype count = 0;
    qsizetype cut = -1;
    for (qsizetype at = 0; at < text.size();) {
        // `cut` records the UTF-16 index where code point number `keep` starts. It stays -1 when
        // the text has no more than `keep` code points.
        if (count == keep) {
            cut = at;
        }
        at += (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
                  ? 2
                  : 1;
        ++count;
    }
    // Worked example: "abcdefg" with keep 3 and limit 5 counts 7 and cuts at 3, giving "abc…".
    if (count <= limit || cut < 0) {
        return text.toString();
    }
    return text.left(cut).toString() + u'…';
}

} // namespace pavlune::core
