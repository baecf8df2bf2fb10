// Image fitting: the cases of Flutter's applyBoxFit test, then where paintImage puts the fitted
// picture for each fit and alignment.

#include "toolkit/engine/box_fit.h"

#include <gtest/gtest.h>

namespace pavlune::engine::box_fit_test {
namespace {

using toolkit::Alignment;
using toolkit::BoxFit;
using toolkit::Size;

constexpr BoxFit allFits[] = {BoxFit::fill,     BoxFit::contain,   BoxFit::cover,
                              BoxFit::fitWidth, BoxFit::fitHeight, BoxFit::none,
                              BoxFit::scaleDown};

// Each case gives a fit, the picture size (input), the box size (output), the part of the picture
// to draw (source) and the size to draw it at (destination). For example, fitWidth with 2000x400
// into 1000x100 scales by 0.5 to 1000x200, which overflows the height. The destination is
// therefore clipped to 1000x100, and the source keeps 2000x200, which is 100 divided by 0.5. With
// cover, 200x100 into 100x100 keeps scale 1 on the height and crops the source to 100x100.
TEST(BoxFit, FittedSizesAsFlutterComputesThem)
{
    struct Case
    {
        BoxFit fit;
        Size input, output, source, destination;
    };
    const Case cases[] = {
        // Flutter's own cases.
        {BoxFit::scaleDown, {100, 1000}, {200, 2000}, {100, 1000}, {100, 1000}},
        {BoxFit::scaleDown, {300, 3000}, {200, 2000}, {300, 3000}, {200, 2000}},
        {BoxFit::fitWidth, {2000, 400}, {1000, 100}, {2000, 200}, {1000, 100}},
        {BoxFit::fitHeight, {400, 2000}, {100, 1000}, {200, 2000}, {100, 1000}},
        // Each fit with a wide picture in a square.
        {BoxFit::fill, {200, 100}, {100, 100}, {200, 100}, {100, 100}},
        {BoxFit::contain, {200, 100}, {100, 100}, {200, 100}, {100, 50}},
        {BoxFit::cover, {200, 100}, {100, 100}, {100, 100}, {100, 100}},
        {BoxFit::fitWidth, {200, 100}, {100, 100}, {200, 100}, {100, 50}},
        {BoxFit::fitHeight, {200, 100}, {100, 100}, {100, 100}, {100, 100}},
        {BoxFit::none, {200, 100}, {100, 100}, {100, 100}, {100, 100}},
        {BoxFit::scaleDown, {200, 100}, {100, 100}, {200, 100}, {100, 50}},
        // A tall picture in a square, and small pictures that never grow with scaleDown/none.
        {BoxFit::contain, {100, 400}, {100, 100}, {100, 400}, {25, 100}},
        {BoxFit::cover, {100, 400}, {100, 100}, {100, 100}, {100, 100}},
        {BoxFit::fitWidth, {100, 400}, {100, 100}, {100, 100}, {100, 100}},
        {BoxFit::scaleDown, {50, 20}, {100, 100}, {50, 20}, {50, 20}},
        {BoxFit::none, {50, 20}, {100, 100}, {50, 20}, {50, 20}},
        {BoxFit::contain, {50, 20}, {100, 100}, {50, 20}, {100, 40}},
    };
    // The fit is printed as an int, so a failing case can be found by its fit and input size.
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "fit " << int(c.fit) << " input " << c.input.width
                                          << "x" << c.input.height);
        const FittedSizes result = applyBoxFit(c.fit, c.input, c.output);
        EXPECT_EQ(result.source, c.source);
        EXPECT_EQ(result.destination, c.destination);
    }
}

// For every fit, a zero or negative width or height on either the picture or the box must give a
// default Size for both the source and the destination.
TEST(BoxFit, EmptyOrNegativeSizesFitToNothing)
{
    const std::pair<Size, Size> sizes[] = {
        {{-400, 2000}, {100, 1000}}, {{400, -2000}, {100, 1000}}, {{400, 2000}, {-100, 1000}},
        {{400, 2000}, {100, -1000}}, {{0, 2000}, {100, 1000}},    {{400, 0}, {100, 1000}},
        {{400, 2000}, {0, 1000}},    {{400, 2000}, {100, 0}},
    };
    // Crosses all seven fits with all eight degenerate pairs, so each fit meets each bad dimension
    // once.
    for (const BoxFit fit : allFits) {
        for (const auto &[input, output] : sizes) {
            const FittedSizes result = applyBoxFit(fit, input, output);
            EXPECT_EQ(result.source, Size{}) << int(fit);
            EXPECT_EQ(result.destination, Size{}) << int(fit);
        }
    }
}

// The source is in picture pixels and the destination is in output coordinates. Whatever the fit
// leaves over is split by the alignment, mapped from -1..1 to a 0..1 fraction. Contain at center
// turns 200x100 into 100x50 and puts 25 of the 50 spare rows above it, so y is 20+25=45.
// bottomCenter puts all 50 above, so y is 70. With Alignment{0.5,0}, cover crops 100 of the 200
// columns and puts the window at (0.5+1)/2 of the spare 100, which is x=75.
TEST(BoxFit, PlacementFollowsTheAlignmentInTheOutputAndInThePicture)
{
    struct Case
    {
        BoxFit fit;
        Alignment alignment;
        Size image;
        QRectF source;
        QRectF destination;
    };
    // The box is not at the origin, so each expected destination includes the (10,20) corner. For
    // example, scaleDown centred puts 50x20 at 10+25, 20+40.
    const QRectF output(10, 20, 100, 100);
    const Case cases[] = {
        // A cover cuts the picture's middle, or the side the alignment names.
        {BoxFit::cover, Alignment::center(), {200, 100}, {50, 0, 100, 100}, {10, 20, 100, 100}},
        {BoxFit::cover, Alignment::topLeft(), {200, 100}, {0, 0, 100, 100}, {10, 20, 100, 100}},
        {BoxFit::cover,
         Alignment::centerRight(),
         {200, 100},
         {100, 0, 100, 100},
         {10, 20, 100, 100}},
        // A contain leaves room that the alignment distributes.
        {BoxFit::contain, Alignment::center(), {200, 100}, {0, 0, 200, 100}, {10, 45, 100, 50}},
        {BoxFit::contain,
         Alignment::bottomCenter(),
         {200, 100},
         {0, 0, 200, 100},
         {10, 70, 100, 50}},
        {BoxFit::contain, Alignment::topCenter(), {200, 100}, {0, 0, 200, 100}, {10, 20, 100, 50}},
        {BoxFit::none, Alignment::center(), {200, 100}, {50, 0, 100, 100}, {10, 20, 100, 100}},
        {BoxFit::scaleDown, Alignment::center(), {50, 20}, {0, 0, 50, 20}, {35, 60, 50, 20}},
        {BoxFit::scaleDown, Alignment::bottomRight(), {50, 20}, {0, 0, 50, 20}, {60, 100, 50, 20}},
        {BoxFit::fill, Alignment::topLeft(), {200, 100}, {0, 0, 200, 100}, {10, 20, 100, 100}},
        {BoxFit::fitWidth, Alignment::center(), {100, 200}, {0, 50, 100, 100}, {10, 20, 100, 100}},
        {BoxFit::fitHeight, Alignment{0.5, 0}, {200, 100}, {75, 0, 100, 100}, {10, 20, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "fit " << int(c.fit) << " alignment " << c.alignment.x
                                          << "," << c.alignment.y);
        const ImagePlacement placement = placeImage(c.fit, c.alignment, c.image, output);
        EXPECT_EQ(placement.source, c.source);
        EXPECT_EQ(placement.destination, c.destination);
    }
}

} // namespace
} // namespace pavlune::engine::box_fit_test
