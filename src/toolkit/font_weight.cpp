/*
 * Builds and prints font weights, accepting only the nine multiples of 100 from 100 to 900, so 450
 * or 1000 give none.
 */
#include "toolkit/font_weight.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

std::optional<FontWeight> FontWeight::fromValue(int value)
{
    if (value < 100 || value > 900 || value % 100 != 0) {
        return std::nullopt;
    }
    return FontWeight(value);
}

QString FontWeight::toString() const
{
    return u"FontWeight.w"_s + QString::number(m_value);
}

} // namespace pavlune::toolkit
