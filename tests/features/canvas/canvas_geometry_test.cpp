/*
 * Checks the geometry behind the canvas, one free function per test: fitting the device frame into
 * a viewport, zooming about a pointer, the status text, the dashed outline, the label pill, the
 * drop bands and lines, and the insertion index. Each test runs a table of hand-worked cases, so a
 * change in a margin, a limit or a rounding fails a named case.
 */
#include "features/canvas/canvas_geometry.h"

#include <gtest/gtest.h>

namespace pavlune::canvas {
namespace {

using namespace Qt::StringLiterals;

TEST(CanvasGeometry, FitsTheFrameIntoTheViewport)
{
    struct Case
    {
        QSizeF viewport;
        QSizeF device;
        double zoom;
        QPointF offset;
    };
    // The zoom is the smaller of the two fits after 40 of margin on each side, capped at 1.5 and
    // floored at 0.1. The frame is centred across and sits 40 from the top. In the first case (400
    // − 80) / 844 = 0.379147 beats (500 − 80) / 390, so x = (500 − 390 × 0.379147) / 2 = 176.066.
    const Case cases[] = {
        // The height decides: (400 - 80) / 844.
        {{500, 400}, {390, 844}, 0.379147, {176.0663, 40}},
        // Room for more than 1.5: the ceiling.
        {{3000, 2400}, {390, 844}, 1.5, {1207.5, 40}},
        // The width decides for a desktop.
        {{1000, 2000}, {1440, 900}, 920.0 / 1440, {40, 40}},
        // A viewport too small for any positive room stops at 0.1.
        {{60, 60}, {390, 844}, 0.1, {10.5, 40}},
    };
    for (const Case &c : cases) {
        const std::optional<FrameView> fitted = fitFrame(c.viewport, c.device);
        ASSERT_TRUE(fitted);
        EXPECT_NEAR(fitted->zoom, c.zoom, 1e-5) << c.viewport.width();
        EXPECT_NEAR(fitted->offset.x(), c.offset.x(), 1e-3) << c.viewport.width();
        EXPECT_NEAR(fitted->offset.y(), c.offset.y(), 1e-9) << c.viewport.width();
    }
    // With no width or no height there is nothing to fit into, so no view comes back.
    EXPECT_FALSE(fitFrame({0, 400}, {390, 844}));
    EXPECT_FALSE(fitFrame({500, 0}, {390, 844}));
}

TEST(CanvasGeometry, ZoomsAboutThePointerWithinTheLimits)
{
    struct Case
    {
        FrameView view;
        QPointF pointer;
        double factor;
        double zoom;
    };
    // The zoom is multiplied by the factor and held to 0.1..4. At zoom 1, pointer (300, 200) over
    // offset (100, 40) is page point (200, 160). At 1.1 the offset becomes (300 − 220, 200 − 176)
    // = (80, 24).
    const Case cases[] = {
        {{{100, 40}, 1}, {300, 200}, 1.1, 1.1},
        {{{100, 40}, 0.5}, {120, 90}, 1 / 1.1, 0.5 / 1.1},
        {{{100, 40}, 4}, {300, 200}, 1.1, 4},
        {{{-50, 10}, 0.1}, {10, 10}, 1 / 1.1, 0.1},
    };
    for (const Case &c : cases) {
        const FrameView zoomed = zoomAbout(c.view, c.pointer, c.factor);
        EXPECT_NEAR(zoomed.zoom, c.zoom, 1e-12);
        // The page point under the pointer stays under it.
        const QPointF before = (c.pointer - c.view.offset) / c.view.zoom;
        const QPointF after = (c.pointer - zoomed.offset) / zoomed.zoom;
        EXPECT_NEAR(before.x(), after.x(), 1e-9);
        EXPECT_NEAR(before.y(), after.y(), 1e-9);
    }
    // At the ceiling nothing moves.
    EXPECT_EQ(zoomAbout({{100, 40}, 4}, {300, 200}, 1.1), (FrameView{{100, 40}, 4}));
}

TEST(CanvasGeometry, StatusLine)
{
    struct Case
    {
        QSizeF device;
        double zoom;
        std::optional<double> editMs;
        QString text;
    };
    // The device size is shown truncated (600.7 gives 600) and the zoom as a rounded percent
    // (0.37915 gives 38%). The edit time has one decimal and is left out when there is none.
    const Case cases[] = {
        {{390, 844}, 1, std::nullopt, u"390 × 844 · 100%"_s},
        {{390, 844}, 1, 12.34, u"390 × 844 · 100% · edição 12.3 ms"_s},
        {{600.7, 800}, 0.37915, std::nullopt, u"600 × 800 · 38%"_s},
        {{1440, 900}, 1.5, 0.06, u"1440 × 900 · 150% · edição 0.1 ms"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(statusText(c.device, c.zoom, c.editMs), c.text);
    }
}

TEST(CanvasGeometry, DashedOutlineRunsRoundTheRectangle)
{
    // Each side restarts a pattern of 4 drawn and 4 skipped at its first corner, runs clockwise
    // and clips at the next corner. So the 10-high right side gives 20..24 and 28..30, and an
    // empty rectangle gives nothing.
    const std::vector<QLineF> dashes = dashedOutline({10, 20, 20, 10});
    // Top: dashes at 0 and 8, and a cut one at 16..20; right: 0..4, 8..10; then the same back.
    const std::vector<QLineF> expected = {
        {{10, 20}, {14, 20}}, {{18, 20}, {22, 20}}, {{26, 20}, {30, 20}}, {{30, 20}, {30, 24}},
        {{30, 28}, {30, 30}}, {{30, 30}, {26, 30}}, {{22, 30}, {18, 30}}, {{14, 30}, {10, 30}},
        {{10, 30}, {10, 26}}, {{10, 22}, {10, 20}},
    };
    ASSERT_EQ(dashes.size(), expected.size());
    for (std::size_t at = 0; at < dashes.size(); ++at) {
        EXPECT_NEAR(dashes[at].p1().x(), expected[at].p1().x(), 1e-9) << at;
        EXPECT_NEAR(dashes[at].p1().y(), expected[at].p1().y(), 1e-9) << at;
        EXPECT_NEAR(dashes[at].p2().x(), expected[at].p2().x(), 1e-9) << at;
        EXPECT_NEAR(dashes[at].p2().y(), expected[at].p2().y(), 1e-9) << at;
    }
    EXPECT_EQ(dashedOutline({5, 5, 0, 0}).size(), 0u);
}

TEST(CanvasGeometry, LabelPillSitsAboveOrInside)
{
    // Room above: the pill's bottom meets the rectangle's top.
    const QRectF above = labelPill({50, 100, 80, 40}, {30, 13});
    EXPECT_EQ(above, QRectF(49.25, 81, 44, 19));
    EXPECT_EQ(labelTextOrigin(above), QPointF(56.25, 84));
    // At the top of the canvas: inside the rectangle.
    const QRectF inside = labelPill({50, 10, 80, 40}, {30, 13});
    EXPECT_EQ(inside.top(), 10);
}

TEST(CanvasGeometry, DropBands)
{
    struct Case
    {
        double along;
        double extent;
        bool takesChildren;
        std::optional<bool> side;
    };
    // bandSide gives false for the band before, true for the band after, and nullopt for the
    // middle, where the child itself takes the drop.
    const Case cases[] = {
        // A child 40 high that takes children: bands of 10.
        {109, 40, true, false},
        {111, 40, true, std::nullopt},
        {129, 40, true, std::nullopt},
        {131, 40, true, true},
        // The same height without children: halves.
        {119, 40, false, false},
        {121, 40, false, true},
        // 100 high: bands of 12, or halves at 50.
        {111, 100, true, false},
        {113, 100, true, std::nullopt},
        {189, 100, true, true},
        {149, 100, false, false},
        {151, 100, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bandSide(c.along, 100, c.extent, c.takesChildren), c.side)
            << c.along << " " << c.extent;
    }
}

TEST(CanvasGeometry, DropLinesAndInsertionIndex)
{
    // Each line is 3 thick and centred on the chosen edge. It runs along the top or bottom when
    // the second argument is true, and down the left or right otherwise.
    EXPECT_EQ(dropLine({10, 100, 200, 40}, true, false), QRectF(10, 99, 200, 3));
    EXPECT_EQ(dropLine({10, 100, 200, 40}, true, true), QRectF(10, 139, 200, 3));
    EXPECT_EQ(dropLine({10, 100, 200, 40}, false, false), QRectF(9, 100, 3, 40));
    EXPECT_EQ(dropLine({10, 100, 200, 40}, false, true), QRectF(209, 100, 3, 40));

    struct Case
    {
        std::vector<std::optional<double>> centres;
        double pointer;
        int index;
    };
    // The result is the index of the first centre past the pointer, or the count when there is
    // none. A child with no centre keeps its place, so 250 at index 2 still gives 2.
    const Case cases[] = {
        {{50, 150, 250}, 160, 2},
        {{50, 150, 250}, 300, 3},
        {{50, 150, 250}, 10, 0},
        {{50, std::nullopt, 250}, 160, 2},
        {{}, 10, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(insertionIndex(c.centres, c.pointer), c.index) << c.pointer;
    }
}

} // namespace
} // namespace pavlune::canvas
