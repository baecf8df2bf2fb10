#include "features/editor_page/project_loading_view.h"

#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace pavlune::editor_page {

QString loadingTitle(const std::optional<QString> &projectPath)
{
    if (projectPath) {
        const QString last = QString(*projectPath)
                                 .replace(QLatin1Char(0x5C), QLatin1Char(0x2F))
                                 .section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        if (!last.isEmpty()) {
            return QStringLiteral("Abrindo ") + last;
        }
    }
    return QStringLiteral("Abrindo projeto");
}

ProjectLoadingView::ProjectLoadingView(QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this)),
      m_runner(new QVariantAnimation(this))
{
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toDouble();
        update();
    });
    // The indeterminate bar's sweep.
    m_runner->setStartValue(0.0);
    m_runner->setEndValue(1.0);
    m_runner->setDuration(1400);
    m_runner->setLoopCount(-1);
    connect(m_runner, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ProjectLoadingView::showProgress(const std::optional<QString> &projectPath,
                                      const QString &message, std::optional<double> fraction)
{
    m_title = loadingTitle(projectPath);
    m_message = message;
    m_fraction = fraction;
    const double target = std::clamp(fraction.value_or(0.0), 0.0, 1.0);
    if (!m_started) {
        m_started = true;
        m_value = target;
    } else if (target != m_animation->endValue().toDouble() ||
               m_animation->state() != QAbstractAnimation::Running) {
        m_animation->stop();
        m_animation->setStartValue(m_value);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    if (fraction) {
        m_runner->stop();
    } else if (m_runner->state() != QAbstractAnimation::Running) {
        m_runner->start();
    }
    update();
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
    const int total = 72 + 20 + titleHeight + 18 + barHeight + 12 + messageHeight + 4 + smallHeight;
    const int left = (width() - columnWidth) / 2;
    int y = (height() - total) / 2;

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
        p.drawRoundedRect(QRectF(left, y, columnWidth * m_value, barHeight), 4, 4);
    } else {
        const double phase = m_runner->currentValue().toDouble();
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
