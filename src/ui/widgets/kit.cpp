/*
 * Paints the editor's small framed controls: a segmented control built on the control-group frame,
 * a vertical divider, status and list dots, a clickable card and a section header. Colours come
 * from the widget's theme at paint time, and most rounded shapes go through the local drawBox. A
 * segmented control holds the selected value, and its buttons ask for it on every paint.
 */
#include "ui/widgets/kit.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/panels.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::ui {

namespace {

/// Fills the rounded rectangle, with a 1-px border inside its edge when a border colour is given.
void drawBox(QPainter &painter, const QRect &rect, const QColor &fill, std::optional<QColor> border,
             double radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (border) {
        painter.setPen(QPen(*border, 1));
        painter.setBrush(fill);
        // The half-pixel inset centres the 1-px pen on pixel centres inside the rect, so the
        // border is crisp and not clipped; the radius shrinks by the same half pixel to keep the
        // curve concentric.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5,
                                radius - 0.5);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect), radius, radius);
    }
}

class SegmentButton : public QAbstractButton
{
public:
    SegmentButton(Segment segment, Segmented *owner)
        : QAbstractButton(owner), m_segment(std::move(segment)), m_owner(owner)
    {
        setToolTip(m_segment.tooltip);
        // The tooltip delay is carried as a dynamic property holding the count of
        // Segmented::toolTipDelay.
        setProperty(EditorLook::toolTipDelayProperty,
                    static_cast<int>(Segmented::toolTipDelay.count()));
        setCursor(Qt::PointingHandCursor);
        // The size is fixed once, from sizeHint, which measures the text at medium weight, the
        // weight used when selected, so the button does not resize when the selection changes.
        setFixedSize(sizeHint());
    }

    // Selection is not stored in each button: each paint compares against the owner's current
    // value, so a single setSelected updates every button.
    bool isSelected() const { return m_owner->selected() == m_segment.value; }
    const QVariant &value() const { return m_segment.value; }

    QSize sizeHint() const override
    {
        int content = 0;
        if (!m_segment.icon.isNull()) {
            content += Segmented::iconSize;
        }
        if (!m_segment.text.isEmpty()) {
            if (content > 0) {
                // Icon and text sit 6 px apart. For example, an icon plus 40 px of text gives
                // iconSize + 6 + 40, plus segmentPadding on each side.
                content += 6;
            }
            content += QFontMetrics(font(QFont::Medium)).horizontalAdvance(m_segment.text);
        }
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
        // The content is centred within the inner rect; at the size fixed from sizeHint this
        // offset is 0.
        int x = inner.left() +
                (inner.width() - (sizeHint().width() - 2 * Segmented::segmentPadding)) / 2;
        if (!m_segment.icon.isNull()) {
            QPixmap pixmap = m_segment.icon.pixmap(QSize(Segmented::iconSize, Segmented::iconSize),
                                                   devicePixelRatioF());
            {
                // SourceIn keeps the icon's alpha and replaces its colour with the text colour.
                // The painter is scoped so that it finishes before the pixmap is drawn.
                QPainter tint(&pixmap);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(pixmap.rect(), color);
            }
            painter.drawPixmap(QRect(x, (height() - Segmented::iconSize) / 2, Segmented::iconSize,
                                     Segmented::iconSize),
                               pixmap);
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

ControlGroup::ControlGroup(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this))
{
    // With padding on every side and no spacing, the segments touch each other inside a 3-px
    // frame.
    m_row->setContentsMargins(padding, padding, padding, padding);
    m_row->setSpacing(0);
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

Segmented::Segmented(const QList<Segment> &segments, const QVariant &selected,
                     std::function<void(const QVariant &)> onChanged, QWidget *parent)
    : ControlGroup({}, parent), m_selected(selected)
{
    for (const Segment &segment : segments) {
        auto *button = new SegmentButton(segment, this);
        // The callback receives the segment's value, but the selection does not change here; the
        // owner's setSelected must be called to show the new choice.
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

VDivider::VDivider(int height, int margin, QWidget *parent) : QWidget(parent), m_margin(margin)
{
    // The 1-px line is centred with the margin on each side: a margin of 4 gives a widget 9 px
    // wide with the line at x 4.
    setFixedSize(1 + 2 * margin, height);
}

void VDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(m_margin, 0, 1, height()), TeskColors::of(this).border);
}

StatusDot::StatusDot(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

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
    // The accent takes precedence over the square flag; in paintEvent, square dots get radius 1
    // and round ones radius 3.
    return m_square ? colors.dotSquare : colors.dot;
}

void ListDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBox(painter, rect(), color(), std::nullopt, m_square ? 1 : 3);
}

TeskCard::TeskCard(QWidget *child, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(child);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void TeskCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap fires on release only when the release is inside the card, so pressing and then
    // dragging out cancels it.
    if (m_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        m_onTap();
    }
}

void TeskCard::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    drawBox(painter, rect(), colors.raised, colors.cardBorder, cornerRadius);
}

SectionLabel::SectionLabel(const QString &label, std::optional<int> count, QWidget *trailing,
                           std::function<void()> onTap, QWidget *parent)
    : QWidget(parent),
      m_label(new TextLine(label.toUpper(), sectionHeaderStyle(TeskColors::dark()).font,
                           &TeskColors::textMuted, 1, this)),
      m_onTap(std::move(onTap))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label, 1);
    if (count) {
        m_count = new TextLine(QString::number(*count), monoStyle(11).font, &TeskColors::textMuted,
                               1, this);
        m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The count is fixed to the width of its text, so the label, with stretch 1, takes all the
        // remaining space and the count stays at the right.
        m_count->setFixedWidth(m_count->sizeHint().width());
        layout->addWidget(m_count);
    }
    if (trailing != nullptr) {
        // The trailingGap separates the trailing widget from the count or label, and it is added
        // only when a trailing widget is given.
        layout->addSpacing(trailingGap);
        layout->addWidget(trailing);
    }
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void SectionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        m_onTap();
    }
}

} // namespace pavlune::ui
