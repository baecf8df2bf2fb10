#include "toolkit/engine/material/scroll_view.h"

#include "toolkit/engine/hit_test.h"
#include "toolkit/engine/painting_context.h"

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

double mainOf(Axis axis, Size size)
{
    return axis == Axis::vertical ? size.height : size.width;
}

double crossOf(Axis axis, Size size)
{
    return axis == Axis::vertical ? size.width : size.height;
}

Offset along(Axis axis, double main, double cross)
{
    return axis == Axis::vertical ? Offset{cross, main} : Offset{main, cross};
}

} // namespace

// RenderScrollViewport --------------------------------------------------------------------------

void RenderScrollViewport::setConfiguration(Axis axis, toolkit::Clip clip)
{
    if (assignIfChanged(m_axis, axis))
        markNeedsLayout();
    if (assignIfChanged(m_clip, clip))
        markNeedsPaint();
}

BoxConstraints RenderScrollViewport::innerConstraints(const BoxConstraints &constraints) const
{
    BoxConstraints inner = constraints;
    if (m_axis == Axis::vertical) {
        inner.minHeight = 0;
        inner.maxHeight = kInfinity;
    } else {
        inner.minWidth = 0;
        inner.maxWidth = kInfinity;
    }
    return inner;
}

Size RenderScrollViewport::computeDryLayout(const BoxConstraints &constraints) const
{
    if (m_child == nullptr)
        return constraints.smallest();
    return constraints.constrain(m_child->getDryLayout(innerConstraints(constraints)));
}

void RenderScrollViewport::performLayout()
{
    if (m_child == nullptr) {
        setSize(constraints().smallest());
        return;
    }
    m_child->layout(innerConstraints(constraints()), true);
    setSize(constraints().constrain(m_child->size()));
}

bool RenderScrollViewport::overflows() const
{
    return m_child != nullptr && (m_child->size().width > size().width + 1e-9
                                  || m_child->size().height > size().height + 1e-9);
}

void RenderScrollViewport::paint(PaintingContext &context, Offset offset)
{
    if (m_child == nullptr)
        return;
    if (!overflows() || m_clip == toolkit::Clip::none) {
        context.paintChild(*m_child, offset);
        return;
    }
    context.pushClipRect(offset, paintBounds(), m_clip,
                         [this](PaintingContext &inner, Offset at) { inner.paintChild(*m_child, at); });
}

QRectF RenderScrollViewport::paintExtent() const
{
    if (m_clip != toolkit::Clip::none)
        return paintBounds();
    return RenderProxyBox::paintExtent();
}

bool RenderScrollViewport::hitTestChildren(HitTestResult &result, Offset position)
{
    if (!paintBounds().contains(toPoint(position)))
        return false;
    return RenderProxyBox::hitTestChildren(result, position);
}

double RenderScrollViewport::computeMinIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicWidth(m_axis == Axis::vertical ? height
                                                                                       : kInfinity)
                              : 0;
}

double RenderScrollViewport::computeMaxIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicWidth(m_axis == Axis::vertical ? height
                                                                                       : kInfinity)
                              : 0;
}

double RenderScrollViewport::computeMinIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicHeight(
                                    m_axis == Axis::horizontal ? width : kInfinity)
                              : 0;
}

double RenderScrollViewport::computeMaxIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicHeight(
                                    m_axis == Axis::horizontal ? width : kInfinity)
                              : 0;
}

std::unique_ptr<RenderBox> ScrollViewport::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderScrollViewport>(axis, clipBehavior);
}

void ScrollViewport::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderScrollViewport &>(renderObject).setConfiguration(axis, clipBehavior);
}

WidgetPtr SingleChildScrollView::build(BuildContext &) const
{
    WidgetPtr content = child;
    if (padding)
        content = make<Padding>(*padding, content);
    return make<ScrollViewport>(scrollDirection, clipBehavior, content);
}

// RenderScrollList ------------------------------------------------------------------------------

void RenderScrollList::setLayout(const ScrollListLayout &layout)
{
    if (assignIfChanged(m_layout, layout))
        markNeedsLayout();
}

void RenderScrollList::performLayout()
{
    const Axis axis = m_layout.axis;
    const EdgeInsets &padding = m_layout.padding;
    const bool vertical = axis == Axis::vertical;
    const double leading = vertical ? padding.top : padding.left;
    const double trailing = vertical ? padding.bottom : padding.right;
    const double crossStart = vertical ? padding.left : padding.top;
    const double crossPadding = vertical ? padding.left + padding.right
                                         : padding.top + padding.bottom;

    // A viewport that does not shrink-wrap fills the main axis; unbounded, it shows as much as
    // its content needs (release Flutter's fallback for an unbounded viewport).
    const double maxMain = vertical ? constraints().maxHeight : constraints().maxWidth;
    const double maxCross = vertical ? constraints().maxWidth : constraints().maxHeight;
    const double minCross = vertical ? constraints().minWidth : constraints().minHeight;
    // A list on an unbounded cross axis takes its widest child, as a shrink-wrapped box would.
    const bool boundedCross = std::isfinite(maxCross);
    const double crossExtent = std::max(0.0, (boundedCross ? maxCross : minCross) - crossPadding);

    double main = leading;
    double widest = 0;
    m_shown = 0;
    const int count = static_cast<int>(m_children.size());
    if (m_layout.crossAxisCount > 0) {
        const int columns = m_layout.crossAxisCount;
        const double usable = std::max(
            0.0, crossExtent - m_layout.crossAxisSpacing * (columns - 1));
        const double cellCross = usable / columns;
        const double cellMain = m_layout.itemExtent
                                    ? *m_layout.itemExtent
                                    : (m_layout.childAspectRatio > 0
                                           ? cellCross / m_layout.childAspectRatio
                                           : cellCross);
        const double stride = cellMain + m_layout.mainAxisSpacing;
        const Size cell = vertical ? Size{cellCross, cellMain} : Size{cellMain, cellCross};
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int column = i % columns;
            const double start = leading + row * stride;
            if (start >= maxMain)
                break;
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            child->layout(BoxConstraints::tight(cell), false);
            child->parentData()->offset = along(
                axis, start, crossStart + column * (cellCross + m_layout.crossAxisSpacing));
            ++m_shown;
        }
        const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
        main = leading + (rows == 0 ? 0 : rows * stride - m_layout.mainAxisSpacing);
        widest = crossExtent;
    } else {
        for (int i = 0; i < count; ++i) {
            if (main >= maxMain)
                break;
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            BoxConstraints itemConstraints;
            if (vertical) {
                itemConstraints.minWidth = boundedCross ? crossExtent : 0;
                itemConstraints.maxWidth = boundedCross ? crossExtent : kInfinity;
                if (m_layout.itemExtent)
                    itemConstraints.minHeight = itemConstraints.maxHeight = *m_layout.itemExtent;
            } else {
                itemConstraints.minHeight = boundedCross ? crossExtent : 0;
                itemConstraints.maxHeight = boundedCross ? crossExtent : kInfinity;
                if (m_layout.itemExtent)
                    itemConstraints.minWidth = itemConstraints.maxWidth = *m_layout.itemExtent;
            }
            child->layout(itemConstraints, true);
            child->parentData()->offset = along(axis, main, crossStart);
            main += mainOf(axis, child->size());
            widest = std::max(widest, crossOf(axis, child->size()));
            ++m_shown;
        }
        // Items past the viewport are not laid out; their extent is unknown, so a shrink-wrapped
        // list that is cut off is as long as the viewport.
        if (m_shown < count)
            main = std::max(main, maxMain);
    }
    main += trailing;
    m_contentExtent = main;

    double mainSize = m_layout.shrinkWrap || !std::isfinite(maxMain) ? main : maxMain;
    double crossSize = boundedCross ? maxCross : widest + crossPadding;
    const Size wanted = vertical ? Size{crossSize, mainSize} : Size{mainSize, crossSize};
    setSize(constraints().constrain(wanted));
}

void RenderScrollList::paint(PaintingContext &context, Offset offset)
{
    const auto paintShown = [this](PaintingContext &inner, Offset at) {
        for (int i = 0; i < m_shown; ++i) {
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            inner.paintChild(*child, at + child->parentData()->offset);
        }
    };
    const double extent = m_layout.axis == Axis::vertical ? size().height : size().width;
    bool overflow = m_contentExtent > extent + 1e-9;
    for (int i = 0; i < m_shown && !overflow; ++i) {
        const RenderBox *child = m_children[static_cast<std::size_t>(i)];
        const QRectF rect = rectOf(child->parentData()->offset, child->size());
        overflow = !paintBounds().contains(rect);
    }
    if (!overflow || m_layout.clipBehavior == toolkit::Clip::none) {
        paintShown(context, offset);
        return;
    }
    context.pushClipRect(offset, paintBounds(), m_layout.clipBehavior, paintShown);
}

QRectF RenderScrollList::paintExtent() const
{
    return paintBounds();
}

bool RenderScrollList::hitTestChildren(HitTestResult &result, Offset position)
{
    if (!paintBounds().contains(toPoint(position)))
        return false;
    for (int i = m_shown - 1; i >= 0; --i) {
        RenderBox *child = m_children[static_cast<std::size_t>(i)];
        const bool hit = result.addWithPaintOffset(
            child->parentData()->offset, position,
            [child](HitTestResult &inner, Offset local) { return child->hitTest(inner, local); });
        if (hit)
            return true;
    }
    return false;
}

std::unique_ptr<RenderBox> ScrollList::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderScrollList>(layout);
}

void ScrollList::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderScrollList &>(renderObject).setLayout(layout);
}

} // namespace pavlune::engine
