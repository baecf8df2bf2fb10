// Cards, dividers and the Material buttons: sizes per design and visual density (the numbers of
// Flutter's own button, FAB and card tests, and the desktop's compact density), colours per
// theme and state resolved over the defaults, checked on the laid-out boxes and on pixels.

#include "engine_test_support.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/material_icons.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using toolkit::Color;
using toolkit::VisualDensity;

// Empty fixture: every test here runs with whatever set-up testing::GuiApplicationTest does before
// a View is built and drawn, and adds nothing of its own.
class MaterialButtonsTest : public testing::GuiApplicationTest
{
};

// Density defaults to compact, so a caller that omits it gets the compact numbers (8 less in
// height, as in the size cases), and a test that wants the standard sizes must pass
// VisualDensity::standard() explicitly.
ThemeData themeOf(bool m3, VisualDensity density = VisualDensity::compact(),
                  toolkit::Brightness brightness = toolkit::Brightness::light)
{
    // Designated initialisers: fields left unnamed keep the defaults of the argument struct, and
    // the named ones must appear in that struct's declaration order or the call does not compile.
    return ThemeData::make(
        {.useMaterial3 = m3, .brightness = brightness, .visualDensity = density});
}

/// The size of the widget laid out loosely in an 800 × 600 view under `theme`.
Size sizeIn(const ThemeData &theme, WidgetPtr widget)
{
    // A new view for each call, so no layout from an earlier case carries over.
    View view({800, 600});
    // Center loosens the constraints up to 800 × 600, so the measured size is the widget's own
    // preferred size and not one forced by the view; the probe records its rect under "w".
    view.setRoot(make<Theme>(theme, make<Center>(probe(QStringLiteral("w"), std::move(widget)))));
    view.drawFrame();
    // A (-1, -1) size from probeRect is kept as Size{-1, -1}; any other rect is converted field by
    // field into the engine's Size that the expectations compare against.
    return probeRect(view, QStringLiteral("w")).size() == QSizeF(-1, -1)
               ? Size{-1, -1}
               : Size{probeRect(view, QStringLiteral("w")).width(),
                      probeRect(view, QStringLiteral("w")).height()};
}

/// The frame of `widget` centred on white in a 200 × 200 view under `theme`.
QImage frameOf(const ThemeData &theme, WidgetPtr widget, Size size = {200, 200})
{
    // With the default 200 × 200 the centre is (100, 100), which the pixel probes in the tests
    // below count from.
    View view(size);
    // The white backdrop makes the pixel under a translucent fill predictable with blend(...,
    // white), and Center keeps the widget at its own size, centred.
    view.setRoot(make<Theme>(theme, colored(0xFFFFFFFFu, make<Center>(std::move(widget)))));
    view.drawFrame();
    // QImage is implicitly shared, so the returned image stays valid after the view is destroyed
    // at the end of this function.
    return view.image();
}

/// `over` drawn over `under` (opaque), as the frame blends it.
QRgb blend(const Color &over, std::uint32_t under)
{
    // Source-over onto an opaque pixel: out = top·a + bottom·(1 − a). The Color channels and alpha
    // are used as fractions, so top is scaled by 255 while bottom is already 0..255.
    const double a = over.a();
    auto channel = [&](double top, int bottom) {
        // Example: black (top 0) at a = 0.12 over white gives lround(0 + 255 · 0.88) =
        // lround(224.4) = 224.
        return static_cast<int>(std::lround(top * 255 * a + bottom * (1 - a)));
    };
    // qRgb sets alpha to 255; near ignores alpha anyway, so only the three channels matter.
    return qRgb(channel(over.r(), qRed(under)), channel(over.g(), qGreen(under)),
                channel(over.b(), qBlue(under)));
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 2)
{
    // Each channel may differ by up to `tolerance` (2 by default) to absorb rounding from
    // antialiasing and premultiplied pixels; alpha is not compared, so this suits opaque frames
    // only.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // The message prints both colours as #rrggbb so a failing case shows what was drawn.
    return ::testing::AssertionFailure() << QColor(actual).name().toStdString() << " is not "
                                         << QColor(expected).name().toStdString();
}

// Each case wraps a square box in a ButtonStyleButton, lays it out loosely and compares the
// button's size with the expected one.
TEST_F(MaterialButtonsTest, ButtonSizesPerDesignAndDensity)
{
    const VisualDensity standard = VisualDensity::standard();
    const VisualDensity compact = VisualDensity::compact();
    // Positive density values grow the button: for the 100 × 100 child, {3, 3} adds 24 to both
    // width and height (132 × 100 becomes 156 × 124 in Material 2).
    const VisualDensity loose{3, 3};
    // Negative values give the same sizes as standard for the 100 child in these cases.
    const VisualDensity tight{-3, -3};
    struct Case
    {
        const char *name;
        ButtonVariant variant;
        bool m3;
        VisualDensity density;
        // The side of the square box used as the child.
        double child;
        Size expected;
    };
    // Worked sizes: Material 3 pads 24 on each side, so a 100 child gives 100 + 48 = 148 wide;
    // Material 2 pads 16, giving 132. With a 20 child, M3 is 20 + 48 = 68 wide by the minimum
    // height 40, or 32 when compact; M2 is 20 + 32 = 52, raised to the minimum 64 × 36, and
    // compact takes 8 off both, giving 56 × 28.
    const Case cases[] = {
        // Flutter's "responds to density changes" with a 100 × 100 child.
        {"elevated M2 standard", ButtonVariant::elevated, false, standard, 100, {132, 100}},
        {"elevated M2 loose", ButtonVariant::elevated, false, loose, 100, {156, 124}},
        {"elevated M2 tight", ButtonVariant::elevated, false, tight, 100, {132, 100}},
        {"elevated M3 standard", ButtonVariant::elevated, true, standard, 100, {148, 100}},
        {"elevated M3 loose", ButtonVariant::elevated, true, loose, 100, {172, 124}},
        {"elevated M3 tight", ButtonVariant::elevated, true, tight, 100, {148, 100}},
        // A label-sized child: the minimum sizes (64 × 40, 64 × 36) less 8 when compact.
        {"elevated M3 standard small", ButtonVariant::elevated, true, standard, 20, {68, 40}},
        {"elevated M3 compact", ButtonVariant::elevated, true, compact, 20, {68, 32}},
        {"elevated M2 standard small", ButtonVariant::elevated, false, standard, 20, {64, 36}},
        {"elevated M2 compact", ButtonVariant::elevated, false, compact, 20, {56, 28}},
        {"filled M3 compact", ButtonVariant::filled, true, compact, 20, {68, 32}},
        {"tonal M3 compact", ButtonVariant::filledTonal, true, compact, 20, {68, 32}},
        {"outlined M3 compact", ButtonVariant::outlined, true, compact, 20, {68, 32}},
        {"outlined M2 standard", ButtonVariant::outlined, false, standard, 20, {64, 36}},
        {"text M3 standard", ButtonVariant::text, true, standard, 20, {64, 40}},
        {"text M3 compact", ButtonVariant::text, true, compact, 20, {56, 32}},
        {"text M3 wide child", ButtonVariant::text, true, compact, 100, {124, 100}},
        {"text M2 standard", ButtonVariant::text, false, standard, 20, {64, 36}},
        {"text M2 compact", ButtonVariant::text, false, compact, 20, {56, 28}},
    };
    // A fresh button per case; the case name streamed after the expectation tells which row
    // failed.
    for (const Case &c : cases) {
        const WidgetPtr button = make<ButtonStyleButton>(c.variant, box(c.child, c.child));
        EXPECT_EQ(sizeIn(themeOf(c.m3, c.density), button), c.expected) << c.name;
    }
}

// An `.icon` form lays out icon, gap and label in a row and adds its own padding on both sides.
TEST_F(MaterialButtonsTest, IconFormsPadTheRowOfIconGapAndLabel)
{
    struct Case
    {
        const char *name;
        ButtonVariant variant;
        bool m3;
        // Left padding + 66 (icon 18 + gap 8 + label 40) + right padding; for M3 elevated that is
        // 16 + 66 + 24 = 106.
        double expectedWidth;
    };
    // Icon 18 + gap 8 + label 40, with the padding of the `.icon` forms.
    const Case cases[] = {
        {"elevated M3 16/24", ButtonVariant::elevated, true, 16 + 66 + 24},
        {"elevated M2 12/16", ButtonVariant::elevated, false, 12 + 66 + 16},
        {"filled M3 16/24", ButtonVariant::filled, true, 16 + 66 + 24},
        {"outlined M3 16/24", ButtonVariant::outlined, true, 16 + 66 + 24},
        {"text M3 12/16", ButtonVariant::text, true, 12 + 66 + 16},
        {"text M2 8/8", ButtonVariant::text, false, 8 + 66 + 8},
    };
    for (const Case &c : cases) {
        // box(18, 18) stands for the icon and box(40, 20) for the label, so only the padding
        // differs between cases.
        const WidgetPtr button = buttonWithIcon(c.variant, box(18, 18), box(40, 20));
        // Only the width is checked; the height comes from the minimum size and density.
        EXPECT_EQ(sizeIn(themeOf(c.m3), button).width, c.expectedWidth) << c.name;
    }
    // The icon takes the style's icon size (18) through the icon theme.
    const ThemeData theme = themeOf(true);
    // A real Icon, which the test does not size itself, so the probe reads 18 × 18 only if the
    // button passes its icon size down through the icon theme.
    const WidgetPtr withIcon = buttonWithIcon(
        ButtonVariant::filled,
        probe(QStringLiteral("icon"),
              make<Icon>(toolkit::IconData{0xe318, QStringLiteral("MaterialIcons")})),
        box(40, 20));
    View view({400, 200});
    view.setRoot(make<Theme>(theme, make<Center>(withIcon)));
    view.drawFrame();
    // The probe wraps the Icon directly, so its rect is the icon's own laid-out size.
    EXPECT_EQ(probeRect(view, QStringLiteral("icon")).size(), QSizeF(18, 18));
}

TEST_F(MaterialButtonsTest, IconButtonAndFloatingActionButtonSizes)
{
    // One 24 × 24 box is reused as the child of every button in both tables below.
    const WidgetPtr icon = box(24, 24);
    struct IconCase
    {
        const char *name;
        bool m3;
        VisualDensity density;
        Size expected;
    };
    // Material 3 icon buttons stay 40 × 40 whatever the theme's density; Material 2 ones are 48
    // standard and 40 compact (48 − 8).
    const IconCase iconCases[] = {
        {"M3 keeps the standard density", true, VisualDensity::compact(), {40, 40}},
        {"M3 standard", true, VisualDensity::standard(), {40, 40}},
        {"M2 standard 48", false, VisualDensity::standard(), {48, 48}},
        {"M2 compact 40", false, VisualDensity::compact(), {40, 40}},
    };
    for (const IconCase &c : iconCases) {
        EXPECT_EQ(sizeIn(themeOf(c.m3, c.density), make<IconButton>(icon)), c.expected) << c.name;
    }

    using Fab = FloatingActionButton;
    struct FabCase
    {
        const char *name;
        bool m3;
        // Held as shared_ptr<Fab> and converted to WidgetPtr when passed to sizeIn.
        std::shared_ptr<Fab> fab;
        Size expected;
    };
    // Extended with icon: 16 + 24 + 8 + 50 + 20 = 118 wide; without: 20 + 50 + 20 = 90. The
    // extended height is 56 in Material 3 and 48 in Material 2.
    const FabCase fabCases[] = {
        {"small", true, std::make_shared<Fab>(icon, Fab::Size::small), {40, 40}},
        {"regular", true, std::make_shared<Fab>(icon), {56, 56}},
        {"large", true, std::make_shared<Fab>(icon, Fab::Size::large), {96, 96}},
        {"M2 regular", false, std::make_shared<Fab>(icon), {56, 56}},
        {"M2 small", false, std::make_shared<Fab>(icon, Fab::Size::small), {40, 40}},
        // Extended: 16 + icon 24 + 8 + label 50 + 20; 20 + label + 20 without an icon.
        {"extended M3", true, Fab::extended(box(50, 20), icon), {118, 56}},
        {"extended M2", false, Fab::extended(box(50, 20), icon), {118, 48}},
        {"extended without icon", true, Fab::extended(box(50, 20)), {90, 56}},
    };
    for (const FabCase &c : fabCases) {
        EXPECT_EQ(sizeIn(themeOf(c.m3), c.fab), c.expected) << c.name;
    }
}

/// Fills its box with the colour of the enclosing default text style and records the icon
/// theme's colour.
class ForegroundSwatch : public StatelessWidget
{
public:
    // The pointer is not owned: the caller's optional must live until build has run, which happens
    // inside the drawFrame call of frameOf.
    explicit ForegroundSwatch(std::optional<Color> *iconColor) : iconColor(iconColor) {}
    std::optional<Color> *iconColor;
    // build writes the icon theme's colour through the pointer and paints the default text style's
    // colour as a 10 × 10 swatch, so one widget checks both foreground paths; with no text colour
    // set it paints opaque black.
    WidgetPtr build(BuildContext &context) const override
    {
        *iconColor = IconTheme::of(context).color;
        return make<SizedBox>(10.0, 10.0,
                              make<ColoredBox>(DefaultTextStyle::of(context).style.color.value_or(
                                  Color(0xFF000000u))));
    }
};

TEST_F(MaterialButtonsTest, ColoursPerThemeAndState)
{
    const ThemeData light = themeOf(true);
    const ThemeData dark = themeOf(true, VisualDensity::compact(), toolkit::Brightness::dark);
    const ThemeData m2 = themeOf(false);
    struct Case
    {
        const char *name;
        // A reference to one of the three themes above, which outlive every use of the cases.
        const ThemeData &theme;
        ButtonVariant variant;
        bool enabled;
        Color background;
        Color foreground;
    };
    // The lambda's return type is deduced as a value, so each call yields a copy of the theme's
    // colour scheme.
    auto s = [](const ThemeData &theme) {
        return theme.colorScheme;
    };
    // Disabled buttons of any variant here expect onSurface at 12 % behind and 38 % in front; text
    // and outlined buttons expect a transparent background, so white shows.
    const Case cases[] = {
        {"elevated M3", light, ButtonVariant::elevated, true, s(light).surfaceContainerLow(),
         s(light).primary()},
        {"elevated M3 dark", dark, ButtonVariant::elevated, true, s(dark).surfaceContainerLow(),
         s(dark).primary()},
        {"elevated M3 disabled", light, ButtonVariant::elevated, false,
         s(light).onSurface().withValues(0.12), s(light).onSurface().withValues(0.38)},
        {"filled M3", light, ButtonVariant::filled, true, s(light).primary(), s(light).onPrimary()},
        {"filled M3 disabled", light, ButtonVariant::filled, false,
         s(light).onSurface().withValues(0.12), s(light).onSurface().withValues(0.38)},
        {"tonal M3", light, ButtonVariant::filledTonal, true, s(light).secondaryContainer(),
         s(light).onSecondaryContainer()},
        {"elevated M2 blue", m2, ButtonVariant::elevated, true, Color(0xFF2196F3u),
         Color(0xFFFFFFFFu)},
        {"text M3", light, ButtonVariant::text, true, Color(0x00000000u), s(light).primary()},
        {"outlined M2", m2, ButtonVariant::outlined, true, Color(0x00000000u), Color(0xFF2196F3u)},
    };
    for (const Case &c : cases) {
        std::optional<Color> iconColor;
        // The 60 × 40 child puts the 10 × 10 swatch at the frame's centre, 95..105 in both
        // directions.
        const WidgetPtr button = make<ButtonStyleButton>(
            c.variant, make<SizedBox>(60.0, 40.0, make<Center>(make<ForegroundSwatch>(&iconColor))),
            c.enabled);
        const QImage image = frameOf(c.theme, button);
        // The button spans 60 + padding across and 40 down around the centre (100, 100).
        const QRgb white = 0xFFFFFFFFu;
        // The 40-tall button centred at y = 100 spans 80..120, so (100, 85) is inside it but above
        // the swatch: background over white.
        EXPECT_TRUE(near(image.pixel(100, 85), blend(c.background, white))) << c.name;
        // The swatch is painted over the button's fill, so the centre pixel is the foreground
        // blended over the already blended background, which matters for the translucent disabled
        // colours.
        const QRgb under = blend(c.background, white);
        EXPECT_TRUE(near(image.pixel(100, 100), blend(c.foreground, under))) << c.name;
        // ASSERT stops the case before the next line reads an empty optional, which it would be if
        // the swatch was never built.
        ASSERT_TRUE(iconColor.has_value()) << c.name;
        // Compared exactly as ARGB: the icon theme must carry the same foreground colour as the
        // text style.
        EXPECT_EQ(iconColor->toARGB32(), c.foreground.toARGB32()) << c.name;
    }

    // The outline: outline colour in Material 3, onSurface at 12 % in Material 2 and when
    // disabled. Probed on the straight top edge, away from the rounded ends.
    struct SideCase
    {
        const char *name;
        const ThemeData &theme;
        bool enabled;
        Color side;
    };
    const SideCase sides[] = {
        {"M3", light, true, s(light).outline()},
        {"M3 disabled", light, false, s(light).onSurface().withValues(0.12)},
        {"M2", m2, true, s(m2).onSurface().withValues(0.12)},
    };
    for (const SideCase &c : sides) {
        // The 40-tall button centred at 100 has its top edge on row 80.
        const QImage image = frameOf(c.theme, outlinedButton(box(60, 40), c.enabled));
        // Row 80 must show the side; row 82, two pixels inside, must show white through the
        // transparent fill, so the side must also end before that row.
        EXPECT_TRUE(near(image.pixel(100, 80), blend(c.side, 0xFFFFFFFFu))) << c.name;
        EXPECT_TRUE(near(image.pixel(100, 82), 0xFFFFFFFFu)) << c.name;
    }
}

TEST_F(MaterialButtonsTest, IconButtonAndFloatingActionButtonColours)
{
    const ThemeData m3 = themeOf(true);
    const ThemeData m2 = themeOf(false);
    // A reference into m3, which lives for the whole test.
    const auto &s3 = m3.colorScheme;
    struct Case
    {
        const char *name;
        const ThemeData &theme;
        // std::function lets each case build a different button type around the same child.
        std::function<WidgetPtr(WidgetPtr)> button;
        Color background;
        Color foreground;
    };
    using Fab = FloatingActionButton;
    const Case cases[] = {
        {"icon M3", m3, [](WidgetPtr c) { return make<IconButton>(c); }, Color(0x00000000u),
         s3.onSurfaceVariant()},
        {"icon M3 disabled", m3, [](WidgetPtr c) { return make<IconButton>(c, false); },
         Color(0x00000000u), s3.onSurface().withValues(0.38)},
        {"icon M3 filled", m3,
         [](WidgetPtr c) { return make<IconButton>(c, true, ButtonVariant::iconFilled); },
         s3.primary(), s3.onPrimary()},
        {"icon M3 tonal", m3,
         [](WidgetPtr c) { return make<IconButton>(c, true, ButtonVariant::iconFilledTonal); },
         s3.secondaryContainer(), s3.onSecondaryContainer()},
        // Material 2 draws the variants as the plain button, in the icon theme's colour (the
        // theme's: black at 87 %).
        {"icon M2 filled", m2,
         [](WidgetPtr c) { return make<IconButton>(c, true, ButtonVariant::iconFilled); },
         Color(0x00000000u), Color(0xDD000000u)},
        {"icon M2 disabled", m2, [](WidgetPtr c) { return make<IconButton>(c, false); },
         Color(0x00000000u), m2.disabledColor},
        {"fab M3", m3, [](WidgetPtr c) { return make<Fab>(c); }, s3.primaryContainer(),
         s3.onPrimaryContainer()},
        {"fab M2", m2, [](WidgetPtr c) { return make<Fab>(c); }, m2.colorScheme.secondary(),
         m2.colorScheme.onSecondary()},
    };
    for (const Case &c : cases) {
        std::optional<Color> iconColor;
        // The 24 × 24 child makes the swatch icon-sized, so the button's size is driven by its
        // minimum rather than the child.
        const QImage image = frameOf(
            c.theme, c.button(make<SizedBox>(24.0, 24.0, make<ForegroundSwatch>(&iconColor))));
        // Between the 24-pixel icon and the button's edge (40 wide at least): the background.
        EXPECT_TRUE(near(image.pixel(100, 83), blend(c.background, 0xFFFFFFFFu))) << c.name;
        // ASSERT first so the optional is never read empty.
        ASSERT_TRUE(iconColor.has_value()) << c.name;
        EXPECT_EQ(iconColor->toARGB32(), c.foreground.toARGB32()) << c.name;
    }
}

TEST_F(MaterialButtonsTest, AGivenStyleHoldsWhenEnabledAndTheDefaultsWhenDisabled)
{
    const ThemeData theme = themeOf(true);
    // Every property is a WidgetStatePropertyAll, i.e. the same value in all states, yet the
    // disabled colours must still come from the defaults.
    toolkit::ButtonStyle style;
    style.backgroundColor = toolkit::WidgetStatePropertyAll<Color>(Color(0xFF112233u));
    style.foregroundColor = toolkit::WidgetStatePropertyAll<Color>(Color(0xFF445566u));
    style.padding =
        toolkit::WidgetStatePropertyAll<toolkit::EdgeInsets>(toolkit::EdgeInsets::all(30));

    // The fourth argument is false in every call in this file; only the enabled flag differs
    // between the two resolutions.
    const ResolvedButtonStyle enabled =
        resolveButtonStyle(ButtonVariant::elevated, theme, true, false, style);
    EXPECT_EQ(enabled.backgroundColor, Color(0xFF112233u));
    EXPECT_EQ(enabled.foregroundColor, Color(0xFF445566u));
    const ResolvedButtonStyle disabled =
        resolveButtonStyle(ButtonVariant::elevated, theme, false, false, style);
    // Disabled: onSurface at 12 % and 38 % replace the given colours, and elevation drops from the
    // enabled default 1 to 0.
    EXPECT_EQ(disabled.backgroundColor, theme.colorScheme.onSurface().withValues(0.12));
    EXPECT_EQ(disabled.foregroundColor, theme.colorScheme.onSurface().withValues(0.38));
    EXPECT_EQ(disabled.elevation, 0);
    EXPECT_EQ(enabled.elevation, 1);

    // Padding 30 with compact density: 30 - 8 down, 30 across; 20 + 60 by 20 + 44.
    EXPECT_EQ(sizeIn(theme, elevatedButton(box(20, 20), true, style)), (Size{80, 64}));
    // The 80 × 64 button centred in 200 spans rows 68..132 and the 20 × 20 label 90..110, so (100,
    // 75) is on the fill, away from both label and edges.
    const QImage image = frameOf(theme, elevatedButton(box(20, 20), true, style));
    // An exact comparison works because the given background is opaque.
    EXPECT_EQ(image.pixel(100, 75), 0xFF112233u);
}

TEST_F(MaterialButtonsTest, StyleSizesOverTheDefaults)
{
    // A 40 × 20 label, standard density (Material 3: padding 24 across, minimum 64 × 40).
    using toolkit::WidgetStatePropertyAll;
    // Runs a setter on a default ButtonStyle and returns it, so each case can set just its fields
    // inside a braced initialiser.
    const auto styled = [](auto &&set) {
        toolkit::ButtonStyle style;
        set(style);
        return style;
    };
    // Defaults: 40 + 24 + 24 = 88 wide, the minimum 40 tall.
    const struct
    {
        const char *name;
        bool m3;
        toolkit::ButtonStyle style;
        Size expected;
    } cases[] = {
        {"defaults", true, {}, {88, 40}},
        {"fixed size",
         true,
         styled([](auto &s) {
             s.fixedSize.emplace(Size{200, 50});
         }),
         {200, 50}},
        {"fixed width only",
         true,
         styled([](auto &s) {
             // An infinite height leaves the height to the defaults, so only the width is fixed:
             // 120 × 40.
             s.fixedSize.emplace(Size{120, kInfinity});
         }),
         {120, 40}},
        {"fixed size within the maximum",
         true,
         styled([](auto &s) {
             // The maximum clamps the fixed size: 300 × 50 becomes 150 × 45.
             s.fixedSize.emplace(Size{300, 50});
             s.maximumSize.emplace(Size{150, 45});
         }),
         {150, 45}},
        {"minimum size",
         true,
         styled([](auto &s) {
             s.minimumSize.emplace(Size{100, 60});
         }),
         {100, 60}},
        {"minimum size with the compact density of the style",
         true,
         styled([](auto &s) {
             // The style's own compact density takes 8 off each side of its minimum: 100 × 60
             // becomes 92 × 52.
             s.minimumSize.emplace(Size{100, 60});
             s.visualDensity = VisualDensity::compact();
         }),
         {92, 52}},
        {"m2 fixed size",
         false,
         styled([](auto &s) {
             s.fixedSize.emplace(Size{70, 70});
         }),
         {70, 70}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The theme's density is standard here, so only a density given in the style changes the
        // size.
        const Size size = sizeIn(themeOf(c.m3, VisualDensity::standard()),
                                 elevatedButton(box(40, 20), true, c.style));
        EXPECT_EQ(size, c.expected);
    }
}

TEST_F(MaterialButtonsTest, StyleLookOverTheDefaults)
{
    using toolkit::WidgetStatePropertyAll;
    const ThemeData m3 = themeOf(true, VisualDensity::standard());
    toolkit::ButtonStyle style;
    style.elevation.emplace(8.0);
    style.iconSize.emplace(30.0);
    style.iconColor.emplace(Color(0xFF00FF00u));
    toolkit::TextStyle text;
    text.fontSize = 20;
    style.textStyle.emplace(text);
    style.shadowColor.emplace(Color(0xFF0000FFu));
    // Elevation and icon colour hold when enabled; the rest in both states.
    const struct
    {
        bool enabled;
        double elevation;
        std::optional<Color> iconColor;
    } states[] = {{true, 8, Color(0xFF00FF00u)}, {false, 0, std::nullopt}};
    for (const auto &state : states) {
        SCOPED_TRACE(state.enabled ? "enabled" : "disabled");
        const ResolvedButtonStyle resolved =
            resolveButtonStyle(ButtonVariant::elevated, m3, state.enabled, false, style);
        EXPECT_EQ(resolved.elevation, state.elevation);
        EXPECT_EQ(resolved.iconColor, state.iconColor);
        EXPECT_EQ(resolved.iconSize, 30);
        EXPECT_EQ(resolved.shadowColor, Color(0xFF0000FFu));
        // The given text style replaces the default one.
        EXPECT_EQ(resolved.textStyle, text);
    }

    // Shapes and sides, on pixels: a square filled button fills its corners; an outlined
    // button with a given side draws it, also over a given shape.
    const auto square = [] {
        // A default RoundedRectangleBorder; the pixel cases expect it to leave the corners filled.
        toolkit::RoundedRectangleBorder border;
        return border;
    };
    toolkit::ButtonStyle squared;
    squared.shape.emplace(square());
    toolkit::ButtonStyle redSide;
    redSide.side.emplace(toolkit::BorderSide{Color(0xFFFF0000u), 2.0});
    // A copy of redSide with a shape added, so the side and the shape are both set.
    toolkit::ButtonStyle redSideOverSquare = redSide;
    redSideOverSquare.shape.emplace(square());
    toolkit::ButtonStyle squareOutline;
    squareOutline.shape.emplace(square());
    // Taken as ARGB so the pixel cases compare exactly.
    const QRgb primary = m3.colorScheme.primary().toARGB32();
    const QRgb outline = m3.colorScheme.outline().toARGB32();
    // The 88 × 40 button centred in 200 × 200 starts at ((200 − 88) / 2, (200 − 40) / 2) = (56,
    // 80).
    const struct
    {
        const char *name;
        WidgetPtr button;
        QPoint probe; // relative to the 88 × 40 button's top left (56, 80 in the frame)
        QRgb expected;
    } pixels[] = {
        {"stadium corner stays white", filledButton(box(40, 20)), {1, 1}, 0xFFFFFFFFu},
        {"square corner is filled", filledButton(box(40, 20), true, squared), {1, 1}, primary},
        {"given side", outlinedButton(box(40, 20), true, redSide), {1, 20}, 0xFFFF0000u},
        {"given side over a given shape",
         outlinedButton(box(40, 20), true, redSideOverSquare),
         {0, 3},
         0xFFFF0000u},
        {"no side at a stadium's corner",
         outlinedButton(box(40, 20), true, redSide),
         {0, 3},
         0xFFFFFFFFu},
        {"the default side over a given shape",
         outlinedButton(box(40, 20), true, squareOutline),
         {0, 3},
         outline},
    };
    for (const auto &c : pixels) {
        SCOPED_TRACE(c.name);
        const QImage image = frameOf(m3, c.button);
        // Exact comparisons: each probe is chosen on a pixel expected fully inside the side or
        // fill, or fully outside the shape.
        EXPECT_EQ(image.pixel(56 + c.probe.x(), 80 + c.probe.y()), c.expected);
    }

    // The icon of an `.icon` form takes the style's size and colour.
    toolkit::ButtonStyle iconStyle;
    iconStyle.iconSize.emplace(30.0);
    iconStyle.iconColor.emplace(Color(0xFF00FF00u));
    View view({400, 200});
    view.setRoot(
        make<Theme>(m3, make<Center>(buttonWithIcon(ButtonVariant::elevated,
                                                    make<Icon>(toolkit::materialIcon(u"add")),
                                                    box(40, 20), true, iconStyle))));
    view.drawFrame();
    // Walks the whole render tree depth first; icon ends up as the last RenderIcon visited.
    RenderIcon *icon = nullptr;
    // Declared as std::function so the lambda can call itself through the reference it captures.
    std::function<void(RenderBox &)> find = [&](RenderBox &box) {
        if (auto *found = dynamic_cast<RenderIcon *>(&box)) {
            icon = found;
        }
        box.visitChildren(find);
    };
    find(*view.renderView());
    ASSERT_NE(icon, nullptr);
    // The icon takes the style's size 30 and colour, not the defaults.
    EXPECT_EQ(icon->size(), (Size{30, 30}));
    EXPECT_EQ(icon->config().color, Color(0xFF00FF00u));
}

TEST_F(MaterialButtonsTest, CardsSizeAndPaint)
{
    const ThemeData m3 = themeOf(true);
    const ThemeData m2 = themeOf(false);
    // The margin of 4 around the child.
    EXPECT_EQ(sizeIn(m3, make<Card>(box(100, 50))), (Size{108, 58}));
    // Fill colour and corner radius expected for each card variant.
    struct Case
    {
        const char *name;
        const ThemeData &theme;
        Card::Variant variant;
        Color fill;
        double radius;
    };
    const Case cases[] = {
        {"M3 elevated", m3, Card::Variant::elevated, m3.colorScheme.surfaceContainerLow(), 12},
        {"M3 filled", m3, Card::Variant::filled, m3.colorScheme.surfaceContainerHighest(), 12},
        {"M3 outlined", m3, Card::Variant::outlined, m3.colorScheme.surface(), 12},
        {"M2", m2, Card::Variant::elevated, Color(0xFFFFFFFFu), 4},
    };
    for (const Case &c : cases) {
        // A 100 × 100 card centred in 200 × 200 spans 50..150; the margin leaves 54..146.
        const QImage image = frameOf(c.theme, make<Card>(box(92, 92), c.variant));
        EXPECT_TRUE(near(image.pixel(100, 100), blend(c.fill, 0xFFFFFFFFu))) << c.name;
        // Inside the square corner but outside the rounded one: the page shows (or a shadow).
        const double corner = 54 + c.radius * 0.2;
        // For radius 12 the probe is at 54 + 2.4 → (56, 56); its distance from the corner circle's
        // centre (66, 66) is about 14.1, outside the radius, so the fill must not show there.
        const QRgb cornerPixel = image.pixel(static_cast<int>(corner), static_cast<int>(corner));
        // Only the 12-radius cases are checked this way; the M2 card's 4 puts the probe on the
        // card's edge, so it is checked only for its fill.
        if (c.radius > 10) {
            EXPECT_FALSE(near(cornerPixel, blend(c.fill, 0xFFFFFFFFu))) << c.name;
        }
    }
    const QImage outlined = frameOf(m3, make<Card>(box(92, 92), Card::Variant::outlined));
    // Row 54 is the card's top edge, where the outlined card's side is drawn.
    EXPECT_TRUE(near(outlined.pixel(100, 54), blend(m3.colorScheme.outlineVariant(), 0xFFFFFFFFu)))
        << "outlined card's side";
    // The elevated card casts a shadow below; the filled one does not.
    const QImage raised = frameOf(m3, make<Card>(box(92, 92)));
    const QImage flat = frameOf(m3, make<Card>(box(92, 92), Card::Variant::filled));
    // Row 147 lies just below the card's bottom edge at 146; a red channel under 255 shows that
    // something darker than white was painted there.
    EXPECT_LT(qRed(raised.pixel(100, 147)), 255);
    EXPECT_EQ(flat.pixel(100, 147), 0xFFFFFFFFu);
}

TEST_F(MaterialButtonsTest, DividersDrawTheirLineCentredAndInset)
{
    const ThemeData m3 = themeOf(true);
    const ThemeData m2 = themeOf(false);
    // Builds a Divider with the same indent at both ends; nullopt height or thickness leaves the
    // theme's default.
    auto divider = [](std::optional<double> height, std::optional<double> thickness,
                      double indent) {
        auto d = std::make_shared<Divider>();
        d->height = height;
        d->thickness = thickness;
        d->indent = indent;
        d->endIndent = indent;
        return d;
    };
    // Laid out 100 wide at the top of the view: 16 tall by default.
    auto framed = [](const ThemeData &theme, WidgetPtr widget) {
        View view({100, 40});
        // The Column gives the divider the full 100 width, and the probe records its laid-out
        // rect.
        view.setRoot(make<Theme>(
            theme, colored(0xFFFFFFFFu, make<Align>(Alignment::topLeft(),
                                                    box(100, 40,
                                                        make<Column>(std::vector{probe(
                                                            QStringLiteral("d"), widget)}))))));
        view.drawFrame();
        return std::pair{view.image(), probeRect(view, QStringLiteral("d"))};
    };
    // Default height 16 with thickness 2 centres the line on rows 7 and 8: (16 − 2) / 2 = 7.
    const auto [standard, standardRect] = framed(m3, divider(std::nullopt, 2.0, 0));
    EXPECT_EQ(standardRect, QRectF(0, 0, 100, 16));
    const QRgb line = blend(m3.colorScheme.outlineVariant(), 0xFFFFFFFFu);
    EXPECT_TRUE(near(standard.pixel(50, 7), line));
    EXPECT_TRUE(near(standard.pixel(50, 8), line));
    EXPECT_EQ(standard.pixel(50, 6), 0xFFFFFFFFu);
    EXPECT_EQ(standard.pixel(50, 9), 0xFFFFFFFFu);

    // Height 20 puts the 2-pixel line on rows 9 and 10; indents of 10 keep it to x 10..90, so x 5
    // and 95 stay white.
    const auto [inset, insetRect] = framed(m3, divider(20.0, 2.0, 10));
    EXPECT_EQ(insetRect.height(), 20);
    EXPECT_EQ(inset.pixel(5, 9), 0xFFFFFFFFu);
    EXPECT_TRUE(near(inset.pixel(15, 9), line));
    EXPECT_EQ(inset.pixel(95, 9), 0xFFFFFFFFu);

    // Material 2: a one-pixel line in the theme's divider colour (black at 12 %).
    const auto [hairline, hairlineRect] = framed(m2, divider(15.0, std::nullopt, 0));
    // Height 15 with the default one-pixel thickness centres the line on row 7: (15 − 1) / 2 = 7.
    EXPECT_TRUE(near(hairline.pixel(50, 7), blend(Color(0x1F000000u), 0xFFFFFFFFu)));
    EXPECT_EQ(hairline.pixel(50, 6), 0xFFFFFFFFu);
    EXPECT_EQ(hairline.pixel(50, 8), 0xFFFFFFFFu);

    // Upright: 16 wide, the full height.
    auto vertical = std::make_shared<VerticalDivider>();
    // Thickness 2 in a 16-wide divider puts the line on columns 7 and 8, leaving column 10 white.
    vertical->thickness = 2;
    View view({100, 40});
    view.setRoot(make<Theme>(
        m3, colored(0xFFFFFFFFu,
                    make<Align>(Alignment::topLeft(), box(100, 40,
                                                          make<Row>(std::vector<WidgetPtr>{probe(
                                                              QStringLiteral("v"), vertical)}))))));
    view.drawFrame();
    // In a Row the vertical divider takes its 16 width and the view's full 40 height.
    EXPECT_EQ(probeRect(view, QStringLiteral("v")), QRectF(0, 0, 16, 40));
    EXPECT_TRUE(near(view.image().pixel(7, 20), line));
    EXPECT_EQ(view.image().pixel(10, 20), 0xFFFFFFFFu);
}

} // namespace
} // namespace pavlune::engine
