// Scrolling boxes driven by a scroll controller: where the content sits after a jump, how far
// it can go, what a hit test finds, and what happens when the box leaves the tree.

#include "engine_test_support.h"

#include "toolkit/engine/material/grid_view.h"
#include "toolkit/engine/material/list_view.h"
#include "toolkit/engine/material/scroll_view.h"

#include <gtest/gtest.h>

#include <functional>

namespace pavlune::testing {
namespace {

using namespace Qt::StringLiterals;

// Each item is a probe named by its index, "0" to "count - 1", around a grey box of the given
// size, so a test can ask for an item's rectangle or find which item a hit lands on.
std::vector<WidgetPtr> items(int count, double width, double height)
{
    std::vector<WidgetPtr> children;
    for (int i = 0; i < count; ++i) {
        children.push_back(probe(QString::number(i), colored(0xFF808080u, box(width, height))));
    }
    return children;
}

// One table row of the parameterised test: the widget built around the controller, the offset to
// jump to, the expected scroll position and maximum extent, one probe's expected rectangle in the
// view, and the probe a hit at (5, 5) should find.
struct ScrollCase
{
    const char *name;
    std::function<WidgetPtr(ScrollControllerPtr)> make;
    double jump;
    double pixels;
    double maxExtent;
    QString probeName;
    QRectF probeAt;
    /// The probe a hit at (5, 5) finds.
    QString hitAtTop;
};

// Lets the test framework print a case by its name instead of by its bytes.
std::ostream &operator<<(std::ostream &os, const ScrollCase &c)
{
    return os << c.name;
}

class Scrolling : public ::testing::TestWithParam<ScrollCase>
{
};

// Returns the name of the first probe on the hit path, which lists the innermost target first; it
// returns an empty string when no probe was hit.
QString hitProbe(View &view, Offset at)
{
    const HitTestResult result = view.hitTest(at);
    for (const HitTestEntry &entry : result.path()) {
        if (auto *probeBox = dynamic_cast<RenderProbe *>(entry.target)) {
            return probeBox->name;
        }
    }
    return {};
}

// The first frame attaches the controller to the scroll box; only then can it jump, and the second
// frame lays the content out at the new position.
TEST_P(Scrolling, PlacesTheContentAtTheControllersPosition)
{
    const ScrollCase &c = GetParam();
    auto controller = std::make_shared<ScrollController>();
    View view(Size{400, 300});
    view.setRoot(c.make(controller));
    view.layoutFrame();
    // Without a position, jumpTo has nothing to move, so the test stops here rather than checking
    // meaningless values.
    ASSERT_TRUE(controller->hasPosition());
    controller->jumpTo(c.jump);
    view.layoutFrame();
    EXPECT_DOUBLE_EQ(controller->pixels(), c.pixels);
    EXPECT_DOUBLE_EQ(controller->maxScrollExtent(), c.maxExtent);
    EXPECT_EQ(probeRect(view, c.probeName), c.probeAt);
    EXPECT_EQ(hitProbe(view, {5, 5}), c.hitAtTop);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Scrolling,
    ::testing::Values(ScrollCase{"list: ten rows of 100 moved by 150",
                                 [](ScrollControllerPtr controller) {
                                     // Ten rows of 100 in a 300-high view: content 1000, so the
                                     // maximum extent is 1000 - 300 = 700. After the 150 jump, row
                                     // 3 (content y 300) sits at y 150 and spans the full 400
                                     // width, and the point (5, 5) lies at content y 155, inside
                                     // row 1.
                                     auto list = std::make_shared<ListView>(items(10, 10, 100));
                                     list->controller = std::move(controller);
                                     return list;
                                 },
                                 150,
                                 150,
                                 700,
                                 u"3"_s,
                                 {0, 150, 400, 100},
                                 u"1"_s},
                      ScrollCase{"list: a jump past the end stops at the end",
                                 [](ScrollControllerPtr controller) {
                                     // Four rows give content of 400 and a maximum extent of 100,
                                     // so the jump of 1000 is clamped to 100 and row 3 (content y
                                     // 300) sits at y 200.
                                     auto list = std::make_shared<ListView>(items(4, 10, 100));
                                     list->controller = std::move(controller);
                                     return list;
                                 },
                                 1000,
                                 100,
                                 100,
                                 u"3"_s,
                                 {0, 200, 400, 100},
                                 u"1"_s},
                      ScrollCase{"list: horizontal moves along the width",
                                 [](ScrollControllerPtr controller) {
                                     // Six items of 100 along the width: content 600 in a 400-wide
                                     // view, a maximum extent of 200. After the jump of 30, item 1
                                     // sits at x 100 - 30 = 70 and fills the 300 height, and (5,
                                     // 5) lies at content x 35, inside item 0.
                                     auto list = std::make_shared<ListView>(items(6, 100, 10));
                                     list->scrollDirection = Axis::horizontal;
                                     list->controller = std::move(controller);
                                     return list;
                                 },
                                 30,
                                 30,
                                 200,
                                 u"1"_s,
                                 {70, 0, 100, 300},
                                 u"0"_s},
                      ScrollCase{"grid: rows of two squares of 200",
                                 [](ScrollControllerPtr controller) {
                                     // Two columns across 400 make square cells of 200, so six
                                     // items form three rows, 600 high, with a maximum extent of
                                     // 600 - 300 = 300. After the jump of 250, item 4 (row 2,
                                     // content y 400) sits at y 150; (5, 5) lies at content y 255,
                                     // inside row 1, whose left item is 2.
                                     auto grid = GridView::count(2, items(6, 10, 10));
                                     grid->controller = std::move(controller);
                                     return grid;
                                 },
                                 250,
                                 250,
                                 300,
                                 u"4"_s,
                                 {0, 150, 200, 200},
                                 u"2"_s},
                      ScrollCase{"single child: a column of five rows of 100",
                                 [](ScrollControllerPtr controller) {
                                     // The column is 500 high, giving a maximum extent of 200. Its
                                     // 10-wide items are centred, so they sit at x (400 - 10) / 2
                                     // = 195; item 2 (content y 200) is at y 80 after the jump of
                                     // 120. The point (5, 5) misses every item, so the hit finds
                                     // no probe.
                                     auto view = std::make_shared<SingleChildScrollView>(
                                         make<Column>(items(5, 10, 100)));
                                     view->controller = std::move(controller);
                                     return view;
                                 },
                                 120,
                                 120,
                                 200,
                                 u"2"_s,
                                 {195, 80, 10, 100},
                                 u""_s},
                      ScrollCase{"single child: content that fits does not move",
                                 [](ScrollControllerPtr controller) {
                                     // Two rows make 200 of content in a 300-high view, so the
                                     // maximum extent is 0 and the jump of 50 is clamped to 0,
                                     // leaving item 1 at y 100.
                                     auto view = std::make_shared<SingleChildScrollView>(
                                         make<Column>(items(2, 10, 100)));
                                     view->controller = std::move(controller);
                                     return view;
                                 },
                                 50,
                                 0,
                                 0,
                                 u"1"_s,
                                 {195, 100, 10, 100},
                                 u""_s}));

// Replacing the list with a plain box must detach the controller from the list's scroll position;
// a controller still holding it would point at a box that left the tree.
TEST(ScrollControllerLife, LosesItsPositionWhenTheBoxLeavesTheTree)
{
    auto controller = std::make_shared<ScrollController>();
    View view(Size{400, 300});
    auto list = std::make_shared<ListView>(items(10, 10, 100));
    list->controller = controller;
    view.setRoot(list);
    view.layoutFrame();
    EXPECT_TRUE(controller->hasPosition());
    EXPECT_EQ(controller->axis(), Axis::vertical);
    view.setRoot(box(10, 10));
    view.layoutFrame();
    EXPECT_FALSE(controller->hasPosition());
}

// The red row spans y 0 to 100 and the blue row 100 to 200 in a 100x100 view; after the jump of
// 60, red covers y 0 to 40 and blue covers y 40 onwards, so y 20 is red and y 60 is blue.
TEST(ScrollControllerLife, PaintsTheScrolledContent)
{
    auto controller = std::make_shared<ScrollController>();
    View view(Size{100, 100});
    auto list = std::make_shared<ListView>(std::vector<WidgetPtr>{
        colored(0xFFFF0000u, box(10, 100)), colored(0xFF0000FFu, box(10, 100))});
    list->controller = controller;
    view.setRoot(list);
    view.drawFrame();
    EXPECT_EQ(pixel(view.image(), 50, 50), QColor(0xFF, 0, 0));
    controller->jumpTo(60);
    view.drawFrame();
    EXPECT_EQ(pixel(view.image(), 50, 20), QColor(0xFF, 0, 0));
    EXPECT_EQ(pixel(view.image(), 50, 60), QColor(0, 0, 0xFF));
}

} // namespace
} // namespace pavlune::testing
