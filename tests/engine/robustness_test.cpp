// Layout never fails: impossible values get determined, drawable results; and the size a box
// predicts without laying out (dry layout) is the size it then takes.

#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
namespace toolkit = pavlune::toolkit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Puts the child under a Constrain with default-constructed BoxConstraints, so each tree below is
// laid out under those constraints rather than under the view's own.
WidgetPtr unbounded(WidgetPtr child)
{
    return make<Constrain>(BoxConstraints{}, std::move(child));
}

// Walks the whole render subtree recursively, so a bad size deep inside a tree fails the test too;
// NaN and infinity both fail the isfinite checks, and a negative extent fails the comparison.
void expectDrawable(RenderBox &box)
{
    EXPECT_TRUE(box.hasSize());
    EXPECT_TRUE(std::isfinite(box.size().width) && box.size().width >= 0);
    EXPECT_TRUE(std::isfinite(box.size().height) && box.size().height >= 0);
    box.visitChildren([](RenderBox &child) { expectDrawable(child); });
}

TEST(Robustness, ImpossibleValuesLayOutAndPaint)
{
    // Flex children whose main axis has no bound: an Expanded around a box that wants to fill, a
    // Flexible around a box with a NaN height, and a Spacer.
    auto flexInUnbounded = std::make_shared<Column>(std::vector<WidgetPtr>{
        make<Expanded>(SizedBox::expand()), make<Flexible>(box(10, kNaN)), make<Spacer>()});
    // With left 50 and right 80 in the 100-wide stack, the width left for the child is 100 - 50 -
    // 80 = -30.
    auto positioned = std::make_shared<Positioned>(box(10, 10));
    positioned->left = 50;
    positioned->right = 80; // wider than the stack: no room left
    auto baseline = std::make_shared<Row>(std::vector<WidgetPtr>{box(10, 20), box(10, 30)});
    // Baseline alignment of plain boxes, which the row must handle without failing.
    baseline->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::baseline;
    // Each tree carries one impossible value: a NaN or negative aspect ratio, negative padding, a
    // NaN size, a negative or NaN fraction, a zero-sized child to fit, a NaN opacity, a minimum
    // width above the maximum with a NaN and a negative height, and an infinitely wide child in a
    // Wrap.
    const std::vector<WidgetPtr> trees{
        unbounded(flexInUnbounded),
        unbounded(make<AspectRatio>(kNaN)),
        unbounded(make<AspectRatio>(-2.0)),
        unbounded(make<Padding>(EdgeInsets::all(-20), box(10, 10))),
        unbounded(make<Align>(Alignment::center(), box(kNaN, kNaN))),
        unbounded(make<FractionallySizedBox>(-1.0, kNaN, box(5, 5))),
        unbounded(make<FittedBox>(box(0, 0))),
        unbounded(make<Opacity>(kNaN, box(10, 10))),
        make<SizedBox>(100.0, 100.0, make<Stack>(std::vector<WidgetPtr>{positioned})),
        make<Center>(baseline),
        make<ConstrainedBox>(BoxConstraints{50, 10, kNaN, -5}, box(1, 1)),
        make<Wrap>(std::vector<WidgetPtr>{box(kInfinity, 10), box(10, 10)}),
    };
    // Each tree gets a fresh 100x100 view, so a broken state left by one tree cannot affect the
    // next; the trace names the failing index.
    for (std::size_t i = 0; i < trees.size(); ++i) {
        SCOPED_TRACE(i);
        View view({100, 100});
        view.setRoot(trees[i]);
        // drawFrame runs build, layout and paint, and none of them may throw.
        EXPECT_NO_THROW(view.drawFrame());
        expectDrawable(*view.renderView());
    }
}

TEST(DryLayout, PredictsTheSizeLayoutGives)
{
    // The Flexible child asks for 500, more than any of the bounded widths below allow, and the
    // spacing of 3 is added between the three children, so the flex arithmetic is part of what the
    // prediction must match.
    auto row = std::make_shared<Row>(std::vector<WidgetPtr>{box(30, 10), make<Expanded>(box(5, 40)),
                                                            make<Flexible>(box(500, 5))});
    row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    row->configuration.spacing = 3;
    auto column = std::make_shared<Column>(std::vector<WidgetPtr>{box(30, 10), box(50, 12)});
    column->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::stretch;
    // With spacing 4, two boxes need 60 + 4 + 60 = 124 in one run: more than the first
    // constraint's maximum width of 120, less than the second's 200, so the runs differ between
    // the constraint sets.
    auto wrapped =
        std::make_shared<Wrap>(std::vector<WidgetPtr>{box(60, 10), box(60, 20), box(60, 5)});
    wrapped->configuration.spacing = 4;
    wrapped->configuration.runSpacing = 6;
    const std::vector<WidgetPtr> subjects{
        row,
        column,
        wrapped,
        make<Padding>(EdgeInsets::fromLTRB(1, 2, 3, 4), box(20, 20)),
        make<Align>(Alignment::center(), box(20, 20), 2.0),
        make<Stack>(std::vector<WidgetPtr>{box(20, 30), box(40, 10)}),
        make<AspectRatio>(1.5),
        make<FittedBox>(box(40, 20)),
        make<FractionallySizedBox>(0.5, std::nullopt, box(10, 10)),
        make<LimitedBox>(30.0, 30.0),
    };
    // Three kinds of constraints: bounded on both axes, a minimum width with unbounded height, and
    // unbounded width with a height between 5 and 50.
    const std::vector<BoxConstraints> constraints{
        {0, 120, 0, 90}, {10, 200, 0, kInfinity}, {0, kInfinity, 5, 50}};
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        for (const BoxConstraints &c : constraints) {
            SCOPED_TRACE(testing::Message() << i << " " << c.toString().toStdString());
            View view({400, 400});
            // The probe named "s" marks the subject, so its render box can be found after layout
            // as the probe's child; the test relies on the probe passing c through to it
            // unchanged.
            view.setRoot(make<Constrain>(c, probe(u"s"_s, subjects[i])));
            view.layoutFrame();
            RenderBox *subject = findProbe(view, u"s"_s)->child();
            // The dry prediction is asked with the same constraints the subject was just laid out
            // with, and must equal the size that real layout produced.
            EXPECT_EQ(subject->getDryLayout(c), subject->size());
        }
    }
}

} // namespace
