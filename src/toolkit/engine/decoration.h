#pragma once

#include "toolkit/box_decoration.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/engine/geometry.h"
#include "toolkit/linear_gradient.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>

#include <functional>

class QPainter;

namespace pavlune::engine {

inline QColor toQColor(const toolkit::Color &color)
{
    return QColor::fromRgba(color.toARGB32());
}

/// The brush of a linear gradient over `rect` (its begin and end are alignments within it).
QBrush gradientBrush(const toolkit::LinearGradient &gradient, const QRectF &rect);

/// How far a border side's stroke reaches into the box (Flutter's BorderSide.strokeInset).
double strokeInset(const toolkit::BorderSide &side);
/// The room the decoration's border takes inside the box (Flutter's Decoration.padding).
toolkit::EdgeInsets decorationPadding(const toolkit::BoxDecoration &decoration);

/// The outline of the decoration's shape over `rect`: the rectangle with its border radius, or
/// the circle in its middle.
QPainterPath decorationShape(const toolkit::BoxDecoration &decoration, const QRectF &rect);

/// Whether `position` (relative to the box) lies in the decoration's shape over a box of `size`.
bool decorationHitTest(const toolkit::BoxDecoration &decoration, Size size, Offset position);

/// Paints the decoration over `rect` as Flutter's box painter does: the shadows (blurred with
/// the sigma Flutter derives from the blur radius, grown by the spread), the colour or
/// gradient, `paintImage` (the decoration's picture, which its box holds), then the border.
/// The blurred shadows come from a cache of images that gives the pixels fillBlurredPath paints.
void paintBoxDecoration(QPainter &painter, const QRectF &rect,
                        const toolkit::BoxDecoration &decoration,
                        const std::function<void(QPainter &)> &paintImage = {});

/// Forgets the blurred shadows kept between paints, so that the next paint blurs afresh (for
/// measurements of a first paint).
void forgetBlurredShadows();

/// Fills `path` with `color` blurred by `sigma` (logical pixels, through the painter's
/// transform), blurring the whole shape on every call.
void fillBlurredPath(QPainter &painter, const QPainterPath &path, const QColor &color,
                     double sigma);

} // namespace pavlune::engine
