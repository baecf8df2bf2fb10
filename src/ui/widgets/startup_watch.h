#pragma once

#include <QElapsedTimer>

namespace pavlune::ui {

/// The start-up stopwatch: monotonic, started as the program's very first step and never
/// stopped or reset afterwards. The root reads it after the first frame to show how long
/// start-up took.
class StartupWatch
{
public:
    /// Starts the watch; a watch already running keeps its start.
    void start();
    bool isStarted() const { return m_timer.isValid(); }
    /// Whole milliseconds since `start`; 0 before it.
    qint64 elapsedMilliseconds() const;
    /// The moment of `start` on the monotonic clock, in milliseconds (0 before it).
    qint64 startedAt() const;

private:
    QElapsedTimer m_timer;
};

/// The program's one start-up watch, created on first use.
StartupWatch &startupWatch();

} // namespace pavlune::ui
