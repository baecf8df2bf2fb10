// The page structure of the Material widgets: scaffold placement, app bar geometry and colours,
// and the scrolled lists, grids and single-child scroll views at their first position, checked
// against the sizes and offsets that Flutter's own scaffold, app bar, list and grid tests assert.

#include "engine_test_support.h"

#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/drawer.h"
#include "toolkit/engine/material/grid_view.h"
#include "toolkit/engine/material/list_view.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/navigation_bar.h"
#include "toolkit/engine/material/page_view.h"
#include "toolkit/engine/material/scaffold.h"
#include "toolkit/engine/material/scroll_view.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using toolkit::Color;

// One probe to look up after layout and the rectangle its box should have, in the view's logical
// coordinates.
struct Expected
{
    QString probe;
    // Compared field by field as x, y, width and height. A y of -1 with a real width leaves the
    // top unchecked. A rectangle of -1 in every field is compared in full, and the cases use it
    // for probes they expect to have no place: the separator after the last item and the page
    // after the first.
    QRectF rect;
};

// One parameterised placement case: the view's size, a builder for the root widget, and the probes
// with their expected rectangles.
struct PlacementCase
{
    // The only field the stream operator prints, so failure messages name the case rather than
    // dumping the struct's bytes.
    const char *name;
    Size view;
    // A function rather than a ready tree, so each run of the test builds its root widget anew.
    std::function<WidgetPtr()> build;
    std::vector<Expected> expected;
};

// Lets googletest print a PlacementCase parameter by its name.
std::ostream &operator<<(std::ostream &os, const PlacementCase &c)
{
    return os << c.name;
}

// A probe around a fixed box. The size is only what the box asks for: a parent that gives tight
// constraints overrides it, as the list cases show when a 10-wide row comes out 800 wide.
WidgetPtr named(const QString &name, double width, double height)
{
    return probe(name, box(width, height));
}

// A probe that takes whatever size it is given (a body, a tile).
WidgetPtr filler(const QString &name)
{
    // SizedBox::expand makes the probe take the largest size its constraints allow, so it reports
    // the slot its parent offers. The grey fill gives it pixels when painted.
    return probe(name, SizedBox::expand(make<ColoredBox>(Color(0xFF808080u))));
}

// Empty pointers for leading or title leave that slot empty, and an empty actions vector means no
// actions. A centerTitle of nullopt leaves the choice to the app bar itself.
std::shared_ptr<AppBar> makeAppBar(WidgetPtr leading, WidgetPtr title,
                                   std::vector<WidgetPtr> actions,
                                   std::optional<bool> centerTitle = std::nullopt)
{
    auto bar = std::make_shared<AppBar>();
    bar->leading = std::move(leading);
    bar->title = std::move(title);
    bar->actions = std::move(actions);
    bar->centerTitle = centerTitle;
    return bar;
}

// An app bar at the top of the screen, as wide as it and its own height.
WidgetPtr topBar(WidgetPtr leading, WidgetPtr title, std::vector<WidgetPtr> actions,
                 std::optional<bool> centerTitle = std::nullopt)
{
    // Align at the top left loosens the constraints from the 800 × 600 view, so the bar is not
    // stretched to the full height. In the cases it comes out 56 high.
    return make<Align>(Alignment::topLeft(), makeAppBar(std::move(leading), std::move(title),
                                                        std::move(actions), centerTitle));
}

// Each slot left as an empty pointer stays unset on the scaffold, so a case fills only the parts
// it places.
std::shared_ptr<Scaffold> scaffold(WidgetPtr body, WidgetPtr bar = {}, WidgetPtr fab = {},
                                   WidgetPtr bottomBar = {}, WidgetPtr sheet = {})
{
    // The body goes through the constructor; the other slots are assigned afterwards.
    auto page = std::make_shared<Scaffold>(std::move(body));
    page->appBar = std::move(bar);
    page->floatingActionButton = std::move(fab);
    page->bottomNavigationBar = std::move(bottomBar);
    page->bottomSheet = std::move(sheet);
    return page;
}

// Rows named "0" to "count - 1", each asking for 10 × height. The names match the expected entries
// "0", "1", and so on.
std::vector<WidgetPtr> rows(int count, double height)
{
    std::vector<WidgetPtr> children;
    for (int i = 0; i < count; ++i) {
        // A vertical list keeps the height but stretches the 10 width to the cross axis.
        children.push_back(probe(QString::number(i), box(10, height)));
    }
    return children;
}

// Tiles that take whatever cell the grid gives them, named by index like the rows.
std::vector<WidgetPtr> tiles(int count)
{
    std::vector<WidgetPtr> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(filler(QString::number(i)));
    }
    return children;
}

// Each destination's icon is a 24 × 24 probe named "icon<i>", so its place in the bar can be
// checked. The middle field is left empty and the label reads "Item <i>".
std::vector<NavigationDestination> destinations(int count)
{
    std::vector<NavigationDestination> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({probe(u"icon"_s + QString::number(i), box(24, 24)),
                        {},
                        u"Item "_s + QString::number(i)});
    }
    return list;
}

// Same icon probes as the navigation destinations, with the two other item fields left empty. The
// bar is built from a copy of the items.
std::shared_ptr<BottomNavigationBar> bottomBar(int count)
{
    std::vector<BottomNavigationBarItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back({probe(u"icon"_s + QString::number(i), box(24, 24)),
                         {},
                         u"Item "_s + QString::number(i),
                         {}});
    }
    return std::make_shared<BottomNavigationBar>(items);
}

// Called once when the suite is instantiated. Every expected rectangle is in the 800 × 600 view's
// logical pixels.
std::vector<PlacementCase> placementCases()
{
    const Size screen{800, 600};
    return {
        // Scaffold (Flutter's scaffold_test and floating_action_button_location_test).
        {"scaffold: app bar on top, body below it, button at end float",
         screen,
         [] {
             // The default toolbar gives a 56-high bar. The end-float button sits 16 from the
             // right and bottom edges: 800 − 16 − 56 = 728 and 600 − 16 − 56 = 528.
             return scaffold(filler(u"body"_s), probe(u"bar"_s, makeAppBar({}, {}, {})),
                             named(u"fab"_s, 56, 56));
         },
         {{u"bar"_s, {0, 0, 800, 56}},
          {u"body"_s, {0, 56, 800, 544}},
          {u"fab"_s, {728, 528, 56, 56}}}},
        {"scaffold: bottom bar at the bottom lifts the button and shortens the body",
         screen,
         [] {
             // The 80-high navigation bar starts at 600 − 80 = 520. The body spans 56 to 520, so
             // 464 high, and the button rises to 520 − 16 − 56 = 448.
             return scaffold(filler(u"body"_s), probe(u"bar"_s, makeAppBar({}, {}, {})),
                             named(u"fab"_s, 56, 56), named(u"nav"_s, 800, 80));
         },
         {{u"nav"_s, {0, 520, 800, 80}},
          {u"body"_s, {0, 56, 800, 464}},
          {u"fab"_s, {728, 448, 56, 56}}}},
        {"scaffold: the button sits half over a bottom sheet",
         screen,
         [] {
             // The 400-wide sheet is centred, (800 − 400) / 2 = 200, and starts at 600 − 100 =
             // 500. The button's centre rests on the sheet's top edge, 500 − 28 = 472. With no app
             // bar the body keeps the whole screen.
             return scaffold(filler(u"body"_s), {}, named(u"fab"_s, 56, 56), {},
                             named(u"sheet"_s, 400, 100));
         },
         {{u"sheet"_s, {200, 500, 400, 100}},
          {u"fab"_s, {728, 472, 56, 56}},
          {u"body"_s, {0, 0, 800, 600}}}},
        {"scaffold: a body that is smaller stays at the top left",
         screen,
         [] { return scaffold(named(u"body"_s, 100, 50)); },
         {{u"body"_s, {0, 0, 100, 50}}}},

        // A bottom under the toolbar adds its preferred height to the bar's; the body starts
        // below both.
        {"scaffold: an app bar's bottom lies under the toolbar",
         screen,
         [] {
             // The 20-high title is centred in the 56 toolbar, (56 − 20) / 2 = 18. The bar is 56 +
             // 48 = 104 high and the body gets 600 − 104 = 496.
             auto bar = makeAppBar({}, named(u"title"_s, 100, 20), {});
             bar->bottom = std::make_shared<PreferredSize>(48.0, filler(u"tabs"_s));
             return scaffold(filler(u"body"_s), probe(u"bar"_s, bar));
         },
         {{u"bar"_s, {0, 0, 800, 104}},
          {u"title"_s, {16, 18, 100, 20}},
          {u"tabs"_s, {0, 56, 800, 48}},
          {u"body"_s, {0, 104, 800, 496}}}},
        {"scaffold: a bottom under a taller toolbar",
         screen,
         [] {
             // A toolbar of 70 plus a bottom of 30 gives a 100-high bar, with the tabs starting at
             // 70.
             auto bar = makeAppBar({}, {}, {});
             bar->toolbarHeight = 70;
             bar->bottom = std::make_shared<PreferredSize>(30.0, filler(u"tabs"_s));
             return scaffold(filler(u"body"_s), probe(u"bar"_s, bar));
         },
         {{u"bar"_s, {0, 0, 800, 100}},
          {u"tabs"_s, {0, 70, 800, 30}},
          {u"body"_s, {0, 100, 800, 500}}}},

        // A bar made taller than its toolbar (an app bar in a PreferredSize of 100): the
        // toolbar keeps its height at the top of the bar, and a bottom lies at its foot.
        {"scaffold: a taller bar keeps the toolbar at its top",
         screen,
         [] {
             // The leading filler gets the 56 × 56 square and the title starts at 56 + 16 = 72.
             // The 48-wide action ends at the right edge, 800 − 48 = 752, centred in the 56
             // toolbar at (56 − 10) / 2 = 23.
             auto bar = makeAppBar(filler(u"leading"_s), named(u"title"_s, 100, 20),
                                   {probe(u"a"_s, box(48, 10))});
             // The width of nullopt leaves the SizedBox unconstrained across, so only the 100
             // height is forced on the bar slot.
             return scaffold(filler(u"body"_s),
                             probe(u"bar"_s, make<SizedBox>(std::nullopt, 100.0, bar)));
         },
         {{u"bar"_s, {0, 0, 800, 100}},
          {u"leading"_s, {0, 0, 56, 56}},
          {u"title"_s, {72, 18, 100, 20}},
          {u"a"_s, {752, 23, 48, 10}},
          {u"body"_s, {0, 100, 800, 500}}}},
        {"scaffold: a taller bar with a bottom",
         screen,
         [] {
             // The bottom sits at the bar's foot, 150 − 48 = 102, while the title keeps its
             // toolbar position at 18.
             auto bar = makeAppBar({}, named(u"title"_s, 100, 20), {});
             bar->bottom = std::make_shared<PreferredSize>(48.0, filler(u"tabs"_s));
             return scaffold(filler(u"body"_s),
                             probe(u"bar"_s, make<SizedBox>(std::nullopt, 150.0, bar)));
         },
         {{u"bar"_s, {0, 0, 800, 150}},
          {u"title"_s, {16, 18, 100, 20}},
          {u"tabs"_s, {0, 102, 800, 48}},
          {u"body"_s, {0, 150, 800, 450}}}},
        {"scaffold: a shorter bar squeezes the toolbar",
         screen,
         [] {
             // Squeezed into 40, the title centres in what is left, (40 − 20) / 2 = 10.
             auto bar = makeAppBar({}, named(u"title"_s, 100, 20), {});
             return scaffold(filler(u"body"_s),
                             probe(u"bar"_s, make<SizedBox>(std::nullopt, 40.0, bar)));
         },
         {{u"bar"_s, {0, 0, 800, 40}},
          {u"title"_s, {16, 10, 100, 20}},
          {u"body"_s, {0, 40, 800, 560}}}},

        // AppBar (Flutter's app_bar_test: leading 56 wide, title after 16 more, actions at
        // the end as tall as the bar, centred title pushed clear of the actions).
        {"app bar: title starts after the spacing without leading",
         screen,
         [] { return topBar({}, named(u"title"_s, 100, 20), {}); },
         {{u"title"_s, {16, 18, 100, 20}}}},
        {"app bar: leading 56 wide and full height, title at 72",
         screen,
         [] { return topBar(filler(u"leading"_s), named(u"title"_s, 100, 20), {}); },
         {{u"leading"_s, {0, 0, 56, 56}}, {u"title"_s, {72, 18, 100, 20}}}},
        {"app bar: actions at the end, centred on the bar",
         screen,
         [] {
             // Actions are laid right to left from the end: b at 800 − 48 = 752, a at 752 − 48 =
             // 704. Both are at (56 − 10) / 2 = 23.
             return topBar({}, named(u"title"_s, 100, 20),
                           {probe(u"a"_s, box(48, 10)), probe(u"b"_s, box(48, 10))});
         },
         {{u"a"_s, {704, 23, 48, 10}}, {u"b"_s, {752, 23, 48, 10}}}},
        {"app bar: centred title",
         screen,
         [] { return topBar(filler(u"leading"_s), named(u"title"_s, 100, 20), {}, true); },
         {{u"title"_s, {350, 18, 100, 20}}}},
        {"app bar: centred title pushed clear of the actions",
         screen,
         [] { return topBar({}, named(u"title"_s, 600, 20), {probe(u"a"_s, box(150, 10))}, true); },
         // 800 - 150 - 2 * 16 = 618 available; centred at 100 would overlap the actions
         // (700 > 650), so it ends 16 before them.
         {{u"title"_s, {34, 18, 600, 20}}}},
        {"app bar: a title wider than the room is squeezed",
         screen,
         [] { return topBar(filler(u"leading"_s), named(u"title"_s, 1000, 20), {}); },
         {{u"title"_s, {72, 18, 712, 20}}}},

        // ListView (Flutter's list_view_test: children tight to the cross axis).
        {"list: children stacked at their heights, tight to the width",
         screen,
         [] { return make<ListView>(rows(3, 100)); },
         {{u"0"_s, {0, 0, 800, 100}}, {u"1"_s, {0, 100, 800, 100}}, {u"2"_s, {0, 200, 800, 100}}}},
        {"list: padding insets the content",
         screen,
         [] {
             // The content width is 800 − 8 − 24 = 768, and the second row begins at 16 + 100 =
             // 116.
             auto list = std::make_shared<ListView>(rows(2, 100));
             list->padding = EdgeInsets::fromLTRB(8, 16, 24, 0);
             return list;
         },
         {{u"0"_s, {8, 16, 768, 100}}, {u"1"_s, {8, 116, 768, 100}}}},
        {"list: item extent forces each height",
         screen,
         [] {
             // With itemExtent set, the rows' own 30 height is replaced by 50 each.
             auto list = std::make_shared<ListView>(rows(2, 30));
             list->itemExtent = 50;
             return list;
         },
         {{u"0"_s, {0, 0, 800, 50}}, {u"1"_s, {0, 50, 800, 50}}}},
        {"list: separated puts a separator between items only",
         screen,
         [] {
             // Three items give two separators. The builder's separator for index 2 is expected
             // nowhere, so the last item ends the list at 82 + 40 = 122.
             return ListView::separated(
                 [](BuildContext &, int i) {
                     return probe(u"item"_s + QString::number(i), box(10, 40));
                 },
                 [](BuildContext &, int i) {
                     return probe(u"sep"_s + QString::number(i), box(10, 1));
                 },
                 3);
         },
         {{u"item0"_s, {0, 0, 800, 40}},
          {u"sep0"_s, {0, 40, 800, 1}},
          {u"item1"_s, {0, 41, 800, 40}},
          {u"sep1"_s, {0, 81, 800, 1}},
          {u"item2"_s, {0, 82, 800, 40}},
          {u"sep2"_s, {-1, -1, -1, -1}}}},
        {"list: horizontal, tight to the height",
         screen,
         [] {
             // A horizontal list keeps each child's width and stretches the height to the 600
             // view.
             auto list = std::make_shared<ListView>(
                 std::vector<WidgetPtr>{named(u"0"_s, 120, 10), named(u"1"_s, 80, 10)});
             list->scrollDirection = Axis::horizontal;
             return list;
         },
         {{u"0"_s, {0, 0, 120, 600}}, {u"1"_s, {120, 0, 80, 600}}}},
        {"list: shrink-wrapped in a column takes its content's height",
         screen,
         [] {
             // Shrink-wrapped, the list is 2 × 30 = 60 high inside the column instead of taking
             // the rest of it. The 10-wide probe after it is centred across, (800 − 10) / 2 = 395.
             auto list = std::make_shared<ListView>(rows(2, 30));
             list->shrinkWrap = true;
             return make<Column>(
                 std::vector<WidgetPtr>{probe(u"list"_s, list), named(u"after"_s, 10, 10)});
         },
         {{u"list"_s, {0, 0, 800, 60}}, {u"after"_s, {395, 60, 10, 10}}}},

        // GridView.count (Flutter's grid_view_test: four columns of 200 on 800).
        {"grid: four square columns",
         screen,
         [] { return GridView::count(4, tiles(6)); },
         {{u"0"_s, {0, 0, 200, 200}},
          {u"3"_s, {600, 0, 200, 200}},
          {u"4"_s, {0, 200, 200, 200}},
          {u"5"_s, {200, 200, 200, 200}}}},
        {"grid: spacing and aspect ratio",
         screen,
         [] {
             // With three columns, tile 3 starts the second row. Its top is 5 + 385/3 + 20: the
             // padding, one row height, then the main-axis spacing.
             auto grid = GridView::count(3, tiles(4));
             grid->crossAxisSpacing = 10;
             grid->mainAxisSpacing = 20;
             grid->childAspectRatio = 2;
             grid->padding = EdgeInsets::all(5);
             return grid;
         },
         // (800 - 10 - 2 * 10) / 3 = 256.666... wide, half as high.
         {{u"0"_s, {5, 5, 770.0 / 3, 385.0 / 3}},
          {u"1"_s, {5 + 770.0 / 3 + 10, 5, 770.0 / 3, 385.0 / 3}},
          {u"3"_s, {5, 5 + 385.0 / 3 + 20, 770.0 / 3, 385.0 / 3}}}},

        // PageView shows its first page, tight to the viewport.
        {"page view: first page fills the view",
         screen,
         [] {
             // Only the first page is placed, at the full viewport size; the second is expected to
             // have no place.
             return make<PageView>(
                 std::vector<WidgetPtr>{named(u"first"_s, 10, 10), named(u"second"_s, 10, 10)});
         },
         {{u"first"_s, {0, 0, 800, 600}}, {u"second"_s, {-1, -1, -1, -1}}}},

        // Drawer: 304 wide, full height.
        {"drawer: 304 wide and as tall as allowed",
         screen,
         [] { return make<Align>(Alignment::topLeft(), probe(u"drawer"_s, make<Drawer>())); },
         {{u"drawer"_s, {0, 0, 304, 600}}}},

        // NavigationBar: 80 high at the bottom of a scaffold, equal shares, icons centred in
        // them above their labels (a 32 indicator, a gap of 4, labelMedium's 12 × 1.33 line).
        {"navigation bar: 80 high, equal shares",
         screen,
         [] {
             // Four destinations share 800, 200 each, so icon0's centre is at 100 and its left
             // edge at 88. The content block is 32 + 4 + 15.96 high, centred on 560. The icon sits
             // (32 − 24) / 2 = 4 below the indicator's top.
             return scaffold(filler(u"body"_s), {}, {},
                             probe(u"nav"_s, make<NavigationBar>(destinations(4))));
         },
         {{u"nav"_s, {0, 520, 800, 80}},
          {u"body"_s, {0, 0, 800, 520}},
          {u"icon0"_s, {88, 520 + 40 - (32 + 4 + 15.96) / 2.0 + 4, 24, 24}},
          {u"icon3"_s, {688, 520 + 40 - (32 + 4 + 15.96) / 2.0 + 4, 24, 24}}}},

        // BottomNavigationBar: fixed shares for three items, the selected one 1.5 times as
        // wide when shifting (four items).
        {"bottom navigation bar: fixed, three equal items",
         screen,
         [] { return make<Align>(Alignment::bottomLeft(), probe(u"bar"_s, bottomBar(3))); },
         {{u"icon0"_s, {800 / 6.0 - 12, -1, 24, 24}},
          {u"icon2"_s, {800 * 5 / 6.0 - 12, -1, 24, 24}}}},
        {"bottom navigation bar: shifting from four items",
         screen,
         [] { return make<Align>(Alignment::bottomLeft(), probe(u"bar"_s, bottomBar(4))); },
         // Shares 1.5 : 1 : 1 : 1 of 800.
         {{u"icon0"_s, {800 * 0.75 / 4.5 - 12, -1, 24, 24}},
          {u"icon1"_s, {800 * 2.0 / 4.5 - 12, -1, 24, 24}}}},

        // SingleChildScrollView (Flutter's single_child_scroll_view_test).
        {"scroll view: a tall child keeps its height, the viewport fills",
         screen,
         [] {
             // Across the scroll axis the child is stretched to 800, while its 1000 height
             // survives past the 600 viewport.
             return probe(u"viewport"_s, make<SingleChildScrollView>(named(u"child"_s, 100, 1000)));
         },
         {{u"viewport"_s, {0, 0, 800, 600}}, {u"child"_s, {0, 0, 800, 1000}}}},
        {"scroll view: padding inside the content",
         screen,
         [] {
             // Centred, the viewport is 100 + 2 × 10 = 120 square at (800 − 120) / 2 = 340 and
             // (600 − 120) / 2 = 240. The child is inset by 10, to 350 and 250.
             auto view = std::make_shared<SingleChildScrollView>(named(u"child"_s, 100, 100));
             view->padding = EdgeInsets::all(10);
             return make<Center>(probe(u"viewport"_s, view));
         },
         {{u"viewport"_s, {340, 240, 120, 120}}, {u"child"_s, {350, 250, 100, 100}}}},
        {"scroll view: horizontal child keeps its width",
         screen,
         [] {
             // The horizontal child keeps its 2000 width but is stretched to the 600 height.
             return probe(u"viewport"_s, make<SingleChildScrollView>(named(u"child"_s, 2000, 50),
                                                                     Axis::horizontal));
         },
         {{u"viewport"_s, {0, 0, 800, 600}}, {u"child"_s, {0, 0, 2000, 600}}}},
    };
}

// A parameterised fixture over PlacementCase, taking the application setup from the support class.
class PagePlacement : public pavlune::testing::GuiApplicationParamTest<PlacementCase>
{
};

TEST_P(PagePlacement, PlacesBoxesAsFlutterDoes)
{
    const PlacementCase &c = GetParam();
    View view(c.view);
    // The case's builder runs here, so each run gets a new widget tree.
    view.setRoot(c.build());
    // Layout only, without painting, since the test reads positions and sizes and no pixels.
    view.layoutFrame();
    for (const Expected &expected : c.expected) {
        // Tags any failure in this iteration with the probe's name.
        SCOPED_TRACE(expected.probe.toStdString());
        const QRectF actual = probeRect(view, expected.probe);
        EXPECT_DOUBLE_EQ(actual.x(), expected.rect.x());
        // A top of -1 leaves the vertical position to the font (text lines below the box).
        if (expected.rect.y() != -1 || expected.rect.width() == -1) {
            // Skipped only for a top of -1 with a real width, as the bottom navigation icons have.
            // The all -1 rectangle still has its y compared.
            EXPECT_DOUBLE_EQ(actual.y(), expected.rect.y());
        }
        // Width and height are compared in every case, including those whose top is left
        // unchecked.
        EXPECT_DOUBLE_EQ(actual.width(), expected.rect.width());
        EXPECT_DOUBLE_EQ(actual.height(), expected.rect.height());
    }
}

// "Flutter" prefixes each instantiated test name. ValuesIn copies the vector that placementCases()
// returns at registration.
INSTANTIATE_TEST_SUITE_P(Flutter, PagePlacement, ::testing::ValuesIn(placementCases()));

class PageStructureTest : public testing::GuiApplicationTest
{
};

TEST_F(PageStructureTest, ListLaysOutAndBuildsOnlyWhatItShows)
{
    // Counts builder calls through a reference capture, across every index the list asks for.
    int built = 0;
    View view({800, 600});
    view.setRoot(ListView::builder(
        [&built](BuildContext &, int i) {
            ++built;
            return probe(QString::number(i), box(10, 100));
        },
        10));
    view.layoutFrame();
    // The ListView must be the render view's direct child. The ASSERT ends the test there if the
    // cast gives null.
    auto *list = dynamic_cast<RenderScrollList *>(view.renderView()->child());
    ASSERT_NE(list, nullptr);
    // Six rows begin inside 600; the rest are built but neither laid out nor painted.
    EXPECT_EQ(list->shownCount(), 6);
    // All ten indices are built in the one layout, even the four that are not shown.
    EXPECT_EQ(built, 10);
    // Row 6 was built but never laid out, so its probe has no size.
    EXPECT_FALSE(findProbe(view, u"6"_s)->hasSize());
    // The list fills the viewport rather than shrinking to its 1000-high content.
    EXPECT_EQ(list->size(), (Size{800, 600}));

    // An open-ended builder ends at its first null or at the limit.
    int asked = 0;
    View open({800, 600});
    open.setRoot(ListView::builder(
        [&asked](BuildContext &, int i) -> WidgetPtr {
            ++asked;
            // Indices 0 to 3 give rows and index 4 gives null. The count is therefore four rows
            // plus the one call that ends the list, 5 in all.
            return i < 4 ? box(10, 10) : nullptr;
        },
        std::nullopt));
    open.layoutFrame();
    EXPECT_EQ(asked, 5);
    asked = 0;
    // A builder that never returns null is asked exactly kUnboundedItemLimit times, no more.
    open.setRoot(ListView::builder(
        [&asked](BuildContext &, int) -> WidgetPtr {
            ++asked;
            return box(10, 10);
        },
        std::nullopt));
    open.layoutFrame();
    EXPECT_EQ(asked, ListView::kUnboundedItemLimit);
}

TEST_F(PageStructureTest, ListAndScrollViewClipWhatRunsPastThem)
{
    // A red list of 200-high rows in a 100-high box above green: the green stays visible.
    auto list =
        std::make_shared<ListView>(std::vector<WidgetPtr>{colored(0xFFFF0000u, box(10, 200))});
    // The 200-high view holds a column of two 100-high boxes: the list on top, the scroll view
    // below.
    View view({50, 200});
    view.setRoot(make<Column>(std::vector<WidgetPtr>{
        make<SizedBox>(50.0, 100.0, list),
        make<SizedBox>(50.0, 100.0,
                       make<SingleChildScrollView>(colored(0xFF0000FFu, box(10, 300)))),
    }));
    view.drawFrame();
    const QImage image = view.image();
    // The middle of the upper box shows the list's red row.
    EXPECT_EQ(image.pixel(25, 50), 0xFFFF0000u);
    // The middle of the lower box shows the scroll view's 300-high child, cut to its 100-high box.
    EXPECT_EQ(image.pixel(25, 150), 0xFF0000FFu);
    // Nothing of the list's row is painted below its box.
    EXPECT_NE(image.pixel(25, 101), 0xFFFF0000u);
}

TEST_F(PageStructureTest, AppBarAndScaffoldTakeTheThemeColours)
{
    // Each case gives the theme and how to read from it the bar's colour and the title's
    // foreground.
    struct ColourCase
    {
        const char *name;
        ThemeData theme;
        std::function<Color(const ThemeData &)> bar;
        std::function<Color(const ThemeData &)> title;
    };
    // Only Material 2 light gives the bar the primary colour with onPrimary text. The other three
    // use surface and onSurface.
    const std::vector<ColourCase> cases{
        {"m3 light", ThemeData::light(true),
         [](const ThemeData &t) { return t.colorScheme.surface(); },
         [](const ThemeData &t) {
             return t.colorScheme.onSurface();
         }},
        {"m3 dark", ThemeData::dark(true),
         [](const ThemeData &t) { return t.colorScheme.surface(); },
         [](const ThemeData &t) {
             return t.colorScheme.onSurface();
         }},
        {"m2 light", ThemeData::light(false),
         [](const ThemeData &t) { return t.colorScheme.primary(); },
         [](const ThemeData &t) {
             return t.colorScheme.onPrimary();
         }},
        {"m2 dark", ThemeData::dark(false),
         [](const ThemeData &t) { return t.colorScheme.surface(); },
         [](const ThemeData &t) {
             return t.colorScheme.onSurface();
         }},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A title of one glyph block: a filled box in the default text colour is not available,
        // so the title is an icon-free box painted by DefaultTextStyle's colour through Text.
        auto bar = makeAppBar({}, make<Text>(u"\u2588\u2588\u2588\u2588"_s), {});
        View view({400, 300});
        // The 1 × 1 body stays at the top left, so the page around it shows the scaffold's
        // background.
        view.setRoot(make<Theme>(c.theme, scaffold(box(1, 1), bar)));
        view.drawFrame();
        const QImage image = view.image();
        // The bar's colour at its bottom right, the scaffold's below the bar.
        EXPECT_EQ(image.pixel(390, 50), c.bar(c.theme).toARGB32());
        // (200, 200) lies below the 56-high bar and outside the 1 × 1 body.
        EXPECT_EQ(image.pixel(200, 200), c.theme.scaffoldBackgroundColor.toARGB32());
        // The title's full blocks in the foreground colour, at the middle of the bar.
        EXPECT_EQ(image.pixel(26, 28), c.title(c.theme).toARGB32());
    }
    // Material 2's app bar casts a shadow onto the page under it; Material 3's does not.
    for (bool m3 : {true, false}) {
        const ThemeData theme = ThemeData::light(m3);
        View view({400, 300});
        view.setRoot(make<Theme>(theme, scaffold(box(1, 1), makeAppBar({}, {}, {}))));
        view.drawFrame();
        // y 58 is two pixels below the 56-high bar. Any change from the scaffold's background
        // counts as shadow.
        const bool shaded = view.image().pixel(200, 58) != theme.scaffoldBackgroundColor.toARGB32();
        EXPECT_EQ(shaded, !m3) << (m3 ? "m3" : "m2");
    }
    // Lifted, Material 3's bar takes the surface tint instead of a shadow.
    const ThemeData theme = ThemeData::light(true);
    auto lifted = makeAppBar({}, {}, {});
    // Elevation 3 brings the surface tint into play for the Material 3 bar.
    lifted->elevation = 3;
    View view({400, 300});
    view.setRoot(make<Theme>(theme, scaffold(box(1, 1), lifted)));
    view.drawFrame();
    // The expected colour is worked out with applySurfaceTint from the theme's surface and
    // surfaceTint at elevation 3.
    EXPECT_EQ(view.image().pixel(200, 20),
              applySurfaceTint(theme.colorScheme.surface(), theme.colorScheme.surfaceTint(), 3)
                  .toARGB32());
    // Though lifted, the bar leaves the page below it untouched.
    EXPECT_EQ(view.image().pixel(200, 58), theme.scaffoldBackgroundColor.toARGB32());
}

TEST_F(PageStructureTest, AppBarShapeOutlinesItsMaterial)
{
    // A bar with rounded bottom corners: the page shows at the rounded corners, the bar's
    // colour just inside them; a side is drawn along the outline.
    for (const bool m3 : {true, false}) {
        SCOPED_TRACE(m3 ? "m3" : "m2");
        const ThemeData theme = ThemeData::light(m3);
        // Elevation 0 keeps shadow and tint out of the pixels, so the bar shows its plain blue.
        const auto paintBar = [&theme](toolkit::BorderSide side) {
            auto bar = makeAppBar({}, {}, {});
            bar->backgroundColor = Color(0xFF0000FFu);
            bar->elevation = 0;
            // Only the bottom corners are rounded, 24 each; the top corners stay square.
            MaterialShape shape;
            shape.borderRadius.bottomLeft = toolkit::Radius::circular(24);
            shape.borderRadius.bottomRight = toolkit::Radius::circular(24);
            shape.side = side;
            bar->shape = shape;
            View view({400, 300});
            view.setRoot(make<Theme>(theme, scaffold(box(1, 1), bar)));
            view.drawFrame();
            return view.image();
        };
        const QImage plain = paintBar(toolkit::BorderSide::none());
        // On the 56-high bar the bottom-left arc's centre is at (24, 32). (1, 54) lies outside the
        // arc, so the page shows. (24, 54) is 22 from the centre, inside the 24 radius, so it
        // shows blue.
        EXPECT_EQ(plain.pixel(1, 54), theme.scaffoldBackgroundColor.toARGB32());
        EXPECT_EQ(plain.pixel(398, 54), theme.scaffoldBackgroundColor.toARGB32());
        EXPECT_EQ(plain.pixel(1, 1), 0xFF0000FFu);
        EXPECT_EQ(plain.pixel(24, 54), 0xFF0000FFu);
        // A 2-wide red side along the outline covers the bar's bottom rows, so row 55 is red while
        // row 50 stays blue.
        const QImage sided = paintBar(toolkit::BorderSide{Color(0xFFFF0000u), 2.0});
        EXPECT_EQ(sided.pixel(200, 55), 0xFFFF0000u);
        EXPECT_EQ(sided.pixel(200, 50), 0xFF0000FFu);
    }
}

TEST_F(PageStructureTest, NavigationAndDrawerTakeTheThemeColours)
{
    struct ColourCase
    {
        const char *name;
        ThemeData theme;
        std::function<WidgetPtr()> build;
        QPoint probe;
        std::function<Color(const ThemeData &)> colour;
    };
    const ThemeData m3 = ThemeData::light(true);
    const ThemeData m3dark = ThemeData::dark(true);
    const ThemeData m2 = ThemeData::light(false);
    // Two destinations in 400 give 200 each, so the first centres at 100. Its 64-wide indicator
    // spans 68 to 132. x 72 lies inside it and left of the 24 icon at 88 to 112.
    const auto navigation = [] {
        return make<Align>(
            Alignment::topLeft(),
            make<SizedBox>(400.0, std::nullopt, make<NavigationBar>(destinations(2))));
    };
    // The Align lets the drawer take its own 304 width and the full 600 height of the view.
    const auto drawer = [] {
        return make<Align>(Alignment::topLeft(), make<Drawer>());
    };
    const std::vector<ColourCase> cases{
        {"m3 navigation bar",
         m3,
         navigation,
         {2, 2},
         [](const ThemeData &t) {
             return t.colorScheme.surfaceContainer();
         }},
        {"m3 dark navigation bar",
         m3dark,
         navigation,
         {2, 2},
         [](const ThemeData &t) {
             return t.colorScheme.surfaceContainer();
         }},
        // The selected destination's indicator, beside its icon (centre 100, 64 wide).
        {"m3 navigation indicator",
         m3,
         navigation,
         {100 - 28, 24},
         [](const ThemeData &t) {
             return t.colorScheme.secondaryContainer();
         }},
        {"m3 drawer",
         m3,
         drawer,
         {100, 300},
         [](const ThemeData &t) {
             return t.colorScheme.surfaceContainerLow();
         }},
        {"m2 drawer",
         m2,
         drawer,
         {100, 300},
         [](const ThemeData &t) {
             return t.canvasColor;
         }},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A 400 × 600 view, wide enough for the 304 drawer and for the 400 navigation bar.
        View view({400, 600});
        view.setRoot(make<Theme>(c.theme, c.build()));
        view.drawFrame();
        EXPECT_EQ(view.image().pixel(c.probe), c.colour(c.theme).toARGB32());
    }
    // The M3 drawer's end corners are rounded: the page shows at its top right corner.
    View view({400, 600});
    // Red behind the drawer shows through wherever the drawer paints nothing.
    view.setRoot(make<Theme>(m3, make<ColoredBox>(Color(0xFFFF0000u), drawer())));
    view.drawFrame();
    // (303, 0) is the drawer's last column at its top edge, cut away by the rounded end corner.
    EXPECT_EQ(view.image().pixel(303, 0), 0xFFFF0000u);
    // (290, 20) lies inside the drawer, below the corner's curve, so it shows the drawer's own
    // colour.
    EXPECT_EQ(view.image().pixel(290, 20), m3.colorScheme.surfaceContainerLow().toARGB32());
}

} // namespace
} // namespace pavlune::engine
