#pragma once

// The cover of the window while a project is opened: which project, a progress bar and the
// current stage. It has no actions; the user waits.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <optional>

class QTimer;

namespace pavlune::editor_page {

/// "Abrindo " and the last segment of the project path; "Abrindo projeto" without one.
QString loadingTitle(const std::optional<QString> &projectPath);

class ProjectLoadingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 420;
    static constexpr int barHeight = 6;

    explicit ProjectLoadingView(QWidget *parent = nullptr);

    /// The progress to show; an absent fraction runs the bar indeterminately. The bar moves
    /// from where it is to a new fraction over 200 ms; the first one is taken at once.
    void showProgress(const std::optional<QString> &projectPath, const QString &message,
                      std::optional<double> fraction);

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
    QString m_title;
    QString m_message;
    std::optional<double> m_fraction;
    double m_from = 0;
    double m_to = 0;
    qint64 m_changed = 0;
    bool m_started = false;
    /// Redraws the bar while it moves or sweeps.
    QTimer *m_tick;
    qint64 m_sweepStart = 0;
};

} // namespace pavlune::editor_page
