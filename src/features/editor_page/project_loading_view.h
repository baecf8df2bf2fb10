#pragma once

// The cover of the window while a project is opened: which project, a progress bar and the
// current stage. It has no actions; the user waits.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <optional>

class QTimer;

namespace pavlune::platform {
class Clock;
}

namespace pavlune::editor_page {

/// "Abrindo " and the last segment of the project path; "Abrindo projeto" without one.
QString loadingTitle(const std::optional<QString> &projectPath);

class ProjectLoadingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 420;
    static constexpr int barHeight = 6;

    /// Times come from `clock` when given (tests), else from a monotonic clock of its own.
    explicit ProjectLoadingView(QWidget *parent = nullptr, const platform::Clock *clock = nullptr);

    /// The progress to show; an absent fraction runs the bar indeterminately. The first value
    /// of an opening is taken at once; each higher fraction moves the bar from where it is to
    /// the new one over 200 ms. A lower or equal one leaves the bar where it goes: it never
    /// runs back during one opening.
    void showProgress(const std::optional<QString> &projectPath, const QString &message,
                      std::optional<double> fraction);
    /// The opening has ended: the next progress starts a new bar.
    void finish();

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    std::optional<double> fraction() const { return m_fraction; }
    /// The bar's value now (moving towards the fraction), and at `ms` after the last change.
    double barValue() const;
    double barValueAt(qint64 ms) const;
    /// Where the bar is moving from and to.
    double barFrom() const { return m_from; }
    double barTo() const { return m_to; }
    bool indeterminate() const { return !m_fraction.has_value(); }
    static constexpr int moveMs = 200;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint64 nowMs() const;

    QString m_title;
    QString m_message;
    std::optional<double> m_fraction;
    double m_from = 0;
    double m_to = 0;
    qint64 m_changed = 0;
    bool m_started = false;
    const platform::Clock *m_clock;
    QElapsedTimer m_monotonic;
    /// Redraws the bar while it moves or sweeps.
    QTimer *m_tick;
    qint64 m_sweepStart = 0;
};

} // namespace pavlune::editor_page
