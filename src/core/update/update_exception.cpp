#include "core/update/update_exception.h"

namespace pavlune::core {

UpdateException::UpdateException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

InstallerStartException::InstallerStartException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

} // namespace pavlune::core
