/*
 * Picks the circular form only when both radii compare exactly equal; either form prints one
 * decimal.
 */
#include "toolkit/radius.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString Radius::toString() const
{
    if (x == y) {
        return u"Radius.circular("_s + fixedText(x, 1) + u')';
    }
    return u"Radius.elliptical("_s + fixedText(x, 1) + u", "_s + fixedText(y, 1) + u')';
}

} // namespace pavlune::toolkit
