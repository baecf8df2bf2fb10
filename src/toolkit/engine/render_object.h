#pragma once

#include "toolkit/engine/box_constraints.h"
#include "toolkit/engine/geometry.h"
#include "toolkit/engine/hit_test.h"
#include "toolkit/enum_value.h"

#include <QRect>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pavlune::engine {

class PipelineOwner;
class PaintingContext;
class RenderBox;

/// What a parent keeps on each child: its offset, plus whatever the parent's layout needs
/// (flex factors, stack positions).
struct ParentData
{
    virtual ~ParentData() = default;
    Offset offset;
};

/// A node of the render tree: its place in the tree, its owner while attached, and whether it
/// needs layout or paint. The element that created it owns it; parents hold raw pointers.
/// Nothing below throws: layout and paint of impossible inputs fall back to a determined result.
class RenderObject
{
public:
    virtual ~RenderObject();
    RenderObject(const RenderObject &) = delete;
    RenderObject &operator=(const RenderObject &) = delete;

    RenderBox *parent() const { return m_parent; }
    ParentData *parentData() const { return m_parentData.get(); }
    template <class T> T *parentDataAs() const { return dynamic_cast<T *>(m_parentData.get()); }
    /// The parent data of type T, made when this object has none of that type (a parent-data
    /// widget may set it before the parent adopts this object; the parent keeps it when it is of
    /// the parent's kind).
    template <class T> T &ensureParentData()
    {
        if (auto *existing = dynamic_cast<T *>(m_parentData.get())) {
            return *existing;
        }
        auto made = std::make_unique<T>();
        T &result = *made;
        if (m_parentData) {
            made->offset = m_parentData->offset;
        }
        m_parentData = std::move(made);
        return result;
    }
    int depth() const { return m_depth; }

    PipelineOwner *owner() const { return m_owner; }
    bool attached() const { return m_owner != nullptr; }
    /// Joins `owner` with the whole subtree; overrides call the base first.
    virtual void attach(PipelineOwner &owner);
    /// Leaves the owner with the whole subtree; overrides call the base last.
    virtual void detach();

    /// Calls `visit` for each child, in paint order.
    virtual void visitChildren(const std::function<void(RenderBox &)> &visit) const;

    bool needsLayout() const { return m_needsLayout; }
    bool isRelayoutBoundary() const { return m_relayoutBoundary; }
    /// This box needs a new layout: it and its ancestors up to the nearest relayout boundary
    /// are laid out in the next frame.
    void markNeedsLayout();
    /// What this box paints changed: the next frame paints it (and what its pixels touch) again.
    void markNeedsPaint();
    /// Whether this box's own painting changed since it was last painted.
    bool needsPaint() const { return m_needsPaint; }

    /// Where a box was painted last, in the device pixels of the frame: what lets the next frame
    /// repaint only the pixels that changed.
    struct PaintRecord
    {
        /// The map of the box's coordinates to the device's, and the device pixels that the
        /// clips left reachable (a superset).
        QTransform transform;
        QRect clip;
        /// The device pixels the box and its subtree could touch.
        QRect rect;
        /// The frame it was painted in; 0 before its first paint.
        std::uint64_t frame = 0;
    };
    const PaintRecord &paintRecord() const { return m_paintRecord; }

protected:
    /// Every render object of the engine is a RenderBox (the only kind it derives).
    RenderObject();
    /// Gives `child` parent data of this parent's kind (keeping data of that kind it has);
    /// called when the child is adopted.
    virtual void setupParentData(RenderBox &child) const;
    /// Makes `child` this object's child (its parent data, depth, attachment).
    void adoptChild(RenderBox &child);
    /// Undoes adoptChild.
    void dropChild(RenderBox &child);

    friend class RenderBox;
    friend class PipelineOwner;
    friend class PaintingContext;
    friend class View;

    /// Marks this box and its ancestors as holding a change to paint, and their kept extents
    /// stale.
    void markSubtreeNeedsPaint();

    RenderBox *m_parent = nullptr;
    PipelineOwner *m_owner = nullptr;
    std::unique_ptr<ParentData> m_parentData;
    int m_depth = 0;
    bool m_needsLayout = true;
    bool m_relayoutBoundary = false;
    bool m_needsPaint = true;
    /// This box or a box below it needs paint.
    bool m_subtreeNeedsPaint = true;
    /// The kept paint extent is that of the current layout and paint.
    bool m_extentKept = false;
    /// Listed by the owner as painting a layer or a backdrop (see PipelineOwner).
    bool m_paintsLayer = false;
    QRectF m_keptExtent;
    PaintRecord m_paintRecord;
};

/// A render object in Flutter's box protocol: constraints come down, a size goes up, and the
/// parent places the child by its parent data's offset.
class RenderBox : public RenderObject
{
public:
    /// Lays this box out within `constraints`. With `parentUsesSize` false (or tight constraints
    /// or a size that only the constraints decide) this box is a relayout boundary: a change
    /// inside it lays out no further up. Skips the work when nothing changed.
    void layout(const BoxConstraints &constraints, bool parentUsesSize = false);
    /// Lays out again with the last constraints (a relayout boundary in a frame).
    void layoutAgain();

    const BoxConstraints &constraints() const { return m_constraints; }
    Size size() const { return m_size; }
    bool hasSize() const { return m_hasSize; }

    /// The size is decided by the constraints alone (computeDryLayout), not by the children.
    virtual bool sizedByParent() const { return false; }
    /// The size this box would take under `constraints`, without laying anything out.
    virtual Size computeDryLayout(const BoxConstraints &constraints) const;
    Size getDryLayout(const BoxConstraints &constraints) const;

    /// Intrinsic dimensions (never negative, infinite inputs allowed).
    double getMinIntrinsicWidth(double height) const;
    double getMaxIntrinsicWidth(double height) const;
    double getMinIntrinsicHeight(double width) const;
    double getMaxIntrinsicHeight(double width) const;

    /// The distance from the top of this box to its first baseline of the kind; none when the
    /// box has no text. With `onlyReal` false, a box without one answers its height.
    std::optional<double> getDistanceToBaseline(toolkit::TextBaseline baseline,
                                                bool onlyReal = false) const;

    /// Paints this box and its children at `offset`.
    virtual void paint(PaintingContext &context, Offset offset);

    /// Adds the boxes under `position` (this box's coordinates) to `result`, innermost first,
    /// and answers whether this box was hit. The default: inside the size, children first
    /// (hitTestChildren), then this box when a child or hitTestSelf was hit.
    virtual bool hitTest(HitTestResult &result, Offset position);

    /// Puts the map of `child`'s coordinates into this box's (by default the child's offset) in
    /// front of `transform`: transform = childToThis * transform, as QTransform::translate does.
    virtual void applyPaintTransform(const RenderBox &child, QTransform &transform) const;
    /// This box's coordinates to those of `ancestor` (the root when null).
    QTransform getTransformTo(const RenderBox *ancestor = nullptr) const;
    Offset localToGlobal(Offset point, const RenderBox *ancestor = nullptr) const;
    Offset globalToLocal(Offset point, const RenderBox *ancestor = nullptr) const;

    /// The laid-out bounds in this box's coordinates.
    QRectF paintBounds() const { return {0, 0, m_size.width, m_size.height}; }
    /// Where this box and its subtree may paint, in this box's coordinates: its bounds, the
    /// children's extents through their transforms, and what a box paints outside itself
    /// (shadows). Layers (group opacity) are no larger than this.
    virtual QRectF paintExtent() const;
    /// paintExtent, kept until this box or a box below it changes.
    QRectF keptPaintExtent();

protected:
    /// For sizedByParent boxes: sets the size from the constraints (default computeDryLayout).
    virtual void performResize();
    /// Decides the size (unless sizedByParent) and lays out and places the children.
    virtual void performLayout();
    void setSize(Size size) { m_size = size; }

    virtual bool hitTestSelf(Offset position) const;
    virtual bool hitTestChildren(HitTestResult &result, Offset position);

    virtual double computeMinIntrinsicWidth(double height) const;
    virtual double computeMaxIntrinsicWidth(double height) const;
    virtual double computeMinIntrinsicHeight(double width) const;
    virtual double computeMaxIntrinsicHeight(double width) const;
    virtual std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const;

private:
    BoxConstraints m_constraints;
    Size m_size;
    bool m_hasSize = false;
};

/// A box with at most one child: what proxies and shifted boxes share.
class RenderSingleChildBox : public RenderBox
{
public:
    RenderBox *child() const { return m_child; }
    void setChild(RenderBox *child);

    void visitChildren(const std::function<void(RenderBox &)> &visit) const override;

protected:
    RenderBox *m_child = nullptr;
};

/// A box with at most one child whose layout, size, painting, hit testing, intrinsics and
/// baseline are the child's (the constraints' smallest size without a child). Subclasses change
/// one of these; the attach and detach hooks serve boxes that register while in the tree.
class RenderProxyBox : public RenderSingleChildBox
{
public:
    void paint(PaintingContext &context, Offset offset) override;
    void attach(PipelineOwner &owner) override;
    void detach() override;

protected:
    /// Called after this box and its subtree joined an owner.
    virtual void onAttach() {}
    /// Called before this box and its subtree leave their owner.
    virtual void onDetach() {}

    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;
};

/// A box with at most one child placed at an offset of its choice (padding, alignment).
class RenderShiftedBox : public RenderSingleChildBox
{
public:
    void paint(PaintingContext &context, Offset offset) override;

protected:
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;
};

/// A box with a list of children in paint order, each at the offset of its parent data.
class RenderContainerBox : public RenderBox
{
public:
    const std::vector<RenderBox *> &children() const { return m_children; }
    /// Replaces the children: those no longer listed are dropped, new ones adopted.
    void setChildren(std::vector<RenderBox *> children);
    void removeChild(RenderBox *child);

    void visitChildren(const std::function<void(RenderBox &)> &visit) const override;
    void paint(PaintingContext &context, Offset offset) override;

protected:
    /// Paints the children in order at their offsets.
    void defaultPaint(PaintingContext &context, Offset offset);
    /// Hit-tests the children last to first; true at the first hit.
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    std::optional<double>
    defaultComputeDistanceToFirstActualBaseline(toolkit::TextBaseline baseline) const;
    std::optional<double>
    defaultComputeDistanceToHighestActualBaseline(toolkit::TextBaseline baseline) const;

    std::vector<RenderBox *> m_children;
};

} // namespace pavlune::engine
