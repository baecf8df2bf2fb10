/*
 * Gives SourceSpan its checked text slice, which throws with the span and the text length in the
 * message instead of clamping. It also gives the "[offset+length]" rendering used in that message.
 */
#include "core/model/source_span.h"

#include <stdexcept>
#include <string>

namespace pavlune::core {

QStringView SourceSpan::view(QStringView text) const
{
    if (!fitsIn(text.size())) {
        throw std::out_of_range("SourceSpan " + toString().toStdString() + " outside a text of " +
                                std::to_string(text.size()) + " code units");
    }
    return text.mid(offset, length);
}

QString SourceSpan::toString() const
{
    return QLatin1Char('[') + QString::number(offset) + QLatin1Char('+') + QString::number(length) +
           QLatin1Char(']');
}

} // namespace pavlune::core
