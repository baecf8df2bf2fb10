#pragma once

// How a screen follows the state it shows: it selects from each notifier only the part it reads,
// and every change of a selected part asks for one rebuild, run once in the next turn of the
// event loop however many changes came before it.
//
//     ScreenRebuild m_rebuild{[this] { rebuild(); }};
//     ...
//     m_rebuild.follow(editor, [](const core::EditorState &s) { return s.selectedId; });
//     m_rebuild.follow(canvas, [](const canvas::CanvasState &s) { return s.zoom; });

#include "base/select.h"

#include <QObject>

#include <functional>
#include <memory>

namespace pavlune::ui {

class ScreenRebuild
{
public:
    explicit ScreenRebuild(std::function<void()> rebuild);
    ~ScreenRebuild();
    ScreenRebuild(const ScreenRebuild &) = delete;
    ScreenRebuild &operator=(const ScreenRebuild &) = delete;

    /// Asks for a rebuild in the next turn of the event loop; a pending request absorbs this one.
    /// A request made while the rebuild runs asks for another one in the following turn.
    void request();
    /// Whether a rebuild waits for its turn.
    bool isPending() const { return m_pending; }

    /// Requests a rebuild whenever `projection` of the state of `source` changes (by `==`). The
    /// connection ends with this object or with `source`.
    template <StateSource Source, typename Projection>
    void follow(const Source &source, Projection projection)
    {
        select(source, m_context.get(), std::move(projection), [this] { request(); });
    }

private:
    std::function<void()> m_rebuild;
    // The receiver of the queued call and of the selections: they die with this object, so no
    // rebuild runs after the screen that owns it was destroyed.
    std::unique_ptr<QObject> m_context;
    bool m_pending = false;
};

} // namespace pavlune::ui
