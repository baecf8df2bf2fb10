#pragma once

// The cover of the window while a project is opened: which project, a progress bar and the
// current stage. It has no actions; the user waits.

#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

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
    /// The bar's value now (moving towards the fraction).
    double barValue() const { return m_value; }
    bool indeterminate() const { return !m_fraction.has_value(); }
    QVariantAnimation *animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QString m_message;
    std::optional<double> m_fraction;
    double m_value = 0;
    bool m_started = false;
    QVariantAnimation *m_animation;
    QVariantAnimation *m_runner;
};

} // namespace pavlune::editor_page
