/*
 * Formats a VisualDensity as text, writing each axis through doubleText between fixed labels.
 */
#include "toolkit/visual_density.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString VisualDensity::toString() const
{
    return u"VisualDensity(h: "_s + doubleText(horizontal) + u", v: "_s + doubleText(vertical) +
           u')';
}

} // namespace pavlune::toolkit
