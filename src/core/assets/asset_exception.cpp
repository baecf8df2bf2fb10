/*
 * Converts the user-facing QString message into the exception's standard-string text.
 */
#include "core/assets/asset_exception.h"

namespace pavlune::core {

AssetException::AssetException(const QString &message) : std::runtime_error(message.toStdString())
{
}

} // namespace pavlune::core
