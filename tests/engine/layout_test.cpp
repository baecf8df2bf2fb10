// Layout checked against the sizes and offsets that Flutter's own rendering and widget tests
// assert (flex, aligned and positioned boxes, aspect ratio, wrap, stack, container), plus the
// fallbacks where Flutter's debug build would fail.

#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
namespace toolkit = pavlune::toolkit;

namespace {

// One probe's expected placement: the probe's name and the rectangle it should occupy in view
// coordinates.
struct Expected
{
    QString probe;
    QRectF rect;
};

// One parameterised layout case. The test builds the widget tree, lays it out in a view of the
// given size, and checks every listed probe against its expected rectangle.
struct LayoutCase
{
    // Printed by operator<< so that gtest names each failing parameter by this text instead of
    // dumping the struct.
    const char *name;
    Size view;
    // A factory rather than a tree, so the cases are shared as plain values and each run builds a
    // fresh tree.
    std::function<WidgetPtr()> build;
    std::vector<Expected> expected;
};

// Lets gtest print a case as its name when a parameterised test fails.
std::ostream &operator<<(std::ostream &os, const LayoutCase &c)
{
    return os << c.name;
}

// Constraints from zero up to the given width and height on both axes.
BoxConstraints loose(double width, double height)
{
    return BoxConstraints::loose({width, height});
}

// Wraps a child in explicit constraints. Most cases use this to run layout under bounds other than
// the view's own tight 800x600.
WidgetPtr in(BoxConstraints constraints, WidgetPtr child)
{
    return make<Constrain>(constraints, std::move(child));
}

// Builds a Flex and sets its alignment and sizing options. The defaults are start, max and center,
// so a case passes only the options it changes. A shared_ptr<Flex> is returned so that callers can
// set further fields such as spacing or textDirection.
std::shared_ptr<Flex> flex(Axis direction, std::vector<WidgetPtr> children,
                           toolkit::MainAxisAlignment main = toolkit::MainAxisAlignment::start,
                           toolkit::MainAxisSize size = toolkit::MainAxisSize::max,
                           toolkit::CrossAxisAlignment cross = toolkit::CrossAxisAlignment::center)
{
    auto widget = std::make_shared<Flex>(direction, std::move(children));
    widget->configuration.mainAxisAlignment = main;
    widget->configuration.mainAxisSize = size;
    widget->configuration.crossAxisAlignment = cross;
    return widget;
}

// A childless box with an empty decoration. The flex cases expect it to lay out as 0x0 unless a
// tight or stretched constraint forces a size.
WidgetPtr decorated()
{
    return make<DecoratedBox>(toolkit::BoxDecoration{});
}

// Builds a Wrap with every option settable in order. Callers must spell out the earlier arguments
// to reach runAlignment and runSpacing.
WidgetPtr wrap(std::vector<WidgetPtr> children,
               toolkit::WrapAlignment alignment = toolkit::WrapAlignment::start,
               WrapCrossAlignment cross = WrapCrossAlignment::start, double spacing = 0,
               toolkit::TextDirection direction = toolkit::TextDirection::ltr,
               VerticalDirection vertical = VerticalDirection::down,
               toolkit::WrapAlignment runAlignment = toolkit::WrapAlignment::start,
               double runSpacing = 0)
{
    auto widget = std::make_shared<Wrap>(std::move(children));
    widget->configuration.alignment = alignment;
    widget->configuration.crossAxisAlignment = cross;
    widget->configuration.spacing = spacing;
    widget->configuration.textDirection = direction;
    widget->configuration.verticalDirection = vertical;
    widget->configuration.runAlignment = runAlignment;
    widget->configuration.runSpacing = runSpacing;
    return widget;
}

// Probes named "0", "1", ... around boxes of the given sizes.
std::vector<WidgetPtr> probedBoxes(const std::vector<Size> &sizes)
{
    std::vector<WidgetPtr> children;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        children.push_back(probe(QString::number(i), box(sizes[i].width, sizes[i].height)));
    }
    return children;
}

// Pairs origin i with sizes[i] under the probe name "i", matching probedBoxes. The sizes must have
// at least as many entries as the origins.
std::vector<Expected> at(const std::vector<QPointF> &origins, const std::vector<Size> &sizes)
{
    std::vector<Expected> expected;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        expected.push_back(
            {QString::number(i), QRectF(origins[i], QSizeF(sizes[i].width, sizes[i].height))});
    }
    return expected;
}

// Four 300-wide boxes: in the 800-wide view two fit in a run (600) but three do not (900), so they
// wrap into two runs of two.
const std::vector<Size> kFourWide{{300, 100}, {300, 100}, {300, 100}, {300, 100}};
// Like kFourWide, but the first and last boxes are 50 high. Each run is 100 high, which shows
// where cross-axis alignment places the shorter box.
const std::vector<Size> kFourMixed{{300, 50}, {300, 100}, {300, 100}, {300, 50}};
const std::vector<Size> kThree{{100, 10}, {200, 20}, {300, 30}};
// The third box is 310 wide instead of 300, so a space-around or space-evenly gap comes out as a
// whole number: 800 minus (610 plus 10 spacing) leaves 180 of free space.
const std::vector<Size> kThreeWider{{100, 10}, {200, 20}, {310, 30}};
// Three boxes fill a 600 run; the 400 and the 500 then each need a run of their own, because
// 600+400 and 400+500 exceed 800. That gives run heights of 30, 40 and 60.
const std::vector<Size> kFive{{100, 10}, {200, 20}, {300, 30}, {400, 40}, {500, 60}};
const std::vector<Size> kSquares{{100, 100}, {100, 100}, {100, 100}};

// Every case's expected rectangles are in view coordinates of an 800x600 view. The comments below
// trace how each number follows from the sizes.
std::vector<LayoutCase> layoutCases()
{
    using toolkit::CrossAxisAlignment;
    using toolkit::MainAxisAlignment;
    using toolkit::MainAxisSize;
    using toolkit::WrapAlignment;
    // The view size used by every case here.
    const Size screen{800, 600};
    return {
        // Flex (Flutter's rendering/flex_test).
        {"flex fills tight constraints",
         screen,
         [] {
             // Tight 200x200 constraints leave the flex no choice, whatever its childless
             // decorated child wants.
             return in(BoxConstraints::tight({200, 200}),
                       probe(u"flex"_s, flex(Axis::horizontal, {decorated()})));
         },
         {{u"flex"_s, {0, 0, 200, 200}}}},
        {"flex without flexible children",
         screen,
         [] {
             // With mainAxisSize max the row takes the full 100 of width. Its height is the
             // tallest child, and both decorated children are 0x0, so the flex is 100x0.
             return in(loose(100, 100),
                       probe(u"flex"_s, flex(Axis::horizontal, {probe(u"a"_s, decorated()),
                                                                probe(u"b"_s, decorated())})));
         },
         {{u"flex"_s, {0, 0, 100, 0}}, {u"a"_s, {0, 0, 0, 0}}, {u"b"_s, {0, 0, 0, 0}}}},
        {"expanded child takes the free space",
         screen,
         [] {
             // The expanded child receives all 100 of free width. Its height stays 0 because the
             // cross alignment is center, not stretch.
             return in(loose(100, 100),
                       flex(Axis::horizontal, {probe(u"a"_s, decorated()),
                                               make<Expanded>(probe(u"b"_s, decorated()))}));
         },
         {{u"a"_s, {0, 0, 0, 0}}, {u"b"_s, {0, 0, 100, 0}}}},
        {"row stretch",
         screen,
         [] {
             // Stretch forces both children to the full 100 cross height. b is the only flexible
             // child, so its factor of 2 still yields all 100 of the width.
             return in(
                 loose(100, 100),
                 flex(Axis::horizontal,
                      {probe(u"a"_s, decorated()), make<Expanded>(probe(u"b"_s, decorated()), 2)},
                      MainAxisAlignment::start, MainAxisSize::max, CrossAxisAlignment::stretch));
         },
         {{u"a"_s, {0, 0, 0, 100}}, {u"b"_s, {0, 0, 100, 100}}}},
        {"column stretch",
         screen,
         [] {
             return in(
                 loose(100, 100),
                 flex(Axis::vertical,
                      {probe(u"a"_s, decorated()), make<Expanded>(probe(u"b"_s, decorated()), 2)},
                      MainAxisAlignment::start, MainAxisSize::max, CrossAxisAlignment::stretch));
         },
         {{u"a"_s, {0, 0, 100, 0}}, {u"b"_s, {0, 0, 100, 100}}}},
        {"row space evenly", screen,
         [] {
             // 500 minus three 100 boxes leaves 200, split into four equal gaps of 50, giving x =
             // 50, 200 and 350.
             return in(loose(500, 400), flex(Axis::horizontal, probedBoxes(kSquares),
                                             MainAxisAlignment::spaceEvenly));
         },
         at({{50, 0}, {200, 0}, {350, 0}}, kSquares)},
        {"column space evenly", screen,
         [] {
             // The column's main axis is the 400 height. 400 minus 300 leaves 100, split into four
             // gaps of 25, giving y = 25, 150 and 275.
             return in(loose(500, 400),
                       flex(Axis::vertical, probedBoxes(kSquares), MainAxisAlignment::spaceEvenly));
         },
         at({{0, 25}, {0, 150}, {0, 275}}, kSquares)},
        {"row start", screen,
         [] { return in(loose(500, 400), flex(Axis::horizontal, probedBoxes(kSquares))); },
         at({{0, 0}, {100, 0}, {200, 0}}, kSquares)},
        {"row end", screen,
         [] {
             // All 200 of free space goes before the first box, so the boxes start at 200.
             return in(loose(500, 400),
                       flex(Axis::horizontal, probedBoxes(kSquares), MainAxisAlignment::end));
         },
         at({{200, 0}, {300, 0}, {400, 0}}, kSquares)},
        {"row centre", screen,
         [] {
             // Half of the 200 free space, 100, goes before the first box.
             return in(loose(500, 400),
                       flex(Axis::horizontal, probedBoxes(kSquares), MainAxisAlignment::center));
         },
         at({{100, 0}, {200, 0}, {300, 0}}, kSquares)},
        {"column space around", screen,
         [] {
             // 600 minus 300 leaves 300, or 100 per child, with half of that at each end: y = 50,
             // 250 and 450.
             return in(loose(400, 600),
                       flex(Axis::vertical, probedBoxes(kSquares), MainAxisAlignment::spaceAround));
         },
         at({{0, 50}, {0, 250}, {0, 450}}, kSquares)},
        {"cross start, centre and end",
         screen,
         [] {
             // Each column shrinks to its widest child, 60, and places the 20-wide probe under the
             // 10-high first box. The outer row sets the columns at x = 0, 60 and 120, so start
             // gives 0, center gives 60 + (60-20)/2 = 80, and end gives 120 + 40 = 160.
             const auto column = [](CrossAxisAlignment cross, const QString &name) {
                 return flex(Axis::vertical, {box(60, 10), probe(name, box(20, 10))},
                             MainAxisAlignment::start, MainAxisSize::min, cross);
             };
             return in(loose(500, 400),
                       flex(Axis::horizontal, {column(CrossAxisAlignment::start, u"s"_s),
                                               column(CrossAxisAlignment::center, u"c"_s),
                                               column(CrossAxisAlignment::end, u"e"_s)}));
         },
         {{u"s"_s, {0, 10, 20, 10}}, {u"c"_s, {80, 10, 20, 10}}, {u"e"_s, {160, 10, 20, 10}}}},
        {"baseline alignment without text baselines aligns to the top",
         screen,
         [] {
             // Neither box reports a text baseline, so baseline alignment falls back to placing
             // both at the top. The min-sized row is 10+10 wide and as tall as the taller box, 30.
             return in(
                 loose(100, 100),
                 probe(u"row"_s, flex(Axis::horizontal,
                                      {probe(u"a"_s, box(10, 20)), probe(u"b"_s, box(10, 30))},
                                      MainAxisAlignment::start, MainAxisSize::min,
                                      CrossAxisAlignment::baseline)));
         },
         {{u"row"_s, {0, 0, 20, 30}}, {u"a"_s, {0, 0, 10, 20}}, {u"b"_s, {10, 0, 10, 30}}}},
        {"row space between", screen,
         [] {
             // The 200 of free space is split into the two gaps between three boxes, 100 each: x =
             // 0, 200 and 400.
             return in(loose(500, 400), flex(Axis::horizontal, probedBoxes(kSquares),
                                             MainAxisAlignment::spaceBetween));
         },
         at({{0, 0}, {200, 0}, {400, 0}}, kSquares)},
        {"loose flexible no wider than its share",
         screen,
         [] {
             // The two fixed boxes take 200, leaving 300 for the flexible one. It is capped there
             // even though it asks for 1000. No free space remains, so space-between adds no gaps.
             return in(loose(500, 400),
                       flex(Axis::horizontal,
                            {make<Flexible>(probe(u"a"_s, box(1000, 100))),
                             probe(u"b"_s, box(100, 100)), probe(u"c"_s, box(100, 100))},
                            MainAxisAlignment::spaceBetween));
         },
         {{u"a"_s, {0, 0, 300, 100}}, {u"b"_s, {300, 0, 100, 100}}, {u"c"_s, {400, 0, 100, 100}}}},
        {"main axis size min", screen,
         [] {
             // With mainAxisSize min the flex shrinks to its children, 300 wide, so space-between
             // has nothing to distribute.
             return in(loose(500, 400),
                       probe(u"flex"_s, flex(Axis::horizontal, probedBoxes(kSquares),
                                             MainAxisAlignment::spaceBetween, MainAxisSize::min)));
         },
         [] {
             // The probedBoxes positions, plus the flex's own rectangle.
             auto expected = at({{0, 0}, {100, 0}, {200, 0}}, kSquares);
             expected.push_back({u"flex"_s, {0, 0, 300, 100}});
             return expected;
         }()},
        {"main axis size min with an expanded child",
         screen,
         [] {
             // The expanded child forces the flex to use the whole 500 even with mainAxisSize min.
             // The expanded child takes the 300 left over by b and c.
             return in(
                 loose(500, 400),
                 probe(u"flex"_s, flex(Axis::horizontal,
                                       {make<Expanded>(probe(u"a"_s, box(100, 100))),
                                        probe(u"b"_s, box(100, 100)), probe(u"c"_s, box(100, 100))},
                                       MainAxisAlignment::spaceBetween, MainAxisSize::min)));
         },
         {{u"flex"_s, {0, 0, 500, 100}},
          {u"a"_s, {0, 0, 300, 100}},
          {u"b"_s, {300, 0, 100, 100}},
          {u"c"_s, {400, 0, 100, 100}}}},
        {"flexible in an unbounded row lays out at its own size",
         screen,
         [] {
             // Width is unbounded, so there is no free space to share. The flexible box keeps its
             // own 100 and the row sums to 300.
             return in(BoxConstraints{0, kInfinity, 0, 400},
                       probe(u"flex"_s,
                             flex(Axis::horizontal,
                                  {box(100, 100), make<Flexible>(box(100, 100)), box(100, 100)},
                                  MainAxisAlignment::start, MainAxisSize::min)));
         },
         {{u"flex"_s, {0, 0, 300, 100}}}},
        {"loose flexible with a bounded row of minimum size",
         screen,
         [] {
             // A loose Flexible may be smaller than its share, so with mainAxisSize min the row
             // stays at the children's 300 instead of the 500 bound.
             return in(BoxConstraints{0, 500, 0, 400},
                       probe(u"flex"_s,
                             flex(Axis::horizontal,
                                  {box(100, 100), make<Flexible>(box(100, 100)), box(100, 100)},
                                  MainAxisAlignment::start, MainAxisSize::min)));
         },
         {{u"flex"_s, {0, 0, 300, 100}}}},
        {"tight flexible with a bounded row of minimum size",
         screen,
         [] {
             // Expanded is tight: it must fill the 300 left by the fixed boxes, so the min-sized
             // row still reaches the 500 bound.
             return in(BoxConstraints{0, 500, 0, 400},
                       probe(u"flex"_s,
                             flex(Axis::horizontal,
                                  {box(100, 100), make<Expanded>(box(100, 100)), box(100, 100)},
                                  MainAxisAlignment::start, MainAxisSize::min)));
         },
         {{u"flex"_s, {0, 0, 500, 100}}}},
        {"expanded child after an overflowing one gets nothing",
         screen,
         [] {
             // The 200-high first child already overflows the 100 bound. The expanded child gets 0
             // of height and is placed after the overflow at y = 200, with the column's 100 width
             // from the expanding constrained box.
             return in(loose(100, 100),
                       flex(Axis::vertical,
                            {make<SizedBox>(std::nullopt, 200.0),
                             make<Expanded>(
                                 probe(u"e"_s, make<ConstrainedBox>(BoxConstraints::expand())))}));
         },
         {{u"e"_s, {0, 200, 100, 0}}}},
        {"row spacing with start, centre and space between",
         screen,
         [] {
             // Spacing adds 10 between 20-wide boxes: x = 0, 30 and 60.
             auto row = flex(Axis::horizontal, probedBoxes({{20, 20}, {20, 20}, {20, 20}}));
             row->configuration.spacing = 10;
             // Two boxes and one gap make 50. Centring them in 200 puts the first at (200-50)/2 =
             // 75, in the second 20-high row.
             auto centred = flex(Axis::horizontal, {probe(u"c"_s, box(20, 20)), box(20, 20)},
                                 MainAxisAlignment::center);
             centred->configuration.spacing = 10;
             // Three boxes and two gaps of 10 make 80, leaving 120 for space-between's two gaps,
             // 60 each. The middle box therefore sits at 20 + 10 + 60 = 90, in the third row.
             auto between =
                 flex(Axis::horizontal, {box(20, 20), probe(u"m"_s, box(20, 20)), box(20, 20)},
                      MainAxisAlignment::spaceBetween);
             between->configuration.spacing = 10;
             return in(loose(200, 200),
                       make<Column>(std::vector<WidgetPtr>{make<SizedBox>(200.0, 20.0, row),
                                                           make<SizedBox>(200.0, 20.0, centred),
                                                           make<SizedBox>(200.0, 20.0, between)}));
         },
         {{u"0"_s, {0, 0, 20, 20}},
          {u"1"_s, {30, 0, 20, 20}},
          {u"2"_s, {60, 0, 20, 20}},
          {u"c"_s, {75, 20, 20, 20}},
          {u"m"_s, {90, 40, 20, 20}}}},
        {"cross axis end and rtl start",
         screen,
         [] {
             // With rtl, start is the right edge, so a is at 100-10 = 90 and b follows at 90-20 =
             // 70. Cross end aligns to the row's height, the tallest child's 40, which puts the
             // 10-high a at y = 30.
             auto row =
                 flex(Axis::horizontal, {probe(u"a"_s, box(10, 10)), probe(u"b"_s, box(20, 40))},
                      MainAxisAlignment::start, MainAxisSize::max, CrossAxisAlignment::end);
             row->configuration.textDirection = toolkit::TextDirection::rtl;
             return in(loose(100, 100), row);
         },
         {{u"a"_s, {90, 30, 10, 10}}, {u"b"_s, {70, 0, 20, 40}}}},

        // Aligned boxes (Flutter's rendering/positioned_box_test).
        {"align expands",
         screen,
         [] {
             // Without size factors the Align takes the largest size its constraints allow,
             // 200x200.
             return in(loose(200, 200),
                       probe(u"p"_s, make<Align>(Alignment::center(), box(100, 100))));
         },
         {{u"p"_s, {0, 0, 200, 200}}}},
        {"align shrink-wraps width",
         screen,
         [] {
             // A widthFactor of 1 makes the width the child's 100. The height, with no factor,
             // still expands to 200.
             return in(loose(200, 200),
                       probe(u"p"_s, make<Align>(Alignment::center(), box(100, 100), 1.0)));
         },
         {{u"p"_s, {0, 0, 100, 200}}}},
        {"align shrink-wraps height",
         screen,
         [] {
             // Only the height factor is set, so the height becomes the child's 100 and the width
             // expands to 200.
             return in(
                 loose(200, 200),
                 probe(u"p"_s, make<Align>(Alignment::center(), box(100, 100), std::nullopt, 1.0)));
         },
         {{u"p"_s, {0, 0, 200, 100}}}},
        {"align factors one and zero",
         screen,
         [] {
             // Width factor 1 gives 100; height factor 0 gives 100 x 0 = 0.
             return in(loose(200, 200),
                       probe(u"p"_s, make<Align>(Alignment::center(), box(100, 100), 1.0, 0.0)));
         },
         {{u"p"_s, {0, 0, 100, 0}}}},
        {"align factors of a half",
         screen,
         [] {
             // Each factor halves the child's 100, giving 50x50.
             return in(loose(200, 200),
                       probe(u"p"_s, make<Align>(Alignment::center(), box(100, 100), 0.5, 0.5)));
         },
         {{u"p"_s, {0, 0, 50, 50}}}},
        {"align bottom right places the child",
         screen,
         [] {
             // The Align expands to 200x200 and puts the child's bottom-right corner there: x =
             // 200-50, y = 200-20.
             return in(loose(200, 200),
                       make<Align>(Alignment::bottomRight(), probe(u"c"_s, box(50, 20))));
         },
         {{u"c"_s, {150, 180, 50, 20}}}},

        // Aspect ratio (Flutter's rendering/aspect_ratio_test, sizing).
        {"aspect ratio fills a tight view",
         screen,
         [] { return probe(u"a"_s, make<AspectRatio>(1.0)); },
         {{u"a"_s, {0, 0, 800, 600}}}},
        {"aspect ratio 1 in 100x90",
         screen,
         [] { return in(loose(100, 90), probe(u"a"_s, make<AspectRatio>(1.0))); },
         {{u"a"_s, {0, 0, 90, 90}}}},
        {"aspect ratio 1 in 90x100",
         screen,
         [] { return in(loose(90, 100), probe(u"a"_s, make<AspectRatio>(1.0))); },
         {{u"a"_s, {0, 0, 90, 90}}}},
        {"aspect ratio 1 unbounded width",
         screen,
         [] { return in(loose(kInfinity, 90), probe(u"a"_s, make<AspectRatio>(1.0))); },
         {{u"a"_s, {0, 0, 90, 90}}}},
        {"aspect ratio 2 in 100x90",
         screen,
         [] { return in(loose(100, 90), probe(u"a"_s, make<AspectRatio>(2.0))); },
         {{u"a"_s, {0, 0, 100, 50}}}},
        {"aspect ratio 2 in 90x100",
         screen,
         [] { return in(loose(90, 100), probe(u"a"_s, make<AspectRatio>(2.0))); },
         {{u"a"_s, {0, 0, 90, 45}}}},
        {"aspect ratio 2 unbounded width",
         screen,
         [] { return in(loose(kInfinity, 90), probe(u"a"_s, make<AspectRatio>(2.0))); },
         {{u"a"_s, {0, 0, 180, 90}}}},
        {"aspect ratio 2 unbounded height",
         screen,
         [] { return in(loose(90, kInfinity), probe(u"a"_s, make<AspectRatio>(2.0))); },
         {{u"a"_s, {0, 0, 90, 45}}}},
        {"aspect ratio 2 with minima of 80",
         screen,
         [] {
             // Width 100 gives a height of 50 at ratio 2, which is below the minimum height of 80.
             // The height is raised to 80 and the width stays at 100, so the ratio is not kept.
             return in(BoxConstraints{80, 100, 80, 90}, probe(u"a"_s, make<AspectRatio>(2.0)));
         },
         {{u"a"_s, {0, 0, 100, 80}}}},
        {"aspect ratio 2 with minima of 80, narrower",
         screen,
         [] {
             // The 90 maximum width gives 45, which is raised to the 80 minimum height.
             return in(BoxConstraints{80, 90, 80, 100}, probe(u"a"_s, make<AspectRatio>(2.0)));
         },
         {{u"a"_s, {0, 0, 90, 80}}}},
        {"aspect ratio 2 with minima of 80, unbounded height",
         screen,
         [] {
             // The unbounded height makes no difference: the width is 90, and the 45 it gives is
             // raised to 80.
             return in(BoxConstraints{80, 90, 80, kInfinity},
                       probe(u"a"_s, make<AspectRatio>(2.0)));
         },
         {{u"a"_s, {0, 0, 90, 80}}}},

        // Wrap (Flutter's widgets/wrap_test, in an 800x600 view).
        {"wrap start", screen, [] { return wrap(probedBoxes(kFourWide)); },
         at({{0, 0}, {300, 0}, {0, 100}, {300, 100}}, kFourWide)},
        {"wrap centre", screen, [] { return wrap(probedBoxes(kFourWide), WrapAlignment::center); },
         at({{100, 0}, {400, 0}, {100, 100}, {400, 100}}, kFourWide)},
        {"wrap end", screen, [] { return wrap(probedBoxes(kFourWide), WrapAlignment::end); },
         at({{200, 0}, {500, 0}, {200, 100}, {500, 100}}, kFourWide)},
        {"wrap cross centre", screen,
         [] {
             // Each run is 100 high, so the 50-high first box of run one is centred at y = 25, and
             // the 50-high last box of run two at 100 + 25 = 125.
             return wrap(probedBoxes(kFourMixed), WrapAlignment::start, WrapCrossAlignment::center);
         },
         at({{0, 25}, {300, 0}, {0, 100}, {300, 125}}, kFourMixed)},
        {"wrap cross end", screen,
         [] {
             // The 50-high boxes sit at the bottom of their 100-high runs: y = 50, and 100 + 50 =
             // 150.
             return wrap(probedBoxes(kFourMixed), WrapAlignment::start, WrapCrossAlignment::end);
         },
         at({{0, 50}, {300, 0}, {0, 100}, {300, 150}}, kFourMixed)},
        {"wrap rtl start", screen,
         [] {
             // Runs fill from the right: the first box ends at 800, so it starts at 500, and the
             // second at 200.
             return wrap(probedBoxes(kFourWide), WrapAlignment::start, WrapCrossAlignment::start, 0,
                         toolkit::TextDirection::rtl);
         },
         at({{500, 0}, {200, 0}, {500, 100}, {200, 100}}, kFourWide)},
        {"wrap upwards", screen,
         [] {
             // Runs stack up from the bottom of the 600 view, first run in 500..600, and start on
             // the cross axis is each run's bottom. The 50-high box 0 is at 550, box 1 at 500; in
             // the second run box 2 is at 400 and box 3 at 450.
             return wrap(probedBoxes(kFourMixed), WrapAlignment::start, WrapCrossAlignment::start,
                         0, toolkit::TextDirection::ltr, VerticalDirection::up);
         },
         at({{0, 550}, {300, 500}, {0, 400}, {300, 450}}, kFourMixed)},
        {"wrap centre with spacing", screen,
         [] {
             // 100+200+300 plus two gaps of 5 make 610. Half of the 190 left, 95, goes first, so x
             // = 95, 95+100+5 = 200, and 200+200+5 = 405.
             return wrap(probedBoxes(kThree), WrapAlignment::center, WrapCrossAlignment::start, 5);
         },
         at({{95, 0}, {200, 0}, {405, 0}}, kThree)},
        {"wrap space between with spacing", screen,
         [] {
             // The 190 left over is split into two gaps of 95, on top of the 5 spacing, so x = 0,
             // 200 and 500.
             return wrap(probedBoxes(kThree), WrapAlignment::spaceBetween,
                         WrapCrossAlignment::start, 5);
         },
         at({{0, 0}, {200, 0}, {500, 0}}, kThree)},
        {"wrap space around with spacing", screen,
         [] {
             // 620 including spacing leaves 180, or 60 per box with 30 at each end. That gives x =
             // 30, 30+100+5+60 = 195, and 195+200+5+60 = 460.
             return wrap(probedBoxes(kThreeWider), WrapAlignment::spaceAround,
                         WrapCrossAlignment::start, 5);
         },
         at({{30, 0}, {195, 0}, {460, 0}}, kThreeWider)},
        {"wrap space evenly with spacing", screen,
         [] {
             // 180 is split into four gaps of 45: x = 45, 45+100+5+45 = 195, and 195+200+5+45 =
             // 445.
             return wrap(probedBoxes(kThreeWider), WrapAlignment::spaceEvenly,
                         WrapCrossAlignment::start, 5);
         },
         at({{45, 0}, {195, 0}, {445, 0}}, kThreeWider)},
        {"wrap runs centred", screen,
         [] {
             // The runs are 30, 40 and 60 high, plus two run gaps of 5, making 140. The wrap fills
             // the 600 view, so centring the runs starts them at (600-140)/2 = 230, then 230+30+5
             // = 265, then 265+40+5 = 310.
             return wrap(probedBoxes(kFive), WrapAlignment::start, WrapCrossAlignment::start, 0,
                         toolkit::TextDirection::ltr, VerticalDirection::down,
                         WrapAlignment::center, 5);
         },
         at({{0, 230}, {100, 230}, {300, 230}, {0, 265}, {0, 310}}, kFive)},
        {"wrap runs spaced between", screen,
         [] {
             // The 460 of free height is split between the two run gaps, 230 each, on top of the 5
             // spacing. The runs start at 0, 30+235 = 265, and 265+40+235 = 540.
             return wrap(probedBoxes(kFive), WrapAlignment::start, WrapCrossAlignment::start, 0,
                         toolkit::TextDirection::ltr, VerticalDirection::down,
                         WrapAlignment::spaceBetween, 5);
         },
         at({{0, 0}, {100, 0}, {300, 0}, {0, 265}, {0, 540}}, kFive)},
        {"empty wrap in a centre is empty",
         screen,
         [] { return make<Center>(probe(u"w"_s, wrap({}, WrapAlignment::center))); },
         {{u"w"_s, {400, 300, 0, 0}}}},

        // Stack (Flutter's widgets/stack_test).
        {"positioned left in a stack of positioned children",
         screen,
         [] {
             // Only the left offset is set, so the child keeps its own 10x10 size and sits at y =
             // 0.
             auto positioned = std::make_shared<Positioned>(probe(u"c"_s, box(10, 10)));
             positioned->left = 10;
             return make<Stack>(std::vector<WidgetPtr>{positioned});
         },
         {{u"c"_s, {10, 0, 10, 10}}}},
        {"positioned right",
         screen,
         [] {
             // The right offset places the child's right edge 10 in from the stack's right, at
             // 800, so x = 800 - 10 - 10 = 780.
             auto positioned = std::make_shared<Positioned>(probe(u"c"_s, box(10, 10)));
             positioned->right = 10;
             return make<Stack>(std::vector<WidgetPtr>{positioned});
         },
         {{u"c"_s, {780, 0, 10, 10}}}},
        {"positioned fill ignores the child's size",
         screen,
         [] {
             // The unpositioned 100x80 box sizes the stack, which is centred at (350, 260). fill's
             // offsets are read here as left 10, top 5, right 20 and bottom 15, giving a 70x60
             // child at (360, 265) in place of its own 10x10.
             return make<Center>(make<Stack>(std::vector<WidgetPtr>{
                 box(100, 80), Positioned::fill(probe(u"f"_s, box(10, 10)), 10, 5, 20, 15)}));
         },
         {{u"f"_s, {360, 265, 70, 60}}}},
        {"stack sized by unpositioned children, aligned",
         screen,
         [] {
             // The stack takes the largest unpositioned width and height, 100x80, centred at (350,
             // 260). The 40x80 child aligned bottom-right lands at x = 350 + 100 - 40 = 410.
             return make<Center>(
                 probe(u"s"_s,
                       make<Stack>(std::vector<WidgetPtr>{box(100, 50), probe(u"c"_s, box(40, 80))},
                                   Alignment::bottomRight())));
         },
         {{u"s"_s, {350, 260, 100, 80}}, {u"c"_s, {410, 260, 40, 80}}}},
        {"stack fit expand",
         screen,
         [] {
             // StackFit expand forces the unpositioned child to the full 100x100 of the centred
             // SizedBox, at (350, 250).
             return make<Center>(
                 make<SizedBox>(100.0, 100.0,
                                make<Stack>(std::vector<WidgetPtr>{probe(u"c"_s, box(10, 10))},
                                            Alignment::topLeft(), toolkit::StackFit::expand)));
         },
         {{u"c"_s, {350, 250, 100, 100}}}},

        // Container (Flutter's widgets/container_test) and the sizing boxes.
        {"container nesting",
         screen,
         [] { return make<Align>(Alignment::topLeft(), probe(u"outer"_s, flutterContainer())); },
         {{u"outer"_s, {0, 0, 63, 88}}, {u"inner"_s, {26, 43, 25, 33}}}},
        {"container border widens the padding",
         screen,
         [] {
             // The 4 border and the 2 padding both inset the child, 6 per side, so the container
             // is 10 + 12 = 22 square and the child sits at (6, 6).
             toolkit::BoxDecoration decoration;
             decoration.border = toolkit::Border::all(toolkit::Color(0xFF000000u), 4);
             auto outer = std::make_shared<Container>(probe(u"c"_s, box(10, 10)));
             outer->decoration = decoration;
             outer->padding = EdgeInsets::all(2);
             return make<Align>(Alignment::topLeft(), probe(u"o"_s, outer));
         },
         {{u"o"_s, {0, 0, 22, 22}}, {u"c"_s, {6, 6, 10, 10}}}},
        {"childless container expands",
         screen,
         [] { return make<Center>(probe(u"c"_s, make<Container>())); },
         {{u"c"_s, {0, 0, 800, 600}}}},
        {"childless container in a column is flat",
         screen,
         [] { return make<Column>(std::vector<WidgetPtr>{probe(u"c"_s, make<Container>())}); },
         {{u"c"_s, {0, 0, 800, 0}}}},
        {"fractionally sized box",
         screen,
         [] { return make<FractionallySizedBox>(0.5, 0.25, probe(u"c"_s, make<Container>())); },
         {{u"c"_s, {200, 225, 400, 150}}}},
        {"limited box limits unbounded axes",
         screen,
         [] {
             // Both axes are unbounded, so the limits apply to both. The expanding child becomes
             // 100x200 rather than infinite.
             return in(
                 BoxConstraints{},
                 probe(u"l"_s, make<LimitedBox>(100.0, 200.0,
                                                make<ConstrainedBox>(BoxConstraints::expand()))));
         },
         {{u"l"_s, {0, 0, 100, 200}}}},
        {"padding adds its insets",
         screen,
         [] {
             // Ten on each side of the 20x20 child makes 40x40, with the child at (10, 10).
             return in(loose(200, 200), probe(u"p"_s, make<Padding>(EdgeInsets::all(10),
                                                                    probe(u"c"_s, box(20, 20)))));
         },
         {{u"p"_s, {0, 0, 40, 40}}, {u"c"_s, {10, 10, 20, 20}}}},
        {"sized box square and shrink",
         screen,
         [] {
             // The column is 30 wide. Its default centre cross alignment puts the 0x0 shrink box
             // at x = 15, below the 30-high square.
             return in(loose(200, 200),
                       make<Column>(std::vector<WidgetPtr>{probe(u"sq"_s, SizedBox::square(30.0)),
                                                           probe(u"sh"_s, SizedBox::shrink())}));
         },
         // A column is as wide as its widest child.
         {{u"sq"_s, {0, 0, 30, 30}}, {u"sh"_s, {15, 30, 0, 0}}}},
        {"fitted box scales to its minimum width",
         screen,
         [] {
             // The minimum width of 200 forces the FittedBox to 200. Scaling the 100x50 child to
             // that width gives a height of 100.
             return in(BoxConstraints{200, 200, 0, 200},
                       probe(u"f"_s, make<FittedBox>(box(100, 50))));
         },
         {{u"f"_s, {0, 0, 200, 100}}}},

        // Deterministic fallbacks where Flutter's debug build would fail.
        {"expand in an unbounded column takes its finite bound",
         screen,
         [] {
             // The finite 100 width is taken. The unbounded height falls back to 0 rather than
             // infinity.
             return in(BoxConstraints{0, 100, 0, kInfinity}, probe(u"e"_s, SizedBox::expand()));
         },
         {{u"e"_s, {0, 0, 100, 0}}}},
        {"expanded in an unbounded column keeps its own height",
         screen,
         [] {
             // With unbounded height the expanded child keeps its own 40. The column is then 40 +
             // 10 high, and as wide as its widest child, 50.
             return in(
                 BoxConstraints{0, 100, 0, kInfinity},
                 probe(u"col"_s, make<Column>(std::vector<WidgetPtr>{
                                     make<Expanded>(probe(u"e"_s, box(50, 40))), box(10, 10)})));
         },
         {{u"col"_s, {0, 0, 50, 50}}, {u"e"_s, {0, 0, 50, 40}}}},
        {"aspect ratio unbounded both ways sizes from its child",
         screen,
         [] { return in(BoxConstraints{}, probe(u"a"_s, make<AspectRatio>(2.0, box(90, 70)))); },
         {{u"a"_s, {0, 0, 90, 45}}}},
    };
}

// Carries no state: each test instance gets its case from GetParam.
class LayoutCases : public ::testing::TestWithParam<LayoutCase>
{
};

// Lays out the case's tree once, then compares every probe's rectangle one component at a time.
// EXPECT_DOUBLE_EQ tolerates rounding in the floating-point layout, and a failure reports which
// coordinate differs.
TEST_P(LayoutCases, PlacesBoxesAsFlutterDoes)
{
    const LayoutCase &c = GetParam();
    View view(c.view);
    view.setRoot(c.build());
    view.layoutFrame();
    for (const Expected &expected : c.expected) {
        // Adds the probe's name to any failure message, because one case checks several probes.
        SCOPED_TRACE(expected.probe.toStdString());
        const QRectF actual = probeRect(view, expected.probe);
        EXPECT_DOUBLE_EQ(actual.x(), expected.rect.x());
        EXPECT_DOUBLE_EQ(actual.y(), expected.rect.y());
        EXPECT_DOUBLE_EQ(actual.width(), expected.rect.width());
        EXPECT_DOUBLE_EQ(actual.height(), expected.rect.height());
    }
}

// Each LayoutCase becomes its own test, named under the Flutter prefix and printed with
// operator<<.
INSTANTIATE_TEST_SUITE_P(Flutter, LayoutCases, ::testing::ValuesIn(layoutCases()));

// A box of a fixed size with a text baseline, as the text boxes of the later widgets have.
class RenderBaselineBox : public RenderConstrainedBox
{
public:
    // Tight constraints make the box exactly this size whatever its parent allows. The baseline is
    // a fixed distance from its top.
    RenderBaselineBox(Size size, double baseline)
        : RenderConstrainedBox(BoxConstraints::tight(size)), m_baseline(baseline)
    {
    }

protected:
    // Always reports the stored baseline, whichever baseline kind is asked for.
    std::optional<double> computeDistanceToActualBaseline(toolkit::TextBaseline) const override
    {
        return m_baseline;
    }

private:
    double m_baseline;
};

// A leaf widget whose render object is a RenderBaselineBox with the given size and baseline, so
// that the row tests can mix boxes that have baselines with ones that do not.
class BaselineBox : public LeafRenderObjectWidget
{
public:
    BaselineBox(Size size, double baseline) : size(size), baseline(baseline) {}
    Size size;
    double baseline;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderBaselineBox>(size, baseline);
    }
};

TEST(Baselines, RowsAlignTextBaselinesAndColumnsReportTheFirst)
{
    View view({400, 400});
    // a (20 high, baseline 15) and b (30 high, baseline 10) are aligned on their baselines. c has
    // no baseline and goes to the top of the row.
    auto row =
        flex(Axis::horizontal,
             {probe(u"a"_s, make<BaselineBox>(Size{10, 20}, 15)),
              probe(u"b"_s, make<BaselineBox>(Size{10, 30}, 10)), probe(u"c"_s, box(10, 12))},
             toolkit::MainAxisAlignment::start, toolkit::MainAxisSize::min,
             toolkit::CrossAxisAlignment::baseline);
    // The row sits below a 7-high box and inside 2 of padding, so its origin is (2, 7+2). The 30
    // width is three 10-wide children.
    view.setRoot(make<Align>(
        Alignment::topLeft(),
        probe(u"column"_s,
              make<Column>(std::vector<WidgetPtr>{
                  box(10, 7), make<Padding>(EdgeInsets::all(2), probe(u"row"_s, row))}))));
    view.layoutFrame();
    // Ascent 15, descent max(5, 20): 35 high; the box without a baseline sits at the top.
    EXPECT_EQ(probeRect(view, u"row"_s), QRectF(2, 9, 30, 35));
    // a's baseline is at the row's maximum ascent of 15, so it is not shifted.
    EXPECT_DOUBLE_EQ(probeRect(view, u"a"_s).y(), 9);
    // b is shifted down by 15 - 10 = 5.
    EXPECT_DOUBLE_EQ(probeRect(view, u"b"_s).y(), 14);
    EXPECT_DOUBLE_EQ(probeRect(view, u"c"_s).y(), 9);
    RenderBox *column = findProbe(view, u"column"_s)->child();
    // A column reports its first child with a baseline. The 7-high box has none, so the baseline
    // comes from the row: 7 above it, plus 2 of padding, plus the row's ascent of 15.
    EXPECT_EQ(column->getDistanceToBaseline(toolkit::TextBaseline::alphabetic, true), 7 + 2 + 15);
    RenderBox *plain = findProbe(view, u"c"_s);
    // With the second argument true, a box without a real baseline reports none. Without that
    // argument it falls back to its height, 12.
    EXPECT_EQ(plain->getDistanceToBaseline(toolkit::TextBaseline::alphabetic, true), std::nullopt);
    EXPECT_EQ(plain->getDistanceToBaseline(toolkit::TextBaseline::alphabetic), 12);
}

TEST(Intrinsics, AspectRatioAnswersFromTheGivenExtentOrItsChild)
{
    // One table row: the aspect ratio, whether the 90x70 child is attached, the extent passed to
    // the intrinsic queries, and the expected width and height answers.
    struct Row
    {
        double ratio;
        bool child;
        double extent;
        double width;
        double height;
    };
    // Without a child, a finite extent is converted through the ratio: 200 at ratio 2 gives a
    // width of 400 and a height of 100, and at 0.5 the reverse. An infinite extent with no child
    // gives 0. With the child, an infinite extent takes the child's 90x70, while a finite 400 at
    // ratio 0.5 still gives 200 and 800.
    for (const Row &row : std::vector<Row>{{2.0, false, 200, 400, 100},
                                           {2.0, false, 400, 800, 200},
                                           {0.5, false, 200, 100, 400},
                                           {2.0, false, kInfinity, 0, 0},
                                           {2.0, true, kInfinity, 90, 70},
                                           {0.5, true, 400, 200, 800}}) {
        RenderAspectRatio ratio(row.ratio);
        // Tight 90x70 constraints give the child fixed intrinsic sizes for the rows that attach
        // it.
        RenderConstrainedBox child(BoxConstraints::tight({90, 70}));
        if (row.child) {
            ratio.setChild(&child);
        }
        EXPECT_DOUBLE_EQ(ratio.getMinIntrinsicWidth(row.extent), row.width);
        EXPECT_DOUBLE_EQ(ratio.getMaxIntrinsicWidth(row.extent), row.width);
        EXPECT_DOUBLE_EQ(ratio.getMinIntrinsicHeight(row.extent), row.height);
        EXPECT_DOUBLE_EQ(ratio.getMaxIntrinsicHeight(row.extent), row.height);
        // Detaches the child so that ratio no longer points at it when the loop body ends. child,
        // declared later, is destroyed first.
        ratio.setChild(nullptr);
    }
}

TEST(Intrinsics, FlexSumsAlongAndTakesTheLargestAcross)
{
    // Flutter's vertical and horizontal overflow cases: a 200 box and an expanding flexible one.
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        const bool vertical = axis == Axis::vertical;
        View view({100, 100});
        view.setRoot(
            probe(u"flex"_s,
                  flex(axis, {vertical ? make<SizedBox>(std::nullopt, 200.0)
                                       : make<SizedBox>(200.0, std::nullopt),
                              make<Expanded>(make<ConstrainedBox>(BoxConstraints::expand()))})));
        view.layoutFrame();
        // The probe is a proxy, so its child is the flex's render box, which is the one queried.
        RenderBox *flexBox = static_cast<RenderProxyBox *>(findProbe(view, u"flex"_s))->child();
        // Along the main axis the fixed 200 child counts fully, even beyond the 100 given extent.
        // The expanding flexible child adds nothing.
        const double along =
            vertical ? flexBox->getMinIntrinsicHeight(100) : flexBox->getMinIntrinsicWidth(100);
        // Neither child has content across the axis, so the largest cross intrinsic is 0.
        const double across =
            vertical ? flexBox->getMaxIntrinsicWidth(100) : flexBox->getMaxIntrinsicHeight(100);
        EXPECT_DOUBLE_EQ(along, 200);
        EXPECT_DOUBLE_EQ(across, 0);
    }
}

TEST(Intrinsics, PaddingAndSizedBoxesAddUp)
{
    View view({400, 400});
    view.setRoot(
        probe(u"p"_s, make<Padding>(EdgeInsets::fromLTRB(1, 2, 3, 4),
                                    make<SizedBox>(50.0, std::nullopt, make<AspectRatio>(2.0)))));
    view.layoutFrame();
    RenderBox *padding = findProbe(view, u"p"_s)->child();
    // The sized box's width of 50 plus the horizontal insets 1 and 3 gives 54.
    EXPECT_DOUBLE_EQ(padding->getMinIntrinsicWidth(kInfinity), 54);
    EXPECT_DOUBLE_EQ(padding->getMaxIntrinsicHeight(104), 56); // 100 wide inside: 50 high, +6
}

TEST(Intrinsics, ShiftedBoxesAnswerForTheirChildren)
{
    View view({400, 400});
    view.setRoot(make<Column>(std::vector<WidgetPtr>{
        probe(u"align"_s, make<Align>(Alignment::center(), box(30, 20), 2.0)),
        probe(u"fraction"_s, make<FractionallySizedBox>(0.5, std::nullopt, box(30, 20)))}));
    view.layoutFrame();
    RenderBox *align = findProbe(view, u"align"_s)->child();
    RenderBox *fraction = findProbe(view, u"fraction"_s)->child();
    // A widthFactor of 2 doubles the child's 30 to 60. No height factor is set, so the minimum
    // height is the child's own 20.
    EXPECT_DOUBLE_EQ(align->getMaxIntrinsicWidth(kInfinity), 60);
    EXPECT_DOUBLE_EQ(align->getMinIntrinsicHeight(kInfinity), 20);
    // A width factor of 0.5 reports the child's 30 divided by 0.5, which is 60. The height has no
    // factor, so it stays the child's 20.
    EXPECT_DOUBLE_EQ(fraction->getMaxIntrinsicWidth(kInfinity), 60);
    EXPECT_DOUBLE_EQ(fraction->getMaxIntrinsicHeight(100), 20);
}

TEST(BoxConstraintsTest, OperationsFollowFlutter)
{
    // Fields are minWidth, maxWidth, minHeight and maxHeight, in that order.
    const BoxConstraints c{10, 100, 20, 200};
    // Each of c's ranges is clamped into the other's: widths 10..100 into 50..60 give 50..60, and
    // heights 20..200 into 0..10 give 10..10.
    EXPECT_EQ(c.enforce({50, 60, 0, 10}), (BoxConstraints{50, 60, 10, 10}));
    // 15 on each side takes 30 from each bound, and minima stop at 0: widths 10..100 become 0..70,
    // heights 20..200 become 0..170.
    EXPECT_EQ(c.deflate(EdgeInsets::all(15)), (BoxConstraints{0, 70, 0, 170}));
    // The requested 500 and 5 are clamped into c's ranges before tightening, giving 100 and 20.
    EXPECT_EQ(c.tighten(500.0, 5.0), (BoxConstraints{100, 100, 20, 20}));
    EXPECT_EQ(c.loosen(), (BoxConstraints{0, 100, 0, 200}));
    // Each axis is clamped separately: 5 is raised to 10 and 500 is cut to 200.
    EXPECT_EQ(c.constrain({5, 500}), (Size{10, 200}));
    // Only the width is given, so the height stays at 0..infinity.
    EXPECT_EQ(BoxConstraints::tightFor(5.0), (BoxConstraints{5, 5, 0, kInfinity}));
    // An infinite width is treated as not given, so only the finite height 7 is tightened.
    EXPECT_EQ(BoxConstraints::tightForFinite(kInfinity, 7), (BoxConstraints{0, kInfinity, 7, 7}));
    // The missing width expands to infinity, tight on both ends.
    EXPECT_EQ(BoxConstraints::expand(std::nullopt, 3.0),
              (BoxConstraints{kInfinity, kInfinity, 3, 3}));
    EXPECT_EQ(
        (BoxConstraints{0, 100, 0, 100}).constrainSizeAndAttemptToPreserveAspectRatio({200, 100}),
        (Size{100, 50}));
    // The negative minimum width is raised to 0. The minimum height of 30, which is above the
    // maximum of 20, is lowered to 20.
    EXPECT_EQ((BoxConstraints{-5, 10, 30, 20}).normalize(), (BoxConstraints{0, 10, 20, 20}));
    EXPECT_TRUE(BoxConstraints::tight({1, 2}).isTight());
    EXPECT_FALSE(BoxConstraints{}.hasBoundedWidth());
}

} // namespace
