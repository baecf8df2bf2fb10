/*
 * Prints both components to one decimal, rounded half away from zero.
 */
#include "toolkit/offset.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString Offset::toString() const
{
    return u"Offset("_s + fixedText(dx, 1) + u", "_s + fixedText(dy, 1) + u')';
}

} // namespace pavlune::toolkit
