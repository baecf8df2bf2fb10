/*
 * Passes the message to std::runtime_error as a standard string.
 */
#include "core/update/update_exception.h"

namespace pavlune::core {

UpdateException::UpdateException(const QString &message) : std::runtime_error(message.toStdString())
{
}

} // namespace pavlune::core
