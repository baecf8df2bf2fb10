/*
 * Turns an exception into text for the user: a refusal's own message, otherwise what() decoded as
 * UTF-8.
 */
#include "features/start/cached_async.h"

#include "base/refusal.h"

namespace pavlune::start {

QString exceptionText(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const Refusal *>(&error)) {
        return refusal->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace pavlune::start
