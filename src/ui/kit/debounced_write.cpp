/*
 * Keeps at most one deferred write. `call` and `hold` store a write with the controller's revision
 * and register a hold with the controller whose callback flushes it; `call` also arms a
 * single-shot timer. `take` is the only way out: it undoes the timer and the hold before handing
 * the write over. So a write runs at most once, whichever of the timer, the controller's hold or
 * `flush` reaches it first.
 */
#include "ui/kit/debounced_write.h"

#include "core/editor/editor_controller.h"

#include <QPointer>
#include <QTimer>

namespace pavlune::ui {

DebouncedWrite::DebouncedWrite(core::EditorController &editor, platform::TimerSource &timers,
                               std::chrono::milliseconds delay)
    : m_editor(editor), m_timers(timers), m_delay(delay)
{
}

DebouncedWrite::~DebouncedWrite()
{
    settle();
}

std::optional<DebouncedWrite::Pending> DebouncedWrite::take()
{
    // Cancels only a timer that has not fired yet, because the timer's own callback zeroes
    // `m_timer` first.
    if (m_timer != 0) {
        m_timers.cancel(m_timer);
        m_timer = 0;
    }
    if (m_hold != 0) {
        m_editor.releaseWrite(std::exchange(m_hold, 0));
    }
    return std::exchange(m_pending, std::nullopt);
}

void DebouncedWrite::call(std::function<void()> write)
{
    // Discards the earlier write without running it. With the 140 ms delay, two calls 50 ms apart
    // run only the second write, 140 ms after it.
    take();
    m_pending = Pending{std::move(write), m_editor.state().revision};
    m_hold = m_editor.holdWrite([this] { flush(); });
    m_timer = m_timers.startSingleShot(m_delay, [this] {
        // Zeroed before `flush` so that `take` does not try to cancel a timer that has already
        // fired.
        m_timer = 0;
        flush();
    });
}

void DebouncedWrite::hold(std::function<void()> write)
{
    take();
    m_pending = Pending{std::move(write), m_editor.state().revision};
    m_hold = m_editor.holdWrite([this] { flush(); });
}

void DebouncedWrite::flush()
{
    if (const std::optional<Pending> pending = take()) {
        pending->write();
    }
}

void DebouncedWrite::settle()
{
    // `take` runs first, so the hold is released and the timer cancelled even when the write is
    // then only queued.
    std::optional<Pending> pending = take();
    if (!pending) {
        return;
    }
    // Not now: a field goes away while its screen rebuilds for a change of the controller's
    // state, and a write from there would change the state under its listeners.
    const QPointer<core::EditorController> editor(&m_editor);
    QTimer::singleShot(0, &m_editor, [editor, pending = std::move(*pending)] {
        // The write is dropped when the controller is gone or any change moved the revision past
        // the one recorded with the write.
        if (!editor || editor->state().revision != pending.revision) {
            return;
        }
        // The selection is read before the write and restored after it if the write moved it.
        const std::optional<QString> selected = editor->state().selectedId;
        pending.write();
        if (editor->state().selectedId != selected) {
            editor->select(selected);
        }
    });
}

} // namespace pavlune::ui
