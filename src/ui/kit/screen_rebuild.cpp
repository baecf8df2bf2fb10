/*
 * Coalesces rebuild requests into one queued call on a private context object. `m_pending`
 * suppresses repeat requests until that call runs.
 */
#include "ui/kit/screen_rebuild.h"

namespace pavlune::ui {

ScreenRebuild::ScreenRebuild(std::function<void()> rebuild)
    : m_rebuild(std::move(rebuild)), m_context(std::make_unique<QObject>())
{
}

ScreenRebuild::~ScreenRebuild() = default;

void ScreenRebuild::request()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            // Cleared before the rebuild, so a request made during the rebuild queues a fresh one.
            m_pending = false;
            m_rebuild();
        },
        Qt::QueuedConnection);
}

} // namespace pavlune::ui
