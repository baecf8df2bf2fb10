/*
 * Turns a left-button drag on a thin vertical strip into a stream of horizontal deltas for the
 * owner, which resizes the panel beside it. A press stores the pointer's global x in m_lastX. Each
 * move while it is set reports the change since the last x and stores the new one. The left-button
 * release clears it and reports the end. The strip itself paints only a one-pixel divider.
 */
#include "ui/widgets/resize_handle.h"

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

ResizeHandle::ResizeHandle(std::function<void(double)> onDrag, std::function<void()> onEnd,
                           QWidget *parent)
    : QWidget(parent), m_onDrag(std::move(onDrag)), m_onEnd(std::move(onEnd))
{
    setFixedWidth(stripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setCursor(Qt::SplitHCursor);
}

void ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastX = event->globalPosition().x();
    }
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with no left press before them find m_lastX empty and are ignored.
    if (!m_lastX) {
        return;
    }
    // Global positions: the handle itself moves as the panel beside it resizes.
    const double x = event->globalPosition().x();
    const double delta = x - *m_lastX;
    m_lastX = x;
    // Moves that change only y give a zero delta and are not reported.
    if (delta != 0 && m_onDrag) {
        m_onDrag(delta);
    }
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_lastX) {
        return;
    }
    m_lastX.reset();
    if (m_onEnd) {
        m_onEnd();
    }
}

void ResizeHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With stripWidth 5 the line is at x = 2, leaving two pixels on each side.
    painter.fillRect(QRect(stripWidth / 2, 0, 1, height()), TeskColors::of(this).divider);
}

} // namespace pavlune::ui
