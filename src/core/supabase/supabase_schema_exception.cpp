/*
 * Defines the constructors of both Supabase exceptions, each passing its message as a std::string
 * to std::runtime_error.
 */
#include "core/supabase/supabase_schema_exception.h"

namespace pavlune::core {

SupabaseSchemaException::SupabaseSchemaException(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

// Besides the message, keeps the reason that the caller reads back.
SupabaseTransferException::SupabaseTransferException(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString()), m_reason(reason)
{
}

} // namespace pavlune::core
