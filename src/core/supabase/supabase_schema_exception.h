#pragma once

#include <QString>

#include <stdexcept>

namespace pavlune::core {

// A failed Supabase schema download; the message is a Portuguese sentence shown to the user as
// it is. It never holds the access token.
class SupabaseSchemaException : public std::runtime_error
{
public:
    explicit SupabaseSchemaException(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A schema download that ended otherwise: the answer did not come within its time limit, or
// its body is not UTF-8. The caller decides how to report it; the message is Portuguese.
class SupabaseTransferException : public std::runtime_error
{
public:
    enum class Reason { TimedOut, UndecodableBody };

    SupabaseTransferException(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Reason m_reason;
};

} // namespace pavlune::core
