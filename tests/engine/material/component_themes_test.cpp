// The theme's card, app bar and button themes: what a widget does not say comes from them,
// what it says wins, and what neither says keeps the Material default.

#include "../engine_test_support.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/material_icons.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using toolkit::Color;

// A fixture without members; each test here runs under the GuiApplicationTest setup.
class ComponentThemes : public GuiApplicationTest
{
};

// Builds a theme with standard density, so no desktop compaction alters the sizes checked below,
// plus the given component themes.
ThemeData themed(bool m3, toolkit::ComponentThemes components)
{
    return ThemeData::make({.useMaterial3 = m3,
                            .visualDensity = toolkit::VisualDensity::standard(),
                            .components = std::move(components)});
}

TEST_F(ComponentThemes, CardThemeStandsBetweenTheCardAndTheDefaults)
{
    // The card theme sets a colour, zero elevation and a margin of 10. A case with no colour of
    // its own gets the theme's in both designs, and a set colour wins over it.
    toolkit::CardThemeData cardTheme;
    cardTheme.color = Color(0xFF00FF00u);
    cardTheme.elevation = 0;
    cardTheme.margin = EdgeInsets::all(10);
    const struct
    {
        const char *name;
        bool m3;
        std::optional<Color> ownColour;
        QRgb expected;
    } cases[] = {
        {"m3 theme colour", true, {}, 0xFF00FF00u},
        {"m2 theme colour", false, {}, 0xFF00FF00u},
        {"the card's own colour wins", true, Color(0xFF0000FFu), 0xFF0000FFu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto card = std::make_shared<Card>(box(100, 50));
        card->color = c.ownColour;
        View view({300, 200});
        view.setRoot(make<Theme>(themed(c.m3, {.card = cardTheme}),
                                 make<Align>(Alignment::topLeft(), probe(u"card"_s, card))));
        view.drawFrame();
        // The theme's margin of 10 on each side.
        EXPECT_EQ(probeRect(view, u"card"_s), QRectF(0, 0, 120, 70));
        // (60, 35) is the card's centre: the 100 by 50 card shifted by the margin of 10.
        EXPECT_EQ(view.image().pixel(60, 35), c.expected);
        // No elevation: nothing drawn beside the card.
        EXPECT_EQ(qAlpha(view.image().pixel(60, 65)), 0);
    }
}

TEST_F(ComponentThemes, AppBarThemeStandsBetweenTheBarAndTheDefaults)
{
    toolkit::AppBarThemeData barTheme;
    barTheme.backgroundColor = Color(0xFF202020u);
    barTheme.toolbarHeight = 64;
    barTheme.centerTitle = true;
    for (const bool m3 : {true, false}) {
        SCOPED_TRACE(m3 ? "m3" : "m2");
        // Builds a fresh bar on each call with elevation 0, varying only its own centring choice;
        // std::nullopt leaves that choice to the theme.
        const auto layOut = [&](std::optional<bool> ownCentre) {
            auto bar = std::make_shared<AppBar>();
            bar->title = probe(u"title"_s, box(100, 20));
            bar->centerTitle = ownCentre;
            bar->elevation = 0;
            View view({400, 200});
            view.setRoot(make<Theme>(themed(m3, {.appBar = barTheme}),
                                     make<Align>(Alignment::topLeft(), probe(u"bar"_s, bar))));
            view.drawFrame();
            return std::pair(view.image(), probeRect(view, u"title"_s));
        };
        const auto [image, title] = layOut(std::nullopt);
        // (390, 5) and (390, 62) lie near the top and bottom of the 64-high toolbar, so the
        // theme's background covers its full height.
        EXPECT_EQ(image.pixel(390, 5), 0xFF202020u);
        EXPECT_EQ(image.pixel(390, 62), 0xFF202020u);
        // Centred by the theme in the 64 of its toolbar; the bar's own choice wins.
        EXPECT_EQ(title, QRectF(150, 22, 100, 20));
        EXPECT_EQ(layOut(false).second, QRectF(16, 22, 100, 20));
    }
}

TEST_F(ComponentThemes, ButtonThemesStandBetweenTheButtonsStyleAndTheDefaults)
{
    // The elevated theme sets a background and a 100 by 50 least size, the outlined theme a red
    // side, and the button's own style only a background.
    toolkit::ButtonStyle elevatedTheme;
    elevatedTheme.backgroundColor.emplace(Color(0xFF00FF00u));
    elevatedTheme.minimumSize.emplace(Size{100, 50});
    toolkit::ButtonStyle outlinedTheme;
    outlinedTheme.side.emplace(toolkit::BorderSide{Color(0xFFFF0000u), 1.0});
    const ThemeData theme =
        themed(true, {.elevatedButton = elevatedTheme, .outlinedButton = outlinedTheme});
    toolkit::ButtonStyle own;
    own.backgroundColor.emplace(Color(0xFF0000FFu));
    // The button's own style overrides the theme's background but not its minimum size. A disabled
    // elevated button takes onSurface at 0.12 over the theme's green. Outlined and text buttons
    // keep a transparent background and the 64 by 40 default, and only outlined gains the theme's
    // side.
    const struct
    {
        const char *name;
        ButtonVariant variant;
        std::optional<toolkit::ButtonStyle> style;
        bool enabled;
        std::optional<Color> background;
        Size minimum;
        std::optional<toolkit::BorderSide> side;
    } cases[] = {
        {"elevated takes its theme",
         ButtonVariant::elevated,
         {},
         true,
         Color(0xFF00FF00u),
         {100, 50},
         toolkit::BorderSide::none()},
        {"its own style wins where it speaks",
         ButtonVariant::elevated,
         own,
         true,
         Color(0xFF0000FFu),
         {100, 50},
         toolkit::BorderSide::none()},
        {"disabled keeps the default colour",
         ButtonVariant::elevated,
         {},
         false,
         theme.colorScheme.onSurface().withValues(0.12),
         {100, 50},
         toolkit::BorderSide::none()},
        {"outlined takes its own theme",
         ButtonVariant::outlined,
         {},
         true,
         Color(0x00000000u),
         {64, 40},
         toolkit::BorderSide{Color(0xFFFF0000u), 1.0}},
        {"text has no theme here",
         ButtonVariant::text,
         {},
         true,
         Color(0x00000000u),
         {64, 40},
         toolkit::BorderSide::none()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Called with the shared theme, the case's enabled flag and its own style; the fourth
        // argument stays false in every case.
        const ResolvedButtonStyle resolved =
            resolveButtonStyle(c.variant, theme, c.enabled, false, c.style);
        EXPECT_EQ(resolved.backgroundColor, c.background);
        EXPECT_EQ(resolved.minimumSize, c.minimum);
        EXPECT_EQ(resolved.shape.side, c.side);
    }
}

TEST_F(ComponentThemes, InputDecorationThemeFillsWhatTheFieldLeavesUnset)
{
    // The theme's decoration asks for a green filled field with an outline border; each case's own
    // decoration overrides one of these or neither.
    toolkit::InputDecoration fields;
    fields.filled = true;
    fields.fillColor = Color(0xFF00FF00u);
    fields.border = toolkit::InputBorder::outline();
    const struct
    {
        const char *name;
        toolkit::InputDecoration own;
        QRgb fill;     // inside the field
        bool outlined; // the theme's outline at the field's left edge (filled: in the active
                       // indicator's colour, onSurfaceVariant)
    } cases[] = {
        {"the theme's fill and outline", {}, 0xFF00FF00u, true},
        {"the field's own fill colour wins",
         [] {
             toolkit::InputDecoration own;
             own.fillColor = Color(0xFF0000FFu);
             return own;
         }(),
         0xFF0000FFu, true},
        {"the field's own border wins",
         [] {
             toolkit::InputDecoration own;
             own.border = toolkit::InputBorder::underline();
             return own;
         }(),
         0xFF00FF00u, false},
    };
    const ThemeData theme = themed(true, {.inputDecoration = fields});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        View view({200, 100});
        // The SizedBox fixes the width at 200 and leaves the height open, so the field spans the
        // view and (100, 20) lies inside it.
        view.setRoot(make<Theme>(
            theme, make<Align>(Alignment::topLeft(),
                               make<SizedBox>(200.0, std::nullopt, make<TextField>(c.own)))));
        view.drawFrame();
        EXPECT_EQ(view.image().pixel(100, 20), c.fill);
        // Checks only whether the left edge at (0, 24) shows onSurfaceVariant, which the underline
        // border leaves out.
        EXPECT_EQ(view.image().pixel(0, 24) == theme.colorScheme.onSurfaceVariant().toARGB32(),
                  c.outlined);
    }
}

TEST_F(ComponentThemes, IconThemeReachesBareIcons)
{
    // The icon theme gives colour 0x123456 and size 30 to an Icon that states neither.
    const ThemeData theme =
        themed(true, {.icon = toolkit::IconThemeValues{Color(0xFF123456u), 30.0, {}}});
    View view({100, 100});
    view.setRoot(make<Theme>(theme, make<Center>(make<Icon>(toolkit::materialIcon(u"home")))));
    view.drawFrame();
    RenderIcon *found = nullptr;
    // A recursive walk over every render box; `found` keeps the last RenderIcon met.
    std::function<void(RenderBox &)> visit = [&](RenderBox &box) {
        if (auto *icon = dynamic_cast<RenderIcon *>(&box)) {
            found = icon;
        }
        box.visitChildren(visit);
    };
    visit(*view.renderView());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->config().color, Color(0xFF123456u));
    EXPECT_EQ(found->size(), (Size{30, 30}));
}

TEST_F(ComponentThemes, DividerAndFloatingButtonThemes)
{
    toolkit::DividerThemeData dividers;
    dividers.color = Color(0xFFFF0000u);
    dividers.thickness = 2;
    dividers.space = 30;
    toolkit::FloatingActionButtonThemeData fab;
    fab.backgroundColor = Color(0xFF00FF00u);
    fab.elevation = 0;
    const ThemeData theme = themed(true, {.divider = dividers, .floatingActionButton = fab});
    // A column holds a themed divider, a divider with its own blue colour, and a floating button
    // around a 24 by 24 box, aligned left so it keeps its own size.
    auto ownColour = std::make_shared<Divider>();
    ownColour->color = Color(0xFF0000FFu);
    View view({200, 200});
    view.setRoot(make<Theme>(
        theme, make<Column>(std::vector<WidgetPtr>{
                   probe(u"themed"_s, make<Divider>()), probe(u"own"_s, ownColour),
                   make<Align>(Alignment::topLeft(),
                               probe(u"fab"_s, make<FloatingActionButton>(box(24, 24))))})));
    view.drawFrame();
    const QImage image = view.image();
    // 30 tall, a line 2 thick in the middle of it, in the theme's colour or the divider's own.
    EXPECT_EQ(probeRect(view, u"themed"_s).height(), 30);
    // (30 - 2) / 2 = 14, so the line fills rows 14 and 15 and row 12 stays clear. The second
    // divider starts at 30, so its line crosses row 45.
    EXPECT_EQ(image.pixel(100, 14), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(100, 15), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(100, 12)), 0);
    EXPECT_EQ(image.pixel(100, 30 + 15), 0xFF0000FFu);
    // The floating button in the theme's colour, flat.
    const QRectF button = probeRect(view, u"fab"_s);
    // The button is 56 by 56 although its child is only 24 square. Six pixels in from the left
    // edge at mid-height is the theme's green, and with elevation 0 nothing is drawn 2 pixels
    // below the bottom.
    EXPECT_EQ(button.size(), QSizeF(56, 56));
    EXPECT_EQ(image.pixel(int(button.left()) + 6, int(button.center().y())), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(image.pixel(int(button.center().x()), int(button.bottom()) + 2)), 0);
}

} // namespace
} // namespace pavlune::engine
