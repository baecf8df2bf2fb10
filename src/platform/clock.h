#pragma once

#include <QDateTime>

namespace pavlune::platform {

// Where the program reads the time. Services take a clock instead of asking the system, so
// that tests can set the time they need.
class Clock
{
public:
    virtual ~Clock() = default;

    // The local wall-clock date and time.
    virtual QDateTime now() const = 0;

    // Milliseconds on a monotonic clock from an arbitrary start; only differences mean
    // anything.
    virtual qint64 elapsedMs() const = 0;
};

// The machine's own clock. It keeps no state and may be shared between threads.
const Clock &systemClock();

} // namespace pavlune::platform
