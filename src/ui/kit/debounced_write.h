#pragma once

// The debounce of a field that writes into the project while the user types: one pending
// write at a time, run when the delay after the last change has passed. While it waits the
// write is held by the controller, so a save (or a close that asks about unsaved edits) runs it
// first: a key typed just before Ctrl+S is saved. A field that goes away (the selection moved,
// the row's node changed) hands its pending write to the controller's next turn, where it runs
// only when the project's texts have not changed since the keystroke; otherwise it is dropped.

#include "platform/timer_source.h"

#include <chrono>
#include <functional>
#include <optional>

namespace pavlune::core {
class EditorController;
}

namespace pavlune::ui {

class DebouncedWrite
{
public:
    /// The inspector's typing delay.
    static constexpr std::chrono::milliseconds typingDelay{140};

    DebouncedWrite(core::EditorController &editor, platform::TimerSource &timers,
                   std::chrono::milliseconds delay = typingDelay);
    /// Settles a pending write as `settle` does.
    ~DebouncedWrite();
    DebouncedWrite(const DebouncedWrite &) = delete;
    DebouncedWrite &operator=(const DebouncedWrite &) = delete;

    /// Replaces the pending write, if any, by `write` and starts the delay again. `write` must
    /// name what it writes itself (it may run after the field is gone).
    void call(std::function<void()> write);
    /// Replaces the pending write, if any, by `write`, which waits for no delay: it runs on
    /// `flush` (the field lost the focus), on a save, or as `settle` runs it, unless a later
    /// `call` replaces it first. A field emptied on the way to a new value removes nothing.
    void hold(std::function<void()> write);
    /// Runs the pending write now, if any.
    void flush();
    /// Ends the pending write without waiting: queued to run on the controller's next turn when
    /// the revision is still the one of the last change, with the selection kept as it is then.
    void settle();
    bool isPending() const { return m_pending.has_value(); }
    /// Whether the pending write is one that `hold` keeps until a flush.
    bool isHeld() const { return m_pending && m_timer == 0; }

private:
    struct Pending
    {
        std::function<void()> write;
        int revision = 0;
    };
    std::optional<Pending> take();

    core::EditorController &m_editor;
    platform::TimerSource &m_timers;
    std::chrono::milliseconds m_delay;
    platform::TimerId m_timer = 0;
    quint64 m_hold = 0;
    std::optional<Pending> m_pending;
};

} // namespace pavlune::ui
