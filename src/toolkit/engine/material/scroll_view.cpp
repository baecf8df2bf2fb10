/*
 * Lays out, paints and hit-tests two scrolling boxes: a viewport that shifts one child by its
 * controller's position, and a list or grid that places many children and stops laying them out
 * once one begins past the viewport's end. Both read the controller's pixels during layout to
 * place children and report back, through reportLayout, how far the content exceeds the viewport.
 * Each keeps its controller attached only while it is in a tree, that is while owner() is
 * non-null. Paint and hit-testing reuse the offsets that the last layout stored in each child's
 * parent data, so they depend on performLayout having run. The widget classes create these render
 * objects and push a changed axis, clip, layout or controller into them on rebuild.
 */
#include "toolkit/engine/material/scroll_view.h"

#include "toolkit/engine/hit_test.h"
#include "toolkit/engine/painting_context.h"

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

// mainOf and crossOf split a size into its scrolling-axis and cross-axis extents, so the layout
// code below is written once for both axes.
double mainOf(Axis axis, Size size)
{
    return axis == Axis::vertical ? size.height : size.width;
}

double crossOf(Axis axis, Size size)
{
    return axis == Axis::vertical ? size.width : size.height;
}

// Builds an offset from main and cross parts. For example, vertical with main -30 and cross 0
// gives (0, -30), which moves the child up by 30.
Offset along(Axis axis, double main, double cross)
{
    return axis == Axis::vertical ? Offset{cross, main} : Offset{main, cross};
}

/// Moves `box` from the controller in `slot` to `controller`, attached along `axis` while the
/// box is in a tree. False when `controller` is the one it has.
bool replaceController(RenderBox &box, ScrollControllerPtr &slot, ScrollControllerPtr controller,
                       Axis axis)
{
    // The same pointer, including both null, changes nothing, and the false result lets the caller
    // skip relayout.
    if (slot == controller) {
        return false;
    }
    if (slot) {
        slot->detach(box);
    }
    slot = std::move(controller);
    // A box that is not yet in a tree is attached later by its attach hook, so it is attached here
    // only if it already has an owner.
    if (slot && box.owner() != nullptr) {
        slot->attach(box, axis);
    }
    return true;
}

} // namespace

// RenderScrollViewport --------------------------------------------------------------------------

RenderScrollViewport::~RenderScrollViewport()
{
    // A box destroyed with a controller still set must drop the controller's reference to it.
    if (m_controller) {
        m_controller->detach(*this);
    }
}

void RenderScrollViewport::setConfiguration(Axis axis, toolkit::Clip clip)
{
    // A new axis attaches the controller again with that axis, but only while in a tree. It also
    // forces relayout because the main and cross axes swap.
    if (assignIfChanged(m_axis, axis)) {
        if (m_controller && owner() != nullptr) {
            m_controller->attach(*this, m_axis);
        }
        markNeedsLayout();
    }
    // The clip only affects painting, so no relayout is needed.
    if (assignIfChanged(m_clip, clip)) {
        markNeedsPaint();
    }
}

void RenderScrollViewport::setController(ScrollControllerPtr controller)
{
    // Relayout is needed so that the new controller's pixels place the child and the controller
    // receives a reportLayout.
    if (replaceController(*this, m_controller, std::move(controller), m_axis)) {
        markNeedsLayout();
    }
}

void RenderScrollViewport::onAttach()
{
    if (m_controller) {
        m_controller->attach(*this, m_axis);
    }
}

void RenderScrollViewport::onDetach()
{
    if (m_controller) {
        m_controller->detach(*this);
    }
}

Offset RenderScrollViewport::childOffset() const
{
    // With no child, or no parent data yet, the offset is zero.
    const ParentData *data = m_child != nullptr ? m_child->parentData() : nullptr;
    return data != nullptr ? data->offset : Offset{};
}

BoxConstraints RenderScrollViewport::innerConstraints(const BoxConstraints &constraints) const
{
    // Only the main axis is loosened to 0 to infinity, so the child can be as long as it needs.
    // The cross axis keeps the incoming limits.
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
    // With no child, the viewport takes the smallest size the constraints allow.
    if (m_child == nullptr) {
        return constraints.smallest();
    }
    return constraints.constrain(m_child->getDryLayout(innerConstraints(constraints)));
}

void RenderScrollViewport::performLayout()
{
    if (m_child == nullptr) {
        setSize(constraints().smallest());
        return;
    }
    m_child->layout(innerConstraints(constraints()), true);
    // The viewport is the child's size clamped to the incoming constraints.
    setSize(constraints().constrain(m_child->size()));
    double scrolled = 0;
    if (m_controller) {
        // Reports the scroll range, which is how much longer the child is than the viewport along
        // the axis. For example, a 900-high child in a 600-high viewport reports 300, and a
        // shorter child reports a negative amount. Pixels are read only after this report.
        m_controller->reportLayout(mainOf(m_axis, m_child->size()) - mainOf(m_axis, size()));
        scrolled = m_controller->pixels();
    }
    if (ParentData *data = m_child->parentData()) {
        // The child is moved back along the main axis by the scroll position.
        data->offset = along(m_axis, -scrolled, 0);
    }
}

bool RenderScrollViewport::overflows() const
{
    // The viewport overflows when the child is scrolled away from the origin or is larger than the
    // viewport on either axis. The 1e-9 margin absorbs rounding.
    const Offset shift = childOffset();
    return m_child != nullptr &&
           (shift.dx != 0 || shift.dy != 0 || m_child->size().width > size().width + 1e-9 ||
            m_child->size().height > size().height + 1e-9);
}

void RenderScrollViewport::paint(PaintingContext &context, Offset offset)
{
    if (m_child == nullptr) {
        return;
    }
    const Offset shift = childOffset();
    // Without overflow, or with clipping off, the child is painted directly at the paint offset
    // plus its scroll shift.
    if (!overflows() || m_clip == toolkit::Clip::none) {
        context.paintChild(*m_child, offset + shift);
        return;
    }
    // The clip covers the viewport's bounds, and the callback adds the scroll shift to the offset
    // the clip layer hands it.
    context.pushClipRect(offset, paintBounds(), m_clip,
                         [this, shift](PaintingContext &inner, Offset at) {
                             inner.paintChild(*m_child, at + shift);
                         });
}

QRectF RenderScrollViewport::paintExtent() const
{
    // While clipping, nothing is painted outside the viewport, so its bounds are the whole extent.
    if (m_clip != toolkit::Clip::none) {
        return paintBounds();
    }
    return RenderProxyBox::paintExtent();
}

bool RenderScrollViewport::hitTestSelf(Offset) const
{
    return true;
}

bool RenderScrollViewport::hitTestChildren(HitTestResult &result, Offset position)
{
    // Points outside the viewport's bounds never reach the child, even where an unclipped child
    // paints beyond them.
    if (!paintBounds().contains(toPoint(position)) || m_child == nullptr) {
        return false;
    }
    // The position is translated by the child's scroll offset before the child tests it.
    return result.addWithPaintOffset(
        childOffset(), position,
        [this](HitTestResult &inner, Offset local) { return m_child->hitTest(inner, local); });
}

double RenderScrollViewport::computeMinIntrinsicWidth(double height) const
{
    // In these four intrinsic methods, the given extent is passed to the child for widths only
    // when the axis is vertical and for heights only when it is horizontal. Otherwise kInfinity is
    // passed.
    return m_child != nullptr
               ? m_child->getMinIntrinsicWidth(m_axis == Axis::vertical ? height : kInfinity)
               : 0;
}

double RenderScrollViewport::computeMaxIntrinsicWidth(double height) const
{
    return m_child != nullptr
               ? m_child->getMaxIntrinsicWidth(m_axis == Axis::vertical ? height : kInfinity)
               : 0;
}

double RenderScrollViewport::computeMinIntrinsicHeight(double width) const
{
    return m_child != nullptr
               ? m_child->getMinIntrinsicHeight(m_axis == Axis::horizontal ? width : kInfinity)
               : 0;
}

double RenderScrollViewport::computeMaxIntrinsicHeight(double width) const
{
    return m_child != nullptr
               ? m_child->getMaxIntrinsicHeight(m_axis == Axis::horizontal ? width : kInfinity)
               : 0;
}

std::unique_ptr<RenderBox> ScrollViewport::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderScrollViewport>(axis, clipBehavior, controller);
}

void ScrollViewport::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    // The cast relies on the render object having come from createRenderObject above.
    auto &viewport = static_cast<RenderScrollViewport &>(renderObject);
    viewport.setConfiguration(axis, clipBehavior);
    // The controller is set after the configuration, so a new controller is attached with the
    // updated axis.
    viewport.setController(controller);
}

WidgetPtr SingleChildScrollView::build(BuildContext &) const
{
    // Padding wraps the child inside the viewport, so it scrolls along with the content.
    WidgetPtr content = child;
    if (padding) {
        content = make<Padding>(*padding, content);
    }
    auto viewport = std::make_shared<ScrollViewport>(scrollDirection, clipBehavior, content);
    // The controller is assigned after construction because the ScrollViewport constructor does
    // not take one.
    viewport->controller = controller;
    return viewport;
}

// RenderScrollList ------------------------------------------------------------------------------

RenderScrollList::~RenderScrollList()
{
    if (m_controller) {
        m_controller->detach(*this);
    }
}

void RenderScrollList::setLayout(const ScrollListLayout &layout)
{
    // The layout is compared through its defaulted ==, so a change to any field, even the clip,
    // triggers relayout. An axis change also re-attaches the controller.
    if (assignIfChanged(m_layout, layout)) {
        if (m_controller && owner() != nullptr) {
            m_controller->attach(*this, m_layout.axis);
        }
        markNeedsLayout();
    }
}

void RenderScrollList::setController(ScrollControllerPtr controller)
{
    if (replaceController(*this, m_controller, std::move(controller), m_layout.axis)) {
        markNeedsLayout();
    }
}

void RenderScrollList::attach(PipelineOwner &owner)
{
    // The base attach runs first so that owner() is set when the controller attaches. detach
    // mirrors this by detaching the controller before the base clears the owner.
    RenderContainerBox::attach(owner);
    if (m_controller) {
        m_controller->attach(*this, m_layout.axis);
    }
}

void RenderScrollList::detach()
{
    if (m_controller) {
        m_controller->detach(*this);
    }
    RenderContainerBox::detach();
}

void RenderScrollList::performLayout()
{
    const Axis axis = m_layout.axis;
    const EdgeInsets &padding = m_layout.padding;
    const bool vertical = axis == Axis::vertical;
    // leading and trailing are the main-axis padding, crossStart is the cross-axis inset of every
    // child, and crossPadding is the total cross-axis padding.
    const double leading = vertical ? padding.top : padding.left;
    const double trailing = vertical ? padding.bottom : padding.right;
    const double crossStart = vertical ? padding.left : padding.top;
    const double crossPadding =
        vertical ? padding.left + padding.right : padding.top + padding.bottom;

    // A viewport that does not shrink-wrap fills the main axis; unbounded, it shows as much as
    // its content needs (release Flutter's fallback for an unbounded viewport).
    const double maxMain = vertical ? constraints().maxHeight : constraints().maxWidth;
    const double maxCross = vertical ? constraints().maxWidth : constraints().maxHeight;
    const double minCross = vertical ? constraints().minWidth : constraints().minHeight;
    // A list on an unbounded cross axis takes its widest child, as a shrink-wrapped box would.
    const bool boundedCross = std::isfinite(maxCross);
    // Space for the children inside the cross padding comes from maxCross when bounded and
    // minCross otherwise, and is never negative. For example, a width of 400 with 16 padding on
    // each side gives 368.
    const double crossExtent = std::max(0.0, (boundedCross ? maxCross : minCross) - crossPadding);

    // Children sit at their place in the content minus the scroll position; those that begin
    // past the viewport's end are left out.
    const double scrolled = m_controller ? m_controller->pixels() : 0;
    // main tracks the content position, starting after the leading padding.
    double main = leading;
    double widest = 0;
    // m_shown is rebuilt on every layout as the number of children laid out, counted from the
    // first.
    m_shown = 0;
    const int count = static_cast<int>(m_children.size());
    if (m_layout.crossAxisCount > 0) {
        const int columns = m_layout.crossAxisCount;
        // Columns share the cross extent left after the spacing. For example, 368 wide with 3
        // columns and spacing 4 leaves 360, giving cells 120 wide.
        const double usable =
            std::max(0.0, crossExtent - m_layout.crossAxisSpacing * (columns - 1));
        const double cellCross = usable / columns;
        // The cell's main size is itemExtent when set. Otherwise it is the cell width divided by
        // the aspect ratio, so 120 / 1.5 gives 80. A ratio that is not positive gives a square
        // cell.
        const double cellMain = m_layout.itemExtent ? *m_layout.itemExtent
                                                    : (m_layout.childAspectRatio > 0
                                                           ? cellCross / m_layout.childAspectRatio
                                                           : cellCross);
        const double stride = cellMain + m_layout.mainAxisSpacing;
        const Size cell = vertical ? Size{cellCross, cellMain} : Size{cellMain, cellCross};
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int column = i % columns;
            const double start = leading + row * stride;
            // Rows start in index order, so the first cell whose row starts at or past the
            // viewport's end, after scrolling, ends the loop. With an unbounded main axis the loop
            // never stops early.
            if (start - scrolled >= maxMain) {
                break;
            }
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            child->layout(BoxConstraints::tight(cell), false);
            child->parentData()->offset =
                along(axis, start - scrolled,
                      crossStart + column * (cellCross + m_layout.crossAxisSpacing));
            ++m_shown;
        }
        // Cells share one size, so the content length counts every row whether laid out or not.
        // For example, 7 items in 3 columns make 3 rows, giving 3 * stride minus the last spacing.
        const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
        main = leading + (rows == 0 ? 0 : rows * stride - m_layout.mainAxisSpacing);
        // A grid fills the cross extent, so that is its widest.
        widest = crossExtent;
    } else {
        for (int i = 0; i < count; ++i) {
            // Children are placed end to end, and the first one starting at or past the viewport's
            // end stops the loop.
            if (main - scrolled >= maxMain) {
                break;
            }
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            BoxConstraints itemConstraints;
            if (vertical) {
                // On a bounded cross axis each child is tight to crossExtent. On an unbounded one
                // it may be anywhere from 0 to infinity and picks its own size.
                itemConstraints.minWidth = boundedCross ? crossExtent : 0;
                itemConstraints.maxWidth = boundedCross ? crossExtent : kInfinity;
                // itemExtent makes the main axis tight as well.
                if (m_layout.itemExtent) {
                    itemConstraints.minHeight = itemConstraints.maxHeight = *m_layout.itemExtent;
                }
            } else {
                itemConstraints.minHeight = boundedCross ? crossExtent : 0;
                itemConstraints.maxHeight = boundedCross ? crossExtent : kInfinity;
                if (m_layout.itemExtent) {
                    itemConstraints.minWidth = itemConstraints.maxWidth = *m_layout.itemExtent;
                }
            }
            child->layout(itemConstraints, true);
            child->parentData()->offset = along(axis, main - scrolled, crossStart);
            // The position advances by each child's own main size. widest keeps the largest cross
            // size, which sizes an unbounded cross axis.
            main += mainOf(axis, child->size());
            widest = std::max(widest, crossOf(axis, child->size()));
            ++m_shown;
        }
        // Items past the viewport are not laid out; their extent is unknown, so a shrink-wrapped
        // list that is cut off is as long as the viewport.
        if (m_shown < count) {
            main = std::max(main, maxMain);
        }
    }
    // The trailing padding closes the content. m_contentExtent keeps this length for paint's
    // overflow test.
    main += trailing;
    m_contentExtent = main;

    // The list takes its content length when shrink-wrapping or when the main axis is unbounded,
    // and otherwise fills maxMain.
    double mainSize = m_layout.shrinkWrap || !std::isfinite(maxMain) ? main : maxMain;
    // The cross size is maxCross when bounded, otherwise the widest child plus the cross padding.
    double crossSize = boundedCross ? maxCross : widest + crossPadding;
    const Size wanted = vertical ? Size{crossSize, mainSize} : Size{mainSize, crossSize};
    setSize(constraints().constrain(wanted));
    if (m_controller) {
        // Items not laid out count at the mean extent of those that were.
        double content = main;
        if (m_layout.crossAxisCount == 0 && m_shown < count && m_shown > 0) {
            // The shown span is scaled up to all children. For example, with no padding and 5 of
            // 50 children covering 600, the content is 600 / 5 * 50 = 6000. Grids are skipped
            // because their rows are exact, and m_shown > 0 avoids a division by zero.
            content = leading + (main - trailing - leading) / m_shown * count + trailing;
        }
        m_controller->reportLayout(content - mainOf(axis, size()));
    }
}

void RenderScrollList::paint(PaintingContext &context, Offset offset)
{
    // Only the first m_shown children are painted, each at the offset the last layout gave it.
    const auto paintShown = [this](PaintingContext &inner, Offset at) {
        for (int i = 0; i < m_shown; ++i) {
            RenderBox *child = m_children[static_cast<std::size_t>(i)];
            inner.paintChild(*child, at + child->parentData()->offset);
        }
    };
    const double extent = m_layout.axis == Axis::vertical ? size().height : size().width;
    // The list overflows when the content is longer than the box or the list is scrolled forward.
    // Otherwise each shown child is checked for lying fully inside the bounds, and the loop stops
    // at the first that does not.
    bool overflow = m_contentExtent > extent + 1e-9 || (m_controller && m_controller->pixels() > 0);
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

bool RenderScrollList::hitTestSelf(Offset) const
{
    return true;
}

bool RenderScrollList::hitTestChildren(HitTestResult &result, Offset position)
{
    if (!paintBounds().contains(toPoint(position))) {
        return false;
    }
    // Children are tested in reverse paint order, so the one painted last wins, and the first hit
    // ends the search.
    for (int i = m_shown - 1; i >= 0; --i) {
        RenderBox *child = m_children[static_cast<std::size_t>(i)];
        const bool hit = result.addWithPaintOffset(
            child->parentData()->offset, position,
            [child](HitTestResult &inner, Offset local) { return child->hitTest(inner, local); });
        if (hit) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<RenderBox> ScrollList::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderScrollList>(layout, controller);
}

void ScrollList::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    auto &list = static_cast<RenderScrollList &>(renderObject);
    list.setLayout(layout);
    // setController runs after setLayout, so a new controller is attached with the updated axis.
    list.setController(controller);
}

} // namespace pavlune::engine
