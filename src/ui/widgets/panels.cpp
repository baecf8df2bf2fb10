/*
 * Implements the panel widgets: wrapping text lines, collapsible sections, label-and-field rows
 * with an optional clear button, the panel header, icon tool buttons, a drag handle that reports
 * horizontal steps, and a search box. Two helpers in the anonymous namespace do the shared
 * drawing: line icons on a 24-unit grid and the 1-px bottom divider. Colours are read from
 * TeskColors::of(widget) at paint time, not kept. A Section owns its SectionHeader, which calls
 * Section::toggle on a click and reads isOpen to pick its plus or minus glyph.
 */
#include "ui/widgets/panels.h"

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

namespace {

enum class Glyph { Minus, Plus, Close, Search };

/// The small line icons of these widgets, drawn on a 24-unit grid scaled into `box`.
void drawGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color)
{
    // save and restore undo the translate, scale and pen, so the caller's painter is left as it
    // was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The scale maps the 24-unit grid onto box; the pen scales with it, so in a 13 × 13 box a unit
    // is 13/24 ≈ 0.54 px and the width-2 stroke about 1.08 px.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    switch (glyph) {
    case Glyph::Plus:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        // Plus draws its vertical stroke, then falls through to share Minus's horizontal bar.
        [[fallthrough]];
    case Glyph::Minus:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Glyph::Close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Search:
        painter.drawEllipse(QPointF(9.5, 9.5), 5.5, 5.5);
        // Round caps and a thicker pen are set after the circle, so only the handle uses them.
        pen.setCapStyle(Qt::RoundCap);
        pen.setWidthF(2.4);
        painter.setPen(pen);
        painter.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
        break;
    }
    painter.restore();
}

/// The 1-px line along the bottom edge of a widget, in the divider colour.
void drawBottomBorder(QWidget *widget)
{
    QPainter painter(widget);
    // y = height − 1 is the last pixel row; the layouts here keep their children off it with a
    // bottom margin of 1.
    painter.fillRect(QRect(0, widget->height() - 1, widget->width(), 1),
                     TeskColors::of(widget).divider);
}

class SectionHeader : public QWidget
{
public:
    SectionHeader(const QString &title, Section *section)
        : QWidget(section), m_section(section), m_style(sectionHeaderStyle(TeskColors::dark()))
    {
        // Upper-cased once; sizeHint and paintEvent both measure and draw this form.
        m_title = title.toUpper();
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_style.font);
        const QMargins pad = Section::headerPadding;
        // Width is the padding, the whole title and the icon side by side with no gap; height
        // takes the taller of the text line and the icon.
        return {pad.left() + metrics.horizontalAdvance(m_title) + Section::iconSize + pad.right(),
                pad.top() + std::max(metrics.height(), Section::iconSize) + pad.bottom()};
    }

    /// Where the open/close icon is drawn.
    QRect iconRect() const
    {
        const QMargins pad = Section::headerPadding;
        // inner is the height between top and bottom padding; the icon is centred in it, an odd
        // leftover rounding down.
        const int inner = height() - pad.top() - pad.bottom();
        return {width() - pad.right() - Section::iconSize,
                pad.top() + (inner - Section::iconSize) / 2, Section::iconSize, Section::iconSize};
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release inside the header toggles, so pressing and dragging out cancels, as with
        // a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_section->toggle();
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        const QMargins pad = Section::headerPadding;
        // The text box is the padded rect less the icon's width, and the title is elided to it, so
        // a long title ends in "…" before the icon.
        const QRect text = rect().marginsRemoved(pad).adjusted(0, 0, -Section::iconSize, 0);
        painter.setFont(m_style.font);
        painter.setPen(colors.textMuted);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(m_style.font).elidedText(m_title, Qt::ElideRight, text.width()));
        drawGlyph(painter, m_section->isOpen() ? Glyph::Minus : Glyph::Plus, iconRect(),
                  colors.hint);
    }

private:
    Section *m_section;
    TeskTextStyle m_style;
    QString m_title;
};

class ClearButton : public QAbstractButton
{
public:
    explicit ClearButton(QWidget *parent) : QAbstractButton(parent)
    {
        setToolTip(QStringLiteral("Remover valor"));
        setCursor(Qt::PointingHandCursor);
        // A square as wide as FieldRow's clear slot, so it fills the slot across.
        setFixedSize(FieldRow::clearSlotWidth, FieldRow::clearSlotWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(QPointF(0, 0), QSizeF(13, 13));
        // The glyph box stays 13 × 13 whatever the button's size; it is moved so its centre meets
        // the button's centre.
        drawGlyph(painter, Glyph::Close, box.translated(QRectF(rect()).center() - box.center()),
                  TeskColors::of(this).textMuted);
    }
};

} // namespace

TextLine::TextLine(const QString &text, const QFont &font, QColor TeskColors::*color, int maxLines,
                   QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_maxLines(std::max(1, maxLines))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QStringList TextLine::linesFor(int width) const
{
    const QFontMetrics metrics(m_font);
    if (m_maxLines == 1) {
        // One line: the whole text elided at the right.
        return {metrics.elidedText(m_text, Qt::ElideRight, width)};
    }
    QStringList lines;
    QTextLayout layout(m_text, m_font);
    layout.beginLayout();
    // QTextLayout breaks at word boundaries at the given width; each pass makes one line starting
    // where the last ended.
    for (int i = 0; i < m_maxLines; ++i) {
        QTextLine line = layout.createLine();
        // The text ran out before maxLines, so fewer lines are returned.
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (i == m_maxLines - 1) {
            // The last line holds the rest of the text, cut where it stops fitting.
            lines.append(metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // With maxLines 2, "alpha beta gamma delta" at a width fitting "alpha beta" gives "alpha
        // beta", then the elided rest; trimming drops the space left at the break.
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    // Reached after the early break on the last line too, so each beginLayout is closed.
    layout.endLayout();
    return lines;
}

QStringList TextLine::shownLines() const
{
    return linesFor(width());
}

QSize TextLine::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The preferred size is the whole text on one line, so a layout with room keeps it unwrapped.
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize TextLine::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout narrow it freely; the text then wraps or elides instead
    // of widening the row.
    return {0, QFontMetrics(m_font).height()};
}

int TextLine::heightForWidth(int width) const
{
    // Lines actually made at this width times the line spacing: 3 lines at spacing 16 give 48.
    return int(linesFor(width).size()) * QFontMetrics(m_font).lineSpacing();
}

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // m_color is a pointer to a TeskColors member, applied to the colours current at paint time.
    painter.setPen(TeskColors::of(this).*m_color);
    const QStringList lines = shownLines();
    const int lineHeight = QFontMetrics(m_font).lineSpacing();
    // The lines are centred as a block: height 40 with two lines of spacing 15 gives top (40 − 30)
    // / 2 = 5.
    int top = (height() - int(lines.size()) * lineHeight) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(0, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        top += lineHeight;
    }
}

Section::Section(const QString &title, bool initiallyOpen, QWidget *parent)
    : QWidget(parent), m_open(initiallyOpen), m_header(new SectionHeader(title, this)),
      m_body(new QWidget(this)), m_bodyLayout(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    // The bottom margin of 1 keeps the header and body off the divider painted in paintEvent.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_bodyLayout->setContentsMargins(bodyPadding);
    m_bodyLayout->setSpacing(0);
    // The body's visibility follows m_open from the start; toggle keeps the two in step.
    m_body->setVisible(m_open);
}

void Section::addChild(QWidget *child)
{
    m_bodyLayout->addWidget(child);
}

void Section::toggle()
{
    m_open = !m_open;
    m_body->setVisible(m_open);
    // The header repaints so its glyph switches between plus and minus.
    m_header->update();
}

void Section::paintEvent(QPaintEvent *)
{
    drawBottomBorder(this);
}

FieldRow::FieldRow(const QString &label, QWidget *child, std::function<void()> onClear,
                   int labelWidth, QWidget *parent)
    : QWidget(parent), m_label(new TextLine(label, uiFont(11.5), &TeskColors::textMuted, 2, this)),
      m_slot(new QWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(0);
    // Rows built with the same labelWidth start their fields at the same x.
    m_label->setFixedWidth(labelWidth);
    layout->addWidget(m_label);
    // The row takes the child as its own; its horizontal policy becomes Expanding, its vertical
    // one is kept, so with stretch 1 it fills the space between label and slot.
    child->setParent(this);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    layout->addWidget(child, 1);
    // The slot keeps its width even without a clear button, so fields of rows with and without one
    // end at the same x.
    m_slot->setFixedWidth(clearSlotWidth);
    auto *slotLayout = new QHBoxLayout(m_slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (onClear) {
        m_clear = new ClearButton(m_slot);
        // The callback is moved into the lambda; with this row as context the connection ends with
        // the row.
        connect(m_clear, &QAbstractButton::clicked, this,
                [action = std::move(onClear)] { action(); });
        slotLayout->addWidget(m_clear);
    }
    layout->addWidget(m_slot);
}

PanelHeader::PanelHeader(const QString &title, const QList<QWidget *> &actions, QWidget *icon,
                         QWidget *parent)
    : QWidget(parent),
      m_title(new TextLine(title, uiFont(14, QFont::DemiBold, -0.14), &TeskColors::text, 1, this))
{
    setFixedHeight(fixedHeight);
    auto *layout = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the border paintEvent draws.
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

ToolButton::ToolButton(const QIcon &icon, const QString &tooltip, std::function<void()> onPressed,
                       std::optional<QColor> color, bool active, QWidget *parent)
    : QAbstractButton(parent), m_onPressed(std::move(onPressed)), m_color(color), m_active(active)
{
    setIcon(icon);
    setIconSize(QSize(iconSize, iconSize));
    setToolTip(tooltip);
    // A button with no callback is disabled; iconColor then gives the hint colour and paintEvent
    // shows no hover.
    setEnabled(bool(m_onPressed));
    // Fixed to its own hint: the icon plus padding on each side.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) {
            m_onPressed();
        }
    });
}

void ToolButton::setActive(bool active)
{
    m_active = active;
    update();
}

QColor ToolButton::iconColor() const
{
    const TeskColors &colors = TeskColors::of(this);
    if (!m_onPressed) {
        return colors.hint; // the look's disabled colour
    }
    if (m_active) {
        return colors.textStrong;
    }
    return m_color.value_or(colors.icon);
}

QSize ToolButton::sizeHint() const
{
    return {iconSize + 2 * padding, iconSize + 2 * padding};
}

void ToolButton::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Active wins over hover; a disabled button shows no hover.
    const std::optional<QColor> background = m_active ? colors.strong
                                             : m_hovered && bool(m_onPressed)
                                                 ? colors.hover
                                                 : std::optional<QColor>();
    if (background) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*background);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    if (showsFocus()) {
        painter.setPen(QPen(colors.accent, 1));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset half a pixel so the 1-px pen falls on whole pixels, and its radius
        // shrinks by that half pixel to follow the background's corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
    }
    // The icon as a mask, filled with the colour of the button's state.
    const qreal ratio = devicePixelRatioF();
    // Asked for at the screen's pixel ratio, so the icon stays sharp on dense screens.
    QPixmap pixmap = icon().pixmap(QSize(iconSize, iconSize), ratio);
    if (pixmap.isNull()) {
        // An icon with no pixmap leaves only the background and focus ring.
        return;
    }
    {
        QPainter tint(&pixmap);
        // SourceIn keeps the pixmap's alpha and replaces its colour; the tint painter ends at the
        // closing brace, before the pixmap is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), iconColor());
    }
    // The target is in logical pixels and centred, so a pixmap made at ratio 2 is drawn into an
    // iconSize square.
    const QRect target((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(target, pixmap);
}

void ToolButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolButton::focusInEvent(QFocusEvent *event)
{
    // A click focuses the button too, but only a focus reached from the keyboard is marked.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                      event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    update();
    QAbstractButton::focusInEvent(event);
}

void ToolButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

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
        // A set m_lastX marks a drag in progress, started only by the left button.
        m_lastX = event->globalPosition().x();
    }
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    // Moves during a drag not begun with the left button are ignored.
    if (!m_lastX) {
        return;
    }
    // Global positions: the handle itself moves as the panel beside it resizes.
    const double x = event->globalPosition().x();
    // Each move reports the step since the last one, not since the press: x going 100, 103, 101
    // reports +3, then −2.
    const double delta = x - *m_lastX;
    m_lastX = x;
    if (delta != 0 && m_onDrag) {
        m_onDrag(delta);
    }
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of another button, or with no drag, ends nothing, so m_onEnd runs once per drag.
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
    // A 1-px line in the middle of the strip; the wider strip gives more to grab than the line.
    painter.fillRect(QRect(stripWidth / 2, 0, 1, height()), TeskColors::of(this).divider);
}

SearchField::SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                         QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(hint);
    setFixedHeight(fixedHeight);
    const QFont font = uiFont(fontPixels);
    setFont(font);
    // The style sheet's padding and font replace the application's for this box: the text starts
    // after the magnifier's box and ends 10 before the right edge, centred in the fixed height.
    setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt; "
                                 "padding: 0px 10px 0px %3px;")
                      .arg(font.families().value(0))
                      .arg(font.pointSizeF())
                      .arg(iconBox));
    connect(this, &QLineEdit::textEdited, this,
            [action = std::move(onChanged)](const QString &text) {
                if (action) {
                    action(text);
                }
            });
}

QRect SearchField::iconRect() const
{
    // The magnifier is centred across the iconBox-wide left padding and down the field's height.
    return {(iconBox - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize};
}

void SearchField::paintEvent(QPaintEvent *event)
{
    // The base class draws frame and text first, so the magnifier paints on top, in the padding
    // the style sheet reserved.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    drawGlyph(painter, Glyph::Search, iconRect(), TeskColors::of(this).hint);
}

} // namespace pavlune::ui
