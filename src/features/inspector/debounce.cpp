#include "features/inspector/debounce.h"

#include "core/editor/editor_controller.h"

#include <QPointer>
#include <QTimer>

namespace pavlune::inspector {

Debounce::Debounce(core::EditorController &editor, platform::TimerSource &timers)
    : m_editor(editor), m_timers(timers)
{
}

Debounce::~Debounce()
{
    settle();
}

void Debounce::call(std::function<void()> write)
{
    if (m_timer != 0) {
        m_timers.cancel(m_timer);
    }
    m_pending = Pending{std::move(write), m_editor.state().revision};
    m_timer = m_timers.startSingleShot(delay, [this] {
        m_timer = 0;
        const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
        if (pending) {
            pending->write();
        }
    });
}

void Debounce::settle()
{
    if (m_timer != 0) {
        m_timers.cancel(m_timer);
        m_timer = 0;
    }
    std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
    if (!pending) {
        return;
    }
    // Not now: a row goes away while the panel rebuilds for a change of the controller's
    // state, and a write from there would change the state under its listeners.
    const QPointer<core::EditorController> editor(&m_editor);
    QTimer::singleShot(0, &m_editor, [editor, pending = std::move(*pending)] {
        if (!editor || editor->state().revision != pending.revision) {
            return;
        }
        const std::optional<QString> selected = editor->state().selectedId;
        pending.write();
        if (editor->state().selectedId != selected) {
            editor->select(selected);
        }
    });
}

} // namespace pavlune::inspector
