/*
 * Implements the editor page's small painted widgets: a one-line label that elides to its width, a
 * button drawn by a supplied paint function that can be scaled, a navigation-rail item with an
 * animated background and a delayed label popup, and a strip of equal tabs. Each widget reads its
 * colours through TeskColors::of at paint time instead of storing them, so a look change reaches
 * it on the next repaint. The rail item keeps hover and active flags, animates its background
 * towards a target colour with a QVariantAnimation, and builds its popup label lazily from a
 * single-shot timer. drawIcon centres an icon in a box and is shared with other painters such as
 * the pages list.
 */
#include "features/editor_page/page_widgets.h"

#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace pavlune::editor_page {

Label::Label(const QString &text, const QFont &font, QColor ui::TeskColors::*role, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_role(role)
{
    // The height is fixed at one line of the font (see sizeHint), while the width may shrink
    // because shownText elides the text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Label::setText(const QString &text)
{
    // An unchanged text returns early, sparing a relayout and a repaint.
    if (text == m_text) {
        return;
    }
    m_text = text;
    // updateGeometry because sizeHint depends on the text's width, so the layout must ask again.
    updateGeometry();
    update();
}

void Label::setRole(QColor ui::TeskColors::*role)
{
    m_role = role;
    // The fixed colour is dropped so the new role takes effect; paintEvent prefers m_color over
    // the role.
    m_color.reset();
    update();
}

void Label::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString Label::shownText() const
{
    // Elided to the widget's current width, so what this returns matches what paintEvent draws.
    return QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width());
}

QSize Label::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The natural width is the full text's advance plus one pixel; at that width shownText returns
    // the text uncut.
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize Label::minimumSizeHint() const
{
    // A minimum width of zero lets layouts squeeze the label; the text is then elided rather than
    // clipped.
    return {0, QFontMetrics(m_font).height()};
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // A colour set by setColor wins; otherwise the role is read from the look at each paint
    // through the pointer-to-member.
    painter.setPen(m_color ? *m_color : ui::TeskColors::of(this).*m_role);
    painter.drawText(rect(), static_cast<int>(m_alignment), shownText());
}

PaintedButton::PaintedButton(QSize size, Paint paint, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), m_size(size), m_paint(std::move(paint))
{
    // Fixed at the natural size here; setScale and setNaturalWidth later recompute it through
    // scaled().
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // A null action gives a button that only paints; clicked is still emitted for other listeners.
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void PaintedButton::setPaint(Paint paint)
{
    m_paint = std::move(paint);
    update();
}

void PaintedButton::setNaturalWidth(int width)
{
    m_size.setWidth(width);
    // The natural width changes and the fixed size is recomputed at the current scale, so a shrunk
    // button keeps its proportion.
    setFixedSize(scaled(m_size, m_scale));
}

void PaintedButton::setScale(double scale)
{
    m_scale = scale;
    setFixedSize(scaled(m_size, m_scale));
    update();
}

void PaintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no paint function the button stays blank.
    if (!m_paint) {
        return;
    }
    QRect face = rect();
    // At scale 1 the face is the widget's own rectangle. An empty natural size skips the scaling,
    // as its width or height would be a zero divisor.
    if (m_scale != 1 && !m_size.isEmpty()) {
        // The natural face, stretched onto the rounded scaled size.
        face = QRect(QPoint(), m_size);
        // Example: a natural 32 × 24 shown at 24 × 18 gives factors 0.75 and 0.75, and paint still
        // draws into 32 × 24.
        painter.scale(width() / double(m_size.width()), height() / double(m_size.height()));
    }
    // Hover is passed only while enabled, so a disabled button never paints its hover face.
    m_paint(painter, face, ui::TeskColors::of(this), m_hover && isEnabled());
}

void PaintedButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PaintedButton::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

// The active predicate is read here and again in refresh; the first background is set directly,
// without a fade, so a new item appears in its final state.
RailButton::RailButton(QString icon, QString label, std::function<bool()> active,
                       std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), m_icon(std::move(icon)), m_label(std::move(label)),
      m_activeNow(std::move(active))
{
    setFixedSize(itemWidth, itemHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_label);
    // The label doubles as the object name, so the item can be found by its label.
    setObjectName(m_label);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    m_active = m_activeNow && m_activeNow();
    m_background = targetBackground();
    // fadeDuration is a chrono value; the animation takes int milliseconds.
    m_fade.setDuration(int(fadeDuration.count()));
    m_fade.setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step stores the interpolated colour and repaints.
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_background = value.value<QColor>();
        update();
    });
    // Single-shot: the label appears once per hover, after the pointer has rested for
    // tooltipDelay.
    m_tooltipTimer.setSingleShot(true);
    m_tooltipTimer.setInterval(tooltipDelay);
    connect(&m_tooltipTimer, &QTimer::timeout, this, &RailButton::showTooltip);
}

RailButton::~RailButton()
{
    // The popup label is a top-level window with no parent, so it is removed here rather than left
    // behind the button.
    m_fade.stop();
    hideTooltip();
}

void RailButton::refresh()
{
    // A null predicate means never active.
    m_active = m_activeNow && m_activeNow();
    fadeToTarget();
    update();
}

QColor RailButton::background() const
{
    return m_background;
}

QWidget *RailButton::shownTooltip() const
{
    // A QPointer turns null once the label is deleted; a hidden label also counts as none.
    return m_tooltip && m_tooltip->isVisible() ? m_tooltip.data() : nullptr;
}

QColor RailButton::targetBackground() const
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    // Active takes precedence over hover: a selected item keeps its selected colour under the
    // pointer.
    if (m_active) {
        return colors.selected;
    }
    if (m_hover && isEnabled()) {
        return colors.hover;
    }
    // Transparent in the hue of the hover, so that the fade changes only the opacity.
    QColor none = colors.hover;
    none.setAlpha(0);
    return none;
}

void RailButton::fadeToTarget()
{
    const QColor target = targetBackground();
    // A fade already heading to the same target is left running rather than restarted from its
    // current colour.
    if (m_fade.state() == QAbstractAnimation::Running &&
        m_fade.endValue().value<QColor>() == target) {
        return;
    }
    m_fade.stop();
    // No animation when the colour already matches or the button is hidden: the colour jumps, so a
    // hidden item is in its final state when shown.
    if (target == m_background || !isVisible()) {
        m_background = target;
        update();
        return;
    }
    // Starting from m_background, the colour painted now, lets a fade reverse midway without a
    // jump.
    m_fade.setStartValue(m_background);
    m_fade.setEndValue(target);
    m_fade.start();
}

bool RailButton::event(QEvent *event)
{
    // The label is shown by this button's own timer, above the item.
    if (event->type() == QEvent::ToolTip) {
        // Swallowing ToolTip keeps Qt's own tooltip from showing beside the custom label.
        return true;
    }
    return QAbstractButton::event(event);
}

void RailButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::TeskColors &c = ui::TeskColors::of(this);
    const QRect r = rect();
    // A 38 × 38 box around the item's centre: for the 56 × 42 item QRect::center is (27, 20), so
    // the box spans 8.5 to 46.5 across and 1.5 to 39.5 down.
    const QRectF box(r.center().x() - 19 + 0.5, r.center().y() - 19 + 0.5, 38, 38);
    p.setPen(Qt::NoPen);
    // A fully transparent background is not drawn at all.
    if (m_background.alpha() > 0) {
        p.setBrush(m_background);
        p.drawRoundedRect(box, 9, 9);
    }
    if (m_active) {
        p.setBrush(c.accent);
        // The active bar: 2 wide and 18 tall, centred vertically on the item's left edge.
        p.drawRoundedRect(QRectF(0, r.center().y() - 9, 2, 18), 2, 2);
    }
    // Active items draw the icon in the look's strong text colour; the others in a fixed colour
    // that does not follow the look.
    drawIcon(p, m_icon, box, 18, m_active ? c.textStrong : QColor::fromRgba(0xFF6B7079));
}

void RailButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    fadeToTarget();
    // The delay starts on entry; showTooltip checks hover again when the timer fires.
    m_tooltipTimer.start();
}

void RailButton::leaveEvent(QEvent *)
{
    m_hover = false;
    fadeToTarget();
    m_tooltipTimer.stop();
    hideTooltip();
}

void RailButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // The fade is this button's own: it ends with it rather than running on unseen.
    m_fade.stop();
    // Hover is cleared and the background snaps to its target, so the item shows no hover state
    // when shown again.
    m_hover = false;
    m_background = targetBackground();
    m_tooltipTimer.stop();
    hideTooltip();
}

void RailButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A look change replaces the colours: a fade between old colours is dropped and the target is
    // read from the new look.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        m_fade.stop();
        m_background = targetBackground();
        update();
    }
}

void RailButton::showTooltip()
{
    // The timer may fire after the pointer left or the item was hidden; then nothing is shown.
    if (!isVisible() || !m_hover) {
        return;
    }
    // Built once per hover and deleted on hide; it has no parent so it floats above the rail as a
    // ToolTip window.
    if (!m_tooltip) {
        m_tooltip = new QLabel(m_label, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_tooltip->setObjectName(QStringLiteral("railTooltip"));
        m_tooltip->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    const ui::TeskColors &c = ui::TeskColors::of(this);
    // The style sheet is set on every show so the label follows the current look.
    m_tooltip->setStyleSheet(
        QStringLiteral("QLabel#railTooltip { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 6px; padding: 4px 8px; }")
            .arg(c.raised.name(), c.text.name(), c.border.name()));
    m_tooltip->setFont(ui::uiFont(12));
    m_tooltip->adjustSize();
    // Centred above the item, kept on the screen.
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    QPoint at(top.x() - m_tooltip->width() / 2, top.y() - m_tooltip->height() - 4);
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Kept inside the screen's available area across; the max keeps clamp's upper bound from
        // falling below its lower one when the label is wider than the area. Only the top edge is
        // kept on screen vertically.
        at.setX(std::clamp(at.x(), area.left(),
                           std::max(area.left(), area.right() - m_tooltip->width())));
        at.setY(std::max(at.y(), area.top()));
    }
    m_tooltip->move(at);
    m_tooltip->show();
}

void RailButton::hideTooltip()
{
    if (m_tooltip) {
        m_tooltip->hide();
        // Deleted later and forgotten, so the next hover builds a fresh label.
        m_tooltip->deleteLater();
        m_tooltip = nullptr;
    }
}

TabStrip::TabStrip(QStringList tabs, int current, std::function<void(int)> onChanged,
                   QWidget *parent)
    : QWidget(parent), m_tabs(std::move(tabs)), m_current(current),
      m_onChanged(std::move(onChanged))
{
    // Each tab is 26 high starting 4 down (see tabRect), leaving 4 below within the 34.
    setFixedHeight(34);
    setCursor(Qt::PointingHandCursor);
}

void TabStrip::setCurrent(int index)
{
    // The current index and out-of-range ones are ignored, so onChanged runs only on a real
    // switch.
    if (index == m_current || index < 0 || index >= m_tabs.size()) {
        return;
    }
    m_current = index;
    update();
    if (m_onChanged) {
        m_onChanged(index);
    }
}

QRectF TabStrip::tabRect(int index) const
{
    // The width minus 3 pixels on each side is shared equally; max(1, …) keeps an empty list from
    // dividing by zero. Example: width 246 and three tabs give 80 each, tab 1 spanning 83 to 163.
    const double width =
        (this->width() - 6) / static_cast<double>(std::max<qsizetype>(1, m_tabs.size()));
    return {3 + index * width, 4, width, 26};
}

double TabStrip::labelSize() const
{
    // In a narrow panel the labels get smaller rather than touch: each keeps a margin inside
    // its tab. Measured in the bold of the chosen tab, the widest a label gets.
    const double room = tabRect(0).width() - 2 * labelMargin;
    const auto fits = [&](double size) {
        const QFontMetricsF metrics(ui::uiFont(size, QFont::DemiBold));
        return std::all_of(m_tabs.cbegin(), m_tabs.cend(), [&](const QString &label) {
            return metrics.horizontalAdvance(label) <= room;
        });
    };
    // Starts at 12 and steps down by half a point until every label fits in the bold font or
    // minLabelSize is reached; at that floor a label may still overflow. Example: 80-wide tabs
    // leave 74 of room.
    double size = 12;
    while (size > minLabelSize && !fits(size)) {
        size -= 0.5;
    }
    return size;
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::TeskColors &c = ui::TeskColors::of(this);
    p.setPen(QPen(c.divider, 1));
    p.setBrush(c.raised);
    // Inset by half a pixel so the 1-pixel border lies inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const double size = labelSize();
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QRectF tab = tabRect(i);
        const bool on = i == m_current;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.strong);
            p.drawRoundedRect(tab, 6, 6);
        }
        // Every tab uses the one size from labelSize; only the current tab is bold.
        p.setFont(ui::uiFont(size, on ? QFont::DemiBold : QFont::Normal));
        p.setPen(on ? c.textStrong : c.textMuted);
        p.drawText(tab, Qt::AlignCenter, m_tabs[i]);
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The first tab rectangle holding the release point wins; a release in the margins above,
        // below or at the sides selects nothing.
        if (tabRect(i).contains(event->position())) {
            setCurrent(i);
            return;
        }
    }
}

void drawIcon(QPainter &painter, const QString &name, const QRectF &box, double size,
              const QColor &color)
{
    // A square of side size centred in box, so the icon's size does not depend on the box's size.
    const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    ui::paintIcon(painter, ui::materialOrBlank(name), square, color);
}

} // namespace pavlune::editor_page
