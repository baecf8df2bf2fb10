/*
 * Implements the base of the render tree. RenderObject keeps the parent link, depth, PipelineOwner
 * and the layout and paint flags. markNeedsLayout climbs to a relayout boundary and queues it with
 * the owner, and paint marks climb only as far as they must. RenderBox adds cached layout under
 * normalized constraints: it records its children's offsets on a per-thread stack, so it repaints
 * only when the size or a child's place changed. It also provides dry layout, clamped intrinsics,
 * baselines, hit testing, coordinate transforms and a cached paint extent. The single-child,
 * proxy, shifted and container boxes store children and forward these queries.
 */
#include "toolkit/engine/render_object.h"

#include "base/per_thread.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/view.h"

#include <algorithm>
#include <cmath>

namespace pavlune::engine {

namespace {

// A layout result that cannot be drawn (infinite or NaN, negative) becomes the nearest size the
// constraints allow, or zero: Flutter's release builds draw nothing sensible for these either.
double saneExtent(double value, double minimum, double maximum)
{
    // A finite non-negative value passes unchanged.
    if (std::isfinite(value) && value >= 0) {
        return value;
    }
    // Finite negatives and NaN fall back to the minimum, for example -5 with a minimum of 10 gives
    // 10. Both infinities, the negative one as well, go on to the maximum: -inf with a maximum of
    // 300 gives 300.
    if (std::isfinite(value) || std::isnan(value)) {
        return std::isfinite(minimum) ? minimum : 0;
    }
    // Infinite: the largest finite bound there is.
    if (std::isfinite(maximum)) {
        return maximum;
    }
    return std::isfinite(minimum) ? minimum : 0;
}

} // namespace

// RenderObject --------------------------------------------------------------------------------

RenderObject::RenderObject() = default;

RenderObject::~RenderObject()
{
    // Lets the owner drop its references to this object before it goes away.
    if (m_owner != nullptr) {
        m_owner->forget(*this);
    }
}

void RenderObject::attach(PipelineOwner &owner)
{
    m_owner = &owner;
    // Depth is recomputed from the parent, so a subtree attached under a new parent gets fresh
    // depths from the top down.
    m_depth = m_parent != nullptr ? m_parent->m_depth + 1 : 0;
    visitChildren([&owner](RenderBox &child) { child.attach(owner); });
    // A dirty box is queued only if it is a boundary or the root; a dirty box inside a boundary
    // was marked together with that boundary by markNeedsLayout, so it is reached through it.
    if (m_needsLayout && (m_relayoutBoundary || m_parent == nullptr)) {
        owner.requestLayout(*this);
    }
    owner.requestVisualUpdate();
}

void RenderObject::detach()
{
    // Children detach first, so the whole subtree has left the owner before this box does.
    visitChildren([](RenderBox &child) { child.detach(); });
    if (m_owner != nullptr) {
        m_owner->forget(*this);
        m_owner->requestVisualUpdate();
    }
    m_owner = nullptr;
}

// The base object has no children; container types override this.
void RenderObject::visitChildren(const std::function<void(RenderBox &)> &visit) const
{
    (void)visit;
}

void RenderObject::markNeedsLayout()
{
    // Walks up to the relayout boundary every time (not only on the first mark): a box that a
    // parent skipped keeps its flag, and must not swallow later changes.
    RenderObject *at = this;
    while (true) {
        // For example, a dirty leaf under a boundary parent flags both, and the parent is queued.
        at->m_needsLayout = true;
        if (at->m_relayoutBoundary || at->m_parent == nullptr) {
            break;
        }
        at = at->m_parent;
    }
    // A detached tree queues nothing here; attach queues its dirty root or boundary later.
    if (at->m_owner != nullptr) {
        at->m_owner->requestLayout(*at);
    }
    // What changed is this box's own: its layout may keep its size and place and still paint
    // otherwise (a text of the same size).
    markNeedsPaint();
}

void RenderObject::markNeedsPaint()
{
    m_needsPaint = true;
    markSubtreeNeedsPaint();
    if (m_owner != nullptr) {
        m_owner->requestVisualUpdate();
    }
}

void RenderObject::markSubtreeNeedsPaint()
{
    // A box whose flag is up and whose extent is stale has its ancestors in the same state.
    for (RenderObject *at = this; at != nullptr; at = at->m_parent) {
        // The starting box is always processed; the walk stops at the first ancestor already
        // flagged with a stale extent. Clearing m_extentKept on the way makes keptPaintExtent
        // recompute along the whole path.
        if (at != this && at->m_subtreeNeedsPaint && !at->m_extentKept) {
            break;
        }
        at->m_subtreeNeedsPaint = true;
        at->m_extentKept = false;
    }
}

void RenderObject::setupParentData(RenderBox &child) const
{
    // Keeps any parent data already present; subclasses override this to install their richer
    // type.
    if (!child.m_parentData) {
        child.m_parentData = std::make_unique<ParentData>();
    }
}

void RenderObject::adoptChild(RenderBox &child)
{
    // Parent data comes first, before anything reads the child's offset.
    setupParentData(child);
    child.m_parent = static_cast<RenderBox *>(this);
    child.m_depth = m_depth + 1;
    // The child joins the owner only if this box is attached; otherwise the child's attach waits
    // for this one's.
    if (m_owner != nullptr) {
        child.attach(*m_owner);
    }
    // The new child must paint, and this box must lay it out.
    child.markSubtreeNeedsPaint();
    markNeedsLayout();
}

void RenderObject::dropChild(RenderBox &child)
{
    // The pixels the child painted are painted again without it.
    if (m_owner != nullptr && child.m_paintRecord.frame != 0) {
        m_owner->addDamage(child.m_paintRecord.rect);
    }
    markNeedsPaint();
    if (child.m_owner != nullptr) {
        child.detach();
    }
    child.m_parent = nullptr;
    // A box with no parent is its own root, and its next layout sets the flag again.
    child.m_relayoutBoundary = false;
    markNeedsLayout();
}

// RenderBox -----------------------------------------------------------------------------------

void RenderBox::layout(const BoxConstraints &constraints, bool parentUsesSize)
{
    // The relayout boundary rule: a box is a boundary when its parent ignores its size, when it
    // sizes itself from its constraints, when its constraints are tight (for example exactly 100
    // by 50), or when it is the root.
    const BoxConstraints normalized = constraints.normalize();
    const bool boundary =
        !parentUsesSize || sizedByParent() || normalized.isTight() || m_parent == nullptr;
    // A clean box laid out before under equal constraints and the same boundary status keeps its
    // layout.
    if (!m_needsLayout && m_hasSize && normalized == m_constraints &&
        boundary == m_relayoutBoundary) {
        return;
    }
    // A layout that keeps the constraints, the size and the children where they were changes
    // no pixel of this box's own: what changed below marks itself.
    const bool hadLayout = m_hasSize && normalized == m_constraints;
    const Size oldSize = m_size;
    // The children's places before the layout, for every layout running on the thread.
    static PerThread<std::vector<std::pair<const RenderBox *, Offset>>> places;
    std::vector<std::pair<const RenderBox *, Offset>> &placesStack = places.get();
    const std::size_t placesFrom = placesStack.size();
    // Offsets are recorded only when the layout could turn out unchanged.
    if (hadLayout) {
        visitChildren([&](RenderBox &child) {
            placesStack.emplace_back(
                &child, child.parentData() != nullptr ? child.parentData()->offset : Offset{});
        });
    }
    // Constraints and the boundary flag are stored before performResize and performLayout, which
    // read them.
    m_constraints = normalized;
    m_relayoutBoundary = boundary;
    if (sizedByParent()) {
        performResize();
    }
    performLayout();
    // Whatever size performLayout produced is made drawable against the stored constraints.
    m_size = {saneExtent(m_size.width, m_constraints.minWidth, m_constraints.maxWidth),
              saneExtent(m_size.height, m_constraints.minHeight, m_constraints.maxHeight)};
    m_hasSize = true;
    m_needsLayout = false;
    // The layout is the same only if the size is unchanged and every child sits where it was:
    // children recorded at (0,0) and (10,0) with the second now at (12,0) make it differ.
    bool same = hadLayout && m_size == oldSize;
    if (same) {
        std::size_t at = placesFrom;
        visitChildren([&](RenderBox &child) {
            const Offset offset =
                child.parentData() != nullptr ? child.parentData()->offset : Offset{};
            if (at >= placesStack.size() || placesStack[at].first != &child ||
                !(placesStack[at].second == offset)) {
                same = false;
            }
            ++at;
        });
        // A change in the child count is caught by the index check when more children are visited,
        // and by this check when fewer are.
        same = same && at == placesStack.size();
    }
    placesStack.resize(placesFrom);
    // When nothing moved, this box's own paint is kept; a visual update is still requested.
    if (same) {
        if (m_owner != nullptr) {
            m_owner->requestVisualUpdate();
        }
    } else {
        markNeedsPaint();
    }
}

void RenderBox::layoutAgain()
{
    // A non-root box that never got constraints from its parent cannot lay itself out.
    if (!m_hasSize && m_parent != nullptr) {
        return;
    }
    m_needsLayout = true;
    // Passing the inverse of the boundary flag keeps the boundary status: a boundary gets false
    // for parentUsesSize, and a non-boundary gets true, with its other conditions already false.
    layout(m_constraints, !m_relayoutBoundary);
}

Size RenderBox::computeDryLayout(const BoxConstraints &constraints) const
{
    // With no other size to go by, a box is as small as its constraints allow.
    return constraints.smallest();
}

Size RenderBox::getDryLayout(const BoxConstraints &constraints) const
{
    // The override sees normalized constraints, and its result is made drawable with saneExtent.
    const Size size = computeDryLayout(constraints.normalize());
    return {saneExtent(size.width, constraints.minWidth, constraints.maxWidth),
            saneExtent(size.height, constraints.minHeight, constraints.maxHeight)};
}

double RenderBox::getMinIntrinsicWidth(double height) const
{
    // Both the given height and the result are clamped to zero or more, so a height of -5 is
    // queried as 0.
    return std::max(0.0, computeMinIntrinsicWidth(std::max(0.0, height)));
}

double RenderBox::getMaxIntrinsicWidth(double height) const
{
    return std::max(0.0, computeMaxIntrinsicWidth(std::max(0.0, height)));
}

double RenderBox::getMinIntrinsicHeight(double width) const
{
    return std::max(0.0, computeMinIntrinsicHeight(std::max(0.0, width)));
}

double RenderBox::getMaxIntrinsicHeight(double width) const
{
    return std::max(0.0, computeMaxIntrinsicHeight(std::max(0.0, width)));
}

std::optional<double> RenderBox::getDistanceToBaseline(toolkit::TextBaseline baseline,
                                                       bool onlyReal) const
{
    // Without a real baseline, the fallback is the bottom of the box; onlyReal turns the fallback
    // off.
    if (const auto real = computeDistanceToActualBaseline(baseline)) {
        return real;
    }
    if (onlyReal) {
        return std::nullopt;
    }
    return m_size.height;
}

void RenderBox::paint(PaintingContext &context, Offset offset)
{
    (void)context;
    (void)offset;
}

bool RenderBox::hitTest(HitTestResult &result, Offset position)
{
    if (!m_hasSize) {
        return false;
    }
    // Bounds are half-open, so on a box 100 wide, x = 100 misses.
    if (position.dx >= 0 && position.dx < m_size.width && position.dy >= 0 &&
        position.dy < m_size.height) {
        // Children are tested first; the box's own test runs only when no child was hit, and this
        // box is added after its children's calls.
        if (hitTestChildren(result, position) || hitTestSelf(position)) {
            result.add(*this, position);
            return true;
        }
    }
    return false;
}

void RenderBox::applyPaintTransform(const RenderBox &child, QTransform &transform) const
{
    // A child without parent data leaves the transform unchanged.
    if (const ParentData *data = child.parentData()) {
        transform.translate(data->offset.dx, data->offset.dy);
    }
}

QTransform RenderBox::getTransformTo(const RenderBox *ancestor) const
{
    std::vector<const RenderBox *> chain;
    // The chain stops below the ancestor; a null ancestor, or one not above this box, walks on to
    // the root.
    for (const RenderBox *at = this; at != ancestor && at != nullptr; at = at->parent()) {
        chain.push_back(at);
    }
    // From the top down, each parent puts the map of its child's coordinates into its own in
    // front of what maps its own further up.
    QTransform transform;
    for (std::size_t i = chain.size(); i-- > 0;) {
        const RenderBox *node = chain[i];
        if (node->parent() != nullptr) {
            node->parent()->applyPaintTransform(*node, transform);
        }
    }
    return transform;
}

QRectF RenderBox::paintExtent() const
{
    // Its own bounds are united with each laid-out child's cached extent, mapped into this box's
    // coordinates; children without a size are skipped.
    QRectF extent = paintBounds();
    visitChildren([&](RenderBox &child) {
        if (!child.hasSize()) {
            return;
        }
        QTransform transform;
        applyPaintTransform(child, transform);
        extent = extent.united(transform.mapRect(child.keptPaintExtent()));
    });
    return extent;
}

QRectF RenderBox::keptPaintExtent()
{
    // The cache is cleared by markSubtreeNeedsPaint along the path of each marked box.
    if (!m_extentKept) {
        m_keptExtent = paintExtent();
        m_extentKept = true;
    }
    return m_keptExtent;
}

Offset RenderBox::localToGlobal(Offset point, const RenderBox *ancestor) const
{
    return toOffset(getTransformTo(ancestor).map(toPoint(point)));
}

Offset RenderBox::globalToLocal(Offset point, const RenderBox *ancestor) const
{
    bool invertible = false;
    const QTransform inverse = getTransformTo(ancestor).inverted(&invertible);
    // A transform that cannot be inverted, such as a zero scale, maps every point to the zero
    // offset.
    if (!invertible) {
        return {};
    }
    return toOffset(inverse.map(toPoint(point)));
}

void RenderBox::performResize()
{
    // A box sized by its parent takes its dry layout size from the stored constraints before
    // performLayout runs.
    m_size = computeDryLayout(m_constraints);
}

void RenderBox::performLayout()
{
    // The size was already set by performResize in that case.
    if (!sizedByParent()) {
        m_size = computeDryLayout(m_constraints);
    }
}

bool RenderBox::hitTestSelf(Offset position) const
{
    (void)position;
    // By default a box is hit only through its children.
    return false;
}

bool RenderBox::hitTestChildren(HitTestResult &result, Offset position)
{
    (void)result;
    (void)position;
    return false;
}

double RenderBox::computeMinIntrinsicWidth(double height) const
{
    (void)height;
    return 0;
}

double RenderBox::computeMaxIntrinsicWidth(double height) const
{
    (void)height;
    return 0;
}

double RenderBox::computeMinIntrinsicHeight(double width) const
{
    (void)width;
    return 0;
}

double RenderBox::computeMaxIntrinsicHeight(double width) const
{
    (void)width;
    return 0;
}

std::optional<double>
RenderBox::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    (void)baseline;
    return std::nullopt;
}

// RenderSingleChildBox ------------------------------------------------------------------------

void RenderSingleChildBox::setChild(RenderBox *child)
{
    // Setting the same child again does nothing; otherwise the old child is dropped before the new
    // one is adopted.
    if (child == m_child) {
        return;
    }
    if (m_child != nullptr) {
        dropChild(*m_child);
    }
    m_child = child;
    if (m_child != nullptr) {
        adoptChild(*m_child);
    }
}

void RenderSingleChildBox::visitChildren(const std::function<void(RenderBox &)> &visit) const
{
    if (m_child != nullptr) {
        visit(*m_child);
    }
}

// RenderProxyBox ------------------------------------------------------------------------------

void RenderProxyBox::paint(PaintingContext &context, Offset offset)
{
    if (m_child != nullptr) {
        // A proxy draws its child at its own offset, with no shift.
        context.paintChild(*m_child, offset);
    }
}

void RenderProxyBox::attach(PipelineOwner &owner)
{
    RenderBox::attach(owner);
    // onAttach runs once the subtree is attached; onDetach runs before it leaves.
    onAttach();
}

void RenderProxyBox::detach()
{
    onDetach();
    RenderBox::detach();
}

Size RenderProxyBox::computeDryLayout(const BoxConstraints &constraints) const
{
    // Without a child, the box takes the smallest size the constraints allow.
    return m_child != nullptr ? m_child->getDryLayout(constraints) : constraints.smallest();
}

void RenderProxyBox::performLayout()
{
    if (m_child != nullptr) {
        // The parent uses the child's size because it copies it, so the child is a boundary only
        // for its own reasons.
        m_child->layout(constraints(), true);
        setSize(m_child->size());
    } else {
        setSize(constraints().smallest());
    }
}

bool RenderProxyBox::hitTestChildren(HitTestResult &result, Offset position)
{
    return m_child != nullptr && m_child->hitTest(result, position);
}

double RenderProxyBox::computeMinIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicWidth(height) : 0;
}

double RenderProxyBox::computeMaxIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicWidth(height) : 0;
}

double RenderProxyBox::computeMinIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicHeight(width) : 0;
}

double RenderProxyBox::computeMaxIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicHeight(width) : 0;
}

std::optional<double>
RenderProxyBox::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    // Only a real baseline is forwarded, so the bottom-edge fallback of the child is not taken as
    // this box's baseline.
    return m_child != nullptr ? m_child->getDistanceToBaseline(baseline, true) : std::nullopt;
}

// RenderShiftedBox ----------------------------------------------------------------------------

void RenderShiftedBox::paint(PaintingContext &context, Offset offset)
{
    if (m_child != nullptr) {
        // Unlike the proxy, the child is drawn shifted by its parent data offset.
        context.paintChild(*m_child, offset + m_child->parentData()->offset);
    }
}

bool RenderShiftedBox::hitTestChildren(HitTestResult &result, Offset position)
{
    if (m_child == nullptr) {
        return false;
    }
    // The position is brought into the child's coordinates by its offset before the child is
    // tested.
    return result.addWithPaintOffset(
        m_child->parentData()->offset, position,
        [this](HitTestResult &inner, Offset local) { return m_child->hitTest(inner, local); });
}

double RenderShiftedBox::computeMinIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicWidth(height) : 0;
}

double RenderShiftedBox::computeMaxIntrinsicWidth(double height) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicWidth(height) : 0;
}

double RenderShiftedBox::computeMinIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMinIntrinsicHeight(width) : 0;
}

double RenderShiftedBox::computeMaxIntrinsicHeight(double width) const
{
    return m_child != nullptr ? m_child->getMaxIntrinsicHeight(width) : 0;
}

std::optional<double>
RenderShiftedBox::computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const
{
    if (m_child == nullptr) {
        return std::nullopt;
    }
    const auto distance = m_child->getDistanceToBaseline(baseline, true);
    if (!distance) {
        return std::nullopt;
    }
    // The child's baseline is moved by its vertical offset: a baseline at 12 with dy 8 lies at 20.
    return *distance + m_child->parentData()->offset.dy;
}

// RenderContainerBox --------------------------------------------------------------------------

void RenderContainerBox::setChildren(std::vector<RenderBox *> children)
{
    // An equal list does nothing; children kept in both lists are neither dropped nor adopted
    // again.
    if (children == m_children) {
        return;
    }
    for (RenderBox *old : m_children) {
        if (std::find(children.begin(), children.end(), old) == children.end()) {
            dropChild(*old);
        }
    }
    for (RenderBox *child : children) {
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) {
            adoptChild(*child);
        }
    }
    m_children = std::move(children);
    // Even a reordering alone makes this box lay out again.
    markNeedsLayout();
}

void RenderContainerBox::removeChild(RenderBox *child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    // A pointer that is not a child is ignored.
    if (found == m_children.end()) {
        return;
    }
    // The child leaves the list before dropChild marks this box for layout.
    m_children.erase(found);
    dropChild(*child);
}

void RenderContainerBox::visitChildren(const std::function<void(RenderBox &)> &visit) const
{
    for (RenderBox *child : m_children) {
        visit(*child);
    }
}

void RenderContainerBox::paint(PaintingContext &context, Offset offset)
{
    defaultPaint(context, offset);
}

void RenderContainerBox::defaultPaint(PaintingContext &context, Offset offset)
{
    // Paints in list order, so later children are drawn over earlier ones.
    for (RenderBox *child : m_children) {
        context.paintChild(*child, offset + child->parentData()->offset);
    }
}

bool RenderContainerBox::hitTestChildren(HitTestResult &result, Offset position)
{
    // Tests in reverse paint order, so the child drawn on top is tried first; the first hit ends
    // the search.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        RenderBox *child = *it;
        const bool hit = result.addWithPaintOffset(
            child->parentData()->offset, position,
            [child](HitTestResult &inner, Offset local) { return child->hitTest(inner, local); });
        if (hit) {
            return true;
        }
    }
    return false;
}

std::optional<double> RenderContainerBox::defaultComputeDistanceToFirstActualBaseline(
    toolkit::TextBaseline baseline) const
{
    for (RenderBox *child : m_children) {
        // The first child in list order with a real baseline decides; children without one are
        // skipped.
        if (const auto distance = child->getDistanceToBaseline(baseline, true)) {
            return *distance + child->parentData()->offset.dy;
        }
    }
    return std::nullopt;
}

std::optional<double> RenderContainerBox::defaultComputeDistanceToHighestActualBaseline(
    toolkit::TextBaseline baseline) const
{
    std::optional<double> result;
    for (RenderBox *child : m_children) {
        if (auto distance = child->getDistanceToBaseline(baseline, true)) {
            const double value = *distance + child->parentData()->offset.dy;
            // The smallest distance wins, meaning the baseline closest to the top; if no child has
            // a real baseline, the result stays empty.
            result = result ? std::min(*result, value) : value;
        }
    }
    return result;
}

} // namespace pavlune::engine
