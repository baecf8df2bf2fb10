/*
 * Prints the side, then the corner radii, each in its own Flutter text form.
 */
#include "toolkit/rounded_rectangle_border.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString RoundedRectangleBorder::toString() const
{
    return u"RoundedRectangleBorder("_s + side.toString() + u", "_s + borderRadius.toString() +
           u')';
}

} // namespace pavlune::toolkit
