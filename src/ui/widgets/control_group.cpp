/*
 * A rounded frame that lays its children out in one row with no spacing and with padding on every
 * side, and paints its own background behind them.
 */
#include "ui/widgets/control_group.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

ControlGroup::ControlGroup(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(padding, padding, padding, padding);
    m_row->setSpacing(0);
    // SetFixedSize keeps the frame exactly as large as the children's size hints plus padding, so
    // it never stretches in a wider parent.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *child : children) {
        addChild(child);
    }
}

void ControlGroup::addChild(QWidget *child)
{
    m_row->addWidget(child);
}

void ControlGroup::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    drawBox(painter, rect(), colors.raised, colors.divider, cornerRadius);
}

} // namespace pavlune::ui
