#include "toolkit/engine/box_fit.h"

#include <algorithm>

namespace pavlune::engine {

using toolkit::BoxFit;
using toolkit::Size;

FittedSizes applyBoxFit(BoxFit fit, Size in, Size out)
{
    if (!(in.width > 0 && in.height > 0 && out.width > 0 && out.height > 0))
        return {};
    // True when the output is wider (relative to its height) than the input.
    const bool outputWider = out.width / out.height > in.width / in.height;
    const Size containWide{in.width * out.height / in.height, out.height};
    const Size containTall{out.width, in.height * out.width / in.width};
    const Size coverWide{in.width, in.width * out.height / out.width};
    const Size coverTall{in.height * out.width / out.height, in.height};
    switch (fit) {
    case BoxFit::fill:
        return {in, out};
    case BoxFit::contain:
        return {in, outputWider ? containWide : containTall};
    case BoxFit::cover:
        return {outputWider ? coverWide : coverTall, out};
    case BoxFit::fitWidth:
        return outputWider ? FittedSizes{coverWide, out} : FittedSizes{in, containTall};
    case BoxFit::fitHeight:
        return outputWider ? FittedSizes{in, containWide} : FittedSizes{coverTall, out};
    case BoxFit::none: {
        const Size shown{std::min(in.width, out.width), std::min(in.height, out.height)};
        return {shown, shown};
    }
    case BoxFit::scaleDown: {
        Size destination = in;
        const double aspect = in.width / in.height;
        if (destination.height > out.height)
            destination = {out.height * aspect, out.height};
        if (destination.width > out.width)
            destination = {out.width, out.width / aspect};
        return {in, destination};
    }
    }
    return {in, out};
}

ImagePlacement placeImage(BoxFit fit, toolkit::Alignment alignment, Size imageSize,
                          const QRectF &output)
{
    const FittedSizes fitted =
        applyBoxFit(fit, imageSize, Size{output.width(), output.height()});
    const double halfWidth = (output.width() - fitted.destination.width) / 2;
    const double halfHeight = (output.height() - fitted.destination.height) / 2;
    const QRectF destination(output.left() + halfWidth + alignment.x * halfWidth,
                             output.top() + halfHeight + alignment.y * halfHeight,
                             fitted.destination.width, fitted.destination.height);
    const double sourceHalfWidth = (imageSize.width - fitted.source.width) / 2;
    const double sourceHalfHeight = (imageSize.height - fitted.source.height) / 2;
    const QRectF source(sourceHalfWidth + alignment.x * sourceHalfWidth,
                        sourceHalfHeight + alignment.y * sourceHalfHeight, fitted.source.width,
                        fitted.source.height);
    return {source, destination};
}

} // namespace pavlune::engine
