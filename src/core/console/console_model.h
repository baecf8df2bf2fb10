#pragma once

#include "core/console/log_line.h"
#include "core/console/problem.h"
#include "platform/timer_source.h"

#include <QList>
#include <QObject>

#include <chrono>

namespace pavlune::core {

// The editor's single in-memory log: the lines of the SDK commands, the command lines
// themselves, the editor's own notices, and the current code-analysis problems.
//
// Listeners only hear that something changed (`changed`). Added lines are announced through
// one coalesced notification at most `notifyDelay` after the first line of a burst, so a
// running app printing thousands of lines a second rebuilds the views at most once per delay;
// `clear` and `setAnalyzerProblems` announce at once. After `dispose` lines are still kept
// (within the cap) but nothing is announced any more.
class ConsoleModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxLines = 5000;
    static constexpr std::chrono::milliseconds notifyDelay{50};

    // `timers` must outlive the model.
    explicit ConsoleModel(platform::TimerSource &timers, QObject *parent = nullptr);
    ~ConsoleModel() override;

    // Oldest first, at most `maxLines`.
    const QList<LogLine> &lines() const { return m_lines; }
    const QList<Problem> &analyzerProblems() const { return m_analyzerProblems; }
    // The last published analysis ran after a save and found more errors than before it.
    bool problemsCausedByEdit() const { return m_problemsCausedByEdit; }
    // A coalesced notification is pending.
    bool isScheduled() const { return m_scheduled; }
    bool isDisposed() const { return m_disposed; }

    // Appends a line, dropping the oldest ones beyond the cap, and schedules a notification.
    // Command runners pass their output lines here.
    void add(LogLine line);
    void info(const QString &text);
    void warn(const QString &text);
    void error(const QString &text);
    void success(const QString &text);

    // Removes every line and notifies at once, even when there was nothing to remove.
    void clear();

    // Replaces the problem list and notifies at once. `causedByEdit` is passed true when the
    // analysis ran after a save and counted more errors than the list it replaces; the flag
    // is kept only when the new list holds an error.
    void setAnalyzerProblems(QList<Problem> problems, bool causedByEdit = false);

    // Stops every notification for good.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void scheduleNotification();
    void notify();

    platform::TimerSource &m_timers;
    QList<LogLine> m_lines;
    QList<Problem> m_analyzerProblems;
    bool m_problemsCausedByEdit = false;
    bool m_scheduled = false;
    bool m_disposed = false;
    platform::TimerId m_pendingTimer = 0;
};

} // namespace pavlune::core
