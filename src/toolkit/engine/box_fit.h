#pragma once

#include "toolkit/alignment.h"
#include "toolkit/engine/render_boxes.h"
#include "toolkit/enum_value.h"
#include "toolkit/size.h"

#include <QRectF>

namespace pavlune::engine {

// FittedSizes and applyBoxFit, Flutter's, come with the fitted box (render_boxes.h).

/// Where an image is drawn from and to.
struct ImagePlacement
{
    /// The rectangle of the image's pixels that is drawn.
    QRectF source;
    /// The rectangle of the output it is drawn into.
    QRectF destination;
};

/// The placement of an image of `imageSize` (logical pixels) in `output`, as Flutter's
/// `paintImage` computes it: fitted by `fit`, the fitted size placed in the output by
/// `alignment`, and the part of the image that is cut away by the fit chosen by the same
/// alignment (Flutter's `Image` passes `BoxFit.scaleDown` when it is given no fit).
ImagePlacement placeImage(toolkit::BoxFit fit, toolkit::Alignment alignment,
                          toolkit::Size imageSize, const QRectF &output);

} // namespace pavlune::engine
