#pragma once

#include "platform/clock.h"

#include <chrono>
#include <functional>

namespace pavlune::platform {

using TimerId = quint64;

// One-shot delays on the UI thread's event loop. Every fixed delay of the program (auto-save,
// debounces, coalesced notifications, waits) goes through a timer source, so that tests drive
// time by hand (`ManualTimerSource`) and never sleep; the program uses `QtTimerSource`.
//
// A callback runs at most once, on the thread that owns the source. An owner that may die
// before its delay ends cancels the delay in its destructor.
class TimerSource : public Clock
{
public:
    // Calls `callback` once `delay` has passed; the id is never 0 and never reused.
    virtual TimerId startSingleShot(std::chrono::milliseconds delay,
                                    std::function<void()> callback) = 0;

    // Forgets a pending delay; an id that already fired or was cancelled is ignored.
    virtual void cancel(TimerId id) = 0;

    virtual bool isPending(TimerId id) const = 0;
};

} // namespace pavlune::platform
