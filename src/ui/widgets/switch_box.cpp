/*
 * Sizes and paints the switch from a check box's state: the size hint covers the track plus the
 * label's advance, and each paint draws the track, thumb, label and focus ring in the look's
 * current colours.
 */
#include "ui/widgets/switch_box.h"

#include "ui/look/tesk_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace pavlune::ui {

SwitchBox::SwitchBox(const QString &label, QWidget *parent) : QCheckBox(label, parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchBox::sizeHint() const
{
    if (text().isEmpty()) {
        // Without a label the switch is just its track, 34 × 20.
        return {trackWidth, trackHeight};
    }
    const QFontMetrics metrics(font());
    // Example: a label 50 px wide gives 34 + 10 + 50 + 1 = 95 wide, and the larger of 20 and the
    // font's height tall.
    return {trackWidth + labelGap + metrics.horizontalAdvance(text()) + 1,
            std::max(trackHeight, metrics.height())};
}

void SwitchBox::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        // Dims everything drawn after this, the label included; the focus ring below sets full
        // opacity again.
        painter.setOpacity(0.45);
    }
    // Inset by 0.75 so a 1.5-px outline stays inside the widget, and centred vertically; at height
    // 20 the track is at y 0.75, 32.5 × 18.5.
    const QRectF track(0.75, (height() - trackHeight) / 2.0 + 0.75, trackWidth - 1.5,
                       trackHeight - 1.5);
    // Half the height as radius makes both ends fully round.
    const double radius = track.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.text);
        painter.drawRoundedRect(track, radius, radius);
        // On: the thumb is 6 px less than the track's height and sits 3 px from its right end; an
        // 18.5-px track gives a 12.5-px thumb.
        const double thumb = track.height() - 6;
        painter.setBrush(colors.background);
        painter.drawEllipse(QRectF(track.right() - 3 - thumb, track.top() + 3, thumb, thumb));
    } else {
        painter.setPen(QPen(colors.hint, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, radius, radius);
        // Off: the thumb is 10 px less (8.5 px for an 18.5-px track) and sits 5 px in from the
        // left, inside the outline.
        const double thumb = track.height() - 10;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.hint);
        painter.drawEllipse(QRectF(track.left() + 5, track.top() + 5, thumb, thumb));
    }
    if (!text().isEmpty()) {
        painter.setPen(colors.text);
        painter.setFont(font());
        // The label gets the width left after the track and gap, centred vertically.
        painter.drawText(QRect(trackWidth + labelGap, 0, width() - trackWidth - labelGap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    // Drawn only for a focusable switch, 1.5 px outside the track and at full opacity even when
    // disabled.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setOpacity(1);
        painter.setPen(QPen(colors.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

} // namespace pavlune::ui
