#include "features/editor_page/page_widgets.h"

#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace pavlune::editor_page {

Label::Label(const QString &text, const QFont &font, QColor ui::TeskColors::*role, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_role(role)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Label::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void Label::setRole(QColor ui::TeskColors::*role)
{
    m_role = role;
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
    return QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width());
}

QSize Label::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize Label::minimumSizeHint() const
{
    return {0, QFontMetrics(m_font).height()};
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color ? *m_color : ui::TeskColors::of(this).*m_role);
    painter.drawText(rect(), static_cast<int>(m_alignment), shownText());
}

PaintedButton::PaintedButton(QSize size, Paint paint, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), m_size(size), m_paint(std::move(paint))
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void PaintedButton::setPaint(Paint paint)
{
    m_paint = std::move(paint);
    update();
}

void PaintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_paint) {
        m_paint(painter, rect(), ui::TeskColors::of(this), m_hover && isEnabled());
    }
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

TabStrip::TabStrip(QStringList tabs, int current, std::function<void(int)> onChanged,
                   QWidget *parent)
    : QWidget(parent), m_tabs(std::move(tabs)), m_current(current),
      m_onChanged(std::move(onChanged))
{
    setFixedHeight(34);
    setCursor(Qt::PointingHandCursor);
}

void TabStrip::setCurrent(int index)
{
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
    const double width =
        (this->width() - 6) / static_cast<double>(std::max<qsizetype>(1, m_tabs.size()));
    return {3 + index * width, 4, width, 26};
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::TeskColors &c = ui::TeskColors::of(this);
    p.setPen(QPen(c.divider, 1));
    p.setBrush(c.raised);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QRectF tab = tabRect(i);
        const bool on = i == m_current;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.strong);
            p.drawRoundedRect(tab, 6, 6);
        }
        p.setFont(ui::uiFont(12, on ? QFont::DemiBold : QFont::Normal));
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
        if (tabRect(i).contains(event->position())) {
            setCurrent(i);
            return;
        }
    }
}

void drawIcon(QPainter &painter, const QString &name, const QRectF &box, double size,
              const QColor &color)
{
    const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    ui::paintIcon(painter, ui::materialOrBlank(name), square, color);
}

} // namespace pavlune::editor_page
