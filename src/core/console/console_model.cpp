/*
 * Collects log lines and analysis problems and tells listeners about changes. Notifications for
 * added lines are batched through a single-shot timer from the injected timer source. m_scheduled
 * and m_pendingTimer track that one pending timer, and both dispose and the destructor cancel it
 * through the timer source.
 */
#include "core/console/console_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pavlune::core {

ConsoleModel::ConsoleModel(platform::TimerSource &timers, QObject *parent)
    : QObject(parent), m_timers(timers)
{
}

ConsoleModel::~ConsoleModel()
{
    if (m_pendingTimer != 0) {
        m_timers.cancel(m_pendingTimer);
    }
}

void ConsoleModel::add(LogLine line)
{
    m_lines.append(std::move(line));
    if (m_lines.size() > maxLines) {
        // Each add appends one line, so past the cap exactly one line is dropped: 5001 lines
        // become the newest 5000.
        m_lines.remove(0, m_lines.size() - maxLines);
    }
    scheduleNotification();
}

void ConsoleModel::info(const QString &text)
{
    add(LogLine(text, LogLevel::Info));
}

void ConsoleModel::warn(const QString &text)
{
    add(LogLine(text, LogLevel::Warning));
}

void ConsoleModel::error(const QString &text)
{
    add(LogLine(text, LogLevel::Error));
}

void ConsoleModel::success(const QString &text)
{
    add(LogLine(text, LogLevel::Success));
}

void ConsoleModel::clear()
{
    m_lines.clear();
    notify();
}

void ConsoleModel::setAnalyzerProblems(QList<Problem> problems, bool causedByEdit)
{
    m_analyzerProblems = std::move(problems);
    m_problemsCausedByEdit =
        causedByEdit && std::any_of(m_analyzerProblems.cbegin(), m_analyzerProblems.cend(),
                                    [](const Problem &p) { return p.severity == u"error"_s; });
    notify();
}

void ConsoleModel::dispose()
{
    m_disposed = true;
    if (m_pendingTimer != 0) {
        m_timers.cancel(m_pendingTimer);
        m_pendingTimer = 0;
    }
    m_scheduled = false;
}

void ConsoleModel::scheduleNotification()
{
    if (m_scheduled || m_disposed) {
        return;
    }
    m_scheduled = true;
    m_pendingTimer = m_timers.startSingleShot(notifyDelay, [this] {
        // State is reset before emitting, so a line added by a changed() handler schedules a fresh
        // timer instead of being missed.
        m_pendingTimer = 0;
        m_scheduled = false;
        notify();
    });
}

void ConsoleModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

} // namespace pavlune::core
