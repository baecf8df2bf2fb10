/*
 * Implements the icon-only tool button: a square of icon plus padding, enabled only when it has a
 * press action, painted as an optional state background, a focus ring and the icon recoloured in
 * the state's colour. Hover and focus events set flags that paintEvent reads, and setActive
 * changes the state from outside.
 */
#include "ui/widgets/tool_button.h"

#include "ui/look/tesk_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

ToolButton::ToolButton(const QIcon &icon, const QString &tooltip, std::function<void()> onPressed,
                       std::optional<QColor> color, bool active, QWidget *parent)
    : QAbstractButton(parent), m_onPressed(std::move(onPressed)), m_color(color), m_active(active)
{
    setIcon(icon);
    setIconSize(QSize(iconSize, iconSize));
    setToolTip(tooltip);
    // A button without an action is disabled, so it takes no clicks.
    setEnabled(bool(m_onPressed));
    // Fixed to the size hint, so the padding and icon size alone decide its size.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) {
            m_onPressed();
        }
    });
}

void ToolButton::setActive(bool active)
{
    // Only a repaint: the size does not depend on being active.
    m_active = active;
    update();
}

QColor ToolButton::iconColor() const
{
    const TeskColors &colors = TeskColors::of(this);
    // The checks go in order: no action beats active, and active beats a custom colour, so an
    // active button with its own colour still draws in textStrong.
    if (!m_onPressed) {
        return colors.hint; // the look's disabled colour
    }
    if (m_active) {
        return colors.textStrong;
    }
    return m_color.value_or(colors.icon);
}

QSize ToolButton::sizeHint() const
{
    // A square: the icon with padding on each side.
    return {iconSize + 2 * padding, iconSize + 2 * padding};
}

void ToolButton::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Active wins over hover; a disabled button shows no hover.
    const std::optional<QColor> background = m_active ? colors.strong
                                             : m_hovered && bool(m_onPressed)
                                                 ? colors.hover
                                                 : std::optional<QColor>();
    // Neither active nor hovered with an action: no background, the parent shows through.
    if (background) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*background);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    // The ring is inset half a pixel so the 1-px pen falls on whole pixels inside the button.
    if (showsFocus()) {
        painter.setPen(QPen(colors.accent, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }
    // The icon as a mask, filled with the colour of the button's state.
    const qreal ratio = devicePixelRatioF();
    // Asked for at the screen's pixel ratio so the tint covers every physical pixel on high-DPI
    // screens.
    QPixmap pixmap = icon().pixmap(QSize(iconSize, iconSize), ratio);
    if (pixmap.isNull()) {
        // An icon with no image at this size leaves only the background and ring.
        return;
    }
    {
        // The inner scope ends this painter before the pixmap is drawn below.
        QPainter tint(&pixmap);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so any icon is drawn as a
        // shape in iconColor().
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), iconColor());
    }
    // Centred at logical size, (width - iconSize) / 2 from each edge, rounded down.
    const QRect target((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(target, pixmap);
}

void ToolButton::enterEvent(QEnterEvent *event)
{
    // The hover flag picks the hover background in paintEvent; update shows it.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolButton::focusInEvent(QFocusEvent *event)
{
    // A click focuses the button too, but only a focus reached from the keyboard is marked.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    // Repaint so that the ring appears, or stays off, at once.
    update();
    QAbstractButton::focusInEvent(event);
}

void ToolButton::focusOutEvent(QFocusEvent *event)
{
    // Losing focus always clears the keyboard-focus mark.
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

} // namespace pavlune::ui
