#pragma once

#include "toolkit/icon_data.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace pavlune::core {
class TeskNode;
}

namespace pavlune::ui {

/// The Material icon `name`; an empty icon, which draws nothing, when the font lacks it.
toolkit::IconData materialOrBlank(QStringView name);

/// The icon of a catalogue icon name: the evaluator's common icons first, then the editor's own
/// widget icons ("crop_square", "view_column", ...), else `Icons.now_widgets_outlined`.
toolkit::IconData iconNamed(const QString &name);

/// The icon of a widget node by its kind; for a widget, the catalogue icon of its type, else of
/// its base type (the type up to its first "."), else `Icons.now_widgets_outlined`.
toolkit::IconData iconForNode(const core::TeskNode &node);

/// Draws a Material or Font Awesome icon centred in `box`, `box`'s height being the icon's size,
/// in `color`. An icon of another font, or one the fonts lack, draws nothing.
void paintIcon(QPainter &painter, const toolkit::IconData &icon, const QRectF &box,
               const QColor &color);

/// The icon drawn in `color` at whatever size its user asks for (sharp at every scale), for
/// buttons, menus and lists. A disabled icon takes the palette's disabled text colour.
QIcon glyphIcon(const toolkit::IconData &icon, const QColor &color);

/// `size` × `size` logical pixels at the device pixel ratio `dpr`.
QPixmap iconPixmap(const toolkit::IconData &icon, const QColor &color, int size, qreal dpr = 1.0);

} // namespace pavlune::ui
