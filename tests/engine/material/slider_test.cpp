// Sliders: size, the track inset by the overlay's radius, the taller active part, the thumb at
// the value, and the colours of each theme and state.

#include "../engine_test_support.h"

#include "toolkit/engine/material/slider.h"
#include "toolkit/engine/material/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace slider_test {

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::ThemeData;

::testing::AssertionResult near(const QColor &actual, std::uint32_t expected)
{
    const QColor wanted = QColor::fromRgba(expected);
    // Faint colours lose precision in premultiplied pixels.
    const int tolerance = wanted.alpha() == 0 ? 0 : std::max(2, 160 / wanted.alpha());
    const auto close = [tolerance](int a, int b) {
        return std::abs(a - b) <= tolerance;
    };
    if (std::abs(actual.alpha() - wanted.alpha()) <= 2 &&
        (wanted.alpha() == 0 ||
         (close(actual.red(), wanted.red()) && close(actual.green(), wanted.green()) &&
          close(actual.blue(), wanted.blue())))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << qPrintable(actual.name(QColor::HexArgb)) << ", expected "
           << qPrintable(wanted.name(QColor::HexArgb));
}

TEST(MaterialSlider, SizeFollowsTheConstraints)
{
    View view({300, 200});
    view.setRoot(make<Column>(std::vector<WidgetPtr>{
        probe(QStringLiteral("bounded"), make<Slider>(0.5)),
        make<Row>(std::vector<WidgetPtr>{probe(QStringLiteral("free"), make<Slider>(0.5))})}));
    view.drawFrame();
    EXPECT_EQ(probeRect(view, QStringLiteral("bounded")), QRectF(0, 0, 300, 48));
    // Unbounded in a row: the least track (144) plus the overlay at both ends.
    EXPECT_EQ(probeRect(view, QStringLiteral("free")).size(), QSizeF(192, 48));
}

TEST(MaterialSlider, TrackAndThumbPerThemeAndState)
{
    // 300 wide: the track runs from 24 to 276, so 0.25 puts the thumb's centre at (87, 24).
    const struct
    {
        const char *name;
        ThemeData theme;
        bool enabled;
        std::uint32_t active;
        std::uint32_t inactive;
        std::uint32_t thumb;
    } cases[] = {
        {"Material 3", ThemeData::light(true), true, 0xFF6750A4u, 0xFFE6E0E9u, 0xFF6750A4u},
        {"Material 3 dark", ThemeData::dark(true), true, 0xFFD0BCFFu, 0xFF36343Bu, 0xFFD0BCFFu},
        {"Material 3 disabled", ThemeData::light(true), false, 0x611D1B20u, 0x1F1D1B20u,
         0x611D1B20u},
        {"Material 2", ThemeData::light(false), true, 0xFF2196F3u, 0x3D2196F3u, 0xFF2196F3u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        View view({300, 100});
        view.setRoot(make<Theme>(
            c.theme, make<Column>(std::vector<WidgetPtr>{make<Slider>(0.25, c.enabled)})));
        view.drawFrame();
        const QImage &image = view.image();
        EXPECT_TRUE(near(pixel(image, 40, 24), c.active));
        EXPECT_TRUE(near(pixel(image, 40, 21), c.active)); // the active part is 6 high
        EXPECT_TRUE(near(pixel(image, 200, 24), c.inactive));
        EXPECT_TRUE(near(pixel(image, 200, 22), c.inactive));
        EXPECT_EQ(pixel(image, 200, 21).alpha(), 0); // the inactive part is 4 high
        EXPECT_TRUE(near(pixel(image, 87, 15), c.thumb));
        EXPECT_EQ(pixel(image, 87, 12).alpha(), 0);
        EXPECT_EQ(pixel(image, 20, 24).alpha(), 0);
        EXPECT_EQ(pixel(image, 279, 24).alpha(), 0);
    }
}

TEST(MaterialSlider, ValueIsPlacedBetweenMinAndMax)
{
    Slider slider(15);
    slider.min = 10;
    slider.max = 30;
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.25);
    slider.value = 50;
    EXPECT_DOUBLE_EQ(slider.fraction(), 1.0);
    slider.max = 10;
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.0);
}

} // namespace

} // namespace slider_test
