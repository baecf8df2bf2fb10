// Icons: sizes and colours resolved as Flutter's icon tests assert, glyphs from the Material
// and Font Awesome fonts drawn centred in their box.

#include "toolkit/engine/icon_glyphs.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/view.h"

#include "support/gui_application.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace pavlune::engine {
namespace {

using toolkit::Color;
using toolkit::IconData;

// Builds a Material icon from a code point: family MaterialIcons, no package, and the last flag
// false.
IconData material(int codePoint)
{
    return IconData{codePoint, QStringLiteral("MaterialIcons"), std::nullopt, false};
}
// Font Awesome icons share one package, and the family names the style (solid, regular or brands).
IconData fontAwesome(const char *family, int codePoint)
{
    return IconData{codePoint, QString::fromLatin1(family), QStringLiteral("font_awesome_flutter"),
                    false};
}

const IconData home = material(0xe318);
const IconData homeOutlined = material(0xf107);
// The solid and regular hearts share code point 0xf004 and differ only in family.
const IconData solidHeart = fontAwesome("FontAwesomeSolid", 0xf004);
const IconData regularHeart = fontAwesome("FontAwesomeRegular", 0xf004);
const IconData github = fontAwesome("FontAwesomeBrands", 0xf09b);

class IconTest : public testing::GuiApplicationTest
{
};

// Returns the render view's direct child as a RenderIcon. The size and colour test expects this to
// hold even when the Icon is wrapped in an IconTheme.
RenderIcon &iconIn(View &view)
{
    auto *box = dynamic_cast<RenderIcon *>(view.renderView()->child());
    EXPECT_NE(box, nullptr);
    return *box;
}

// An explicit size wins over the theme's, which wins over the default of 24. An explicit colour
// wins over the theme's, and black is used when neither is set. The theme's opacity multiplies the
// alpha of whichever colour is chosen, so 0x80 (about 0.5) times 0.5 gives about 0.25.
TEST_F(IconTest, SizeAndColourComeFromTheIconOrItsTheme)
{
    struct Case
    {
        const char *name;
        std::optional<IconThemeData> theme;
        std::optional<double> size;
        std::optional<Color> color;
        double expectedSize;
        Color expectedColor;
    };
    const Case cases[] = {
        {"no theme, default size", std::nullopt, std::nullopt, std::nullopt, 24, Color(0xFF000000)},
        {"no theme, explicit size", std::nullopt, 96, std::nullopt, 96, Color(0xFF000000)},
        {"sized theme", IconThemeData{36, std::nullopt, std::nullopt}, std::nullopt, std::nullopt,
         36, Color(0xFF000000)},
        {"sized theme, explicit size", IconThemeData{36, std::nullopt, std::nullopt}, 48,
         std::nullopt, 48, Color(0xFF000000)},
        {"sizeless theme, default size", IconThemeData{std::nullopt, Color(0xFF0000FF), 1.0},
         std::nullopt, std::nullopt, 24, Color(0xFF0000FF)},
        {"explicit colour over the theme's", IconThemeData{std::nullopt, Color(0xFF0000FF), 1.0},
         std::nullopt, Color(0xFFFF0000), 24, Color(0xFFFF0000)},
        // The theme's opacity scales whichever colour is used.
        {"theme opacity", IconThemeData{std::nullopt, Color(0xFF00FF00), 0.5}, std::nullopt,
         std::nullopt, 24, Color(0xFF00FF00).withOpacity(0.5)},
        {"theme opacity, explicit colour", IconThemeData{std::nullopt, std::nullopt, 0.5},
         std::nullopt, Color(0x80FF0000), 24, Color(0xFFFF0000).withOpacity(0.25)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WidgetPtr icon = std::make_shared<Icon>(home, c.size, c.color);
        if (c.theme) {
            icon = std::make_shared<IconTheme>(*c.theme, icon);
        }
        // A fresh view for each case, so no theme or box carries over between cases.
        View view(Size{390, 844});
        view.setRoot(icon);
        view.drawFrame();
        const IconConfig &config = iconIn(view).config();
        EXPECT_EQ(config.size, c.expectedSize);
        // Alpha gets a tolerance because 0x80/255 is about 0.502, not 0.5. The channels are then
        // compared exactly, with alpha forced to 1.
        EXPECT_NEAR(config.color.a(), c.expectedColor.a(), 0.003);
        EXPECT_EQ(config.color.withOpacity(1), c.expectedColor.withOpacity(1));
    }
}

// The box wants size by size and is clamped by the constraints. A loose width of 30 gives 30x40,
// and a tight 100x50 overrides both sides. The max intrinsic width still reports the size of 40.
TEST_F(IconTest, TheBoxIsSizeBySizeWithinTheConstraints)
{
    RenderIcon icon({home, 40, Color(0xFF000000)});
    icon.layout(BoxConstraints::loose({800, 600}), true);
    EXPECT_EQ(icon.size(), (Size{40, 40}));
    icon.layout(BoxConstraints::loose({30, 600}), true);
    EXPECT_EQ(icon.size(), (Size{30, 40}));
    icon.layout(BoxConstraints::tight({100, 50}), true);
    EXPECT_EQ(icon.size(), (Size{100, 50}));
    EXPECT_EQ(icon.getMaxIntrinsicWidth(kInfinity), 40);
    // No icon: an empty box of the same size.
    RenderIcon empty({std::nullopt, 40, Color(0xFF000000)});
    empty.layout(BoxConstraints::loose({800, 600}), true);
    EXPECT_EQ(empty.size(), (Size{40, 40}));
    EXPECT_EQ(empty.glyph(), nullptr);
}

// Material code points are remapped to the font's own, so the glyph's code differs from 0xe318,
// and an unknown code point gives no glyph. The two Material styles come from different families.
// The Font Awesome styles differ by weight (900 and 400), brands use their own family, and their
// code points pass through unchanged.
TEST_F(IconTest, GlyphsComeFromTheFontOfTheirFamilyAndStyle)
{
    const auto filled = iconGlyph(home);
    const auto outlined = iconGlyph(homeOutlined);
    ASSERT_TRUE(filled && outlined);
    EXPECT_FALSE(filled->face.family.isEmpty());
    EXPECT_NE(filled->face.family, outlined->face.family);
    // Flutter's code points are not the font's.
    EXPECT_NE(filled->codePoint, 0xe318u);
    EXPECT_FALSE(iconGlyph(material(0x1)));

    const auto solid = iconGlyph(solidHeart);
    const auto regular = iconGlyph(regularHeart);
    const auto brands = iconGlyph(github);
    ASSERT_TRUE(solid && regular && brands);
    EXPECT_EQ(solid->face.weight, 900);
    EXPECT_EQ(regular->face.weight, 400);
    EXPECT_FALSE(solid->face.family.isEmpty());
    EXPECT_FALSE(brands->face.family.isEmpty());
    EXPECT_NE(brands->face.family, solid->face.family);
    EXPECT_EQ(solid->codePoint, 0xf004u);

    // A Material glyph fills its box: one em wide, its line exactly the size.
    RenderIcon icon({home, 48, Color(0xFF000000)});
    ASSERT_NE(icon.glyph(), nullptr);
    // The glyph's line height must equal the size to within 1e-6, and its width must be within
    // half a pixel.
    EXPECT_NEAR(icon.glyph()->height(), 48, 1e-6);
    EXPECT_NEAR(icon.glyph()->width(), 48, 0.5);
}

// Counts of pixels near the icon colour, split by whether they lie in the icon's box or outside
// it.
struct Ink
{
    int inside = 0;
    int outside = 0;
};

// Lays out loosely in 200x200 so the box is size by size, and paints it at (20,30) on a white
// 120x120 image. Any pixel whose red, green and blue are each within 40 of the wanted colour is
// then counted against the box rectangle, which is 20..67 by 30..77 for size 48.
Ink drawIcon(const IconData &data, double size, QRgb color)
{
    RenderIcon icon({data, size, Color(color)});
    icon.layout(BoxConstraints::loose({200, 200}), true);
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintingContext context(painter);
        icon.paint(context, {20, 30});
    }
    Ink ink;
    const QRect box(20, 30, static_cast<int>(size), static_cast<int>(size));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const QColor want = QColor::fromRgb(color);
            const bool coloured = std::abs(c.red() - want.red()) < 40 &&
                                  std::abs(c.green() - want.green()) < 40 &&
                                  std::abs(c.blue() - want.blue()) < 40;
            if (coloured) {
                (box.contains(x, y) ? ink.inside : ink.outside) += 1;
            }
        }
    }
    return ink;
}

TEST_F(IconTest, IconsDrawInsideTheirBoxInTheirColour)
{
    // Of the 2304 pixels in a 48 box, over 300 must be red and none may fall outside the box, so
    // the glyph is centred and fits.
    const Ink house = drawIcon(home, 48, 0xFFFF0000);
    EXPECT_GT(house.inside, 300);
    EXPECT_EQ(house.outside, 0);
    const Ink solid = drawIcon(solidHeart, 48, 0xFF0000FF);
    const Ink regular = drawIcon(regularHeart, 48, 0xFF0000FF);
    EXPECT_GT(solid.inside, 500);
    EXPECT_EQ(solid.outside, 0);
    // The regular heart is an outline: far less ink than the solid one.
    EXPECT_GT(regular.inside, 100);
    EXPECT_LT(regular.inside * 2, solid.inside);
    const Ink brand = drawIcon(github, 48, 0xFF008000);
    EXPECT_GT(brand.inside, 300);
    EXPECT_EQ(brand.outside, 0);
    // Code point 0x1 has no glyph, so nothing at all is drawn.
    const Ink none = drawIcon(material(0x1), 48, 0xFFFF0000);
    EXPECT_EQ(none.inside + none.outside, 0);
}

} // namespace
} // namespace pavlune::engine
