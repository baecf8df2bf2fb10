/*
 * Prints a linear gradient as Dart text: both alignments, the colours in order, the stops in
 * Dart's shortest double form, then the tile mode.
 */
#include "toolkit/linear_gradient.h"

#include "toolkit/number_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString LinearGradient::toString() const
{
    QStringList colorTexts;
    for (const auto &color : colors) {
        colorTexts.append(color.toString());
    }
    // Without stops the text shows null, as Dart prints an absent list.
    QString stopsText = u"null"_s;
    if (stops) {
        QStringList stopTexts;
        for (double stop : *stops) {
            stopTexts.append(doubleText(stop));
        }
        stopsText = u'[' + stopTexts.join(u", "_s) + u']';
    }
    return u"LinearGradient("_s + begin.toString() + u", "_s + end.toString() + u", ["_s +
           colorTexts.join(u", "_s) + u"], "_s + stopsText + u", "_s +
           EnumValue::of(tileMode).toString() + u')';
}

} // namespace pavlune::toolkit
