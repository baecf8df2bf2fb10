/*
 * Builds a fixed-height header row: an optional icon and a fixed gap, a one-line title that takes
 * all spare width, then the action widgets in the order given, with a divider line painted along
 * the bottom.
 */
#include "ui/widgets/panel_header.h"

#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

PanelHeader::PanelHeader(const QString &title, const QList<QWidget *> &actions, QWidget *icon,
                         QWidget *parent)
    : QWidget(parent),
      m_title(new TextLine(title, uiFont(14, QFont::DemiBold, -0.14), &TeskColors::text, 1, this))
{
    setFixedHeight(fixedHeight);
    auto *layout = new QHBoxLayout(this);
    // The extra 1 px at the bottom keeps the children off the 1-px border that paintEvent draws.
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 1);
    layout->setSpacing(0);
    if (icon != nullptr) {
        layout->addWidget(icon);
        layout->addSpacing(iconGap);
    }
    layout->addWidget(m_title, 1);
    for (QWidget *action : actions) {
        layout->addWidget(action);
    }
}

void PanelHeader::paintEvent(QPaintEvent *)
{
    drawBottomBorder(this);
}

} // namespace pavlune::ui
