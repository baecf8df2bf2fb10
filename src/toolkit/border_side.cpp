/*
 * Renders one border side, giving the `none` side its own short name and printing every other side
 * with all four fields, numbers at one decimal.
 */
#include "toolkit/border_side.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString BorderSide::toString() const
{
    if (*this == none()) {
        return u"BorderSide.none"_s;
    }
    return u"BorderSide(color: "_s + color.toString() + u", width: "_s + fixedText(width, 1) +
           u", style: "_s + EnumValue::of(style).toString() + u", strokeAlign: "_s +
           fixedText(strokeAlign, 1) + u')';
}

} // namespace pavlune::toolkit
