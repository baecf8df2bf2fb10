/*
 * Renders a Size as text of the form Size(width, height), each dimension passed through fixedText
 * with one decimal.
 */
#include "toolkit/size.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString Size::toString() const
{
    return u"Size("_s + fixedText(width, 1) + u", "_s + fixedText(height, 1) + u')';
}

} // namespace pavlune::toolkit
