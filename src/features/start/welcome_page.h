#pragma once

// The first screen after installation: an introduction, the Flutter SDK and the projects
// folder, each choice stored at once; ends by marking the welcome done.

#include "features/start/start_context.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace pavlune::start {

/// The three segments of the progress row.
class StepSegments final : public QWidget
{
    Q_OBJECT

public:
    explicit StepSegments(QWidget *parent = nullptr);
    void setStep(int step);
    int step() const { return m_step; }
    /// Whether segment `index` is in the accent colour.
    bool isLit(int index) const { return index <= m_step; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step = 0;
};

class WelcomePage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 620;
    /// The host name in the SDK step's not-found message.
    static constexpr QStringView flutterSite = u"flutter.dev";

    explicit WelcomePage(StartContext context, QWidget *parent = nullptr);
    ~WelcomePage() override;

    int step() const { return m_step; }
    StepSegments *segments() const { return m_segments; }
    /// The buttons of the current step's navigation row (null when the step has none).
    QPushButton *backButton() const { return m_back; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *nextButton() const { return m_next; }
    /// "Escolher pasta…" of the SDK and projects steps; null on the introduction.
    QPushButton *pickButton() const { return m_pick; }
    /// The status text of the SDK step, or the folder text of the projects step.
    QString statusText() const { return m_statusText; }

    void next();
    void back();

private:
    void showStep();
    QWidget *intro();
    QWidget *sdkStep();
    QWidget *projectsStep();
    QWidget *heading(const QString &title, const QString &text);
    void addNav(QVBoxLayout *column, const QString &label, std::function<void()> onNext, bool skip);
    QCoro::Task<void> pickSdk();
    QCoro::Task<void> pickRoot();
    void finish();

    StartContext m_context;
    int m_step = 0;
    StepSegments *m_segments;
    QWidget *m_holder;
    QVBoxLayout *m_holderLayout;
    QWidget *m_content = nullptr;
    /// Fades each new step in; owned by the page, so a step that goes away mid-fade never
    /// takes a running animation with it.
    QVariantAnimation *m_fade;
    QPointer<QGraphicsOpacityEffect> m_fadeEffect;
    QPushButton *m_back = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_pick = nullptr;
    QString m_statusText;
};

} // namespace pavlune::start
