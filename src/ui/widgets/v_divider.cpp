/*
 * Draws a vertical divider as one border-coloured pixel column inside a fixed-size widget.
 */
#include "ui/widgets/v_divider.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

VDivider::VDivider(int height, int margin, QWidget *parent) : QWidget(parent), m_margin(margin)
{
    setFixedSize(1 + 2 * margin, height);
}

void VDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With a margin of 4 the widget is 9 wide and the line fills x = 4.
    painter.fillRect(QRect(m_margin, 0, 1, height()), TeskColors::of(this).border);
}

} // namespace pavlune::ui
