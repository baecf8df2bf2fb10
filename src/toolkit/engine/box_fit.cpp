/*
 * Places an image in an output rectangle. applyBoxFit gives the fitted size drawn and the size of
 * the image shown, and one alignment positions both: the destination within the output and the
 * source within the image.
 */
#include "toolkit/engine/box_fit.h"

namespace pavlune::engine {

using toolkit::BoxFit;
using toolkit::Size;

ImagePlacement placeImage(BoxFit fit, toolkit::Alignment alignment, Size imageSize,
                          const QRectF &output)
{
    const FittedSizes fitted = applyBoxFit(fit, imageSize, Size{output.width(), output.height()});
    const double halfWidth = (output.width() - fitted.destination.width) / 2;
    const double halfHeight = (output.height() - fitted.destination.height) / 2;
    // Alignment runs from −1 to 1 across the spare room. For an output 100 wide and a fitted width
    // of 60, halfWidth is 20. x = −1 puts the left edge at left + 0, x = 0 at left + 20, and x = 1
    // at left + 40.
    const QRectF destination(output.left() + halfWidth + alignment.x * halfWidth,
                             output.top() + halfHeight + alignment.y * halfHeight,
                             fitted.destination.width, fitted.destination.height);
    const double sourceHalfWidth = (imageSize.width - fitted.source.width) / 2;
    const double sourceHalfHeight = (imageSize.height - fitted.source.height) / 2;
    // When the fit crops, the same rule picks which part of the image is kept, so x = −1 keeps its
    // left part.
    const QRectF source(sourceHalfWidth + alignment.x * sourceHalfWidth,
                        sourceHalfHeight + alignment.y * sourceHalfHeight, fitted.source.width,
                        fitted.source.height);
    return {source, destination};
}

} // namespace pavlune::engine
