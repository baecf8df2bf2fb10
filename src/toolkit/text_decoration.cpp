/*
 * Turns a decoration's bit mask into Flutter-style text: the none name for an empty mask, a single
 * name for one line, otherwise a combine list in underline, overline, lineThrough order.
 */
#include "toolkit/text_decoration.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString TextDecoration::toString() const
{
    if (m_mask == 0) {
        return u"TextDecoration.none"_s;
    }
    QStringList lines;
    if (contains(underline())) {
        lines.append(u"underline"_s);
    }
    if (contains(overline())) {
        lines.append(u"overline"_s);
    }
    if (contains(lineThrough())) {
        lines.append(u"lineThrough"_s);
    }
    // Example: combine of underline and lineThrough has mask 0x5, which collects two names and so
    // takes the combine form.
    if (lines.size() == 1) {
        return u"TextDecoration."_s + lines.front();
    }
    return u"TextDecoration.combine(["_s + lines.join(u", "_s) + u"])"_s;
}

} // namespace pavlune::toolkit
