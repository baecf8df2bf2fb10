/*
 * Paints the product's logo and badge as fixed-size widgets from images in the program's
 * resources. Each image is stretched over the whole widget and clipped to a rounded square by the
 * shared paintRounded. The badge chooses its image from the look's dark flag on every paint.
 */
#include "ui/widgets/brand.h"

#include "ui/look/editor_look.h"

#include <QPainter>
#include <QPainterPath>

namespace pavlune::ui {

namespace {

void paintRounded(QWidget *widget, const QPixmap &image, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(widget->rect()), radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(widget->rect(), image);
}

} // namespace

QPixmap logoImage()
{
    return QPixmap(QStringLiteral(":/pavlune/branding/pavlune_icon_256.png"));
}

QPixmap badgeImage()
{
    return QPixmap(QStringLiteral(":/pavlune/branding/pavlune_badge_128.png"));
}

TeskLogo::TeskLogo(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
}

void TeskLogo::paintEvent(QPaintEvent *)
{
    // The radius scales with the widget, so every size keeps the same shape: size 22 gives 4.84
    // and size 56 gives 12.32.
    paintRounded(this, logoImage(), 0.22 * m_size);
}

TeskBadge::TeskBadge(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void TeskBadge::paintEvent(QPaintEvent *)
{
    paintRounded(this, EditorLook::isDark() ? badgeImage() : logoImage(), cornerRadius);
}

} // namespace pavlune::ui
