/*
 * Implements the shared system clock. Wall time comes from Qt's current local date and time, and
 * elapsed time from `std::chrono::steady_clock`, so differences are unaffected by changes to the
 * wall clock.
 */
#include "platform/clock.h"

#include <chrono>

namespace pavlune::platform {

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    qint64 elapsedMs() const override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }
};

} // namespace

const Clock &systemClock()
{
    // This is a function-local static, built once on the first call; C++ makes its initialisation
    // thread-safe.
    static const SystemClock clock;
    return clock;
}

} // namespace pavlune::platform
