/*
 * Backs the program-wide start-up stopwatch: one watch created on first use, started once, reading
 * 0 until started.
 */
#include "ui/widgets/startup_watch.h"

namespace pavlune::ui {

void StartupWatch::start()
{
    if (!m_timer.isValid()) {
        m_timer.start();
    }
}

qint64 StartupWatch::elapsedMilliseconds() const
{
    return m_timer.isValid() ? m_timer.elapsed() : 0;
}

qint64 StartupWatch::startedAt() const
{
    return m_timer.isValid() ? m_timer.msecsSinceReference() : 0;
}

StartupWatch &startupWatch()
{
    // Constructed on the first call; C++ makes this function-local static initialisation
    // thread-safe.
    static StartupWatch watch;
    return watch;
}

} // namespace pavlune::ui
