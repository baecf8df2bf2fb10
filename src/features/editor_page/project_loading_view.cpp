/*
 * Paints a cover over the window while a project opens: an icon, a title built from the project
 * path, a progress bar and two lines of text, stacked as one centred column. showProgress records
 * the title, message and fraction and sets up a linear move of the bar from where it is now to a
 * higher target over moveMs. The 16 ms timer then repaints. It stops once a determinate bar has
 * reached its target, but keeps running for the indeterminate sweep. finish clears m_started so
 * the next showProgress places the bar at once instead of moving it, and all times come from the
 * injected clock when one is given.
 */
#include "features/editor_page/project_loading_view.h"

#include "platform/clock.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace pavlune::editor_page {

QString loadingTitle(const std::optional<QString> &projectPath)
{
    if (projectPath) {
        // Backslashes become slashes first, so Windows paths split as well; SectionSkipEmpty
        // ignores a trailing separator, so "C:\work\app\" gives "app" and the title "Abrindo app",
        // while a path made only of separators falls through to the generic title.
        const QString last = QString(*projectPath)
                                 .replace(QLatin1Char(0x5C), QLatin1Char(0x2F))
                                 .section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        if (!last.isEmpty()) {
            return QStringLiteral("Abrindo ") + last;
        }
    }
    return QStringLiteral("Abrindo projeto");
}

ProjectLoadingView::ProjectLoadingView(QWidget *parent, const platform::Clock *clock)
    : QWidget(parent), m_clock(clock), m_tick(new QTimer(this))
{
    m_monotonic.start();
    // About 60 repaints a second, enough for the 200 ms move and the sweep to look smooth.
    m_tick->setInterval(16);
    connect(m_tick, &QTimer::timeout, this, [this] {
        update();
        // Only a determinate bar that has arrived stops the timer; with no fraction the sweep
        // changes every frame, so the timer runs until finish.
        if (m_fraction && barValue() == m_to) {
            m_tick->stop();
        }
    });
}

qint64 ProjectLoadingView::nowMs() const
{
    return m_clock ? m_clock->elapsedMs() : m_monotonic.elapsed();
}

double ProjectLoadingView::barValueAt(qint64 ms) const
{
    // Linear: reports come many times a second while files are read, and a curve that starts
    // slowly would start again on each of them and leave the bar far behind.
    const double t = std::clamp(double(ms) / moveMs, 0.0, 1.0);
    // For example, a move from 0.2 to 0.6 gives 0.4 at 100 ms; from 200 ms on it returns m_to
    // exactly, which is what lets the tick's equality test stop the timer, and a negative time
    // clamps to m_from.
    return t >= 1 ? m_to : m_from + (m_to - m_from) * t;
}

double ProjectLoadingView::barValue() const
{
    return barValueAt(nowMs() - m_changed);
}

void ProjectLoadingView::showProgress(const std::optional<QString> &projectPath,
                                      const QString &message, std::optional<double> fraction)
{
    m_title = loadingTitle(projectPath);
    m_message = message;
    m_fraction = fraction;
    // An absent fraction counts as 0 here and fractions outside 0..1 are clamped, so a target can
    // never send the bar out of its track.
    const double target = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    const qint64 now = nowMs();
    if (!m_started) {
        // The first value of an opening is taken at once.
        m_started = true;
        m_from = m_to = target;
        m_changed = now;
    } else if (target > m_to) {
        // Starting from the drawn value rather than the old target means a report arriving
        // mid-move continues smoothly, with no jump; equal or lower targets leave from, to and the
        // start time alone, so the running move completes.
        m_from = barValue();
        m_to = target;
        m_changed = now;
    }
    if (!fraction) {
        // The sweep's phase is reset only when the timer was idle, so repeated indeterminate
        // reports do not make the segment jump back to the start.
        m_sweepStart = m_tick->isActive() ? m_sweepStart : now;
    }
    if (!m_tick->isActive()) {
        m_tick->start();
    }
    update();
}

void ProjectLoadingView::finish()
{
    m_started = false;
    m_tick->stop();
}

void ProjectLoadingView::mousePressEvent(QMouseEvent *event)
{
    // Nothing below can be reached while a project opens.
    event->accept();
}

void ProjectLoadingView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ui::TeskColors &c = ui::TeskColors::of(this);
    p.fillRect(rect(), c.background);

    const QFont titleFont = ui::uiFont(22, QFont::DemiBold);
    const QFont messageFont = ui::uiFont(14);
    const QFont small = ui::uiFont(11.5);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int messageHeight = QFontMetrics(messageFont).height();
    const int smallHeight = QFontMetrics(small).height();
    // Icon 72, gap 20, title, gap 18, bar, gap 12, message, gap 4, the hint line: the column's
    // full height, used to centre it vertically.
    const int total = 72 + 20 + titleHeight + 18 + barHeight + 12 + messageHeight + 4 + smallHeight;
    const int left = (width() - columnWidth) / 2;
    int y = (height() - total) / 2;

    // Loaded once and shared by every instance; the clip below rounds its corners with a radius of
    // 22% of its side.
    static const QPixmap icon(QStringLiteral(":/pavlune/branding/pavlune_icon_256.png"));
    const QRectF iconRect(width() / 2.0 - 36, y, 72, 72);
    QPainterPath clip;
    clip.addRoundedRect(iconRect, 0.22 * 72, 0.22 * 72);
    p.save();
    p.setClipPath(clip);
    p.drawPixmap(iconRect.toRect(), icon);
    p.restore();
    y += 72 + 20;

    p.setFont(titleFont);
    p.setPen(c.text);
    p.drawText(QRect(left, y, columnWidth, titleHeight), Qt::AlignCenter, m_title);
    y += titleHeight + 18;

    const QRectF track(left, y, columnWidth, barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(c.raised);
    p.drawRoundedRect(track, 4, 4);
    p.setBrush(c.accent);
    p.save();
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 4, 4);
    p.setClipPath(trackPath);
    if (m_fraction) {
        p.drawRoundedRect(QRectF(left, y, columnWidth * barValue(), barHeight), 4, 4);
    } else {
        // One pass every 1400 ms; the 30% segment starts wholly left of the track and ends wholly
        // right of it, and the track clip hides the overflow. With a width of 420 and phase 0.5:
        // segment 126, x = left − 126 + 0.5 × 546 = left + 147.
        const double phase = double((nowMs() - m_sweepStart) % 1400) / 1400.0;
        const double segment = columnWidth * 0.3;
        const double x = left - segment + phase * (columnWidth + segment);
        p.drawRoundedRect(QRectF(x, y, segment, barHeight), 4, 4);
    }
    p.restore();
    y += barHeight + 12;

    p.setFont(messageFont);
    p.setPen(c.textMuted);
    p.drawText(QRect(left, y, columnWidth, messageHeight), Qt::AlignCenter, m_message);
    y += messageHeight + 4;
    p.setFont(small);
    p.drawText(QRect(left, y, columnWidth, smallHeight), Qt::AlignCenter,
               QStringLiteral("Projetos grandes podem levar alguns segundos."));
}

} // namespace pavlune::editor_page
