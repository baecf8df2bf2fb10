#pragma once

// Drawing and font helpers shared by the widgets of this folder; screens use the widgets.

#include <QColor>

#include <optional>

class QFont;
class QPainter;
class QRect;
class QRectF;
class QWidget;

namespace pavlune::ui {

/// The small line icons of the widgets.
enum class Glyph { Minus, Plus, Close };

/// Draws `glyph` on a 24-unit grid scaled into `box`.
void drawGlyph(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color);

/// The 1-px line along the bottom edge of a widget, in the divider colour.
void drawBottomBorder(QWidget *widget);

/// Fills the rounded rectangle, with a 1-px border inside its edge when a border colour is given.
void drawBox(QPainter &painter, const QRect &rect, const QColor &fill, std::optional<QColor> border,
             double radius);

/// Gives a field's part one of the fonts the look's style sheet names by the "fieldFont"
/// property ("body", "mono", "note"): a page of many fields is then styled by the one sheet
/// instead of a sheet of each field's own.
void setFieldFont(QWidget *widget, const char *kind, const QFont &font);

} // namespace pavlune::ui
