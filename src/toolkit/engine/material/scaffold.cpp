/*
 * Lays out a page's parts the way a scaffold does, using a render box that takes its size straight
 * from its constraints. ScaffoldLayout records which parts are present as Slots and appends the
 * non-null parts as children in a fixed order. performLayout walks the slots in that same order to
 * match each present part to its child. Layout runs from the top down: app bar first, then bottom
 * bar, then the body in the space between, then the bottom sheet above the bottom bar, then the
 * floating button at the end. Scaffold wraps all of this in a Material carrying the background
 * colour.
 */
#include "toolkit/engine/material/scaffold.h"

#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"

#include <algorithm>

namespace pavlune::engine {

void RenderScaffoldLayout::setSlots(const Slots &slots)
{
    // Relayout is requested only when the set of present parts actually changes.
    if (assignIfChanged(m_slots, slots)) {
        markNeedsLayout();
    }
}

// sizedByParent makes the size depend only on the constraints; an unbounded axis falls back to its
// minimum.
Size RenderScaffoldLayout::computeDryLayout(const BoxConstraints &constraints) const
{
    // An unbounded scaffold falls back to nothing on that axis, as a release build does.
    Size size = constraints.biggest();
    if (!std::isfinite(size.width)) {
        size.width = constraints.minWidth;
    }
    if (!std::isfinite(size.height)) {
        size.height = constraints.minHeight;
    }
    return size;
}

void RenderScaffoldLayout::performLayout()
{
    const Size size = this->size();
    std::size_t next = 0;
    // Each present slot takes the next child in order and an absent slot takes none, matching the
    // order of ScaffoldLayout's constructor. When the children run out, take returns nullptr.
    const auto take = [&](bool present) -> RenderBox * {
        return present && next < m_children.size() ? m_children[next++] : nullptr;
    };
    RenderBox *body = take(m_slots.body);
    RenderBox *appBar = take(m_slots.appBar);
    RenderBox *bottomSheet = take(m_slots.bottomSheet);
    RenderBox *bottomBar = take(m_slots.bottomNavigationBar);
    RenderBox *fab = take(m_slots.floatingActionButton);

    const BoxConstraints loose = BoxConstraints::loose(size);
    // Children laid out with these constraints get exactly the scaffold's width and any height up
    // to the scaffold's.
    const BoxConstraints fullWidth{size.width, size.width, 0, size.height};

    double contentTop = 0;
    if (appBar != nullptr) {
        appBar->layout(fullWidth, true);
        contentTop = appBar->size().height;
        appBar->parentData()->offset = {0, 0};
    }
    double bottomWidgetsHeight = 0;
    if (bottomBar != nullptr) {
        bottomBar->layout(fullWidth, true);
        bottomWidgetsHeight = bottomBar->size().height;
        // The bottom bar sits flush with the bottom; if it is taller than the scaffold, it is kept
        // at y = 0.
        bottomBar->parentData()->offset = {0, std::max(0.0, size.height - bottomWidgetsHeight)};
    }
    const double contentBottom = std::max(0.0, size.height - bottomWidgetsHeight);
    if (body != nullptr) {
        // The body gets loose constraints covering the space between the app bar and the bottom
        // bar, never negative.
        const double bodyMaxHeight = std::max(0.0, contentBottom - contentTop);
        body->layout(BoxConstraints{0, size.width, 0, bodyMaxHeight}, true);
        body->parentData()->offset = {0, contentTop};
    }
    double bottomSheetHeight = 0;
    if (bottomSheet != nullptr) {
        // The sheet's width is loosened and its height capped to the content area. It is then
        // centred horizontally; for example, a 300-wide sheet in a 400-wide scaffold sits at x =
        // 50.
        BoxConstraints sheet = fullWidth;
        sheet.minWidth = 0;
        sheet.maxHeight = std::max(0.0, contentBottom - contentTop);
        bottomSheet->layout(sheet, true);
        bottomSheetHeight = bottomSheet->size().height;
        bottomSheet->parentData()->offset = {(size.width - bottomSheet->size().width) / 2.0,
                                             contentBottom - bottomSheetHeight};
    }
    if (fab != nullptr) {
        fab->layout(loose, true);
        const Size fabSize = fab->size();
        // Example: a 400 × 800 scaffold with a 56-high bottom bar and a 56-square button gives
        // contentBottom 744, x = 400 − 16 − 56 = 328 and y = 744 − 56 − 16 = 672.
        const double x = size.width - kFloatingActionButtonMargin - fabSize.width;
        double y = contentBottom - fabSize.height - kFloatingActionButtonMargin;
        if (bottomSheetHeight > 0) {
            // With a 200-high sheet this gives 744 − 200 − 28 = 516, which is smaller than 672, so
            // the button straddles the sheet's top edge.
            y = std::min(y, contentBottom - bottomSheetHeight - fabSize.height / 2.0);
        }
        fab->parentData()->offset = {x, y};
    }
}

ScaffoldLayout::ScaffoldLayout(WidgetPtr body, WidgetPtr appBar, WidgetPtr bottomSheet,
                               WidgetPtr bottomNavigationBar, WidgetPtr floatingActionButton)
{
    // The flags tell performLayout which children exist; they must follow the same order as the
    // loop below, or parts would be matched to the wrong children.
    slots.body = body != nullptr;
    slots.appBar = appBar != nullptr;
    slots.bottomSheet = bottomSheet != nullptr;
    slots.bottomNavigationBar = bottomNavigationBar != nullptr;
    slots.floatingActionButton = floatingActionButton != nullptr;
    // Paint order: body, app bar, bottom sheet, bottom bar, then the floating button on top.
    for (WidgetPtr *child :
         {&body, &appBar, &bottomSheet, &bottomNavigationBar, &floatingActionButton}) {
        if (*child != nullptr) {
            children.push_back(std::move(*child));
        }
    }
}

std::unique_ptr<RenderBox> ScaffoldLayout::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderScaffoldLayout>(slots);
}

void ScaffoldLayout::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    // The cast relies on the render object having been made by createRenderObject above.
    static_cast<RenderScaffoldLayout &>(renderObject).setSlots(slots);
}

WidgetPtr Scaffold::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    // Only the five placed parts go into the layout; drawer and endDrawer are not passed on.
    auto canvas = std::make_shared<Material>(
        make<ScaffoldLayout>(body, appBar, bottomSheet, bottomNavigationBar, floatingActionButton));
    canvas->color = backgroundColor.value_or(theme.scaffoldBackgroundColor);
    return canvas;
}

} // namespace pavlune::engine
