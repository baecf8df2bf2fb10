#include "ui/widgets/scaled_row.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pavlune::ui {

namespace {

/// Tells the holder of `widget` that its size has changed, at once rather than on the next
/// turn of the event loop, so that a row is fitted again before it is next drawn.
void tellHolder(QWidget *widget)
{
    if (QWidget *holder = widget->parentWidget()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(holder, &request);
    }
}

} // namespace

QSize Scalable::scaled(QSize natural, double scale)
{
    return {static_cast<int>(std::lround(natural.width() * scale)),
            static_cast<int>(std::lround(natural.height() * scale))};
}

ScaledRow::ScaledRow(QWidget *parent) : QWidget(parent)
{
    setFixedSize(0, 0);
}

void ScaledRow::addControl(QWidget *control, int gapBefore)
{
    auto *scalable = dynamic_cast<Scalable *>(control);
    if (!scalable) {
        throw std::logic_error("a scaled row holds scalable controls only");
    }
    control->setParent(this);
    control->installEventFilter(this);
    m_items.push_back({control, scalable, gapBefore});
    relayout();
}

QSize ScaledRow::naturalSize() const
{
    int width = 0;
    int height = 0;
    for (const Item &item : m_items) {
        if (item.widget->isHidden()) {
            continue;
        }
        const QSize natural = item.scalable->naturalSize();
        width += item.gapBefore + natural.width();
        height = std::max(height, natural.height());
    }
    return {width, height};
}

void ScaledRow::setScale(double scale)
{
    m_scale = scale;
    const QSize natural = naturalSize();
    m_placing = true;
    setFixedSize(scaled(natural, scale));
    // Each control sits where its natural left edge falls at this scale, so that the rounding
    // of one control never shifts the ones after it; a control whose rounded width would pass
    // where its natural right edge falls moves left by that pixel.
    const auto at = [scale](double x) {
        return static_cast<int>(std::lround(x * scale));
    };
    int x = 0;
    for (const Item &item : m_items) {
        if (item.widget->isHidden()) {
            continue;
        }
        item.scalable->setScale(scale);
        const QSize own = item.scalable->naturalSize();
        x += item.gapBefore;
        const int left = std::min(at(x), at(x + own.width()) - item.widget->width());
        const int top = std::min(at((natural.height() - own.height()) / 2.0),
                                 at(natural.height()) - item.widget->height());
        item.widget->move(left, std::max(0, top));
        x += own.width();
    }
    m_placing = false;
}

void ScaledRow::relayout()
{
    setScale(m_scale);
    tellHolder(this);
}

bool ScaledRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && !m_placing) {
        relayout();
        return true;
    }
    return QWidget::event(event);
}

bool ScaledRow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShowToParent || type == QEvent::HideToParent) && !m_placing) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pavlune::ui
