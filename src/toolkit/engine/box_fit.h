#pragma once

#include "toolkit/alignment.h"
#include "toolkit/enum_value.h"
#include "toolkit/size.h"

#include <QRectF>

namespace pavlune::engine {

/// The part of an image that is drawn (`source`, in the image's own size) and the size it is
/// drawn at (`destination`).
struct FittedSizes
{
    toolkit::Size source;
    toolkit::Size destination;

    friend bool operator==(const FittedSizes &, const FittedSizes &) = default;
};

/// Flutter's `applyBoxFit`: how an input of `inputSize` is fitted into `outputSize` by `fit`.
/// Both zero when either size is empty or negative.
FittedSizes applyBoxFit(toolkit::BoxFit fit, toolkit::Size inputSize, toolkit::Size outputSize);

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
