/*
 * Lays out three kinds of multi-child boxes: a flex line, a stack of overlapping children and a
 * wrap that breaks children into runs. Each class keeps one sizing routine with a `dry` flag, so
 * computeDryLayout and performLayout share the same arithmetic; the dry path only asks children
 * for dry sizes, while the wet path lays them out. performLayout then turns the measured sizes
 * into each child's parentData offset, applying direction flips. It also records whether the
 * content overflowed, which paint reads to decide on clipping, so paint relies on a layout having
 * run first. The anonymous helpers map main/cross extents to width/height and split free space by
 * alignment.
 */
#include "toolkit/engine/render_layouts.h"

#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/render_boxes.h"

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

using toolkit::CrossAxisAlignment;
using toolkit::MainAxisAlignment;
using toolkit::WrapAlignment;

// A child without FlexParentData is inflexible, and a negative flex is clamped to 0, so neither
// takes part in sharing free space.
int flexOf(const RenderBox &child)
{
    const auto *data = child.parentDataAs<FlexParentData>();
    return data != nullptr ? std::max(0, data->flex) : 0;
}

// Falls back to a tight fit when the child carries no FlexParentData.
toolkit::FlexFit fitOf(const RenderBox &child)
{
    const auto *data = child.parentDataAs<FlexParentData>();
    return data != nullptr ? data->fit : toolkit::FlexFit::tight;
}

// The leading space and the space between children for a distribution of `free` space.
std::pair<double, double> distribute(MainAxisAlignment alignment, double free, int count,
                                     bool flipped, double spacing)
{
    // When flipped, children are later placed in reverse order, so `start` puts all free space
    // before the first placed child, which ends up at the far end. Example: spaceBetween with free
    // 30, four children and spacing 5 gives leading 0 and between 30 / 3 + 5 = 15.
    switch (alignment) {
    case MainAxisAlignment::start:
        return {flipped ? free : 0.0, spacing};
    case MainAxisAlignment::end:
        return {flipped ? 0.0 : free, spacing};
    case MainAxisAlignment::center:
        return {free / 2, spacing};
    case MainAxisAlignment::spaceBetween:
        // With fewer than two children there is no gap to widen, so this behaves like start.
        if (count < 2) {
            return {flipped ? free : 0.0, spacing};
        }
        return {0.0, free / (count - 1) + spacing};
    case MainAxisAlignment::spaceAround:
        if (count == 0) {
            return {flipped ? free : 0.0, spacing};
        }
        // Half a share before the first child and a full share between children. Example: free 30
        // and three children gives leading 5 and between 10 + spacing.
        return {free / count / 2, free / count + spacing};
    case MainAxisAlignment::spaceEvenly:
        return {free / (count + 1), free / (count + 1) + spacing};
    }
    return {0.0, spacing};
}

// Same split as distribute but with no flip input; the wrap layout applies its flips itself by
// walking from the far edge. Example: center with free 40 gives leading 20 and between equal to
// spacing.
std::pair<double, double> distributeWrap(WrapAlignment alignment, double free, int count,
                                         double spacing)
{
    switch (alignment) {
    case WrapAlignment::start:
        return {0.0, spacing};
    case WrapAlignment::end:
        return {free, spacing};
    case WrapAlignment::center:
        return {free / 2, spacing};
    case WrapAlignment::spaceBetween:
        if (count < 2) {
            return {0.0, spacing};
        }
        return {0.0, free / (count - 1) + spacing};
    case WrapAlignment::spaceAround:
        return {free / count / 2, free / count + spacing};
    case WrapAlignment::spaceEvenly:
        return {free / (count + 1), free / (count + 1) + spacing};
    }
    return {0.0, spacing};
}

// These four helpers map between main/cross and width/height: a horizontal axis has width as its
// main extent, a vertical axis has height.
double mainOf(Axis axis, Size size)
{
    return axis == Axis::horizontal ? size.width : size.height;
}

double crossOf(Axis axis, Size size)
{
    return axis == Axis::horizontal ? size.height : size.width;
}

Size sizeOf(Axis axis, double main, double cross)
{
    return axis == Axis::horizontal ? Size{main, cross} : Size{cross, main};
}

Offset offsetOf(Axis axis, double main, double cross)
{
    return axis == Axis::horizontal ? Offset{main, cross} : Offset{cross, main};
}

} // namespace

// RenderFlex ----------------------------------------------------------------------------------

void RenderFlex::setConfiguration(const Configuration &configuration)
{
    // Relayout happens only when the new configuration compares unequal to the stored one.
    if (assignIfChanged(m_config, configuration)) {
        markNeedsLayout();
    }
}

void RenderFlex::setupParentData(RenderBox &child) const
{
    // Guarantees every child carries FlexParentData, which flexOf and fitOf read.
    child.ensureParentData<FlexParentData>();
}

// Two passes over the children. Inflexible ones are laid out first with an unbounded main axis;
// the main space left over is then shared among the flexible ones by flex factor.
RenderFlex::Sizes RenderFlex::computeSizes(const BoxConstraints &constraints, bool dry) const
{
    const Axis axis = m_config.direction;
    const bool horizontal = axis == Axis::horizontal;
    const double maxMain = horizontal ? constraints.maxWidth : constraints.maxHeight;
    // With an unbounded main axis there is nothing to share, so every child is treated as
    // inflexible. totalFlex then stays 0 and the second pass is skipped.
    const bool canFlex = std::isfinite(maxMain);
    const bool stretch = m_config.crossAxisAlignment == CrossAxisAlignment::stretch;
    // Baseline alignment only takes effect for a horizontal flex; vertically it falls through to
    // the cross-alignment switch in performLayout.
    const bool baselineAligned =
        m_config.crossAxisAlignment == CrossAxisAlignment::baseline && horizontal;
    // Inflexible children get an unbounded main axis and a cross axis up to the incoming maximum,
    // made tight at that maximum when stretching.
    const BoxConstraints nonFlex =
        horizontal ? (stretch ? BoxConstraints::tightFor(std::nullopt, constraints.maxHeight)
                              : BoxConstraints{0, kInfinity, 0, constraints.maxHeight})
                   : (stretch ? BoxConstraints::tightFor(constraints.maxWidth)
                              : BoxConstraints{0, constraints.maxWidth, 0, kInfinity});
    // The dry path only asks for a dry size, so no child is laid out during computeDryLayout.
    const auto layoutChild = [dry](RenderBox &child, const BoxConstraints &childConstraints) {
        if (dry) {
            return child.getDryLayout(childConstraints);
        }
        child.layout(childConstraints, true);
        return child.size();
    };
    double ascent = 0;
    double descent = 0;
    bool anyBaseline = false;
    // Tracks the tallest ascent above and the tallest descent below the baseline across children.
    // It is skipped when dry, so dry sizes do not include baseline-driven height.
    const auto account = [&](RenderBox &child, Size childSize) {
        if (!baselineAligned || dry) {
            return;
        }
        if (const auto distance = child.getDistanceToBaseline(m_config.textBaseline, true)) {
            anyBaseline = true;
            ascent = std::max(ascent, *distance);
            descent = std::max(descent, childSize.height - *distance);
        }
    };

    const int count = static_cast<int>(m_children.size());
    // Gaps sit only between children. Example: three children with spacing 8 start the main total
    // at 16.
    double accumulatedMain = m_config.spacing * (count - 1);
    double accumulatedCross = 0;
    int totalFlex = 0;
    for (RenderBox *child : m_children) {
        const int flex = canFlex ? flexOf(*child) : 0;
        if (flex > 0) {
            totalFlex += flex;
            continue;
        }
        const Size childSize = layoutChild(*child, nonFlex);
        accumulatedMain += mainOf(axis, childSize);
        accumulatedCross = std::max(accumulatedCross, crossOf(axis, childSize));
        account(*child, childSize);
    }
    if (totalFlex > 0) {
        // Free space never goes negative. Example: maxMain 300 with 100 used and flex factors 1
        // and 2 gives spacePerFlex 200 / 3 ≈ 66.7, so the children get up to 66.7 and 133.3.
        const double flexSpace = std::max(0.0, maxMain - accumulatedMain);
        const double spacePerFlex = flexSpace / totalFlex;
        for (RenderBox *child : m_children) {
            const int flex = flexOf(*child);
            if (flex == 0) {
                continue;
            }
            const double maxExtent = spacePerFlex * flex;
            // A tight fit forces the child to exactly its share; a loose fit lets it be smaller.
            const double minExtent = fitOf(*child) == toolkit::FlexFit::tight ? maxExtent : 0.0;
            const BoxConstraints childConstraints =
                horizontal
                    ? BoxConstraints{minExtent, maxExtent, stretch ? constraints.maxHeight : 0.0,
                                     constraints.maxHeight}
                    : BoxConstraints{stretch ? constraints.maxWidth : 0.0, constraints.maxWidth,
                                     minExtent, maxExtent};
            const Size childSize = layoutChild(*child, childConstraints);
            accumulatedMain += mainOf(axis, childSize);
            accumulatedCross = std::max(accumulatedCross, crossOf(axis, childSize));
            account(*child, childSize);
        }
    }
    if (anyBaseline) {
        // Baseline-aligned children can stack above and below a shared line, so the cross extent
        // must cover the largest ascent plus the largest descent.
        accumulatedCross = std::max(accumulatedCross, ascent + descent);
    }
    // MainAxisSize::max claims the whole bounded main axis; otherwise the box wraps its children.
    // Either way the result is clamped by the incoming constraints.
    const double idealMain =
        m_config.mainAxisSize == toolkit::MainAxisSize::max && canFlex ? maxMain : accumulatedMain;
    const Size constrained = constraints.constrain(sizeOf(axis, idealMain, accumulatedCross));
    Sizes sizes;
    sizes.mainSize = mainOf(axis, constrained);
    sizes.crossSize = crossOf(axis, constrained);
    // Includes spacing; performLayout subtracts it from mainSize to get the free space.
    sizes.allocated = accumulatedMain;
    if (anyBaseline) {
        // The shared baseline is the largest ascent; each baseline child is shifted so that its
        // baseline lands at this depth.
        sizes.baseline = ascent;
    }
    return sizes;
}

Size RenderFlex::computeDryLayout(const BoxConstraints &constraints) const
{
    const Sizes sizes = computeSizes(constraints, true);
    return sizeOf(m_config.direction, sizes.mainSize, sizes.crossSize);
}

void RenderFlex::performLayout()
{
    const Axis axis = m_config.direction;
    const Sizes sizes = computeSizes(constraints(), false);
    setSize(sizeOf(axis, sizes.mainSize, sizes.crossSize));
    const double freeSpace = sizes.mainSize - sizes.allocated;
    // Positive only when children need more main space than the box has; paint reads this to
    // decide on clipping.
    m_overflow = std::max(0.0, -freeSpace);
    const int count = static_cast<int>(m_children.size());
    // The main axis flips for right-to-left text horizontally or an upward vertical direction. The
    // cross axis uses the opposite pair.
    const bool flipMain = count > 0 && (axis == Axis::horizontal
                                            ? m_config.textDirection == toolkit::TextDirection::rtl
                                            : m_config.verticalDirection == VerticalDirection::up);
    const bool flipCross =
        count > 0 && (axis == Axis::vertical ? m_config.textDirection == toolkit::TextDirection::rtl
                                             : m_config.verticalDirection == VerticalDirection::up);
    // Negative free space is clamped to 0, so overflowing children start at the leading edge and
    // run past the far one.
    const auto [leading, between] = distribute(m_config.mainAxisAlignment, std::max(0.0, freeSpace),
                                               count, flipMain, m_config.spacing);
    double position = leading;
    const auto place = [&](RenderBox *child) {
        const double childCross = crossOf(axis, child->size());
        double cross = 0;
        std::optional<double> childBaseline;
        if (sizes.baseline) {
            childBaseline = child->getDistanceToBaseline(m_config.textBaseline, true);
        }
        if (childBaseline) {
            // Example: a shared baseline of 20 and a child baseline at 12 puts the child at cross
            // offset 8.
            cross = *sizes.baseline - *childBaseline;
        } else {
            const double freeCross = sizes.crossSize - childCross;
            switch (m_config.crossAxisAlignment) {
            case CrossAxisAlignment::start:
                cross = flipCross ? freeCross : 0;
                break;
            case CrossAxisAlignment::end:
                cross = flipCross ? 0 : freeCross;
                break;
            case CrossAxisAlignment::center:
                cross = freeCross / 2;
                break;
            // Stretched children already fill the cross axis through their constraints. Baseline
            // children with no baseline fall here too and sit at 0.
            case CrossAxisAlignment::stretch:
            case CrossAxisAlignment::baseline:
                cross = 0;
                break;
            }
        }
        child->parentData()->offset = offsetOf(axis, position, cross);
        // Children are visited in reverse when flipped, so advancing forward still lays them out
        // from the leading edge.
        position += mainOf(axis, child->size()) + between;
    };
    if (flipMain) {
        std::for_each(m_children.rbegin(), m_children.rend(), place);
    } else {
        std::for_each(m_children.begin(), m_children.end(), place);
    }
}

void RenderFlex::paint(PaintingContext &context, Offset offset)
{
    // Clipping is needed only when layout found overflow and a clip is requested.
    if (m_overflow <= 0 || m_config.clipBehavior == toolkit::Clip::none) {
        defaultPaint(context, offset);
        return;
    }
    // Pushing a clip for an empty box would paint nothing, so the clip is skipped altogether.
    if (size().width <= 0 || size().height <= 0) {
        return;
    }
    context.pushClipRect(offset, paintBounds(), m_config.clipBehavior,
                         [this](PaintingContext &inner, Offset at) { defaultPaint(inner, at); });
}

// `sizing` is the axis being measured and `extent` is the size along the other axis. Measuring
// along the flex's own direction sums children; measuring across takes the largest.
double RenderFlex::intrinsic(Axis sizing, double extent, bool maxSize) const
{
    const auto childSize = [&](const RenderBox &child, double along) {
        if (sizing == Axis::horizontal) {
            return maxSize ? child.getMaxIntrinsicWidth(along) : child.getMinIntrinsicWidth(along);
        }
        return maxSize ? child.getMaxIntrinsicHeight(along) : child.getMinIntrinsicHeight(along);
    };
    const int count = static_cast<int>(m_children.size());
    const double totalSpacing = m_config.spacing * std::max(0, count - 1);
    if (sizing == m_config.direction) {
        // Along the main axis: the inflexible children, plus the flexible ones each given the
        // share that the most demanding of them needs.
        int totalFlex = 0;
        double inflexible = totalSpacing;
        double maxFlexFraction = 0;
        for (RenderBox *child : m_children) {
            const int flex = flexOf(*child);
            totalFlex += flex;
            const double size = childSize(*child, extent);
            if (flex > 0) {
                // Each flexible child's need per unit of flex; the largest sets the share for all.
                // Example: a flex-2 child needing 100 gives 50, so a total flex of 3 needs 150
                // plus the inflexible sizes.
                maxFlexFraction = std::max(maxFlexFraction, size / flex);
            } else {
                inflexible += size;
            }
        }
        return maxFlexFraction * totalFlex + inflexible;
    }
    // Across: the largest child, the flexible ones sized by their share of what is left.
    int totalFlex = 0;
    double inflexible = totalSpacing;
    double maxCross = 0;
    for (RenderBox *child : m_children) {
        const int flex = flexOf(*child);
        totalFlex += flex;
        if (flex > 0) {
            continue;
        }
        // Inflexible children are measured across at their natural main size, taken as their max
        // intrinsic extent with no limit.
        const double main = m_config.direction == Axis::horizontal
                                ? child->getMaxIntrinsicWidth(kInfinity)
                                : child->getMaxIntrinsicHeight(kInfinity);
        inflexible += main;
        maxCross = std::max(maxCross, childSize(*child, main));
    }
    // Flexible children receive what remains of `extent` after the inflexible sizes and spacing,
    // split by flex; with no flexible children the share is unused.
    const double spacePerFlex =
        totalFlex > 0 ? std::max(0.0, (extent - inflexible) / totalFlex) : 0.0;
    for (RenderBox *child : m_children) {
        const int flex = flexOf(*child);
        if (flex > 0) {
            maxCross = std::max(maxCross, childSize(*child, spacePerFlex * flex));
        }
    }
    return maxCross;
}

double RenderFlex::computeMinIntrinsicWidth(double height) const
{
    return intrinsic(Axis::horizontal, height, false);
}

double RenderFlex::computeMaxIntrinsicWidth(double height) const
{
    return intrinsic(Axis::horizontal, height, true);
}

double RenderFlex::computeMinIntrinsicHeight(double width) const
{
    return intrinsic(Axis::vertical, width, false);
}

double RenderFlex::computeMaxIntrinsicHeight(double width) const
{
    return intrinsic(Axis::vertical, width, true);
}

std::optional<double>
RenderFlex::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    // A horizontal flex reports the highest baseline among its children; a vertical one reports
    // its first child's baseline.
    return m_config.direction == Axis::horizontal
               ? defaultComputeDistanceToHighestActualBaseline(baseline)
               : defaultComputeDistanceToFirstActualBaseline(baseline);
}

// RenderStack ---------------------------------------------------------------------------------

void RenderStack::setConfiguration(Alignment alignment, toolkit::StackFit fit,
                                   toolkit::Clip clipBehavior)
{
    // Alignment and fit change positions and sizes, so they need a relayout; the clip behaviour
    // only affects painting.
    bool changed = assignIfChanged(m_alignment, alignment);
    changed |= assignIfChanged(m_fit, fit);
    if (changed) {
        markNeedsLayout();
    }
    if (assignIfChanged(m_clipBehavior, clipBehavior)) {
        markNeedsPaint();
    }
}

void RenderStack::setupParentData(RenderBox &child) const
{
    child.ensureParentData<StackParentData>();
}

Size RenderStack::computeSize(const BoxConstraints &constraints, bool dry) const
{
    // An empty stack fills the constraints when they are bounded, and otherwise takes the smallest
    // allowed size.
    if (m_children.empty()) {
        const Size biggest = constraints.biggest();
        return isFinite(biggest) ? biggest : constraints.smallest();
    }
    double width = constraints.minWidth;
    double height = constraints.minHeight;
    BoxConstraints nonPositioned = constraints;
    // loose lets non-positioned children be smaller, expand forces them to the biggest size, and
    // passthrough hands the incoming constraints on unchanged.
    switch (m_fit) {
    case toolkit::StackFit::loose:
        nonPositioned = constraints.loosen();
        break;
    case toolkit::StackFit::expand:
        nonPositioned = BoxConstraints::tight(constraints.biggest());
        break;
    case toolkit::StackFit::passthrough:
        break;
    }
    bool hasNonPositioned = false;
    for (RenderBox *child : m_children) {
        const auto *data = child->parentDataAs<StackParentData>();
        if (data != nullptr && data->isPositioned()) {
            continue;
        }
        hasNonPositioned = true;
        Size childSize;
        if (dry) {
            childSize = child->getDryLayout(nonPositioned);
        } else {
            child->layout(nonPositioned, true);
            childSize = child->size();
        }
        width = std::max(width, childSize.width);
        height = std::max(height, childSize.height);
    }
    // The size comes from non-positioned children only; a stack holding only positioned children
    // sizes like an empty one.
    if (hasNonPositioned) {
        return {width, height};
    }
    const Size biggest = constraints.biggest();
    return isFinite(biggest) ? biggest : constraints.smallest();
}

Size RenderStack::computeDryLayout(const BoxConstraints &constraints) const
{
    return computeSize(constraints, true);
}

void RenderStack::performLayout()
{
    // Reset on every layout, because it is set below only when some child falls outside the stack.
    m_overflows = false;
    setSize(computeSize(constraints(), false));
    const Size stackSize = size();
    for (RenderBox *child : m_children) {
        auto *data = child->parentDataAs<StackParentData>();
        if (data == nullptr || !data->isPositioned()) {
            child->parentData()->offset = alignOffset(m_alignment, stackSize, child->size());
        } else {
            std::optional<double> width = data->width;
            if (data->left && data->right) {
                // Two opposite edges fix the width and override any explicit width. Example: a
                // stack width of 200 with left 20 and right 30 gives 150.
                width = std::max(0.0, stackSize.width - *data->right - *data->left);
            }
            std::optional<double> height = data->height;
            if (data->top && data->bottom) {
                height = std::max(0.0, stackSize.height - *data->bottom - *data->top);
            }
            if (width) {
                width = std::max(0.0, *width);
            }
            if (height) {
                height = std::max(0.0, *height);
            }
            // The child is made tight only on the axes where a size is known, from an explicit
            // value or from both edges.
            child->layout(BoxConstraints::tightFor(width, height), true);
            const Size childSize = child->size();
            const Offset aligned = alignOffset(m_alignment, stackSize, childSize);
            // left wins over right, and either wins over alignment. Example: stack width 200,
            // right 10 and child width 50 gives x = 140.
            const double x = data->left    ? *data->left
                             : data->right ? stackSize.width - *data->right - childSize.width
                                           : aligned.dx;
            const double y = data->top      ? *data->top
                             : data->bottom ? stackSize.height - *data->bottom - childSize.height
                                            : aligned.dy;
            data->offset = {x, y};
        }
        const Offset at = child->parentData()->offset;
        // Any child reaching past an edge of the stack marks it as overflowing, which enables
        // clipping in paint.
        if (at.dx < 0 || at.dy < 0 || at.dx + child->size().width > stackSize.width ||
            at.dy + child->size().height > stackSize.height) {
            m_overflows = true;
        }
    }
}

void RenderStack::paint(PaintingContext &context, Offset offset)
{
    if (m_clipBehavior != toolkit::Clip::none && m_overflows) {
        context.pushClipRect(
            offset, paintBounds(), m_clipBehavior,
            [this](PaintingContext &inner, Offset at) { defaultPaint(inner, at); });
        return;
    }
    defaultPaint(context, offset);
}

namespace {

// Positioned children do not contribute to the stack's intrinsic sizes; with none unpositioned the
// result is 0.
template <class Measure>
double maxOverUnpositioned(const std::vector<RenderBox *> &children, Measure measure)
{
    double result = 0;
    for (RenderBox *child : children) {
        const auto *data = child->parentDataAs<StackParentData>();
        if (data == nullptr || !data->isPositioned()) {
            result = std::max(result, measure(*child));
        }
    }
    return result;
}

} // namespace

double RenderStack::computeMinIntrinsicWidth(double height) const
{
    return maxOverUnpositioned(m_children,
                               [height](RenderBox &c) { return c.getMinIntrinsicWidth(height); });
}

double RenderStack::computeMaxIntrinsicWidth(double height) const
{
    return maxOverUnpositioned(m_children,
                               [height](RenderBox &c) { return c.getMaxIntrinsicWidth(height); });
}

double RenderStack::computeMinIntrinsicHeight(double width) const
{
    return maxOverUnpositioned(m_children,
                               [width](RenderBox &c) { return c.getMinIntrinsicHeight(width); });
}

double RenderStack::computeMaxIntrinsicHeight(double width) const
{
    return maxOverUnpositioned(m_children,
                               [width](RenderBox &c) { return c.getMaxIntrinsicHeight(width); });
}

std::optional<double>
RenderStack::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    return defaultComputeDistanceToHighestActualBaseline(baseline);
}

// RenderWrap ----------------------------------------------------------------------------------

void RenderWrap::setConfiguration(const Configuration &configuration)
{
    if (assignIfChanged(m_config, configuration)) {
        markNeedsLayout();
    }
}

RenderWrap::Runs RenderWrap::measure(const BoxConstraints &constraints, bool dry) const
{
    const Axis axis = m_config.direction;
    const bool horizontal = axis == Axis::horizontal;
    // Children are bounded only along the main axis, by the wrap's limit, and are unbounded across
    // it.
    const BoxConstraints childConstraints =
        horizontal ? BoxConstraints{0, constraints.maxWidth, 0, kInfinity}
                   : BoxConstraints{0, kInfinity, 0, constraints.maxHeight};
    const double limit = horizontal ? constraints.maxWidth : constraints.maxHeight;
    Runs result;
    Run current;
    for (RenderBox *child : m_children) {
        Size childSize;
        if (dry) {
            childSize = child->getDryLayout(childConstraints);
        } else {
            child->layout(childConstraints, true);
            childSize = child->size();
        }
        const double childMain = mainOf(axis, childSize);
        const double childCross = crossOf(axis, childSize);
        // A new run starts when the next child plus spacing would exceed the limit. The first
        // child of a run never breaks, so an oversized child gets a run of its own. Example: limit
        // 100, spacing 10, run 60 and child 40 gives 110 > 100, so a new run starts.
        if (current.childCount > 0 && current.mainExtent + m_config.spacing + childMain > limit) {
            result.mainExtent = std::max(result.mainExtent, current.mainExtent);
            result.crossExtent += current.crossExtent;
            if (!result.runs.empty()) {
                // runSpacing is added only between runs, not before the first.
                result.crossExtent += m_config.runSpacing;
            }
            result.runs.push_back(current);
            current = {};
        }
        current.mainExtent += childMain;
        // Spacing is added only after the first child of a run.
        if (current.childCount > 0) {
            current.mainExtent += m_config.spacing;
        }
        current.crossExtent = std::max(current.crossExtent, childCross);
        ++current.childCount;
    }
    if (current.childCount > 0) {
        result.mainExtent = std::max(result.mainExtent, current.mainExtent);
        result.crossExtent += current.crossExtent;
        if (!result.runs.empty()) {
            result.crossExtent += m_config.runSpacing;
        }
        result.runs.push_back(current);
    }
    result.size = constraints.constrain(sizeOf(axis, result.mainExtent, result.crossExtent));
    return result;
}

Size RenderWrap::computeDryLayout(const BoxConstraints &constraints) const
{
    // An empty wrap takes the smallest allowed size without measuring.
    if (m_children.empty()) {
        return constraints.smallest();
    }
    return measure(constraints, true).size;
}

void RenderWrap::performLayout()
{
    m_overflows = false;
    if (m_children.empty()) {
        setSize(constraints().smallest());
        return;
    }
    const Axis axis = m_config.direction;
    const Runs runs = measure(constraints(), false);
    setSize(runs.size);
    const double containerMain = mainOf(axis, runs.size);
    const double containerCross = crossOf(axis, runs.size);
    // Overflow means the runs need more than the constrained size on either axis.
    m_overflows = runs.mainExtent > containerMain || runs.crossExtent > containerCross;
    const bool flipMain = axis == Axis::horizontal
                              ? m_config.textDirection == toolkit::TextDirection::rtl
                              : m_config.verticalDirection == VerticalDirection::up;
    const bool flipCross = axis == Axis::horizontal
                               ? m_config.verticalDirection == VerticalDirection::up
                               : m_config.textDirection == toolkit::TextDirection::rtl;
    const int runCount = static_cast<int>(runs.runs.size());
    const double crossFree = std::max(0.0, containerCross - runs.crossExtent);
    // The flips are applied below, walking from the far edge: the distribution is unflipped.
    const auto [runLeading, runBetween] =
        distributeWrap(m_config.runAlignment, crossFree, runCount, m_config.runSpacing);
    // When the cross axis is flipped, runs are placed from the far edge backwards: the offset
    // starts at the far side and each run's extent is subtracted before its children are placed.
    double crossOffset = flipCross ? containerCross - runLeading : runLeading;
    std::size_t childIndex = 0;
    for (const Run &run : runs.runs) {
        const double mainFree = std::max(0.0, containerMain - run.mainExtent);
        const auto [leading, between] =
            distributeWrap(m_config.alignment, mainFree, run.childCount, m_config.spacing);
        // Likewise on the main axis, the position starts at the far edge when flipped.
        double mainPosition = flipMain ? containerMain - leading : leading;
        if (flipCross) {
            crossOffset -= run.crossExtent;
        }
        for (int i = 0; i < run.childCount; ++i, ++childIndex) {
            RenderBox *child = m_children[childIndex];
            const double childMain = mainOf(axis, child->size());
            const double childCross = crossOf(axis, child->size());
            double crossInRun = 0;
            switch (m_config.crossAxisAlignment) {
            case WrapCrossAlignment::start:
                // In a flipped cross axis, start aligns a child to the far side of its run's band.
                crossInRun = flipCross ? run.crossExtent - childCross : 0;
                break;
            case WrapCrossAlignment::end:
                crossInRun = flipCross ? 0 : run.crossExtent - childCross;
                break;
            case WrapCrossAlignment::center:
                crossInRun = (run.crossExtent - childCross) / 2;
                break;
            }
            if (flipMain) {
                // Moving back by the child's extent first makes its offset its leading corner.
                mainPosition -= childMain;
            }
            child->parentData()->offset = offsetOf(axis, mainPosition, crossOffset + crossInRun);
            if (flipMain) {
                mainPosition -= between;
            } else {
                mainPosition += childMain + between;
            }
        }
        if (flipCross) {
            crossOffset -= runBetween;
        } else {
            crossOffset += run.crossExtent + runBetween;
        }
    }
}

void RenderWrap::paint(PaintingContext &context, Offset offset)
{
    if (m_overflows && m_config.clipBehavior != toolkit::Clip::none) {
        context.pushClipRect(
            offset, paintBounds(), m_config.clipBehavior,
            [this](PaintingContext &inner, Offset at) { defaultPaint(inner, at); });
        return;
    }
    defaultPaint(context, offset);
}

double RenderWrap::computeMinIntrinsicWidth(double height) const
{
    // Every child can sit in a run of its own, so the narrowest a horizontal wrap can be is its
    // widest child.
    if (m_config.direction == Axis::horizontal) {
        double result = 0;
        for (RenderBox *child : m_children) {
            result = std::max(result, child->getMinIntrinsicWidth(kInfinity));
        }
        return result;
    }
    // A vertical wrap's width depends on how its children break into columns at the given height,
    // so it is measured through a dry layout.
    return getDryLayout(BoxConstraints{0, kInfinity, 0, height}).width;
}

double RenderWrap::computeMaxIntrinsicWidth(double height) const
{
    if (m_config.direction == Axis::horizontal) {
        double result = 0;
        for (RenderBox *child : m_children) {
            result += child->getMaxIntrinsicWidth(kInfinity);
        }
        // The widest case puts all children in one run with spacing between them.
        return result + m_config.spacing * std::max(0, static_cast<int>(m_children.size()) - 1);
    }
    return getDryLayout(BoxConstraints{0, kInfinity, 0, height}).width;
}

double RenderWrap::computeMinIntrinsicHeight(double width) const
{
    // Mirrors the width case: a vertical wrap can be as short as its tallest child.
    if (m_config.direction == Axis::vertical) {
        double result = 0;
        for (RenderBox *child : m_children) {
            result = std::max(result, child->getMinIntrinsicHeight(kInfinity));
        }
        return result;
    }
    return getDryLayout(BoxConstraints{0, width, 0, kInfinity}).height;
}

double RenderWrap::computeMaxIntrinsicHeight(double width) const
{
    // All children in one column with spacing between them give the tallest case.
    if (m_config.direction == Axis::vertical) {
        double result = 0;
        for (RenderBox *child : m_children) {
            result += child->getMaxIntrinsicHeight(kInfinity);
        }
        return result + m_config.spacing * std::max(0, static_cast<int>(m_children.size()) - 1);
    }
    // A horizontal wrap's height comes from a dry layout at the given width, which decides how the
    // runs break.
    return getDryLayout(BoxConstraints{0, width, 0, kInfinity}).height;
}

} // namespace pavlune::engine
