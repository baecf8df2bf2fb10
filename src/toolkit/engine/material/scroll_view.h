#pragma once

// Scrolling boxes at their first position: a viewport shows the start of its content and clips
// the rest. The preview never scrolls, so the scroll offset is always zero.

#include "toolkit/engine/widgets.h"

#include <functional>
#include <optional>

namespace pavlune::engine {

/// One child laid out without a limit along the axis (the cross axis keeps the incoming
/// constraints), the viewport as big as the constraints allow around it, the child clipped to
/// it (Flutter's RenderSingleChildViewport at offset 0).
class RenderScrollViewport : public RenderProxyBox
{
public:
    RenderScrollViewport(Axis axis, toolkit::Clip clip) : m_axis(axis), m_clip(clip) {}
    void setConfiguration(Axis axis, toolkit::Clip clip);
    Axis axis() const { return m_axis; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;

private:
    BoxConstraints innerConstraints(const BoxConstraints &constraints) const;
    bool overflows() const;
    Axis m_axis;
    toolkit::Clip m_clip;
};

class ScrollViewport : public SingleChildRenderObjectWidget
{
public:
    ScrollViewport(Axis axis, toolkit::Clip clipBehavior, WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), axis(axis), clipBehavior(clipBehavior)
    {}
    Axis axis;
    toolkit::Clip clipBehavior;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's SingleChildScrollView at its first position, its padding inside the scrolled
/// content.
class SingleChildScrollView : public StatelessWidget
{
public:
    explicit SingleChildScrollView(WidgetPtr child = {}, Axis scrollDirection = Axis::vertical)
        : child(std::move(child)), scrollDirection(scrollDirection)
    {}
    WidgetPtr child;
    Axis scrollDirection;
    std::optional<EdgeInsets> padding;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;

    WidgetPtr build(BuildContext &context) const override;
};

/// How a scrolled list places its children: one after another at their own main-axis size
/// (a list), or in rows of `crossAxisCount` cells of one size (a grid).
struct ScrollListLayout
{
    Axis axis = Axis::vertical;
    EdgeInsets padding;
    /// Grids only (a list when 0).
    int crossAxisCount = 0;
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    double childAspectRatio = 1;
    /// A fixed main-axis size for every item (ListView.itemExtent, the grid's mainAxisExtent).
    std::optional<double> itemExtent;
    /// Size to the content on the main axis instead of filling the constraints.
    bool shrinkWrap = false;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;

    friend bool operator==(const ScrollListLayout &, const ScrollListLayout &) = default;
};

/// The box list of a ListView or GridView at its first position: the children along the axis,
/// each tight to the cross axis (a grid: to its cell), laid out only while they begin inside the
/// viewport; those past its end are neither laid out nor painted.
class RenderScrollList : public RenderContainerBox
{
public:
    explicit RenderScrollList(ScrollListLayout layout) : m_layout(layout) {}
    void setLayout(const ScrollListLayout &layout);
    const ScrollListLayout &layoutConfig() const { return m_layout; }
    /// How many children the last layout showed (from the first).
    int shownCount() const { return m_shown; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;

private:
    ScrollListLayout m_layout;
    int m_shown = 0;
    double m_contentExtent = 0;
};

/// A viewport of boxes built by `ScrollListLayout`'s rules from a list of children.
class ScrollList : public MultiChildRenderObjectWidget
{
public:
    ScrollList(ScrollListLayout layout, std::vector<WidgetPtr> children)
        : MultiChildRenderObjectWidget(std::move(children)), layout(layout)
    {}
    ScrollListLayout layout;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

} // namespace pavlune::engine
