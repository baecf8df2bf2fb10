/*
 * A collapsible section: a clickable header above a body widget, stacked in a vertical layout. A
 * left-button release on the header calls toggle. toggle flips m_open, shows or hides the body,
 * and repaints the header so its glyph switches between minus and plus. Children go into the
 * body's own vertical layout, inset by bodyPadding and with no spacing. The section paints a
 * bottom border, and its layout leaves one pixel below the body.
 */
#include "ui/widgets/section.h"

#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_parts.h"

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

class SectionHeader : public QWidget
{
public:
    // Only the style's font is used. Colours are looked up from TeskColors::of(this) at paint
    // time.
    SectionHeader(const QString &title, Section *section)
        : QWidget(section), m_section(section), m_style(sectionHeaderStyle(TeskColors::dark()))
    {
        m_title = title.toUpper();
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_style.font);
        const QMargins pad = Section::headerPadding;
        return {pad.left() + metrics.horizontalAdvance(m_title) + Section::iconSize + pad.right(),
                pad.top() + std::max(metrics.height(), Section::iconSize) + pad.bottom()};
    }

    /// Where the open/close icon is drawn.
    QRect iconRect() const
    {
        const QMargins pad = Section::headerPadding;
        const int inner = height() - pad.top() - pad.bottom();
        // The icon touches the right padding and is centred in the height left between the top and
        // bottom padding.
        return {width() - pad.right() - Section::iconSize,
                pad.top() + (inner - Section::iconSize) / 2, Section::iconSize, Section::iconSize};
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the header does nothing, so dragging off it cancels the toggle.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_section->toggle();
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        const TeskColors &colors = TeskColors::of(this);
        QPainter painter(this);
        const QMargins pad = Section::headerPadding;
        // The text area stops where the icon begins, and a title too long for it is elided with an
        // ellipsis.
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

} // namespace

Section::Section(const QString &title, bool initiallyOpen, QWidget *parent)
    : QWidget(parent), m_open(initiallyOpen), m_header(new SectionHeader(title, this)),
      m_body(new QWidget(this)), m_bodyLayout(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_bodyLayout->setContentsMargins(bodyPadding);
    m_bodyLayout->setSpacing(0);
    // The body's visibility always mirrors m_open, starting from the constructor argument.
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
    m_header->update();
}

void Section::paintEvent(QPaintEvent *)
{
    drawBottomBorder(this);
}

} // namespace pavlune::ui
