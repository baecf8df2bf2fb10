/*
 * A short-lived message bar laid over the bottom of a host widget. show deletes any live bar on
 * the host, creates a new child bar, and schedules its expiry through the given TimerSource or,
 * without one, a QTimer. It then shows the bar and raises it above its siblings. Expiry marks the
 * bar, hides it and deletes it later. current returns the first direct child bar not yet marked.
 * The bar filters the host's resize events and calls place to re-centre and re-measure itself.
 */
#include "ui/widgets/snack_bar.h"

#include "platform/timer_source.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace pavlune::ui {

namespace {

constexpr int paddingH = 16;
constexpr int paddingV = 14;

QFont barFont()
{
    return uiFont(12.5);
}

} // namespace

SnackBar::SnackBar(QWidget *host, QString text) : QWidget(host), m_text(std::move(text))
{
    setObjectName(QStringLiteral("snackBar"));
    // The bar keeps receiving mouse events, so clicks over it stop at the bar and do not reach the
    // host's widgets underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    host->installEventFilter(this);
    place();
}

SnackBar::~SnackBar()
{
    // A bar destroyed early, for example when replaced, cancels its pending timer. The callback
    // zeroes m_timer once it has fired, so a fired timer is not cancelled.
    if (m_timers && m_timer != 0) {
        m_timers->cancel(m_timer);
    }
}

SnackBar *SnackBar::current(QWidget *host)
{
    if (host == nullptr) {
        return nullptr;
    }
    for (SnackBar *bar : host->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly)) {
        // A bar that has expired but waits for deleteLater is skipped.
        if (!bar->m_expired) {
            return bar;
        }
    }
    return nullptr;
}

SnackBar *SnackBar::show(QWidget *host, const QString &text, std::chrono::milliseconds duration,
                         platform::TimerSource *timers)
{
    if (host == nullptr) {
        return nullptr;
    }
    // Deleting a null pointer does nothing, so this only removes a bar that is still live.
    delete current(host);
    auto *bar = new SnackBar(host, text);
    bar->m_timers = timers;
    if (timers) {
        // The TimerSource callback may run after the bar was deleted. The QPointer then reads null
        // and the callback does nothing.
        QPointer<SnackBar> guard(bar);
        bar->m_timer = timers->startSingleShot(duration, [guard] {
            if (guard) {
                guard->m_timer = 0;
                guard->expire();
            }
        });
    } else {
        // Using the bar as context drops the timer if the bar is deleted first.
        QTimer::singleShot(duration, bar, [bar] { bar->expire(); });
    }
    // The static show hides QWidget::show, so the qualified call is needed.
    bar->QWidget::show();
    bar->raise();
    return bar;
}

void SnackBar::expire()
{
    m_expired = true;
    hide();
    deleteLater();
}

void SnackBar::place()
{
    QWidget *host = parentWidget();
    // The bar keeps bottomMargin free on both sides, stays at most maxWidth wide, and never goes
    // below zero.
    const int barWidth = std::min(maxWidth, std::max(0, host->width() - 2 * bottomMargin));
    const QFontMetrics metrics(barFont());
    const QRect textBox =
        metrics.boundingRect(QRect(0, 0, barWidth - 2 * paddingH, 10000), Qt::TextWordWrap, m_text);
    const int height = textBox.height() + 2 * paddingV;
    // Centred horizontally, with its bottom edge bottomMargin above the host's bottom edge.
    setGeometry((host->width() - barWidth) / 2, host->height() - bottomMargin - height, barWidth,
                height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn crisp inside
    // the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                           cornerRadius);
    painter.fillPath(outline, colors.raised);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(outline);
    painter.setFont(barFont());
    painter.setPen(colors.text);
    painter.drawText(rect().adjusted(paddingH, paddingV, -paddingH, -paddingV),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace pavlune::ui
