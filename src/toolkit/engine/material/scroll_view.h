#pragma once

// Scrolling boxes: a viewport shows its content from the position of its scroll controller
// (the start without one) and clips the rest.

#include "toolkit/engine/material/scroll_controller.h"
#include "toolkit/engine/widgets.h"

#include <functional>
#include <optional>

namespace pavlune::engine {

/// One child laid out without a limit along the axis (the cross axis keeps the incoming
/// constraints), the viewport as big as the constraints allow around it, the child shifted by
/// the scroll position and clipped to it (Flutter's RenderSingleChildViewport).
class RenderScrollViewport : public RenderProxyBox
{
public:
    RenderScrollViewport(Axis axis, toolkit::Clip clip, ScrollControllerPtr controller = {})
        : m_axis(axis), m_clip(clip), m_controller(std::move(controller))
    {
    }
    ~RenderScrollViewport() override;
    void setConfiguration(Axis axis, toolkit::Clip clip);
    void setController(ScrollControllerPtr controller);
    const ScrollControllerPtr &controller() const { return m_controller; }
    Axis axis() const { return m_axis; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    /// A scrollable takes the pointer over its whole viewport (its gestures are opaque).
    bool hitTestSelf(Offset position) const override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    void onAttach() override;
    void onDetach() override;

private:
    BoxConstraints innerConstraints(const BoxConstraints &constraints) const;
    bool overflows() const;
    Offset childOffset() const;
    Axis m_axis;
    toolkit::Clip m_clip;
    ScrollControllerPtr m_controller;
};

class ScrollViewport : public SingleChildRenderObjectWidget
{
public:
    ScrollViewport(Axis axis, toolkit::Clip clipBehavior, WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), axis(axis), clipBehavior(clipBehavior)
    {
    }
    Axis axis;
    toolkit::Clip clipBehavior;
    ScrollControllerPtr controller;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's SingleChildScrollView, its padding inside the scrolled content.
class SingleChildScrollView : public StatelessWidget
{
public:
    explicit SingleChildScrollView(WidgetPtr child = {}, Axis scrollDirection = Axis::vertical)
        : child(std::move(child)), scrollDirection(scrollDirection)
    {
    }
    WidgetPtr child;
    Axis scrollDirection;
    std::optional<EdgeInsets> padding;
    toolkit::Clip clipBehavior = toolkit::Clip::hardEdge;
    ScrollControllerPtr controller;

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

/// The box list of a ListView or GridView: the children along the axis, each tight to the
/// cross axis (a grid: to its cell), shifted by the scroll position and laid out only while
/// they begin before the viewport's end; those past its end are neither laid out nor painted.
class RenderScrollList : public RenderContainerBox
{
public:
    explicit RenderScrollList(ScrollListLayout layout, ScrollControllerPtr controller = {})
        : m_layout(layout), m_controller(std::move(controller))
    {
    }
    ~RenderScrollList() override;
    void setLayout(const ScrollListLayout &layout);
    void setController(ScrollControllerPtr controller);
    void attach(PipelineOwner &owner) override;
    void detach() override;
    const ScrollListLayout &layoutConfig() const { return m_layout; }
    /// How many children the last layout showed (from the first).
    int shownCount() const { return m_shown; }
    void paint(PaintingContext &context, Offset offset) override;
    QRectF paintExtent() const override;

protected:
    void performLayout() override;
    bool hitTestChildren(HitTestResult &result, Offset position) override;
    /// A scrollable takes the pointer over its whole viewport (its gestures are opaque).
    bool hitTestSelf(Offset position) const override;

private:
    ScrollListLayout m_layout;
    ScrollControllerPtr m_controller;
    int m_shown = 0;
    double m_contentExtent = 0;
};

/// A viewport of boxes built by `ScrollListLayout`'s rules from a list of children.
class ScrollList : public MultiChildRenderObjectWidget
{
public:
    ScrollList(ScrollListLayout layout, std::vector<WidgetPtr> children)
        : MultiChildRenderObjectWidget(std::move(children)), layout(layout)
    {
    }
    ScrollListLayout layout;
    ScrollControllerPtr controller;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

} // namespace pavlune::engine
