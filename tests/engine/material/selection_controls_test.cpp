// Sizes and colours of the selection controls and indicators in Material 3 and Material 2, as
// Flutter's material tests check them, with pixel probes at known points of a frame.

#include "../engine_test_support.h"

#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/circle_avatar.h"
#include "toolkit/engine/material/placeholder.h"
#include "toolkit/engine/material/progress_indicator.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::MaterialTapTargetSize;
using toolkit::ThemeData;
using toolkit::VisualDensity;
using ThemeDataPtr = std::shared_ptr<const ThemeData>;

// Wraps a theme in a shared pointer to const, so case tables can hold themes by pointer and the
// helpers below can derive variants by copying rather than by changing a theme another case still
// holds.
ThemeDataPtr theme(ThemeData data)
{
    return std::make_shared<const ThemeData>(std::move(data));
}

// Each call builds a fresh theme; the bool argument picks Material 3 (true) or Material 2 (false),
// matching how the case names below label them.
ThemeDataPtr m3Light()
{
    return theme(ThemeData::light(true));
}
ThemeDataPtr m3Dark()
{
    return theme(ThemeData::dark(true));
}
ThemeDataPtr m2Light()
{
    return theme(ThemeData::light(false));
}

// Copies the base and replaces only the density, so the base's tap target size is kept; on the
// desktop theme that is the shrink-wrapped target the first layout case relies on.
ThemeDataPtr withDensity(ThemeDataPtr base, VisualDensity density)
{
    ThemeData copy = *base;
    copy.visualDensity = density;
    return theme(copy);
}

// Sets the tap target to padded and also resets the density to standard. Order therefore matters
// when combining: withDensity(padded(x), d) keeps d, but padded(withDensity(x, d)) would discard
// it.
ThemeDataPtr padded(ThemeDataPtr base)
{
    ThemeData copy = *base;
    copy.materialTapTargetSize = MaterialTapTargetSize::padded;
    copy.visualDensity = VisualDensity::standard();
    return theme(copy);
}

/// The size the widget takes under unbounded constraints.
Size looseSize(WidgetPtr widget)
{
    // The view exists only for this call; the widget sits under probe "it" so its laid-out size
    // can be read back after one frame.
    View view({800, 800});
    view.setRoot(make<Constrain>(BoxConstraints{}, probe(QStringLiteral("it"), std::move(widget))));
    view.drawFrame();
    return findProbe(view, QStringLiteral("it"))->size();
}

/// A frame with the widget at the origin, loosely constrained.
QImage frameAtOrigin(WidgetPtr widget, Size viewSize = {100, 100})
{
    // Only the image outlives the view, so callers probe pixels in view coordinates, with the
    // widget's top-left at (0, 0).
    View view(viewSize);
    view.setRoot(make<Align>(Alignment::topLeft(), std::move(widget)));
    view.drawFrame();
    return view.image();
}

QColor rgb(std::uint32_t argb)
{
    return QColor::fromRgba(argb);
}

/// Whether a probed pixel has the expected colour, allowing for the rounding of translucent
/// colours through premultiplied pixels.
::testing::AssertionResult near(const QColor &actual, std::uint32_t expected)
{
    // Each channel may differ by at most 2, so a wanted alpha of 61 accepts 59 to 63 but not 58.
    const QColor wanted = rgb(expected);
    const auto close = [](int a, int b) {
        return std::abs(a - b) <= 2;
    };
    // When the wanted alpha is 0 only alpha is compared, because a fully transparent premultiplied
    // pixel keeps no colour channels to check.
    if (close(actual.alpha(), wanted.alpha()) &&
        (wanted.alpha() == 0 ||
         (close(actual.red(), wanted.red()) && close(actual.green(), wanted.green()) &&
          close(actual.blue(), wanted.blue())))) {
        return ::testing::AssertionSuccess();
    }
    // Both colours are printed as ARGB hex, so a failure shows which channel drifted.
    return ::testing::AssertionFailure()
           << "pixel " << qPrintable(actual.name(QColor::HexArgb)) << ", expected "
           << qPrintable(wanted.name(QColor::HexArgb));
}

// Puts the widget under a Theme scope built from the pointed-to data; data must not be null.
WidgetPtr themed(WidgetPtr widget, const ThemeDataPtr &data)
{
    return make<Theme>(*data, std::move(widget));
}

// The value is optional: std::nullopt gives the tristate dash checked at the end of the colour
// test. isError is set after construction because the constructor takes only the value and the
// enabled flag.
WidgetPtr checkbox(std::optional<bool> value, const ThemeDataPtr &data, bool enabled = true,
                   bool isError = false)
{
    auto widget = std::make_shared<Checkbox>(value, enabled);
    widget->isError = isError;
    return themed(widget, data);
}

// The switch's enabled flag defaults to true, like the checkbox helper's.
WidgetPtr switchOf(bool value, const ThemeDataPtr &data, bool enabled = true)
{
    return themed(std::make_shared<Switch>(value, enabled), data);
}

TEST(MaterialControls, LayoutSizesFollowTapTargetAndDensity)
{
    struct Case
    {
        const char *name;
        std::function<WidgetPtr()> widget;
        Size expected;
    };
    // Each case builds its widget through a std::function, so every loop pass makes a new widget
    // and each widget appears in only one view.
    const Case cases[] = {
        // The desktop theme: shrink-wrapped tap targets, compact density.
        {"checkbox on the desktop", [] { return checkbox(true, m3Light()); }, {32, 32}},
        {"checkbox padded", [] { return checkbox(true, padded(m3Light())); }, {48, 48}},
        {"checkbox shrink-wrapped, standard density",
         [] { return checkbox(false, withDensity(m3Light(), VisualDensity::standard())); },
         {40, 40}},
        {"checkbox padded, density (3, -3)",
         [] {
             // padded comes first and the density second, so the density survives. A padded target
             // is 48, and each density step adds 4: 48 + 3·4 = 60 wide and 48 − 3·4 = 36 high.
             return checkbox(false, withDensity(padded(m3Light()), {3, -3}));
         },
         {60, 36}},
        {"Material 2 checkbox padded", [] { return checkbox(false, padded(m2Light())); }, {48, 48}},
        // A switch's size ignores the density.
        {"switch on the desktop", [] { return switchOf(false, m3Light()); }, {60, 40}},
        {"switch padded", [] { return switchOf(true, padded(m3Light())); }, {60, 48}},
        {"Material 2 switch on the desktop", [] { return switchOf(false, m2Light()); }, {59, 40}},
        {"Material 2 switch padded", [] { return switchOf(true, padded(m2Light())); }, {59, 48}},
        {"circular progress", [] { return make<CircularProgressIndicator>(0.5); }, {36, 36}},
        {"circle avatar", [] { return make<CircleAvatar>(); }, {40, 40}},
        {"circle avatar of radius 30",
         [] {
             auto avatar = std::make_shared<CircleAvatar>();
             // A radius of 30 gives the 60 × 60 diameter.
             avatar->radius = 30;
             return avatar;
         },
         {60, 60}},
        {"circle avatar with a minimum radius of 50",
         [] {
             auto avatar = std::make_shared<CircleAvatar>(box(10, 10));
             // The minimum radius of 50 outweighs the 10 × 10 child, so the avatar is 100 across,
             // not sized to its child.
             avatar->minRadius = 50;
             return avatar;
         },
         {100, 100}},
        {"placeholder without bounds", [] { return make<Placeholder>(); }, {400, 400}},
        {"placeholder around a child", [] { return make<Placeholder>(box(30, 20)); }, {30, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looseSize(c.widget()), c.expected);
    }
}

TEST(MaterialControls, LinearProgressFillsTheWidthFourHigh)
{
    View view({200, 100});
    // The column spans the 200-wide view, so the bar takes the full width and only its own 4 of
    // height.
    view.setRoot(make<Column>(
        std::vector<WidgetPtr>{probe(QStringLiteral("bar"), make<LinearProgressIndicator>(0.25))}));
    view.drawFrame();
    EXPECT_EQ(probeRect(view, QStringLiteral("bar")), QRectF(0, 0, 200, 4));

    const struct
    {
        const char *name;
        ThemeDataPtr theme;
        std::uint32_t bar;
        std::uint32_t track;
    } cases[] = {
        {"Material 3 light", m3Light(), 0xFF6750A4u, 0xFFE8DEF8u},
        {"Material 3 dark", m3Dark(), 0xFFD0BCFFu, 0xFF4A4458u},
        // Primary at 24% over the transparent frame.
        {"Material 2 light", m2Light(), 0xFF2196F3u, 0x3D2196F3u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A value of 0.25 of 200 gives 50 px of bar. Column 49 is the last bar pixel, column 50
        // the first track pixel, and row 4 lies just below the 4-high bar, so it stays
        // transparent.
        auto bar = themed(std::make_shared<LinearProgressIndicator>(0.25), c.theme);
        auto column = make<Column>(std::vector<WidgetPtr>{bar});
        // The SizedBox fixes 200 × 100 so the column still gets the full width even though
        // frameAtOrigin's Align loosens the constraints.
        const QImage image = frameAtOrigin(make<SizedBox>(200.0, 100.0, column), {200, 100});
        EXPECT_TRUE(near(pixel(image, 10, 2), c.bar));
        EXPECT_TRUE(near(pixel(image, 49, 2), c.bar));
        EXPECT_TRUE(near(pixel(image, 50, 2), c.track));
        EXPECT_TRUE(near(pixel(image, 199, 3), c.track));
        EXPECT_EQ(pixel(image, 100, 4).alpha(), 0);
    }
}

TEST(MaterialControls, CircularProgressSweepsClockwiseFromTheTop)
{
    // A value of 0.25 is a quarter turn, from twelve o'clock round to three.
    auto spinner = themed(std::make_shared<CircularProgressIndicator>(0.25), m3Light());
    // The 10 of padding plus the 36-pixel box from the layout test put the box at (10, 10)-(46,
    // 46), centred at (28, 28).
    const QImage image = frameAtOrigin(make<Padding>(EdgeInsets::all(10), spinner));
    // The box is (10, 10)-(46, 46); the stroke is centred on its edge.
    const QColor primary = rgb(0xFF6750A4u);
    EXPECT_EQ(pixel(image, 33, 10), primary);   // top, just right of centre
    EXPECT_EQ(pixel(image, 45, 24), primary);   // right, just above centre
    EXPECT_EQ(pixel(image, 45, 32).alpha(), 0); // below three o'clock: not reached
    EXPECT_EQ(pixel(image, 22, 10).alpha(), 0); // left of twelve o'clock: not reached
    EXPECT_EQ(pixel(image, 28, 28).alpha(), 0); // the middle stays empty
}

TEST(MaterialControls, CheckboxColoursPerThemeAndState)
{
    // The 32-pixel checkbox at the origin puts its 18-pixel box at (7, 7)-(25, 25).
    const struct
    {
        const char *name;
        std::function<WidgetPtr()> widget;
        std::uint32_t corner; // just inside the box's top-left corner
        std::uint32_t centre; // the middle of the box, away from the mark
        std::uint32_t mark;   // on the check mark's right stroke
    } cases[] = {
        {"Material 3 checked", [] { return checkbox(true, m3Light()); }, 0xFF6750A4u, 0xFF6750A4u,
         0xFFFFFFFFu},
        {"Material 3 unchecked", [] { return checkbox(false, m3Light()); }, 0xFF49454Fu, 0, 0},
        {"Material 3 dark checked", [] { return checkbox(true, m3Dark()); }, 0xFFD0BCFFu,
         0xFFD0BCFFu, 0xFF381E72u},
        {"Material 3 error", [] { return checkbox(true, m3Light(), true, true); }, 0xFFB3261Eu,
         0xFFB3261Eu, 0xFFFFFFFFu},
        // Disabled: onSurface at 38% over the transparent frame; the mark in surface.
        {"Material 3 disabled checked", [] { return checkbox(true, m3Light(), false); },
         0x611D1B20u, 0x611D1B20u, 0xFFFEF7FFu},
        {"Material 3 disabled unchecked", [] { return checkbox(false, m3Light(), false); },
         0x611D1B20u, 0, 0},
        // Material 2: the secondary colour (the blue swatch) with a white mark; black54.
        {"Material 2 checked", [] { return checkbox(true, m2Light()); }, 0xFF2196F3u, 0xFF2196F3u,
         0xFFFFFFFFu},
        {"Material 2 unchecked", [] { return checkbox(false, m2Light()); }, 0x8A000000u, 0, 0},
        {"Material 2 disabled checked", [] { return checkbox(true, m2Light(), false); },
         0x61000000u, 0x61000000u, 0xFFFFFFFFu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own frame, so no pixels carry over from an earlier state.
        const QImage image = frameAtOrigin(c.widget());
        // The box's left edge is at x 7, so (8, 12) is one pixel inside it, well above the mark.
        EXPECT_TRUE(near(pixel(image, 8, 12), c.corner));
        EXPECT_TRUE(near(pixel(image, 20, 21), c.centre));
        // The mark's long stroke from (14.2, 19.6) to (22.3, 11.5).
        EXPECT_TRUE(near(pixel(image, 18, 15.5), c.mark ? c.mark : c.centre));
        // Column 6 lies one pixel left of the box, so it must be untouched by any state, even a
        // filled one.
        EXPECT_EQ(pixel(image, 6, 16).alpha(), 0); // outside the box
    }

    // Tristate: a dash across the middle and no tick.
    const QImage dash = frameAtOrigin(checkbox(std::nullopt, m3Light()));
    // On the dash, the pixel is the mark colour; at (20, 12), above the dash, the box colour shows
    // through.
    EXPECT_TRUE(near(pixel(dash, 16, 15.5), 0xFFFFFFFFu));
    EXPECT_TRUE(near(pixel(dash, 20, 12), 0xFF6750A4u));
}

TEST(MaterialControls, SwitchGeometryAndColoursPerThemeAndState)
{
    // Material 3 at 60 × 40: the track (4, 4)-(56, 36); the thumb centred 16 in from an end.
    // Material 2 at 59 × 40: the track (13, 13)-(46, 27); the thumb of radius 10 at x 20 or 39.
    const struct
    {
        const char *name;
        std::function<WidgetPtr()> widget;
        Offset thumbProbe;
        std::uint32_t thumb;
        Offset trackProbe;
        std::uint32_t track;
        Offset edgeProbe;
        std::uint32_t edge;
    } cases[] = {
        {"Material 3 on",
         [] { return switchOf(true, m3Light()); },
         {40, 20},
         0xFFFFFFFFu,
         {14, 20},
         0xFF6750A4u,
         {30, 4.5},
         0xFF6750A4u},
        {"Material 3 off",
         [] { return switchOf(false, m3Light()); },
         {20, 20},
         0xFF79747Eu,
         {40, 20},
         0xFFE6E0E9u,
         {30, 4.5},
         0xFF79747Eu},
        {"Material 3 dark on",
         [] { return switchOf(true, m3Dark()); },
         {40, 20},
         0xFF381E72u,
         {14, 20},
         0xFFD0BCFFu,
         {30, 35.5},
         0xFFD0BCFFu},
        // The thumb when off is 16 wide: 9 pixels from its centre is track.
        {"Material 3 off thumb size",
         [] { return switchOf(false, m3Light()); },
         {26.5, 20},
         0xFF79747Eu,
         {29, 20},
         0xFFE6E0E9u,
         {5, 20},
         0xFF79747Eu},
        {"Material 3 on thumb size",
         [] { return switchOf(true, m3Light()); },
         {29, 20},
         0xFFFFFFFFu,
         {27, 20},
         0xFF6750A4u,
         {54, 20},
         0xFF6750A4u},
        {"Material 2 on",
         [] { return switchOf(true, m2Light()); },
         {39, 20},
         0xFF2196F3u,
         {24, 20},
         0x802196F3u,
         {12, 20},
         0},
        {"Material 2 off",
         [] { return switchOf(false, m2Light()); },
         {20, 20},
         0xFFFAFAFAu,
         {36, 20},
         0x52000000u,
         {36, 12},
         0},
    };
    // In Material 3 the off thumb is centred at 4 + 16 = 20, and 16 wide it spans 12 to 28, so
    // 26.5 is thumb and 29 is track. The on thumb, centred at 56 − 16 = 40, still covers x 29 but
    // not 27. An expected edge of 0 checks only alpha: in Material 2, (12, 20) lies left of the
    // track, which starts at 13, and (36, 12) lies above its top at 13, with the off thumb far
    // away at x 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = frameAtOrigin(c.widget());
        EXPECT_TRUE(near(pixel(image, c.thumbProbe.dx, c.thumbProbe.dy), c.thumb));
        EXPECT_TRUE(near(pixel(image, c.trackProbe.dx, c.trackProbe.dy), c.track));
        EXPECT_TRUE(near(pixel(image, c.edgeProbe.dx, c.edgeProbe.dy), c.edge));
    }
}

TEST(MaterialControls, DisabledSwitchFadesTrackAndThumb)
{
    // look() is evaluated straight from the theme without a frame, so these colours are compared
    // exactly, with no pixel rounding; the second constructor argument false makes the switch
    // disabled.
    const SwitchLook on = Switch(true, false).look(ThemeData::light(true));
    EXPECT_EQ(on.track, toolkit::Color(0xFF1D1B20u).withOpacity(0.12));
    EXPECT_EQ(on.thumb, toolkit::Color(0xFFFEF7FFu));
    const SwitchLook off = Switch(false, false).look(ThemeData::light(true));
    EXPECT_EQ(off.thumb, toolkit::Color(0xFF1D1B20u).withOpacity(0.38));
    EXPECT_EQ(off.trackOutline, toolkit::Color(0xFF1D1B20u).withOpacity(0.12));
    // Material 2 gives a disabled off thumb a plain opaque colour, unlike the faded onSurface in
    // Material 3.
    EXPECT_EQ(Switch(false, false).look(ThemeData::light(false)).thumb,
              toolkit::Color(0xFFBDBDBDu));
}

TEST(MaterialControls, CircleAvatarColoursPerTheme)
{
    const struct
    {
        const char *name;
        ThemeDataPtr theme;
        std::uint32_t background;
        std::uint32_t foreground;
    } cases[] = {
        {"Material 3 light", m3Light(), 0xFFEADDFFu, 0xFF4F378Bu},
        {"Material 3 dark", m3Dark(), 0xFF4F378Bu, 0xFFEADDFFu},
        // blue[100] is light, so the background is blue[700].
        {"Material 2 light", m2Light(), 0xFF1976D2u, 0xFFBBDEFBu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The 8 × 8 green child is centred in the 40-wide circle at (16, 16)-(24, 24). So (20, 20)
        // is child, and (25, 20), one pixel past its right edge, is background.
        auto avatar = std::make_shared<CircleAvatar>(box(8, 8, colored(0xFF00FF00u)));
        // The look is computed from the theme alone; the same avatar is then drawn under that
        // theme below.
        const CircleAvatarLook look = avatar->look(*c.theme);
        EXPECT_EQ(look.foreground, toolkit::Color(c.foreground));
        EXPECT_EQ(look.textStyle.color, toolkit::Color(c.foreground));
        EXPECT_EQ(look.textStyle.fontSize, 16.0);
        const QImage image = frameAtOrigin(themed(avatar, c.theme));
        // (20, 3) is 17 above the centre (20, 20), inside the radius of 20. The corner (2, 2) is
        // about 25 away, outside it.
        EXPECT_TRUE(near(pixel(image, 20, 3), c.background)); // inside the circle
        EXPECT_EQ(pixel(image, 2, 2).alpha(), 0);             // outside it, in the corner
        EXPECT_TRUE(near(pixel(image, 20, 20), 0xFF00FF00u)); // the child, centred
        EXPECT_TRUE(near(pixel(image, 25, 20), c.background));
    }
}

TEST(MaterialControls, PlaceholderStrokesEdgesAndDiagonals)
{
    // The 60 × 40 box spans (10, 10)-(70, 50), with its centre at (40, 30), where both diagonals
    // meet.
    const QImage image =
        frameAtOrigin(make<Padding>(EdgeInsets::all(10), box(60, 40, make<Placeholder>())));
    const QColor line = rgb(0xFF455A64u);
    EXPECT_EQ(pixel(image, 30, 10), line); // the top edge
    EXPECT_EQ(pixel(image, 10, 30), line); // the left edge
    EXPECT_EQ(pixel(image, 40, 30), line); // both diagonals cross at the centre
    // Each diagonal crosses x 40 only at y 30, so (40, 20) lies between the lines and stays
    // transparent.
    EXPECT_EQ(pixel(image, 40, 20).alpha(), 0);
    EXPECT_EQ(pixel(image, 69, 30), line); // the right edge's inner half
    // The right edge lies at x 70, and its stroke covers 69 but not 71, showing the stroke is
    // centred on the edge.
    EXPECT_EQ(pixel(image, 71, 30).alpha(), 0);
}

} // namespace
