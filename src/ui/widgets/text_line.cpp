/*
 * Breaks, sizes and paints the text: linesFor splits the text at a given width, and
 * height-for-width and painting both go through it, so the height asked for matches the lines
 * drawn.
 */
#include "ui/widgets/text_line.h"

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

TextLine::TextLine(const QString &text, const QFont &font, QColor TeskColors::*color, int maxLines,
                   QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_maxLines(std::max(1, maxLines))
{
    // Takes the width the layout offers; with several lines, heightForWidth then sets the height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TextLine::setText(const QString &text)
{
    // An unchanged text skips the relayout and repaint.
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The size hint and height-for-width depend on the text, so the layout must ask again.
    updateGeometry();
    update();
}

QStringList TextLine::linesFor(int width) const
{
    const QFontMetrics metrics(m_font);
    if (m_maxLines == 1) {
        // One line is never wrapped, only elided to the width.
        return {metrics.elidedText(m_text, Qt::ElideRight, width)};
    }
    QStringList lines;
    QTextLayout layout(m_text, m_font);
    layout.beginLayout();
    for (int i = 0; i < m_maxLines; ++i) {
        QTextLine line = layout.createLine();
        // The layout returns an invalid line once the text runs out before maxLines.
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (i == m_maxLines - 1) {
            // The last line holds the rest of the text, cut where it stops fitting.
            lines.append(metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Earlier lines are taken as wrapped, trimmed of the spaces at the break; with maxLines 3,
        // lines one and two come from the layout and the third is the remainder, elided.
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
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
    // Preferred width is the whole text on one line; height one line.
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize TextLine::minimumSizeHint() const
{
    // May shrink to zero width, the text then elided, but never below one line's height.
    return {0, QFontMetrics(m_font).height()};
}

int TextLine::heightForWidth(int width) const
{
    // Example: three lines at a line spacing of 16 ask for 48 px.
    return int(linesFor(width).size()) * QFontMetrics(m_font).lineSpacing();
}

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // The colour role is resolved through the member pointer at every paint, so a switched colour
    // set needs only a repaint.
    painter.setPen(TeskColors::of(this).*m_color);
    const QStringList lines = shownLines();
    const int lineHeight = QFontMetrics(m_font).lineSpacing();
    // The lines are centred as a block; in a widget shorter than the block, top goes negative and
    // the first line starts above the top edge.
    int top = (height() - int(lines.size()) * lineHeight) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(0, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        top += lineHeight;
    }
}

} // namespace pavlune::ui
