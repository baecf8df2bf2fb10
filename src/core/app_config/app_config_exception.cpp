/*
 * Constructor that stores the message and a UTF-8 copy of it.
 */
#include "core/app_config/app_config_exception.h"

namespace pavlune::core {

AppConfigException::AppConfigException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

} // namespace pavlune::core
