// Builders of the page's frame and of lists: Scaffold, AppBar, Card, Divider, ListTile, the
// scroll views, GridView.count, PageView and Drawer. The lists built from a function draw that
// function's widget once per index (the index bound to the function's second parameter), for a few
// sample indices.

#include "features/interpreter/builders_structure.h"
#include "features/interpreter/preferred_size.h"

#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/drawer.h"
#include "toolkit/engine/material/grid_view.h"
#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/list_view.h"
#include "toolkit/engine/material/scaffold.h"
#include "toolkit/engine/material/scroll_view.h"
#include "toolkit/engine/widgets.h"

#include <algorithm>

namespace pavlune::interpreter {

namespace {

using namespace engine;
using toolkit::Axis;

// The app bar as a scaffold holds it: a widget that prefers no size (a project widget, an
// unknown one) stands in a band of the toolbar's height, and none grows past the height it
// prefers. The drawers are never built: a page shows with its drawers closed.
WidgetPtr scaffoldAppBar(const NodeContext &ctx)
{
    WidgetPtr bar = ctx.child(u"appBar");
    if (!bar) {
        return nullptr;
    }
    std::optional<Size> preferred = preferredSizeOf(*bar);
    if (!preferred) {
        preferred = Size{kInfinity, kToolbarHeight};
        bar = make<PreferredSize>(*preferred, std::move(bar));
    }
    return make<ConstrainedBox>(BoxConstraints{0, kInfinity, 0, preferred->height}, bar);
}

WidgetPtr scaffold(NodeContext &ctx)
{
    auto widget = std::make_shared<Scaffold>(ctx.child(u"body"));
    widget->appBar = scaffoldAppBar(ctx);
    widget->floatingActionButton = ctx.child(u"floatingActionButton");
    widget->bottomNavigationBar = ctx.child(u"bottomNavigationBar");
    widget->bottomSheet = ctx.child(u"bottomSheet");
    widget->backgroundColor = ctx.color(u"backgroundColor");
    return widget;
}

WidgetPtr appBar(NodeContext &ctx)
{
    auto widget = std::make_shared<AppBar>();
    widget->leading = ctx.child(u"leading");
    widget->title = ctx.child(u"title");
    widget->actions = ctx.kids(u"actions");
    widget->flexibleSpace = ctx.child(u"flexibleSpace");
    widget->centerTitle = ctx.b(u"centerTitle");
    widget->backgroundColor = ctx.color(u"backgroundColor");
    widget->foregroundColor = ctx.color(u"foregroundColor");
    widget->elevation = ctx.d(u"elevation");
    widget->titleSpacing = ctx.d(u"titleSpacing");
    widget->toolbarHeight = ctx.d(u"toolbarHeight");
    widget->leadingWidth = ctx.d(u"leadingWidth");
    widget->titleTextStyle = ctx.style(u"titleTextStyle");
    return widget;
}

WidgetPtr card(NodeContext &ctx)
{
    auto widget = std::make_shared<Card>(ctx.child());
    widget->color = ctx.color(u"color");
    widget->shadowColor = ctx.color(u"shadowColor");
    widget->surfaceTintColor = ctx.color(u"surfaceTintColor");
    widget->elevation = ctx.d(u"elevation");
    widget->margin = ctx.edge(u"margin");
    widget->clipBehavior = ctx.enumValue<toolkit::Clip>(u"clipBehavior");
    return widget;
}

WidgetPtr divider(NodeContext &ctx)
{
    auto widget = std::make_shared<Divider>();
    widget->height = ctx.d(u"height");
    widget->thickness = ctx.d(u"thickness");
    widget->indent = ctx.d(u"indent").value_or(0);
    widget->endIndent = ctx.d(u"endIndent").value_or(0);
    widget->color = ctx.color(u"color");
    return widget;
}

WidgetPtr verticalDivider(NodeContext &ctx)
{
    auto widget = std::make_shared<VerticalDivider>();
    widget->width = ctx.d(u"width");
    widget->thickness = ctx.d(u"thickness");
    widget->indent = ctx.d(u"indent").value_or(0);
    widget->endIndent = ctx.d(u"endIndent").value_or(0);
    widget->color = ctx.color(u"color");
    return widget;
}

WidgetPtr listTile(NodeContext &ctx)
{
    auto widget = std::make_shared<ListTile>();
    widget->leading = ctx.child(u"leading");
    widget->title = ctx.child(u"title");
    widget->subtitle = ctx.child(u"subtitle");
    widget->trailing = ctx.child(u"trailing");
    widget->isThreeLine = ctx.b(u"isThreeLine").value_or(false);
    widget->dense = ctx.b(u"dense");
    widget->contentPadding = ctx.edge(u"contentPadding");
    widget->enabled = ctx.b(u"enabled").value_or(true);
    widget->selected = ctx.b(u"selected").value_or(false);
    widget->tileColor = ctx.color(u"tileColor");
    widget->selectedTileColor = ctx.color(u"selectedTileColor");
    widget->iconColor = ctx.color(u"iconColor");
    widget->textColor = ctx.color(u"textColor");
    widget->horizontalTitleGap = ctx.d(u"horizontalTitleGap");
    widget->minVerticalPadding = ctx.d(u"minVerticalPadding");
    widget->minLeadingWidth = ctx.d(u"minLeadingWidth");
    return widget;
}

WidgetPtr singleChildScrollView(NodeContext &ctx)
{
    auto widget = std::make_shared<SingleChildScrollView>(
        ctx.child(), ctx.enumValue<Axis>(u"scrollDirection").value_or(Axis::vertical));
    widget->padding = ctx.edge(u"padding");
    widget->clipBehavior =
        ctx.enumValue<toolkit::Clip>(u"clipBehavior").value_or(toolkit::Clip::hardEdge);
    widget->controller = ctx.scrollController();
    return widget;
}

// The widgets of a builder slot for indices 0..count-1: the function's body built with its
// index bound (the function's second parameter, or `index` for a function of one). Empty when
// the node has no such slot.
std::vector<WidgetPtr> builtItems(const NodeContext &ctx, QStringView slotName, int count)
{
    std::vector<WidgetPtr> items;
    const core::TeskSlot *slot = ctx.node.slot(slotName);
    if (slot == nullptr || slot->nodes.empty()) {
        return items;
    }
    const core::TeskNode &body = *slot->nodes.front();
    const QString indexName = slot->builderParams && slot->builderParams->size() >= 2
                                  ? slot->builderParams->at(1)
                                  : QStringLiteral("index");
    items.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        core::EvalVars vars;
        vars.emplace(indexName, core::EvalValue(qint64(index)));
        auto env =
            std::make_shared<const core::EvalEnv>(core::EvalEnv::nested(ctx.scope.env, vars));
        items.push_back(ctx.interpreter.build(body, ctx.scope.child(env)));
    }
    return items;
}

void applyListOptions(const NodeContext &ctx, ListView &widget)
{
    widget.scrollDirection = ctx.enumValue<Axis>(u"scrollDirection").value_or(Axis::vertical);
    widget.padding = ctx.edge(u"padding");
    widget.itemExtent = ctx.d(u"itemExtent");
    widget.shrinkWrap = ctx.b(u"shrinkWrap").value_or(false);
    widget.clipBehavior =
        ctx.enumValue<toolkit::Clip>(u"clipBehavior").value_or(toolkit::Clip::hardEdge);
    widget.controller = ctx.scrollController();
}

// How many sample items a list built from a function shows: its count within 0..12, or 5 when
// the count is absent or not computable, so a long or endless list costs little on every pass.
constexpr int sampleItems = 5;
constexpr int mostSampleItems = 12;

int itemCount(const NodeContext &ctx)
{
    const std::optional<int> count = ctx.i(u"itemCount");
    return std::clamp(count.value_or(sampleItems), 0, mostSampleItems);
}

WidgetPtr listView(NodeContext &ctx)
{
    auto widget = std::make_shared<ListView>(ctx.kids());
    applyListOptions(ctx, *widget);
    return widget;
}

WidgetPtr listViewBuilder(NodeContext &ctx)
{
    auto widget = std::make_shared<ListView>(builtItems(ctx, u"itemBuilder", itemCount(ctx)));
    applyListOptions(ctx, *widget);
    return widget;
}

WidgetPtr listViewSeparated(NodeContext &ctx)
{
    // One separator, built once, stands between every two items.
    const std::vector<WidgetPtr> items = builtItems(ctx, u"itemBuilder", itemCount(ctx));
    const std::vector<WidgetPtr> separator = builtItems(ctx, u"separatorBuilder", 1);
    std::vector<WidgetPtr> children;
    children.reserve(items.size() * 2);
    for (const WidgetPtr &item : items) {
        if (!children.empty() && !separator.empty()) {
            children.push_back(separator.front());
        }
        children.push_back(item);
    }
    auto widget = std::make_shared<ListView>(std::move(children));
    applyListOptions(ctx, *widget);
    return widget;
}

WidgetPtr gridViewCount(NodeContext &ctx)
{
    auto widget = GridView::count(std::max(1, ctx.i(u"crossAxisCount").value_or(2)), ctx.kids());
    widget->mainAxisSpacing = ctx.d(u"mainAxisSpacing").value_or(0);
    widget->crossAxisSpacing = ctx.d(u"crossAxisSpacing").value_or(0);
    const double ratio = ctx.d(u"childAspectRatio").value_or(1);
    widget->childAspectRatio = ratio > 0 ? ratio : 1;
    widget->padding = ctx.edge(u"padding");
    widget->shrinkWrap = ctx.b(u"shrinkWrap").value_or(false);
    widget->controller = ctx.scrollController();
    return widget;
}

// A page view shows its first page alone, or nothing without pages.
WidgetPtr pageView(NodeContext &ctx)
{
    std::vector<WidgetPtr> pages = ctx.kids();
    return pages.empty() ? SizedBox::shrink() : pages.front();
}

WidgetPtr pageViewBuilder(NodeContext &ctx)
{
    std::vector<WidgetPtr> pages = builtItems(ctx, u"itemBuilder", std::min(1, itemCount(ctx)));
    return pages.empty() ? SizedBox::shrink() : pages.front();
}

WidgetPtr drawer(NodeContext &ctx)
{
    auto widget = std::make_shared<Drawer>(ctx.child());
    widget->backgroundColor = ctx.color(u"backgroundColor");
    widget->elevation = ctx.d(u"elevation");
    widget->width = ctx.d(u"width");
    widget->shadowColor = ctx.color(u"shadowColor");
    widget->surfaceTintColor = ctx.color(u"surfaceTintColor");
    return widget;
}

} // namespace

void addStructureBuilders(std::unordered_map<QStringView, Builder> &t)
{
    t[u"Scaffold"] = scaffold;
    t[u"AppBar"] = appBar;
    t[u"Card"] = card;
    t[u"Divider"] = divider;
    t[u"VerticalDivider"] = verticalDivider;
    t[u"ListTile"] = listTile;
    t[u"SingleChildScrollView"] = singleChildScrollView;
    t[u"ListView"] = listView;
    t[u"ListView.builder"] = listViewBuilder;
    t[u"ListView.separated"] = listViewSeparated;
    t[u"GridView.count"] = gridViewCount;
    t[u"PageView"] = pageView;
    t[u"PageView.builder"] = pageViewBuilder;
    t[u"Drawer"] = drawer;
}

} // namespace pavlune::interpreter
