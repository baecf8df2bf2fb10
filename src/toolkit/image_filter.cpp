/*
 * Formats the blur as Dart-style text with one-decimal sigmas, naming the tile mode or
 * "unspecified" when none is set.
 */
#include "toolkit/image_filter.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString ImageFilter::toString() const
{
    return u"ImageFilter.blur("_s + fixedText(sigmaX, 1) + u", "_s + fixedText(sigmaY, 1) +
           u", "_s + (tileMode ? EnumValue::of(*tileMode).toString() : u"unspecified"_s) + u')';
}

} // namespace pavlune::toolkit
