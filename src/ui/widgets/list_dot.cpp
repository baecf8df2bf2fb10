/*
 * Paints a fixed 6 × 6 list-row marker, reading its colour from the widget's theme colours on each
 * paint, so a theme change shows on the next repaint.
 */
#include "ui/widgets/list_dot.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

ListDot::ListDot(bool active, bool square, QWidget *parent)
    : QWidget(parent), m_active(active), m_square(square)
{
    setFixedSize(diameter, diameter);
}

QColor ListDot::color() const
{
    const TeskColors &colors = TeskColors::of(this);
    if (m_active) {
        return colors.accent;
    }
    // An active dot takes the accent whatever its shape; only the corner radius still differs.
    return m_square ? colors.dotSquare : colors.dot;
}

void ListDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBox(painter, rect(), color(), std::nullopt, m_square ? 1 : 3);
}

} // namespace pavlune::ui
