/*
 * Stores a refusal's message with a UTF-8 copy, so what() points into memory the exception itself
 * owns.
 */
#include "base/refusal.h"

namespace pavlune {

Refusal::Refusal(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

} // namespace pavlune
