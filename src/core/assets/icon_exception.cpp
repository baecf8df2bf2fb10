/*
 * Converts the user-facing QString message into the exception's standard-string text.
 */
#include "core/assets/icon_exception.h"

namespace pavlune::core {

IconException::IconException(const QString &message) : std::runtime_error(message.toStdString()) {}

} // namespace pavlune::core
