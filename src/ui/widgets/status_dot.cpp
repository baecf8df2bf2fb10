/*
 * Paints the status dot: a fixed-size, borderless, antialiased circle filled with the colour given
 * at construction.
 */
#include "ui/widgets/status_dot.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

StatusDot::StatusDot(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    // A fixed square keeps layouts from stretching the circle into an ellipse.
    setFixedSize(diameter, diameter);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace pavlune::ui
