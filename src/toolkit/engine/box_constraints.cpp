/*
 * Implements the BoxConstraints factories, transforms and size queries. Each transform returns new
 * constraints and leaves this one as it is. Every clamp goes through clampTo, so constraints that
 * are not normalized still give an answer instead of failing. The constrain family narrows a size
 * into the width and height ranges.
 */
#include "toolkit/engine/box_constraints.h"

#include "toolkit/number_text.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::engine {

namespace {

// Dart's num.clamp for lower <= upper; a value below lower wins over upper otherwise, so that
// constraints that are not normalized still give an answer.
double clampTo(double value, double lower, double upper)
{
    // Example with lower 10 and upper 3: value 5 is first cut to 3, then raised to 10.
    if (value > upper) {
        value = upper;
    }
    if (value < lower) {
        value = lower;
    }
    return value;
}

} // namespace

BoxConstraints BoxConstraints::tight(Size size)
{
    return {size.width, size.width, size.height, size.height};
}

BoxConstraints BoxConstraints::tightFor(std::optional<double> width, std::optional<double> height)
{
    // An absent width gives 0 to infinity; a given width w gives w to w.
    return {width.value_or(0), width.value_or(kInfinity), height.value_or(0),
            height.value_or(kInfinity)};
}

BoxConstraints BoxConstraints::tightForFinite(double width, double height)
{
    // Only a value equal to positive infinity leaves its axis unconstrained, from 0 to infinity.
    const bool finiteWidth = width != kInfinity;
    const bool finiteHeight = height != kInfinity;
    return {finiteWidth ? width : 0, finiteWidth ? width : kInfinity, finiteHeight ? height : 0,
            finiteHeight ? height : kInfinity};
}

BoxConstraints BoxConstraints::loose(Size size)
{
    return {0, size.width, 0, size.height};
}

BoxConstraints BoxConstraints::expand(std::optional<double> width, std::optional<double> height)
{
    // An absent axis becomes infinity to infinity, so hasInfiniteWidth or hasInfiniteHeight is
    // then true.
    return {width.value_or(kInfinity), width.value_or(kInfinity), height.value_or(kInfinity),
            height.value_or(kInfinity)};
}

BoxConstraints BoxConstraints::enforce(const BoxConstraints &other) const
{
    // Example: 0 to 500 enforced into 100 to 300 gives 100 to 300, while 200 to 250 stays as it
    // is.
    return {clampTo(minWidth, other.minWidth, other.maxWidth),
            clampTo(maxWidth, other.minWidth, other.maxWidth),
            clampTo(minHeight, other.minHeight, other.maxHeight),
            clampTo(maxHeight, other.minHeight, other.maxHeight)};
}

BoxConstraints BoxConstraints::deflate(const toolkit::EdgeInsets &insets) const
{
    const double horizontal = insets.horizontal();
    const double vertical = insets.vertical();
    // Example: width 10 to 50 with insets of 8 on each side gives 0 to 34. The max is kept at
    // least the new min, so the result stays ordered even when the insets exceed the max.
    const double deflatedMinWidth = std::max(0.0, minWidth - horizontal);
    const double deflatedMinHeight = std::max(0.0, minHeight - vertical);
    return {deflatedMinWidth, std::max(deflatedMinWidth, maxWidth - horizontal), deflatedMinHeight,
            std::max(deflatedMinHeight, maxHeight - vertical)};
}

BoxConstraints BoxConstraints::loosen() const
{
    return {0, maxWidth, 0, maxHeight};
}

BoxConstraints BoxConstraints::tighten(std::optional<double> width,
                                       std::optional<double> height) const
{
    BoxConstraints result = *this;
    if (width) {
        // The requested value is clamped to the current range, so width 400 in 0 to 300 gives 300
        // to 300.
        result.minWidth = clampTo(*width, minWidth, maxWidth);
        result.maxWidth = result.minWidth;
    }
    if (height) {
        result.minHeight = clampTo(*height, minHeight, maxHeight);
        result.maxHeight = result.minHeight;
    }
    return result;
}

BoxConstraints BoxConstraints::scaled(double factor) const
{
    return {minWidth * factor, maxWidth * factor, minHeight * factor, maxHeight * factor};
}

BoxConstraints BoxConstraints::normalize() const
{
    // Constraints that are already normalized come back unchanged.
    if (isNormalized()) {
        return *this;
    }
    // NaN bounds become the widest ones.
    const double maxW = std::isnan(maxWidth) ? kInfinity : maxWidth;
    const double maxH = std::isnan(maxHeight) ? kInfinity : maxHeight;
    const double minW = std::isnan(minWidth) || minWidth < 0 ? 0 : minWidth;
    const double minH = std::isnan(minHeight) || minHeight < 0 ? 0 : minHeight;
    // Example: min 50 with max 20 becomes 20 to 20, since the min is cut down to the max.
    return {std::min(minW, maxW), std::max(maxW, 0.0), std::min(minH, maxH), std::max(maxH, 0.0)};
}

double BoxConstraints::constrainWidth(double width) const
{
    return clampTo(width, minWidth, maxWidth);
}

double BoxConstraints::constrainHeight(double height) const
{
    return clampTo(height, minHeight, maxHeight);
}

Size BoxConstraints::constrain(Size size) const
{
    return {constrainWidth(size.width), constrainHeight(size.height)};
}

Size BoxConstraints::constrainDimensions(double width, double height) const
{
    return {constrainWidth(width), constrainHeight(height)};
}

Size BoxConstraints::constrainSizeAndAttemptToPreserveAspectRatio(Size size) const
{
    // Tight constraints allow a single size, so the requested size is ignored.
    if (isTight()) {
        return smallest();
    }
    double width = size.width;
    double height = size.height;
    // A side of zero or less gives no usable ratio, so the size is only clamped.
    if (width <= 0 || height <= 0) {
        return constrain(size);
    }
    const double aspectRatio = width / height;
    // The steps run in order: first fit under the maxima, then lift to the minima, each time
    // recomputing the other side from the ratio. The final clamp catches a side that a later step
    // pushed out of range. Example: 400 by 200 within 0 to 300 on both axes becomes 300 by 150.
    if (width > maxWidth) {
        width = maxWidth;
        height = width / aspectRatio;
    }
    if (height > maxHeight) {
        height = maxHeight;
        width = height * aspectRatio;
    }
    if (width < minWidth) {
        width = minWidth;
        height = width / aspectRatio;
    }
    if (height < minHeight) {
        height = minHeight;
        width = height * aspectRatio;
    }
    return {constrainWidth(width), constrainHeight(height)};
}

Size BoxConstraints::biggest() const
{
    // The default argument is infinity, so each axis clamps to its max, and an unbounded axis
    // gives infinity.
    return {constrainWidth(), constrainHeight()};
}

Size BoxConstraints::smallest() const
{
    // Zero clamped into each range gives the minima.
    return {constrainWidth(0), constrainHeight(0)};
}

bool BoxConstraints::isSatisfiedBy(Size size) const
{
    return minWidth <= size.width && size.width <= maxWidth && minHeight <= size.height &&
           size.height <= maxHeight;
}

bool BoxConstraints::isNormalized() const
{
    // A NaN bound fails these comparisons, so constraints with one count as not normalized.
    return minWidth >= 0 && minWidth <= maxWidth && minHeight >= 0 && minHeight <= maxHeight;
}

QString BoxConstraints::toString() const
{
    const auto number = [](double value) {
        // Only positive infinity is written as Infinity; every other value goes through
        // doubleText.
        return value == kInfinity ? u"Infinity"_s : toolkit::doubleText(value);
    };
    return u"BoxConstraints(%1<=w<=%2, %3<=h<=%4)"_s.arg(number(minWidth), number(maxWidth),
                                                         number(minHeight), number(maxHeight));
}

} // namespace pavlune::engine
