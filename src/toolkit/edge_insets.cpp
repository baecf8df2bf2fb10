/*
 * Formats EdgeInsets and EdgeInsetsDirectional as text through one shared helper that picks the
 * shortest of three forms for the four sides: zero, all equal, or each side listed.
 */
#include "toolkit/edge_insets.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

QString sidesText(QStringView type, double a, double b, double c, double d)
{
    // The checks run in this order, so four zero sides give the zero form rather than all(0.0).
    if (a == 0 && b == 0 && c == 0 && d == 0) {
        return type + u".zero"_s;
    }
    if (a == b && a == c && a == d) {
        return type + u".all("_s + fixedText(a, 1) + u')';
    }
    return type + u'(' + fixedText(a, 1) + u", "_s + fixedText(b, 1) + u", "_s + fixedText(c, 1) +
           u", "_s + fixedText(d, 1) + u')';
}

} // namespace

QString EdgeInsets::toString() const
{
    return sidesText(u"EdgeInsets", left, top, right, bottom);
}

QString EdgeInsetsDirectional::toString() const
{
    return sidesText(u"EdgeInsetsDirectional", start, top, end, bottom);
}

} // namespace pavlune::toolkit
