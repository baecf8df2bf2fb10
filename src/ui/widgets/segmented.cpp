/*
 * A segmented control: a ControlGroup holding one custom button per Segment. Each button keeps a
 * pointer to its owner. At paint time it checks whether its value equals the owner's selected
 * value, so setSelected only stores the value and repaints the buttons. A click reports the
 * segment's value through onChanged but does not change the selection itself; the owner does that
 * by calling setSelected.
 */
#include "ui/widgets/segmented.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/control_group.h"
#include "ui/widgets/widget_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

namespace {

class SegmentButton : public QAbstractButton
{
public:
    SegmentButton(Segment segment, Segmented *owner)
        : QAbstractButton(owner), m_segment(std::move(segment)), m_owner(owner)
    {
        setToolTip(m_segment.tooltip);
        // The delay is stored as a plain int of milliseconds, 400.
        setProperty(EditorLook::toolTipDelayProperty,
                    static_cast<int>(Segmented::toolTipDelay.count()));
        setCursor(Qt::PointingHandCursor);
        // The size is fixed once, from the segment's own content.
        setFixedSize(sizeHint());
    }

    bool isSelected() const { return m_owner->selected() == m_segment.value; }
    const QVariant &value() const { return m_segment.value; }

    QSize sizeHint() const override
    {
        int content = 0;
        if (!m_segment.icon.isNull()) {
            // Content width: the icon (15), a 6-pixel gap only when both icon and text exist, then
            // the text. The text is measured in the Medium weight used when selected.
            content += Segmented::iconSize;
        }
        if (!m_segment.text.isEmpty()) {
            if (content > 0) {
                content += 6;
            }
            content += QFontMetrics(font(QFont::Medium)).horizontalAdvance(m_segment.text);
        }
        // For example, an icon with text 40 wide gives 15 + 6 + 40 = 61, plus 2 × 10 padding = 81
        // wide, 26 high.
        return {content + 2 * Segmented::segmentPadding, Segmented::segmentHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        const bool selected = isSelected();
        QPainter painter(this);
        if (selected) {
            drawBox(painter, rect(), colors.strong, std::nullopt, Segmented::segmentRadius);
        }
        const QColor color = selected ? colors.textStrong : colors.textMuted;
        const QRect inner =
            rect().adjusted(Segmented::segmentPadding, 0, -Segmented::segmentPadding, 0);
        // Centres the content in the padded area. Since the fixed size equals sizeHint, the offset
        // is normally zero.
        int x = inner.left() +
                (inner.width() - (sizeHint().width() - 2 * Segmented::segmentPadding)) / 2;
        if (!m_segment.icon.isNull()) {
            QPixmap pixmap = m_segment.icon.pixmap(QSize(Segmented::iconSize, Segmented::iconSize),
                                                   devicePixelRatioF());
            {
                // SourceIn replaces each pixel's colour with color and keeps its alpha,
                // recolouring the icon to the text colour. The inner scope ends this painter
                // before the pixmap is drawn.
                QPainter tint(&pixmap);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(pixmap.rect(), color);
            }
            painter.drawPixmap(QRect(x, (height() - Segmented::iconSize) / 2, Segmented::iconSize,
                                     Segmented::iconSize),
                               pixmap);
            // Advances past the icon and the same 6-pixel gap that sizeHint counted.
            x += Segmented::iconSize + 6;
        }
        if (!m_segment.text.isEmpty()) {
            painter.setFont(font(selected ? QFont::Medium : QFont::Normal));
            painter.setPen(color);
            painter.drawText(QRect(x, 0, inner.right() + 1 - x, height()),
                             Qt::AlignLeft | Qt::AlignVCenter, m_segment.text);
        }
    }

private:
    static QFont font(int weight) { return uiFont(Segmented::textPixels, weight); }

    Segment m_segment;
    Segmented *m_owner;
};

} // namespace

Segmented::Segmented(const QList<Segment> &segments, const QVariant &selected,
                     std::function<void(const QVariant &)> onChanged, QWidget *parent)
    : ControlGroup({}, parent), m_selected(selected)
{
    for (const Segment &segment : segments) {
        auto *button = new SegmentButton(segment, this);
        // The value is captured by copy and reported on every click, even when it is already
        // selected.
        connect(button, &QAbstractButton::clicked, this, [onChanged, value = segment.value] {
            if (onChanged) {
                onChanged(value);
            }
        });
        m_buttons.append(button);
        addChild(button);
    }
}

void Segmented::setSelected(const QVariant &selected)
{
    m_selected = selected;
    for (QAbstractButton *button : m_buttons) {
        button->update();
    }
}

} // namespace pavlune::ui
