#pragma once

// The typing debounce of an inspector row: one pending write at a time, run 140 ms after the
// last change. A row that goes away (the selection moved, the node's id changed) hands its
// pending write to the controller's next turn, where it is written to the row's own node and
// argument only when the project's texts have not changed since the keystroke; otherwise it is
// dropped.

#include "platform/timer_source.h"

#include <chrono>
#include <functional>
#include <optional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::inspector {

class Debounce
{
public:
    static constexpr std::chrono::milliseconds delay{140};

    Debounce(core::EditorController &editor, platform::TimerSource &timers);
    /// Settles a pending write as `settle` does.
    ~Debounce();
    Debounce(const Debounce &) = delete;
    Debounce &operator=(const Debounce &) = delete;

    /// Replaces the pending write, if any, by `write` and starts the delay again. `write` must
    /// name its node and argument itself (it may run after the row is gone).
    void call(std::function<void()> write);
    /// Ends the pending write without waiting: queued to run on the controller's next turn when
    /// the revision is still the one of the last change, with the selection kept as it is then.
    void settle();
    bool isPending() const { return m_pending.has_value(); }

private:
    struct Pending
    {
        std::function<void()> write;
        int revision = 0;
    };

    core::EditorController &m_editor;
    platform::TimerSource &m_timers;
    platform::TimerId m_timer = 0;
    std::optional<Pending> m_pending;
};

} // namespace pavlune::inspector
