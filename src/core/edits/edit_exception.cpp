/*
 * Stores the message and keeps its UTF-8 encoding from construction.
 */
#include "core/edits/edit_exception.h"

namespace pavlune::core {

EditException::EditException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

} // namespace pavlune::core
