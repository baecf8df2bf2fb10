/*
 * Lays the child out inside the card's padding, paints the raised box behind it, and runs the tap
 * action on a left-button release inside the card.
 */
#include "ui/widgets/tesk_card.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

TeskCard::TeskCard(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
    // The hand cursor only appears when there is an action, so plain cards do not look clickable.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void TeskCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the card, after dragging off it, does not tap.
    if (m_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        m_onTap();
    }
}

void TeskCard::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    // Painted in the look's colours fetched at every paint, so a changed look shows on the next
    // repaint.
    drawBox(painter, rect(), colors.raised, colors.cardBorder, cornerRadius);
}

} // namespace pavlune::ui
