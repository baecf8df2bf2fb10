#pragma once

#include "base/refusal.h"

#include <QString>

namespace pavlune::core {

// A failed Supabase schema download; the message is a Portuguese sentence shown to the user as
// it is. It never holds the access token.
class SupabaseSchemaException : public Refusal
{
public:
    using Refusal::Refusal;
};

// A schema download that ended otherwise: the answer did not come within its time limit, or
// its body is not UTF-8. The caller decides how to report it; the message is Portuguese.
class SupabaseTransferException : public Refusal
{
public:
    enum class Reason { TimedOut, UndecodableBody };

    SupabaseTransferException(Reason reason, QString message)
        : Refusal(std::move(message)), m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

} // namespace pavlune::core
