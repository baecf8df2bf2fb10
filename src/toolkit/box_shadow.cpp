/*
 * Renders a shadow as positional text: colour, offset, blur and spread at one decimal, then the
 * blur style, with every field always shown.
 */
#include "toolkit/box_shadow.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString BoxShadow::toString() const
{
    return u"BoxShadow("_s + color.toString() + u", "_s + offset.toString() + u", "_s +
           fixedText(blurRadius, 1) + u", "_s + fixedText(spreadRadius, 1) + u", "_s +
           EnumValue::of(blurStyle).toString() + u')';
}

} // namespace pavlune::toolkit
