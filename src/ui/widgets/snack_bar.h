#pragma once

// The short notices of the editor: a floating bar near the bottom of the window that shows one
// line of text for a few seconds (the controller's messages, refusals of an edit). A new notice
// replaces the one on screen.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

namespace pavlune::platform {
class TimerSource;
}

namespace pavlune::ui {

class SnackBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 480;
    /// Space between the bar and the bottom of its host.
    static constexpr int bottomMargin = 16;
    static constexpr int cornerRadius = 9;
    static constexpr std::chrono::milliseconds defaultDuration{3000};

    /// Shows `text` over `host` (at its bottom, centred) for `duration`; the bar on screen over
    /// the same host, if any, goes. Without a timer source the program's event loop times it.
    static SnackBar *show(QWidget *host, const QString &text,
                          std::chrono::milliseconds duration = defaultDuration,
                          platform::TimerSource *timers = nullptr);
    /// The bar shown over `host` now; null when none.
    static SnackBar *current(QWidget *host);

    QString text() const { return m_text; }
    ~SnackBar() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *host, QString text);
    void place();
    void expire();

    QString m_text;
    platform::TimerSource *m_timers = nullptr;
    quint64 m_timer = 0;
    bool m_expired = false;
};

} // namespace pavlune::ui
