// Chips: size from the label, padding, least height and density; outline and fill per theme.

#include "../engine_test_support.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/chip.h"
#include "toolkit/material_icons.h"

#include "support/gui_application.h"
#include "toolkit/engine/material/theme.h"

#include <gtest/gtest.h>

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::ThemeData;
using toolkit::VisualDensity;

// Takes the theme by value and returns the copy with only its density replaced, so the caller's
// theme stays as it was.
ThemeData withDensity(ThemeData theme, VisualDensity density)
{
    theme.visualDensity = density;
    return theme;
}

// The chip's and the label's boxes in view coordinates, as recorded by their probes, together with
// the frame they were drawn in.
struct Drawn
{
    QRectF chip;
    QRectF label;
    QImage image;
};

// Wraps `label` in a "label" probe inside a Chip, and the chip in a "chip" probe at the top left
// of a 200 by 100 view, so the chip's box starts at the origin.
Drawn draw(WidgetPtr label, const ThemeData &theme)
{
    View view({200, 100});
    view.setRoot(make<Theme>(
        theme, make<Align>(Alignment::topLeft(),
                           probe(QStringLiteral("chip"),
                                 make<Chip>(probe(QStringLiteral("label"), std::move(label)))))));
    view.drawFrame();
    return {probeRect(view, QStringLiteral("chip")), probeRect(view, QStringLiteral("label")),
            view.image()};
}

TEST(MaterialChip, SizePerThemeLabelAndDensity)
{
    // Traced sizes: standard Material 3 with a 40 by 20 label is 8 + 8 + 40 + 8 + 8 = 72 wide and
    // 20 + 8 + 8 = 36 high. A 10-high label would give 26, so the least height of 32 holds.
    // Material 2 gives 4 + 8 + 40 + 8 + 4 = 64 by 28, also raised to 32. Desktop density takes 8
    // off each.
    const struct
    {
        const char *name;
        ThemeData theme;
        Size label;
        Size expected;
    } cases[] = {
        // Padding 8 and label padding 8 at each side.
        {"Material 3, standard",
         withDensity(ThemeData::light(true), VisualDensity::standard()),
         {40, 20},
         {72, 36}},
        // The desktop's compact density takes 8 off each way.
        {"Material 3, desktop", ThemeData::light(true), {40, 20}, {64, 28}},
        {"Material 3, short label",
         withDensity(ThemeData::light(true), VisualDensity::standard()),
         {40, 10},
         {72, 32}},
        {"Material 3, short label, desktop", ThemeData::light(true), {40, 10}, {64, 24}},
        // Padding 4 and label padding 8 at each side.
        {"Material 2, standard",
         withDensity(ThemeData::light(false), VisualDensity::standard()),
         {40, 20},
         {64, 32}},
        {"Material 2, desktop", ThemeData::light(false), {40, 20}, {56, 24}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = draw(box(c.label.width, c.label.height), c.theme);
        EXPECT_EQ(drawn.chip.size(), QSizeF(c.expected.width, c.expected.height));
        // The label is centred.
        EXPECT_DOUBLE_EQ(drawn.label.center().y(), drawn.chip.center().y());
        EXPECT_DOUBLE_EQ(drawn.label.center().x(), drawn.chip.center().x());
    }
}

// On the 72 by 36 standard chip, (36, 0) and (0, 18) are the middles of the top and left edges.
// (36, 2) is already inside the 1-pixel outline, and (0, 0) is cut away by the corner's rounding.
TEST(MaterialChip, OutlineAndFillPerTheme)
{
    // Material 3: a 1-pixel outlineVariant outline, nothing inside.
    const Drawn m3 =
        draw(box(40, 20), withDensity(ThemeData::light(true), VisualDensity::standard()));
    EXPECT_EQ(pixel(m3.image, 36, 0), QColor::fromRgba(0xFFCAC4D0u));
    EXPECT_EQ(pixel(m3.image, 0, 18), QColor::fromRgba(0xFFCAC4D0u));
    EXPECT_EQ(pixel(m3.image, 36, 2).alpha(), 0);
    EXPECT_EQ(pixel(m3.image, 0, 0).alpha(), 0); // the rounded corner
    const Drawn m3dark =
        draw(box(40, 20), withDensity(ThemeData::dark(true), VisualDensity::standard()));
    // (36, 35) is the middle of the bottom edge, where the dark theme's outline shows.
    EXPECT_EQ(pixel(m3dark.image, 36, 35), QColor::fromRgba(0xFF49454Fu));

    // Material 2: a stadium of black at 12%, no outline.
    const Drawn m2 =
        draw(box(40, 20), withDensity(ThemeData::light(false), VisualDensity::standard()));
    // 0x1F of 255 is the 12% fill. (32, 1) and (2, 16) lie inside the 64 by 32 stadium, and (2, 3)
    // lies outside its rounded left end.
    EXPECT_EQ(pixel(m2.image, 32, 1).alpha(), 0x1F);
    EXPECT_EQ(pixel(m2.image, 2, 16).alpha(), 0x1F);
    EXPECT_EQ(pixel(m2.image, 2, 3).alpha(), 0); // the round end

    // The label style comes straight from a chip with a null label and the localized theme,
    // without any layout.
    const ChipLook look = Chip(nullptr).look(ThemeData::light(true).localized());
    EXPECT_EQ(look.labelStyle.color, toolkit::Color(0xFF49454Fu));
    EXPECT_EQ(look.labelStyle.fontSize, 14.0);
}

// The icons drawn below `root`, in paint order.
void collectIcons(RenderBox *root, std::vector<RenderIcon *> &icons)
{
    // The node itself is listed before its children, which are walked recursively in
    // visitChildren's order, so the list is a pre-order walk.
    if (auto *icon = dynamic_cast<RenderIcon *>(root)) {
        icons.push_back(icon);
    }
    root->visitChildren([&icons](RenderBox &child) { collectIcons(&child, icons); });
}

// Icons draw glyphs of an application font.
class MaterialChipIcons : public GuiApplicationTest
{
};

// Each case sets the three flags on a fresh chip. It then checks the chip's width, the glyph,
// colour and size of every icon in the render tree, and one fill pixel.
TEST_F(MaterialChipIcons, DeleteIconAndSelectedState)
{
    const ThemeData m3 = withDensity(ThemeData::light(true), VisualDensity::standard());
    const ThemeData m2 = withDensity(ThemeData::light(false), VisualDensity::standard());
    // Widths: Material 2 deletable is 4 + 8 + 40 + 8 + 18 + 4 = 82. The check mark adds 18 in
    // front, so selected Material 3 is also 90 and selected plus deletable is 108, while without a
    // check mark it stays 72. Each fill probe is the chip's centre, or a point on or next to its
    // top edge where an outline would cover the fill.
    const struct
    {
        const char *name;
        ThemeData theme;
        bool deletable;
        bool selected;
        bool showCheckmark;
        double width;                    // of a chip around a 40 × 20 label
        std::vector<const char *> icons; // the glyphs drawn, in order
        std::vector<toolkit::Color> iconColours;
        QPoint fillProbe;
        QRgb fill;
    } cases[] = {
        // The delete icon, 18 wide, follows the label's padding: 8 + 8 + 40 + 8 + 18 + 8.
        {"m3 deletable",
         m3,
         true,
         false,
         true,
         90,
         {"clear"},
         {m3.colorScheme.onSurfaceVariant()},
         {45, 18},
         0x00000000u},
        {"m2 deletable",
         m2,
         true,
         false,
         true,
         82,
         {"cancel"},
         {toolkit::Color(0xDE000000u)},
         {41, 16},
         0x1F000000u},
        // Selected: the check mark in front, the secondary container without an outline.
        {"m3 selected",
         m3,
         false,
         true,
         true,
         90,
         {"check"},
         {m3.colorScheme.onSecondaryContainer()},
         {45, 0},
         m3.colorScheme.secondaryContainer().toARGB32()},
        {"m3 selected without check mark",
         m3,
         false,
         true,
         false,
         72,
         {},
         {},
         {36, 0},
         m3.colorScheme.secondaryContainer().toARGB32()},
        {"m3 selected and deletable",
         m3,
         true,
         true,
         true,
         108,
         {"check", "clear"},
         {m3.colorScheme.onSecondaryContainer(), m3.colorScheme.onSecondaryContainer()},
         {54, 1},
         m3.colorScheme.secondaryContainer().toARGB32()},
        {"m2 selected",
         m2,
         false,
         true,
         true,
         82,
         {"check"},
         {toolkit::Color(0xDE000000u)},
         {41, 16},
         0x3D000000u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto chip = std::make_shared<Chip>(box(40, 20));
        chip->deletable = c.deletable;
        chip->selected = c.selected;
        chip->showCheckmark = c.showCheckmark;
        View view({200, 100});
        view.setRoot(make<Theme>(
            c.theme, make<Align>(Alignment::topLeft(), probe(QStringLiteral("chip"), chip))));
        view.drawFrame();
        EXPECT_EQ(probeRect(view, QStringLiteral("chip")).width(), c.width);
        std::vector<RenderIcon *> icons;
        collectIcons(view.renderView(), icons);
        // Asserting the count first ends the case before the loop could index past the end of
        // c.icons or c.iconColours.
        ASSERT_EQ(icons.size(), c.icons.size());
        for (std::size_t i = 0; i < icons.size(); ++i) {
            EXPECT_EQ(icons[i]->config().icon,
                      toolkit::materialIcon(QString::fromLatin1(c.icons[i])));
            EXPECT_EQ(icons[i]->config().color, c.iconColours[i]);
            EXPECT_EQ(icons[i]->config().size, 18);
        }
        // A raw QRgb compare: transparent for the unselected Material 3 chip, and 0x1F black
        // against 0x3D black for unselected and selected Material 2.
        EXPECT_EQ(view.image().pixel(c.fillProbe), c.fill);
    }
}

} // namespace
