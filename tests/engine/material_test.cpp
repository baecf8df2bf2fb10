// The Material surface and its theme: Theme.of with the fallback and rebuilds, the colours a
// piece of material takes per kind and theme, Material 3's surface tint by elevation, shapes,
// clipping and the elevation shadow, checked on pixels of the frame.

#include "engine_test_support.h"

#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using toolkit::Color;

QImage paintFrame(WidgetPtr root, Size size = {100, 100})
{
    View view(size);
    view.setRoot(std::move(root));
    view.drawFrame();
    return view.image();
}

QRgb rgb(std::uint32_t argb)
{
    return argb;
}

class MaterialTest : public testing::GuiApplicationTest
{
};

/// Fills its box with the colour that `pick` reads from Theme.of(context).
class ThemeSwatch : public StatelessWidget
{
public:
    explicit ThemeSwatch(std::function<Color(const ThemeData &)> pick) : pick(std::move(pick)) {}
    std::function<Color(const ThemeData &)> pick;
    WidgetPtr build(BuildContext &context) const override
    {
        return make<ColoredBox>(pick(Theme::of(context)));
    }
};

TEST_F(MaterialTest, ThemeOfGivesTheEnclosingThemeOrTheFallbackAndRebuildsOnChange)
{
    auto primary = [](const ThemeData &theme) {
        return theme.colorScheme.primary();
    };
    // No theme: the fallback, Material 3's baseline primary.
    const QImage fallback = paintFrame(make<ThemeSwatch>(primary), {10, 10});
    EXPECT_EQ(fallback.pixel(5, 5), ThemeData::fallback().colorScheme.primary().toARGB32());

    View view({10, 10});
    const ThemeData dark = ThemeData::dark();
    const ThemeData seeded = ThemeData::make({.colorSchemeSeed = Color(0xFFFF0000u)});
    auto swatch = make<ThemeSwatch>(primary);
    view.setRoot(make<Theme>(dark, swatch));
    view.drawFrame();
    EXPECT_EQ(view.image().pixel(5, 5), dark.colorScheme.primary().toARGB32());
    // The same swatch description under a new theme: only the dependency rebuilds it.
    view.setRoot(make<Theme>(seeded, swatch));
    view.drawFrame();
    EXPECT_EQ(view.image().pixel(5, 5), seeded.colorScheme.primary().toARGB32());
    EXPECT_NE(dark.colorScheme.primary(), seeded.colorScheme.primary());

    // Theme.of localizes: the text theme has its geometry (bodyMedium 14 in both typographies).
    for (bool m3 : {true, false}) {
        Color size;
        auto probeSize = [&size](const ThemeData &theme) {
            const auto style = theme.textTheme.style(toolkit::TextRole::bodyMedium);
            size = Color(style && style->fontSize
                             ? 0xFF000000u + static_cast<std::uint32_t>(*style->fontSize)
                             : 0u);
            return size;
        };
        paintFrame(make<Theme>(ThemeData::light(m3), make<ThemeSwatch>(probeSize)), {4, 4});
        EXPECT_EQ(size.toARGB32(), 0xFF00000Eu) << "useMaterial3 " << m3;
    }
}

TEST_F(MaterialTest, SurfaceTintOpacityFollowsTheElevation)
{
    // White under a black tint: the channel shows the tint's opacity (Flutter's table, linear
    // between its points).
    struct Case
    {
        double elevation;
        int channel;
    };
    const Case cases[] = {{0, 255}, {1, 242},  {2, 238},  {3, 235},  {6, 227},
                          {8, 224}, {10, 222}, {12, 219}, {24, 219}, {-1, 255}};
    for (const Case &c : cases) {
        const Color tinted = applySurfaceTint(Color(0xFFFFFFFFu), Color(0xFF000000u), c.elevation);
        EXPECT_EQ(tinted.red(), c.channel) << "elevation " << c.elevation;
        EXPECT_EQ(tinted.alpha(), 255);
    }
    EXPECT_EQ(applySurfaceTint(Color(0xFFFFFFFFu), std::nullopt, 6), Color(0xFFFFFFFFu));
    EXPECT_EQ(applySurfaceTint(Color(0xFFFFFFFFu), Color(0x00000000u), 6), Color(0xFFFFFFFFu));
}

TEST_F(MaterialTest, ColourPerKindAndTheme)
{
    const ThemeData m3 = ThemeData::light();
    const ThemeData m3Dark = ThemeData::dark();
    const ThemeData m2 = ThemeData::light(false);
    struct Case
    {
        const char *name;
        ThemeData theme;
        MaterialType type;
        std::optional<Color> color;
        std::optional<Color> tint;
        double elevation;
        Color expected;
    };
    const Case cases[] = {
        {"M3 canvas is the surface", m3, MaterialType::canvas, {}, {}, 0, m3.colorScheme.surface()},
        {"M3 dark canvas", m3Dark, MaterialType::canvas, {}, {}, 4, m3Dark.colorScheme.surface()},
        {"M3 card colour", m3, MaterialType::card, {}, {}, 1, m3.cardColor},
        {"M2 canvas grey 50", m2, MaterialType::canvas, {}, {}, 0, Color(0xFFFAFAFAu)},
        {"M2 card white", m2, MaterialType::card, {}, {}, 2, Color(0xFFFFFFFFu)},
        {"given colour", m3, MaterialType::canvas, Color(0xFF123456u), {}, 0, Color(0xFF123456u)},
        {"M3 tint at 3", m3, MaterialType::canvas, Color(0xFFFFFFFFu), Color(0xFF000000u), 3,
         Color(0xFFEBEBEBu)},
        {"M2 ignores the tint", m2, MaterialType::canvas, Color(0xFFFFFFFFu), Color(0xFF000000u), 3,
         Color(0xFFFFFFFFu)},
    };
    for (const Case &c : cases) {
        auto material = std::make_shared<Material>();
        material->type = c.type;
        material->color = c.color;
        material->surfaceTintColor = c.tint;
        material->elevation = c.elevation;
        const QImage image =
            paintFrame(make<Theme>(c.theme, make<Center>(box(40, 40, material))), {100, 100});
        EXPECT_EQ(image.pixel(50, 50), c.expected.toARGB32()) << c.name;
    }
}

TEST_F(MaterialTest, ShapeClipAndShadow)
{
    auto materialOf = [](std::function<void(Material &)> set) {
        auto material = std::make_shared<Material>(colored(0xFF0000FFu));
        material->color = Color(0xFFFF0000u);
        set(*material);
        return make<Center>(box(60, 60, material));
    };
    auto onWhite = [](WidgetPtr child) {
        return colored(0xFFFFFFFFu, child);
    };

    // A circle leaves the box's corners empty, as does a rounded radius; clipping cuts the
    // child to the shape, without a clip the child fills the box.
    const QImage circle = paintFrame(onWhite(materialOf([](Material &m) {
        m.type = MaterialType::circle;
        m.child = {};
    })));
    EXPECT_EQ(circle.pixel(22, 22), rgb(0xFFFFFFFFu));
    EXPECT_EQ(circle.pixel(50, 50), rgb(0xFFFF0000u));

    const QImage clipped = paintFrame(onWhite(materialOf([](Material &m) {
        m.borderRadius = toolkit::BorderRadius::circular(20);
        m.clipBehavior = toolkit::Clip::antiAlias;
    })));
    EXPECT_EQ(clipped.pixel(21, 21), rgb(0xFFFFFFFFu));
    EXPECT_EQ(clipped.pixel(50, 50), rgb(0xFF0000FFu));

    const QImage unclipped = paintFrame(onWhite(
        materialOf([](Material &m) { m.borderRadius = toolkit::BorderRadius::circular(20); })));
    EXPECT_EQ(unclipped.pixel(21, 21), rgb(0xFF0000FFu));

    // The side is drawn over the child, inside the shape.
    const QImage sided = paintFrame(onWhite(materialOf([](Material &m) {
        m.shape = MaterialShape::rounded(0, {Color(0xFF00FF00u), 4});
    })));
    EXPECT_EQ(sided.pixel(21, 50), rgb(0xFF00FF00u));
    EXPECT_EQ(sided.pixel(26, 50), rgb(0xFF0000FFu));

    // Elevation casts a shadow below the material, none at 0; transparency paints nothing.
    const QImage flat = paintFrame(onWhite(materialOf([](Material &m) { m.child = {}; })));
    const QImage raised = paintFrame(onWhite(materialOf([](Material &m) {
        m.child = {};
        m.elevation = 8;
    })));
    EXPECT_EQ(flat.pixel(50, 82), rgb(0xFFFFFFFFu));
    EXPECT_LT(qRed(raised.pixel(50, 82)), 240);
    EXPECT_EQ(qRed(raised.pixel(50, 82)), qGreen(raised.pixel(50, 82)));
    const QImage transparent = paintFrame(onWhite(materialOf([](Material &m) {
        m.type = MaterialType::transparency;
        m.child = {};
        m.elevation = 8;
    })));
    EXPECT_EQ(transparent.pixel(50, 50), rgb(0xFFFFFFFFu));
    EXPECT_EQ(transparent.pixel(50, 82), rgb(0xFFFFFFFFu));
}

TEST_F(MaterialTest, MaterialIsHitInsideItsShapeOnly)
{
    auto material = std::make_shared<Material>();
    material->type = MaterialType::circle;
    material->color = Color(0xFFFF0000u);
    View view({100, 100});
    view.setRoot(make<Center>(box(60, 60, material)));
    view.drawFrame();
    EXPECT_NE(view.hitTest({50, 50}).first<RenderMaterial>(), nullptr);
    EXPECT_EQ(view.hitTest({22, 22}).first<RenderMaterial>(), nullptr);
    EXPECT_EQ(view.hitTest({5, 5}).first<RenderMaterial>(), nullptr);
}

TEST_F(MaterialTest, EqualMaterialsCastEqualShadowsAtAnyScale)
{
    // The second of two equal pieces draws the first one's shadow again: the pixels under
    // both match, at 1 and 2 device pixels per logical one, and a rotated piece (drawn
    // directly) still casts one.
    auto piece = [] {
        auto material = std::make_shared<Material>();
        material->color = Color(0xFFFFFFFFu);
        material->elevation = 6;
        material->borderRadius = toolkit::BorderRadius::circular(8);
        return box(40, 40, material);
    };
    for (double ratio : {1.0, 2.0}) {
        View view({200, 100}, ratio);
        view.setRoot(
            colored(0xFFFFFFFFu, make<Align>(Alignment::topLeft(),
                                             make<Padding>(toolkit::EdgeInsets::all(20),
                                                           make<Row>(std::vector<WidgetPtr>{
                                                               piece(), box(50, 40), piece()})))));
        view.drawFrame();
        const QImage &image = view.image();
        for (int dy : {0, 2, 5, 8}) {
            const int y = static_cast<int>((60 + dy) * ratio);
            EXPECT_EQ(image.pixel(static_cast<int>(40 * ratio), y),
                      image.pixel(static_cast<int>(130 * ratio), y))
                << "ratio " << ratio << " dy " << dy;
        }
        EXPECT_LT(qRed(image.pixel(static_cast<int>(40 * ratio), static_cast<int>(63 * ratio))),
                  250);
    }
    View rotated({100, 100});
    rotated.setRoot(colored(0xFFFFFFFFu, make<Center>(Transform::rotate(0.3, piece()))));
    rotated.drawFrame();
    EXPECT_LT(qRed(rotated.image().pixel(50, 78)), 250);
}

TEST_F(MaterialTest, OpaqueMaterialOverItsShadowLeavesTheSamePixels)
{
    // Under an opaque piece the shadow does not show; whatever is saved there, the frame must
    // match that of a piece of a colour that lets 1/255 of its shadow through (which draws
    // the shadow whole), at fractional places, radii and device scales, along the rounded
    // corners' smoothed edges too.
    const struct
    {
        Offset at;
        double radius;
        double ratio;
        double elevation;
    } cases[] = {
        {{20, 20}, 12, 1, 1},  {{20.5, 19.25}, 12, 1, 6}, {{13.3, 21.7}, 4, 2, 2},
        {{20, 20}, 0, 1.5, 8}, {{17.75, 22.5}, 30, 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at.dx << ", " << c.at.dy << " radius "
                                          << c.radius << " ratio " << c.ratio);
        const auto frame = [&](std::uint32_t argb) {
            auto material = std::make_shared<Material>();
            material->color = Color(argb);
            material->elevation = c.elevation;
            material->borderRadius = toolkit::BorderRadius::circular(c.radius);
            View view({140, 120}, c.ratio);
            view.setRoot(colored(
                0xFFFFFFFFu,
                make<Align>(Alignment::topLeft(),
                            make<Padding>(toolkit::EdgeInsets::fromLTRB(c.at.dx, c.at.dy, 0, 0),
                                          box(90.5, 70.25, material)))));
            view.drawFrame();
            return view.image();
        };
        const QImage opaque = frame(0xFF3366CCu);
        const QImage nearlyOpaque = frame(0xFE3366CCu);
        int largest = 0;
        for (int y = 0; y < opaque.height(); ++y) {
            for (int x = 0; x < opaque.width(); ++x) {
                const QRgb p = opaque.pixel(x, y);
                const QRgb q = nearlyOpaque.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        }
        EXPECT_LE(largest, 2);
        // The shadow shows below the piece.
        const int below = static_cast<int>((c.at.dy + 70.25 + 2) * c.ratio);
        EXPECT_LT(qRed(opaque.pixel(static_cast<int>((c.at.dx + 45) * c.ratio), below)), 255);
    }
}

TEST_F(MaterialTest, ElevationShadowsInterpolateBetweenStandardElevations)
{
    EXPECT_TRUE(elevationShadows(0, Color(0xFF000000u)).empty());
    const auto two = elevationShadows(2, Color(0xFF000000u));
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[1].offset.dy, 2);
    EXPECT_EQ(two[1].blurRadius, 2);
    EXPECT_EQ(two[0].color, Color(0x33000000u));
    const auto seven = elevationShadows(7, Color(0xFF000000u));
    EXPECT_EQ(seven[1].offset.dy, 7);
    EXPECT_EQ(seven[1].blurRadius, 10);
    // A half-transparent shadow colour halves the alphas.
    EXPECT_EQ(elevationShadows(2, Color(0x80000000u))[2].color.alpha(), 0x10);
}

} // namespace
} // namespace pavlune::engine
