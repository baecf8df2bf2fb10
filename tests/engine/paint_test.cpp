// Painting checked by sampling pixels of the frame image: fills, borders, radii, gradients,
// shadows with Flutter's blur sigma, group opacity, smooth clips, transforms, backdrop blur.

#include "engine_test_support.h"

#include "toolkit/border.h"
#include "toolkit/box_shadow.h"
#include "toolkit/engine/decoration.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/linear_gradient.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
namespace toolkit = pavlune::toolkit;

namespace {

// Builds a fresh View at the given logical size and device ratio, installs the root, draws one
// frame and returns its image. The image is in physical pixels, so size 100 at ratio 2 gives 200
// by 200. Because each call makes a new View, nothing cached by an earlier frame carries over.
QImage paintFrame(WidgetPtr root, Size size = {100, 100}, double ratio = 1.0)
{
    View view(size, ratio);
    view.setRoot(std::move(root));
    view.drawFrame();
    return view.image();
}

// Wraps a packed 32-bit value with alpha in the top byte. The checks below read 0xFFFF0000 back as
// opaque red and 0xFF0000FF as opaque blue.
toolkit::Color argb(std::uint32_t value)
{
    return toolkit::Color(value);
}

TEST(Painting, ColoursFillTheirBoxesOnly)
{
    const QImage image =
        paintFrame(make<Padding>(EdgeInsets::fromLTRB(10, 20, 30, 40), colored(0xFFFF0000u)));
    EXPECT_EQ(pixel(image, 10, 20), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, 69, 59), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, 9, 20).alpha(), 0);
    EXPECT_EQ(pixel(image, 70, 59).alpha(), 0);
    EXPECT_EQ(pixel(image, 69, 60).alpha(), 0);

    // Two physical pixels per logical one.
    const QImage doubled = paintFrame(
        make<Padding>(EdgeInsets::fromLTRB(50, 50, 0, 0), colored(0xFF0000FFu)), {100, 100}, 2.0);
    // At ratio 2 the 50 logical units of padding become 100 physical pixels, so column 100 is the
    // first blue one and column 99 is still empty.
    EXPECT_EQ(doubled.size(), QSize(200, 200));
    EXPECT_EQ(pixel(doubled, 100, 100), QColor(0, 0, 255));
    EXPECT_EQ(pixel(doubled, 99, 100).alpha(), 0);
}

// Corner (1,1) lies about 26.9 units from the arc's centre at (20,20), beyond the radius of 20, so
// it stays transparent. The blue border is 4 wide over the green fill.
TEST(Painting, DecorationsDrawRadiiBordersAndCircles)
{
    toolkit::BoxDecoration rounded;
    rounded.color = argb(0xFF00FF00u);
    rounded.borderRadius = toolkit::BorderRadius::circular(20);
    rounded.border = toolkit::Border::all(argb(0xFF0000FFu), 4);
    const QImage image = paintFrame(make<DecoratedBox>(rounded));
    EXPECT_EQ(pixel(image, 1, 1).alpha(), 0);          // outside the rounded corner
    EXPECT_EQ(pixel(image, 50, 1), QColor(0, 0, 255)); // border, inside the box
    EXPECT_EQ(pixel(image, 50, 6), QColor(0, 255, 0)); // fill, past the 4 wide border
    // Column 98 lies within the 4-wide border on the right side, so the border follows all four
    // sides of the rounded box.
    EXPECT_EQ(pixel(image, 98, 50), QColor(0, 0, 255));

    toolkit::BoxDecoration sides;
    sides.color = argb(0xFFFFFFFFu);
    // The checks fix the side order: the first side paints at the top (red, 10 deep, sampled at y
    // 5) and the fourth at the left (blue, 5 wide, sampled at x 2). The other two are none, so the
    // white fill reaches columns and rows 97.
    sides.border =
        toolkit::Border{toolkit::BorderSide{argb(0xFFFF0000u), 10}, toolkit::BorderSide::none(),
                        toolkit::BorderSide::none(), toolkit::BorderSide{argb(0xFF0000FFu), 5}};
    const QImage sided = paintFrame(make<DecoratedBox>(sides));
    EXPECT_EQ(pixel(sided, 50, 5), QColor(255, 0, 0));
    EXPECT_EQ(pixel(sided, 2, 50), QColor(0, 0, 255));
    EXPECT_EQ(pixel(sided, 97, 50), QColor(255, 255, 255));
    EXPECT_EQ(pixel(sided, 50, 97), QColor(255, 255, 255));

    toolkit::BoxDecoration circle;
    circle.color = argb(0xFF000000u);
    circle.shape = toolkit::BoxShape::circle;
    // The 60 by 100 box, centred, spans x 20..80 and y 0..100. A circle takes the shorter side 60
    // as its diameter, centred at (50,50), so it covers y 20..80: row 18 is outside and rows 22
    // and 78 are inside.
    const QImage round = paintFrame(make<Center>(box(60, 100, make<DecoratedBox>(circle))));
    EXPECT_EQ(pixel(round, 50, 50), QColor(0, 0, 0));
    EXPECT_EQ(pixel(round, 50, 18).alpha(), 0); // the circle's diameter is the shorter side
    EXPECT_EQ(pixel(round, 50, 22).alpha(), 255);
    EXPECT_EQ(pixel(round, 50, 78).alpha(), 255);
}

TEST(Painting, ContainerPaintsColourChildAndForegroundInOrder)
{
    // Opaque green under half-transparent blue gives about (0,128,127), and a yellow child under
    // the same blue gives red and green near 128. The container's last painted pixel is (57,82),
    // so (58,83) is empty.
    const QImage image = paintFrame(make<Align>(Alignment::topLeft(), flutterContainer()));
    // Green under half-transparent blue; the yellow child under the same blue.
    const QColor background = pixel(image, 10, 10);
    EXPECT_EQ(background.red(), 0);
    EXPECT_NEAR(background.green(), 128, 2);
    EXPECT_NEAR(background.blue(), 127, 2);
    const QColor child = pixel(image, 30, 50);
    EXPECT_NEAR(child.red(), 128, 2);
    EXPECT_NEAR(child.green(), 128, 2);
    EXPECT_EQ(pixel(image, 4, 4).alpha(), 0); // the margin
    EXPECT_EQ(pixel(image, 57, 82).alpha(), 255);
    EXPECT_EQ(pixel(image, 58, 83).alpha(), 0);
}

TEST(Painting, GradientsFollowTheirColoursAndStops)
{
    toolkit::BoxDecoration decoration;
    decoration.gradient = toolkit::LinearGradient{toolkit::Alignment::centerLeft(),
                                                  toolkit::Alignment::centerRight(),
                                                  {argb(0xFFFF0000u), argb(0xFF0000FFu)}};
    // The gradient runs from the centre of the left edge to the centre of the right one. Column 50
    // sits halfway, so red and blue are each near 127; the tolerance of 6 covers pixel-centre
    // sampling.
    const QImage image = paintFrame(make<DecoratedBox>(decoration));
    EXPECT_GT(pixel(image, 0, 50).red(), 245);
    EXPECT_GT(pixel(image, 99, 50).blue(), 245);
    EXPECT_NEAR(pixel(image, 50, 50).red(), 127, 6);
    EXPECT_NEAR(pixel(image, 50, 50).blue(), 127, 6);

    // Before the first stop at 0.5 the gradient holds its first colour, so column 25 is pure red.
    // Column 75 is halfway between the stops, so blue is about half. The green fill set next is
    // ignored, because column 25 stays exactly red.
    decoration.gradient->stops = std::vector<double>{0.5, 1.0};
    decoration.color = argb(0xFF00FF00u); // a gradient wins over a colour
    const QImage stopped = paintFrame(make<DecoratedBox>(decoration));
    EXPECT_EQ(pixel(stopped, 25, 50), QColor(255, 0, 0));
    EXPECT_NEAR(pixel(stopped, 75, 50).blue(), 127, 6);
}

TEST(Painting, ShadowsBlurWithFlutterSigmaAndGrowBySpread)
{
    toolkit::BoxDecoration blurred;
    blurred.color = argb(0xFFFFFFFFu);
    // Black shadow with zero offset, blur radius 10 and no spread, under a white 50 by 50 box.
    blurred.boxShadow = std::vector<toolkit::BoxShadow>{{argb(0xFF000000u), {}, 10, 0}};
    const QImage image = paintFrame(make<Center>(box(50, 50, make<DecoratedBox>(blurred))));
    // The box spans 25..75. Half the shadow's weight lies beyond the edge; one sigma
    // (10 * 0.57735 + 0.5, about 6.27) further out about 15% of it is left.
    EXPECT_NEAR(pixel(image, 24, 50).alpha(), 120, 20);
    EXPECT_NEAR(pixel(image, 18, 50).alpha(), 38, 10);
    // Column 3 is 22 units beyond the edge, more than three sigmas of 6.27, so almost nothing of
    // the shadow remains.
    EXPECT_LT(pixel(image, 3, 50).alpha(), 4);

    toolkit::BoxDecoration spread;
    spread.color = argb(0xFFFFFFFFu);
    // Offset 4 to the right, no blur and spread 5, so the shadow has hard edges that can be
    // located exactly.
    spread.boxShadow = std::vector<toolkit::BoxShadow>{{argb(0xFF000000u), {4, 0}, 0, 5}};
    const QImage sharp = paintFrame(make<Center>(box(50, 50, make<DecoratedBox>(spread))));
    EXPECT_EQ(pixel(sharp, 82, 50), QColor(0, 0, 0)); // 75 + 4 + 5 = 84
    EXPECT_EQ(pixel(sharp, 85, 50).alpha(), 0);
    EXPECT_EQ(pixel(sharp, 23, 50).alpha(), 0); // 25 + 4 - 5 = 24
    // The box paints over its own shadow, so its centre stays white.
    EXPECT_EQ(pixel(sharp, 50, 50), QColor(255, 255, 255));
}

// The shadows of decorations come from a cache of blurred images, stretched along straight
// sides; every pixel must match the whole shape blurred anew, whatever the size, corners,
// position within the pixel grid, scale and colour.
TEST(Painting, CachedShadowsMatchTheWholeBlur)
{
    // box is in logical units and scale is device pixels per unit. shift is a translation applied
    // before the scale, so it moves the shape within the pixel grid by fractions of a device
    // pixel.
    struct Case
    {
        const char *name;
        QRectF box;
        toolkit::BorderRadius radius;
        bool circle;
        toolkit::BoxShadow shadow;
        double scale;
        QPointF shift;
    };
    // soft is a faint black shadow, 2 down, blur 4 and no spread. wide is a partly transparent
    // coloured shadow with offset (3,5), blur 24 and spread 2.
    const toolkit::BoxShadow soft{argb(0x33000000u), {0, 2}, 4, 0};
    const toolkit::BoxShadow wide{argb(0x80102030u), {3, 5}, 24, 2};
    // Four different corners, one elliptical and one zero, so each corner of a cached shadow has
    // to be cut on its own.
    const toolkit::BorderRadius mixed = toolkit::BorderRadius::only(
        toolkit::Radius::circular(12), toolkit::Radius::elliptical(20, 6), toolkit::Radius::zero(),
        toolkit::Radius::circular(30));
    const Case cases[] = {
        {"card, soft shadow",
         {16, 10, 358, 120},
         toolkit::BorderRadius::circular(12),
         false,
         soft,
         1,
         {}},
        {"card at a fractional place, two pixels a point",
         {16.25, 10.5, 358, 120},
         toolkit::BorderRadius::circular(12),
         false,
         soft,
         2,
         {0.3, 0.7}},
        {"tall panel, wide coloured shadow, odd scale",
         {20, 20, 300, 700},
         toolkit::BorderRadius::circular(16),
         false,
         wide,
         1.75,
         {}},
        {"mixed elliptical corners", {30, 30, 240, 180}, mixed, false, wide, 1.25, {0.5, 0.25}},
        {"square corners", {10, 40, 330, 60}, {}, false, soft, 3, {}},
        {"small chip: too short to stretch",
         {40, 40, 30, 20},
         toolkit::BorderRadius::circular(10),
         false,
         wide,
         2,
         {}},
        {"circle", {60, 60, 80, 80}, {}, true, wide, 1.5, {0.4, 0}},
        {"negative spread",
         {30, 30, 200, 100},
         toolkit::BorderRadius::circular(8),
         false,
         toolkit::BoxShadow{argb(0xFF336699u), {0, 8}, 12, -4},
         1,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The frame reaches 60 units past the box's right and bottom edges before scaling, then
        // rounds up. That holds the widest shadow: blur 24 gives sigma 24 * 0.57735 + 0.5 ≈ 14.4,
        // three sigmas ≈ 43, plus offset 5 and spread 2 is 50.
        const QSize frame(int(std::ceil((c.box.right() + 60) * c.scale)),
                          int(std::ceil((c.box.bottom() + 60) * c.scale)));
        toolkit::BoxDecoration decoration;
        // Rounded corners are set only for rectangles; the circle case leaves borderRadius at its
        // default.
        decoration.shape = c.circle ? toolkit::BoxShape::circle : toolkit::BoxShape::rectangle;
        if (!c.circle) {
            decoration.borderRadius = c.radius;
        }
        decoration.boxShadow = std::vector<toolkit::BoxShadow>{c.shadow};
        // Both renderings go through this helper: a white premultiplied image with the same shift
        // and then scale. Any difference between them therefore comes from the painting alone.
        const auto paintWith = [&](const std::function<void(QPainter &)> &paint) {
            QImage image(frame, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(c.shift);
            painter.scale(c.scale, c.scale);
            paint(painter);
            return image;
        };
        // The reference paints the shadow directly. It moves the box by the offset, grows it by
        // the spread on every side (spread -4 shrinks 200 by 100 to 192 by 92), and fills the
        // decoration's shape blurred with the sigma derived from the blur radius.
        const QImage whole = paintWith([&](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            const double spread = c.shadow.spreadRadius;
            const QRectF bounds = c.box.translated(c.shadow.offset.dx, c.shadow.offset.dy)
                                      .adjusted(-spread, -spread, spread, spread);
            fillBlurredPath(painter, decorationShape(decoration, bounds),
                            QColor::fromRgba(c.shadow.color.toARGB32()),
                            blurRadiusToSigma(c.shadow.blurRadius));
        });
        // Twice: the second paint comes from the cache.
        for (int round = 0; round < 2; ++round) {
            const QImage cached = paintWith(
                [&](QPainter &painter) { paintBoxDecoration(painter, c.box, decoration); });
            // worst keeps the largest difference in any channel over the whole frame, and at keeps
            // where it occurred for the failure message. A tolerance of one level allows rounding.
            int worst = 0;
            QPoint at;
            for (int y = 0; y < frame.height(); ++y) {
                // Reading scan lines as QRgb holds because both images are 32-bit ARGB; the
                // channels are compared in their premultiplied form.
                const auto *a = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(cached.constScanLine(y));
                for (int x = 0; x < frame.width(); ++x) {
                    const int difference = std::max({std::abs(qRed(a[x]) - qRed(b[x])),
                                                     std::abs(qGreen(a[x]) - qGreen(b[x])),
                                                     std::abs(qBlue(a[x]) - qBlue(b[x])),
                                                     std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                    if (difference > worst) {
                        worst = difference;
                        at = {x, y};
                    }
                }
            }
            EXPECT_LE(worst, 1) << "round " << round << " at " << at.x() << ',' << at.y();
        }
        // The shadow is there: the middle of a side's edge is darker than far outside.
        const QPointF edge = QTransform::fromTranslate(c.shift.x(), c.shift.y())
                                 .scale(c.scale, c.scale)
                                 .map(QPointF(c.box.center().x(), c.box.bottom() + 1));
        EXPECT_LT(qGray(whole.pixel(edge.toPoint())), 250);
    }
}

// The blur runs three box blurs per axis with running sums; a plain window sum over every
// pixel, with the box widths of the standard approximation of a Gaussian, gives the same bytes.
TEST(Painting, GaussianBlurIsThreeRoundedBoxBlursPerAxis)
{
    // The three box widths whose repeated averaging approximates a Gaussian. The ideal width
    // sqrt(4σ²+1) is floored and made odd so each box has a centre. count boxes keep that width
    // and the rest are 2 wider. For σ 0.8: ideal 1.89, lower 1, count lround(2.04) = 2, so widths
    // 1, 1, 3.
    const auto boxWidths = [](double sigma) {
        const double ideal = std::sqrt(4 * sigma * sigma + 1);
        int lower = int(std::floor(ideal));
        lower -= lower % 2 == 0 ? 1 : 0;
        const int count = int(std::lround(
            (12 * sigma * sigma - 3 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4)));
        return std::vector<int>{0 < count ? lower : lower + 2, 1 < count ? lower : lower + 2,
                                2 < count ? lower : lower + 2};
    };
    // Blurs across, then down, each axis with all three widths. Each pass reads a copy, so it sees
    // only the previous pass's result. An axis with sigma 0 or less is skipped.
    const auto reference = [&](QImage image, double sigmaX, double sigmaY, bool clamp) {
        for (const bool across : {true, false}) {
            const double sigma = across ? sigmaX : sigmaY;
            if (sigma <= 0) {
                continue;
            }
            for (int width : boxWidths(sigma)) {
                const int radius = (width - 1) / 2;
                const QImage source = image.copy();
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        int sums[4] = {0, 0, 0, 0};
                        for (int d = -radius; d <= radius; ++d) {
                            int sx = across ? x + d : x;
                            int sy = across ? y : y + d;
                            // Taps past the image either drop out, still dividing by the full
                            // width so they count as transparent, or repeat the nearest edge pixel
                            // when clamping.
                            if (sx < 0 || sy < 0 || sx >= image.width() || sy >= image.height()) {
                                if (!clamp) {
                                    continue;
                                }
                                sx = std::clamp(sx, 0, image.width() - 1);
                                sy = std::clamp(sy, 0, image.height() - 1);
                            }
                            const QRgb p = source.pixel(sx, sy);
                            sums[0] += qRed(p);
                            sums[1] += qGreen(p);
                            sums[2] += qBlue(p);
                            sums[3] += qAlpha(p);
                        }
                        // Each pass rounds half up with (sum + w/2) / w, so the blur under test
                        // must round the same way at every pass to match byte for byte.
                        const int w = 2 * radius + 1;
                        image.setPixel(x, y,
                                       qRgba((sums[0] + w / 2) / w, (sums[1] + w / 2) / w,
                                             (sums[2] + w / 2) / w, (sums[3] + w / 2) / w));
                    }
                }
            }
        }
        return image;
    };
    // Odd sizes, 41 by 29, so no dimension divides evenly into the windows.
    QImage noise(41, 29, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            // A linear congruential step with a fixed seed, so the image is the same on every run.
            // The top byte becomes alpha and the lower bytes become colours, with red and green
            // scaled by alpha.
            seed = seed * 1664525u + 1013904223u;
            const int alpha = int(seed >> 24);
            noise.setPixel(x, y,
                           qRgba(int((seed >> 8) & 0xFF) * alpha / 255,
                                 int((seed >> 16) & 0xFF) * alpha / 255,
                                 (x * 7) * alpha / 255 % 256, alpha));
        }
    }
    struct Case
    {
        double sigmaX, sigmaY;
        BlurEdges edges;
    };
    // A small sigma, unequal sigmas, one axis only, and a large one. For σ 25: lower is 49 (50
    // made odd), count lround(1.5) = 2, so widths 49, 49, 51. The 51-wide window is wider than the
    // 41-pixel image and reaches past both edges.
    const Case cases[] = {{0.8, 0.8, BlurEdges::transparent},
                          {2.5, 6.0, BlurEdges::transparent},
                          {7.4, 0, BlurEdges::clamp},
                          {3.3, 3.3, BlurEdges::clamp},
                          {25, 25, BlurEdges::transparent}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sigmaX << ' ' << c.sigmaY << ' ' << int(c.edges));
        QImage blurred = noise.copy();
        gaussianBlur(blurred, c.sigmaX, c.sigmaY, c.edges);
        // QImage equality compares every pixel, so the blur must reproduce the reference exactly,
        // not approximately.
        EXPECT_TRUE(blurred == reference(noise, c.sigmaX, c.sigmaY, c.edges == BlurEdges::clamp));
    }
}

TEST(Painting, OpacityBlendsItsChildrenAsOneGroup)
{
    // A red 60 by 100 column at the given left; the two columns at 0 and 40 overlap over x 40..60.
    const auto square = [](double left) {
        auto positioned = std::make_shared<Positioned>(colored(0xFFFF0000u));
        positioned->left = left;
        positioned->top = 0;
        positioned->width = 60;
        positioned->height = 100;
        return positioned;
    };
    // If each square faded on its own, the overlap would read about 75% red over white. Fading the
    // group once makes the overlap equal to a single square: green near 128, which is white mixed
    // half with red.
    const QImage image = paintFrame(
        colored(0xFFFFFFFFu,
                make<Opacity>(0.5, make<Stack>(std::vector<WidgetPtr>{square(0), square(40)}))));
    const QColor single = pixel(image, 20, 50);
    const QColor overlap = pixel(image, 50, 50);
    EXPECT_NEAR(single.green(), 128, 2);
    EXPECT_EQ(overlap, single);

    // The group reaches as far as its children paint: a shadow beyond the box and a moved child.
    toolkit::BoxDecoration shadowed;
    shadowed.color = argb(0xFFFFFFFFu);
    shadowed.boxShadow = std::vector<toolkit::BoxShadow>{{argb(0xFF000000u), {}, 10, 0}};
    // The group must include the shadow reaching past the 50 by 50 box at 25..75, and the square
    // moved 40 to the right.
    const QImage faded = paintFrame(make<Opacity>(
        0.5,
        make<Center>(box(50, 50,
                         make<Stack>(std::vector<WidgetPtr>{
                             make<DecoratedBox>(shadowed, SizedBox::expand()),
                             Transform::translate({40, 0}, box(10, 10, colored(0xFFFF0000u)))})))));
    // Each value is half the unfaded shadow's alpha at that distance. At column 18 the earlier
    // test's 38 becomes about 19, and column 80, 5 past the right edge, gives about 27. (66,26)
    // lies inside the moved red square at half strength.
    EXPECT_NEAR(pixel(faded, 18, 50).alpha(), 19, 6);
    EXPECT_NEAR(pixel(faded, 66, 26).alpha(), 128, 2);
    EXPECT_NEAR(pixel(faded, 80, 50).alpha(), 27, 8);

    // Opacity outside 0..1 acts as its nearest bound: -1 paints nothing and 1.7 paints at full
    // strength.
    const QImage hidden = paintFrame(make<Opacity>(-1.0, colored(0xFFFF0000u)));
    EXPECT_EQ(pixel(hidden, 50, 50).alpha(), 0);
    const QImage full = paintFrame(make<Opacity>(1.7, colored(0xFFFF0000u)));
    EXPECT_EQ(pixel(full, 50, 50), QColor(255, 0, 0));
}

TEST(Painting, ClipsAreSmoothAndShapedByTheirKind)
{
    // Radius 50 on a 100 square makes a circle. On the diagonal, pixel (i,i) lies sqrt(2)·(50 - i)
    // from the centre, which equals 50 at i ≈ 14.6, so samples 8..19 straddle the arc.
    const QImage image =
        paintFrame(make<ClipRRect>(toolkit::BorderRadius::circular(50), colored(0xFF000000u)));
    EXPECT_EQ(pixel(image, 2, 2).alpha(), 0);
    EXPECT_EQ(pixel(image, 50, 50).alpha(), 255);
    int partial = 0;
    for (int i = 8; i < 20; ++i) {
        const int alpha = pixel(image, i, i).alpha();
        partial += alpha > 0 && alpha < 255 ? 1 : 0;
    }
    EXPECT_GE(partial, 1); // smoothed along the arc

    // With hardEdge the same diagonal samples may only be fully in or fully out.
    const QImage hard = paintFrame(make<ClipOval>(colored(0xFF000000u), toolkit::Clip::hardEdge));
    for (int i = 8; i < 20; ++i) {
        const int alpha = pixel(hard, i, i).alpha();
        EXPECT_TRUE(alpha == 0 || alpha == 255) << i;
    }

    // A container clips its child to its decoration's shape.
    toolkit::BoxDecoration decoration;
    decoration.borderRadius = toolkit::BorderRadius::circular(30);
    auto container = std::make_shared<Container>(colored(0xFF00FF00u));
    container->decoration = decoration;
    // The green child fills the container, so the transparent corner at (1,1) can only come from
    // clipping to the 30 radius.
    container->clipBehavior = toolkit::Clip::antiAlias;
    const QImage clipped = paintFrame(container);
    EXPECT_EQ(pixel(clipped, 1, 1).alpha(), 0);
    EXPECT_EQ(pixel(clipped, 50, 50), QColor(0, 255, 0));
}

TEST(Painting, AShadowUnderASmoothClipIsCutSmoothly)
{
    // A shadow spread far beyond its box fills the clipped square; along the clip's rounded
    // corner it fades over a pixel or two, as everything else under the clip does.
    toolkit::BoxDecoration shadowed;
    shadowed.color = argb(0xFFFFFFFFu);
    // Spread 60 and blur 2 around the 20 by 20 box at 40..60 reach from -20 to 120, past the whole
    // frame. Only the clip shapes the edge, and the corner arc of radius 40 crosses the diagonal
    // at i ≈ 11.7, inside samples 8..19.
    shadowed.boxShadow = std::vector<toolkit::BoxShadow>{{argb(0xFF000000u), {}, 2, 60}};
    const QImage image = paintFrame(make<ClipRRect>(
        toolkit::BorderRadius::circular(40),
        make<Center>(box(20, 20, make<DecoratedBox>(shadowed, SizedBox::expand())))));
    EXPECT_EQ(pixel(image, 20, 50).alpha(), 255);
    EXPECT_EQ(pixel(image, 2, 2).alpha(), 0);
    int partial = 0;
    for (int i = 8; i < 20; ++i) {
        const int alpha = pixel(image, i, i).alpha();
        partial += alpha > 0 && alpha < 255 ? 1 : 0;
    }
    EXPECT_GE(partial, 1);
}

TEST(Painting, TransformsMoveAndTurnTheirChildren)
{
    // The 10 by 10 box at the top left moves to x 10..20 and y 20..30. (15,25) is inside it and
    // its old place at (5,5) is empty.
    const QImage moved = paintFrame(make<Align>(
        Alignment::topLeft(), Transform::translate({10, 20}, box(10, 10, colored(0xFFFF0000u)))));
    EXPECT_EQ(pixel(moved, 15, 25), QColor(255, 0, 0));
    EXPECT_EQ(pixel(moved, 5, 5).alpha(), 0);

    // The 100 by 20 box, centred, spans y 40..60. A quarter turn about its centre, as the checks
    // show, makes it stand at x 40..60 over the full height: (50,10) is covered and (10,50) is
    // empty.
    const QImage turned = paintFrame(
        make<Center>(Transform::rotate(std::numbers::pi / 2, box(100, 20, colored(0xFFFF0000u)))));
    EXPECT_EQ(pixel(turned, 50, 10), QColor(255, 0, 0));
    EXPECT_EQ(pixel(turned, 10, 50).alpha(), 0);
}

TEST(Painting, BackdropBlurStaysInsideTheEnclosingClip)
{
    // A pane over x 30..70 blurs with sigma 5 across the edge at x 50 between white and black
    // halves.
    auto glass = std::make_shared<Positioned>(
        make<ClipRect>(make<BackdropFilter>(toolkit::ImageFilter::blur(5, 5), SizedBox::expand())));
    glass->left = 30;
    glass->top = 0;
    glass->width = 40;
    glass->height = 100;
    const QImage image = paintFrame(make<Stack>(
        std::vector<WidgetPtr>{make<Row>(std::vector<WidgetPtr>{
                                   make<Expanded>(colored(0xFFFFFFFFu, SizedBox::expand())),
                                   make<Expanded>(colored(0xFF000000u, SizedBox::expand()))}),
                               glass},
        Alignment::topLeft(), toolkit::StackFit::expand));
    // Column 48 mixes both halves, so red falls between the extremes. Columns 25 and 75 lie
    // outside the pane and keep their exact colours, so the blur does not leak beyond the clip. At
    // column 32 alpha stays full, so the pane's edge does not fade to transparent.
    const int nearEdge = pixel(image, 48, 50).red();
    EXPECT_GT(nearEdge, 60);
    EXPECT_LT(nearEdge, 230);
    EXPECT_EQ(pixel(image, 25, 50), QColor(255, 255, 255));
    EXPECT_EQ(pixel(image, 75, 50), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 32, 50).alpha(), 255);
}

TEST(Painting, ABackdropBlursAgainWhenWhatLiesBeneathItChanges)
{
    // A pane blurring the edge between two halves, the left one's colour edited.
    const auto page = [](std::uint32_t left) {
        auto glass = std::make_shared<Positioned>(make<ClipRect>(
            make<BackdropFilter>(toolkit::ImageFilter::blur(6, 6), SizedBox::expand())));
        glass->left = 20;
        glass->top = 10;
        glass->width = 60;
        glass->height = 80;
        return make<Stack>(
            std::vector<WidgetPtr>{make<Row>(std::vector<WidgetPtr>{
                                       make<Expanded>(colored(left, SizedBox::expand())),
                                       make<Expanded>(colored(0xFF000000u, SizedBox::expand()))}),
                                   glass},
            Alignment::topLeft(), toolkit::StackFit::expand);
    };
    // One View is kept across frames so that whatever it keeps between frames can be tested. A
    // repeated frame must give the same bytes.
    View view({100, 100});
    view.setRoot(page(0xFFFFFFFFu));
    view.drawFrame();
    // A deep copy, so the comparison keeps the first frame's bytes.
    const QImage white = view.image().copy();
    view.drawFrame();
    EXPECT_TRUE(view.image() == white);

    // After the left colour changes, the frame must equal a fresh view's render. Pixel (45,50),
    // inside the pane and near the edge, must differ from the white version, so an earlier blur
    // was not reused.
    view.setRoot(page(0xFF2060FFu));
    view.drawFrame();
    EXPECT_TRUE(view.image() == paintFrame(page(0xFF2060FFu)));
    EXPECT_NE(pixel(view.image(), 45, 50), pixel(white, 45, 50));
}

TEST(Painting, AReducedBackdropBlurStaysWithinThreeLevelsOfTheWholeOne)
{
    // Sharp coloured squares with holes, noise, and a glass page's gradient and circles.
    QImage squares(180, 140, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < squares.height(); ++y) {
        for (int x = 0; x < squares.width(); ++x) {
            // Cells 7 wide and 5 tall cycle through four colours along diagonals, one of them
            // fully transparent, giving hard edges and holes.
            const int cell = (x / 7 + y / 5) % 4;
            const QRgb colours[] = {qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255),
                                    qRgba(0, 0, 0, 0), qRgba(200, 30, 90, 255)};
            squares.setPixel(x, y, colours[cell]);
        }
    }
    // Red and green are scaled by alpha and blue is alpha/2, so no channel exceeds alpha and the
    // image is valid premultiplied.
    QImage noise(squares.size(), QImage::Format_ARGB32_Premultiplied);
    std::uint32_t seed = 777;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int alpha = int(seed >> 24);
            noise.setPixel(x, y,
                           qRgba(int((seed >> 8) & 0xFF) * alpha / 255,
                                 int((seed >> 16) & 0xFF) * alpha / 255, alpha / 2, alpha));
        }
    }
    // A smooth gradient, an antialiased circle and a 3-unit bar at half-pixel offsets: broad areas
    // next to thin detail.
    QImage glass(squares.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&glass);
        QLinearGradient gradient(0, 0, 180, 140);
        gradient.setColorAt(0, QColor(0x1D, 0x24, 0x28));
        gradient.setColorAt(0.6, QColor(0x4B, 0x39, 0xEF));
        gradient.setColorAt(1, QColor(0xEE, 0x8B, 0x60));
        painter.fillRect(glass.rect(), gradient);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0x59, 0x63));
        painter.drawEllipse(QPointF(60, 50), 30, 30);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(90.5, 70.5, 50, 3));
    }
    struct Case
    {
        double sigmaX, sigmaY;
    };
    // Sigmas from 5.5 to 17, one-axis cases and an unequal pair. The whole blur, cut to the
    // region, is the reference, and the reduced result may differ from it by at most 3 levels per
    // byte.
    const Case cases[] = {{5.5, 5.5}, {8, 8}, {10, 10}, {17, 17}, {12, 0}, {0, 8}, {3, 9}};
    // The region leaves 40 pixels on the left and right and 30 above and below, so the blur reads
    // real pixels beyond every side.
    const QRect region(40, 30, 100, 80);
    for (const QImage &source : {squares, noise, glass}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.sigmaX << ' ' << c.sigmaY);
            QImage whole = source.copy();
            gaussianBlur(whole, c.sigmaX, c.sigmaY, BlurEdges::clamp);
            whole = whole.copy(region);
            // backdropBlur gets the whole source and the region, and must return an image of
            // exactly the region's size.
            const QImage reduced = backdropBlur(source, region, c.sigmaX, c.sigmaY);
            ASSERT_EQ(reduced.size(), region.size());
            int largest = 0;
            for (int y = 0; y < region.height(); ++y) {
                const uchar *a = whole.constScanLine(y);
                const uchar *b = reduced.constScanLine(y);
                // Four bytes per pixel, so every channel of every pixel is compared.
                for (int i = 0; i < region.width() * 4; ++i) {
                    largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
                }
            }
            EXPECT_LE(largest, 3);
        }
    }
}

TEST(Painting, ABackdropBlurOfARegionIsTheWholeBlurCut)
{
    // Regions inside the picture, at its edges and past them, blurred whole (sigmas under 8).
    QImage source(150, 110, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t seed = 4242;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // One cell in three, by the (x/9 + y/7) pattern, is opaque; the rest take random
            // alpha.
            const int alpha = (x / 9 + y / 7) % 3 == 0 ? 255 : int(seed >> 24);
            source.setPixel(x, y,
                            qRgba(int((seed >> 8) & 0xFF) * alpha / 255,
                                  (x * 5 + y) % 256 * alpha / 255,
                                  int((seed >> 16) & 0xFF) * alpha / 255, alpha));
        }
    }
    struct Case
    {
        QRect region;
        double sigmaX, sigmaY;
    };
    // Regions inside, covering the whole image, crossing the left and bottom edges, crossing the
    // top and right, along the bottom row, and a single pixel.
    const Case cases[] = {{{30, 20, 60, 40}, 4, 4},    {{0, 0, 150, 110}, 2.5, 6},
                          {{-10, 50, 40, 80}, 7.9, 3}, {{120, -5, 50, 30}, 0.7, 0},
                          {{60, 100, 90, 10}, 0, 5.5}, {{1, 1, 1, 1}, 3, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.region.x() << ',' << c.region.y() << ' ' << c.sigmaX << ' ' << c.sigmaY);
        QImage whole = source.copy();
        gaussianBlur(whole, c.sigmaX, c.sigmaY, BlurEdges::clamp);
        // Only the part inside the picture is returned. For example, (-10,50) by 40 by 80 cut to
        // 150 by 110 gives x 0..30 and y 50..110, which is 30 by 60.
        const QRect area = c.region & source.rect();
        EXPECT_TRUE(backdropBlur(source, c.region, c.sigmaX, c.sigmaY) == whole.copy(area));
    }
}

TEST(Painting, ALargeBackdropBlurSharedAmongThreadsIsTheWholeBlurCut)
{
    // A picture large enough for its blur to be split into stripes of rows blurred apart.
    QImage source(423, 338, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t seed = 77;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int alpha = (x / 11 + y / 5) % 4 == 0 ? 255 : int(seed >> 24);
            source.setPixel(x, y,
                            qRgba(int((seed >> 8) & 0xFF) * alpha / 255,
                                  (x + 3 * y) % 256 * alpha / 255,
                                  int((seed >> 16) & 0xFF) * alpha / 255, alpha));
        }
    }
    struct Case
    {
        QRect region;
        double sigmaX, sigmaY;
    };
    // Sigmas under 8: the whole blur's pixels.
    const Case whole[] = {{source.rect(), 4, 4},
                          {{2, -6, 419, 330}, 6.5, 2},
                          {{-3, 9, 421, 329}, 0, 7.5},
                          {source.rect(), 5, 0}};
    for (const Case &c : whole) {
        SCOPED_TRACE(testing::Message()
                     << c.region.x() << ',' << c.region.y() << ' ' << c.sigmaX << ' ' << c.sigmaY);
        QImage blurred = source.copy();
        gaussianBlur(blurred, c.sigmaX, c.sigmaY, BlurEdges::clamp);
        EXPECT_TRUE(backdropBlur(source, c.region, c.sigmaX, c.sigmaY) ==
                    blurred.copy(c.region & source.rect()));
    }
    // Reduced sigmas: a small region, blurred at once, is the large one's cut.
    const Case reduced[] = {{{130, 95, 150, 110}, 10, 10}, {{0, 220, 140, 118}, 17, 9}};
    for (const Case &c : reduced) {
        SCOPED_TRACE(testing::Message() << c.sigmaX << ' ' << c.sigmaY);
        const QImage large = backdropBlur(source, source.rect(), c.sigmaX, c.sigmaY);
        EXPECT_TRUE(backdropBlur(source, c.region, c.sigmaX, c.sigmaY) == large.copy(c.region));
    }
}

TEST(Painting, FillsPaintedInBandsGiveThePixelsOfOneFill)
{
    // A gradient circle, a translucent rounded card with its ring, over a gradient, clipped or
    // not by a rounded clip, under a scale and a rotation.
    const auto scene = [](QPainter &painter, bool banded, int clip, const QTransform &transform) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setWorldTransform(transform);
        if (clip != 0) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(10.3, 5.7, 150.2, 110.4), 16, 16);
            painter.setClipPath(rounded);
        }
        QLinearGradient gradient(0, 0, 170, 130);
        gradient.setColorAt(0, QColor(255, 89, 99));
        gradient.setColorAt(1, QColor(75, 57, 239));
        QPainterPath circle;
        circle.addEllipse(QPointF(60.5, 70.25), 48, 48);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(20, 30.5, 130, 76), 16, 16);
        // card copies the outer rounded rectangle before the inner one is added. With the odd-even
        // rule, ring then fills only the one-unit band between the two rectangles.
        QPainterPath card = ring;
        ring.addRoundedRect(QRectF(21, 31.5, 128, 74), 15, 15);
        ring.setFillRule(Qt::OddEvenFill);
        const std::function<void()> fills[] = {
            [&] { painter.fillRect(QRectF(0, 0, 170, 130), gradient); },
            [&] { painter.fillPath(circle, gradient); },
            [&] { painter.fillPath(card, QColor(255, 255, 255, 0x33)); },
            [&] {
                painter.fillPath(ring, QColor(255, 255, 255, 0x4D));
            }};
        for (const std::function<void()> &fill : fills) {
            if (banded) {
                paintInBands(painter, QRectF(0, 0, 170, 130), fill, 7);
            } else {
                fill();
            }
        }
    };
    // Identity, an unequal scale and a 17 degree rotation. Scaled by 2 and 1.5, the 170 by 130
    // area becomes 340 by 195, which fits the 360 by 260 picture.
    const QTransform transforms[] = {QTransform(), QTransform::fromScale(2, 1.5),
                                     QTransform().translate(40, 0).rotate(17)};
    for (int clip = 0; clip < 2; ++clip) {
        for (const QTransform &transform : transforms) {
            // m11 and m12 are enough to tell the three transforms apart in a failure.
            SCOPED_TRACE(testing::Message()
                         << clip << ' ' << transform.m11() << ' ' << transform.m12());
            QImage pictures[2];
            for (int banded = 0; banded < 2; ++banded) {
                pictures[banded] = QImage(360, 260, QImage::Format_ARGB32_Premultiplied);
                // The black background makes the translucent fills show any difference between the
                // two pictures.
                pictures[banded].fill(Qt::black);
                QPainter painter(&pictures[banded]);
                scene(painter, banded == 1, clip, transform);
            }
            // The banded picture must equal the single fill byte for byte, including antialiased
            // edges, clip edges and gradients.
            EXPECT_TRUE(pictures[0] == pictures[1]);
        }
    }
}

TEST(Painting, CustomPaintDrawsBehindAndInFrontOfItsChild)
{
    // The background painter fills the whole 100 square red, the blue child of 20 by 20 sits at
    // 40..60, and the foreground painter puts a 2 by 2 green square at (45,45). So (5,5) is red,
    // (42,42) is blue and (45,45) is green.
    auto paint = std::make_shared<CustomPaint>(
        [](QPainter &painter, Size size) {
            painter.fillRect(QRectF(0, 0, size.width, size.height), Qt::red);
        },
        make<Center>(box(20, 20, colored(0xFF0000FFu))), Size{},
        [](QPainter &painter, Size) { painter.fillRect(QRectF(45, 45, 2, 2), Qt::green); });
    const QImage image = paintFrame(paint);
    EXPECT_EQ(pixel(image, 5, 5), QColor(255, 0, 0));
    // The first painter throws, yet the frame is still produced, and the column's next child,
    // which covers (50,15), still paints blue.
    const QImage failing = paintFrame(make<Column>(std::vector<WidgetPtr>{
        make<CustomPaint>([](QPainter &, Size) { throw std::runtime_error("falhou"); }, WidgetPtr{},
                          Size{10, 10}),
        box(10, 10, colored(0xFF0000FFu))}));
    EXPECT_EQ(pixel(failing, 50, 15), QColor(0, 0, 255));
    EXPECT_EQ(pixel(image, 42, 42), QColor(0, 0, 255));
    EXPECT_EQ(pixel(image, 45, 45), QColor(0, 255, 0));
}

TEST(Painting, APaintersReachBoundsTheGroupOpacityAroundIt)
{
    // A painter drawing 3 pixels beyond its 40 x 20 box, with and without saying so.
    const auto outlined = [](bool bounded) {
        auto paint = std::make_shared<CustomPaint>(
            BoxPainter{}, box(40, 20, colored(0xFF0000FFu)), Size{},
            [](QPainter &painter, Size size) {
                painter.fillRect(QRectF(-3, -3, size.width + 6, 3), Qt::red);
            });
        if (bounded) {
            paint->reach = [](Size size) {
                return QRectF(-3, -3, size.width + 6, size.height + 6);
            };
        }
        return paint;
    };
    for (const bool bounded : {false, true}) {
        SCOPED_TRACE(bounded);
        View view({100, 100});
        // probe wraps the painter so findProbe can read its paint extent after layout.
        view.setRoot(make<Opacity>(0.5, make<Center>(probe(u"p"_s, outlined(bounded)))));
        view.drawFrame();
        const QRectF extent = findProbe(view, u"p"_s)->paintExtent();
        // With a reach the extent is exactly that rectangle for a 40 by 20 size. Without one it
        // must cover at least a 2000 square around the origin, which the group opacity treats as
        // unbounded.
        if (bounded) {
            EXPECT_EQ(extent, QRectF(-3, -3, 46, 26));
        } else {
            EXPECT_TRUE(extent.contains(QRectF(-1000, -1000, 2000, 2000)));
        }
        // The same pixels either way: the part beyond the box is drawn, at half strength.
        EXPECT_NEAR(pixel(view.image(), 29, 38).alpha(), 128, 1);
        EXPECT_NEAR(pixel(view.image(), 50, 50).alpha(), 128, 1);
        EXPECT_EQ(pixel(view.image(), 29, 41).alpha(), 0);
    }
}

} // namespace
