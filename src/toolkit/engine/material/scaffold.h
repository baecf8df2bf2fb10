#pragma once

#include "toolkit/engine/widgets.h"

#include <optional>

namespace pavlune::engine {

/// The margin of a floating action button from the edges it floats at.
inline constexpr double kFloatingActionButtonMargin = 16.0;

/// Places the parts of a page as Flutter's Scaffold does (the drawer closed, no insets):
/// the app bar at the top at full width and its own height; the bottom navigation bar at the
/// bottom at full width; the body between them, loose within that space; the bottom sheet
/// above the bottom bar, centred, no taller than the space below the app bar; the floating
/// action button at the end-float position, `kFloatingActionButtonMargin` from the end and
/// above the bottom bar, and no lower than half its height above a bottom sheet.
class RenderScaffoldLayout : public RenderContainerBox
{
public:
    struct Slots
    {
        bool body = false;
        bool appBar = false;
        bool bottomSheet = false;
        bool bottomNavigationBar = false;
        bool floatingActionButton = false;
        friend bool operator==(const Slots &, const Slots &) = default;
    };
    explicit RenderScaffoldLayout(Slots slots) : m_slots(slots) {}
    void setSlots(const Slots &slots);

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;

private:
    Slots m_slots;
};

class ScaffoldLayout : public MultiChildRenderObjectWidget
{
public:
    ScaffoldLayout(WidgetPtr body, WidgetPtr appBar, WidgetPtr bottomSheet,
                   WidgetPtr bottomNavigationBar, WidgetPtr floatingActionButton);
    RenderScaffoldLayout::Slots slots;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's Scaffold with a closed drawer: a canvas of `backgroundColor` (the theme's
/// scaffold background) under the parts that `RenderScaffoldLayout` places. As big as allowed.
/// The drawers are kept but not shown (a page is previewed with its drawers closed).
class Scaffold : public StatelessWidget
{
public:
    explicit Scaffold(WidgetPtr body = {}) : body(std::move(body)) {}
    WidgetPtr body;
    WidgetPtr appBar;
    WidgetPtr floatingActionButton;
    WidgetPtr bottomNavigationBar;
    WidgetPtr bottomSheet;
    WidgetPtr drawer;
    WidgetPtr endDrawer;
    std::optional<toolkit::Color> backgroundColor;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
