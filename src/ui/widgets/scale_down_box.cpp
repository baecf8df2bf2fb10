/*
 * Fits one Scalable control inside the box's contents rectangle by scaling it down, never up.
 * setControl reparents the control and fits it. refit runs again when the box is resized and when
 * it receives a layout request, which a ScaledRow sends to its holder when its natural size
 * changes.
 */
#include "ui/widgets/scale_down_box.h"

#include <QEvent>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pavlune::ui {

ScaleDownBox::ScaleDownBox(QWidget *parent) : QWidget(parent) {}

void ScaleDownBox::setControl(QWidget *control)
{
    auto *scalable = dynamic_cast<Scalable *>(control);
    if (!scalable) {
        // The check comes before reparenting, so a rejected control leaves the box unchanged.
        throw std::logic_error("a scale-down box holds a scalable control only");
    }
    control->setParent(this);
    m_control = control;
    m_scalable = scalable;
    refit();
}

double ScaleDownBox::scale() const
{
    return m_scalable ? m_scalable->scale() : 1;
}

void ScaleDownBox::refit()
{
    if (!m_scalable) {
        return;
    }
    const QRect room = contentsRect();
    const QSize natural = m_scalable->naturalSize();
    double scale = 1;
    if (natural.width() > 0) {
        // For example, room 200 wide and natural 400 wide give 0.5, unless the height ratio is
        // smaller. A negative room counts as 0, and a zero natural dimension is skipped.
        scale = std::min(scale, std::max(0, room.width()) / double(natural.width()));
    }
    if (natural.height() > 0) {
        scale = std::min(scale, std::max(0, room.height()) / double(natural.height()));
    }
    m_scalable->setScale(scale);
    const QSize size = Scalable::scaled(natural, scale);
    // room.right() + 1 is the exclusive right edge, so the control's right edge meets the room's.
    // Leftover height is split evenly above and below.
    m_control->move(room.right() + 1 - size.width(),
                    room.top() +
                        static_cast<int>(std::lround((room.height() - size.height()) / 2.0)));
}

bool ScaleDownBox::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        refit();
        // The request is consumed here rather than passed on to QWidget::event.
        return true;
    }
    return QWidget::event(event);
}

void ScaleDownBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refit();
}

} // namespace pavlune::ui
