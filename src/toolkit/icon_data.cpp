/*
 * Gives an icon its text form: the code point in upper-case hexadecimal, padded to five digits.
 */
#include "toolkit/icon_data.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString IconData::toString() const
{
    return u"IconData(U+"_s + QString::number(codePoint, 16).toUpper().rightJustified(5, u'0') +
           u')';
}

} // namespace pavlune::toolkit
