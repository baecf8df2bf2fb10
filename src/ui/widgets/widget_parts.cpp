#include "ui/widgets/widget_parts.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::ui {

/// The small line icons of these widgets, drawn on a 24-unit grid scaled into `box`.
void drawGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    switch (glyph) {
    case Glyph::Plus:
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        [[fallthrough]];
    case Glyph::Minus:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Glyph::Close:
        painter.drawLine(QPointF(6, 6), QPointF(18, 18));
        painter.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    painter.restore();
}

/// The 1-px line along the bottom edge of a widget, in the divider colour.
void drawBottomBorder(QWidget *widget)
{
    QPainter painter(widget);
    painter.fillRect(QRect(0, widget->height() - 1, widget->width(), 1),
                     TeskColors::of(widget).divider);
}

/// Fills the rounded rectangle, with a 1-px border inside its edge when a border colour is given.
void drawBox(QPainter &painter, const QRect &rect, const QColor &fill, std::optional<QColor> border,
             double radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (border) {
        painter.setPen(QPen(*border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5,
                                radius - 0.5);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect), radius, radius);
    }
}

/// Gives a field's part one of the fonts the look's style sheet names by the "fieldFont"
/// property ("body", "mono", "note"): a page of many fields is then styled by the one sheet
/// instead of a sheet of each field's own.
void setFieldFont(QWidget *widget, const char *kind, const QFont &font)
{
    widget->setFont(font);
    widget->setProperty("fieldFont", QString::fromLatin1(kind));
}

} // namespace pavlune::ui
