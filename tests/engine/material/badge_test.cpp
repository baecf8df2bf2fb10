// Badges: the dot and the labelled pill, their sizes, colours and place over the child's top end
// corner.

#include "../engine_test_support.h"

#include "toolkit/engine/material/badge.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::ThemeData;

// Has no members; it only gives each test below the GuiApplicationTest setup.
class MaterialBadge : public GuiApplicationTest
{
};

// Draws one frame of `widget` under `theme` in a 100 by 100 view, top-left aligned with 20 of
// padding, so the child starts at (20, 20) and a badge reaching past its top end corner still
// lands inside the image.
QImage frame(WidgetPtr widget, const ThemeData &theme)
{
    View view({100, 100});
    view.setRoot(make<Theme>(
        theme, make<Align>(Alignment::topLeft(), make<Padding>(EdgeInsets::all(20), widget))));
    view.drawFrame();
    return view.image();
}

TEST_F(MaterialBadge, DotAndPillSitOverTheTopEndCorner)
{
    const struct
    {
        const char *name;
        ThemeData theme;
        std::uint32_t error;
    } themes[] = {
        {"Material 3 light", ThemeData::light(true), 0xFFB3261Eu},
        {"Material 3 dark", ThemeData::dark(true), 0xFFF2B8B5u},
    };
    for (const auto &t : themes) {
        SCOPED_TRACE(t.name);
        // The child fills (20, 20)-(60, 60).
        const QImage dot = frame(make<Badge>(colored(0xFF00FF00u, box(40, 40))), t.theme);
        // (57, 23) is inside the dot. (52, 23) lies left of its x of 54 and (57, 28) below its
        // bottom at 26, so both show the green child.
        EXPECT_EQ(pixel(dot, 57, 23),
                  QColor::fromRgba(t.error)); // the 6-pixel dot (54..60, 20..26)
        EXPECT_EQ(pixel(dot, 52, 23), QColor(0, 255, 0));
        EXPECT_EQ(pixel(dot, 57, 28), QColor(0, 255, 0));

        // The pill is 16 square for a short label, at (48, 16)-(64, 32).
        const QImage pill =
            frame(make<Badge>(colored(0xFF00FF00u, box(40, 40)), make<Text>(QStringLiteral("3"))),
                  t.theme);
        // The pill overhangs the child by 4 to the right and 4 above. (50, 24), (62, 24) and (56,
        // 17) fall inside it, (46, 24) is left of it on the child, and (65, 24) is right of both.
        EXPECT_EQ(pixel(pill, 50, 24), QColor::fromRgba(t.error));
        EXPECT_EQ(pixel(pill, 62, 24), QColor::fromRgba(t.error));
        EXPECT_EQ(pixel(pill, 56, 17), QColor::fromRgba(t.error));
        EXPECT_EQ(pixel(pill, 56, 14).alpha(), 0); // above the child, outside the pill
        EXPECT_EQ(pixel(pill, 46, 24), QColor(0, 255, 0));
        EXPECT_EQ(pixel(pill, 65, 24).alpha(), 0);
    }
}

TEST_F(MaterialBadge, PillGrowsWithItsLabelAndHidesWhenAsked)
{
    View view({200, 100});
    // With a null child and a 30 by 10 label, the probe measures the pill alone: 30 + 4 + 4 = 38
    // wide, and 16 high rather than the label's 10.
    view.setRoot(make<Theme>(
        ThemeData::light(true),
        make<Align>(Alignment::topLeft(),
                    probe(QStringLiteral("badge"), make<Badge>(WidgetPtr{}, box(30, 10))))));
    view.drawFrame();
    // The label plus 4 on each side, 16 high.
    EXPECT_EQ(probeRect(view, QStringLiteral("badge")), QRectF(0, 0, 38, 16));

    // The look comes straight from a default Badge and the localized theme, with no layout, and
    // gives white label text at size 11.
    const BadgeLook look = Badge().look(ThemeData::light(true).localized());
    EXPECT_EQ(look.text, toolkit::Color(0xFFFFFFFFu));
    EXPECT_EQ(look.textStyle.fontSize, 11.0);
    EXPECT_EQ(look.textStyle.color, toolkit::Color(0xFFFFFFFFu));

    auto hidden = std::make_shared<Badge>(colored(0xFF00FF00u, box(40, 40)));
    // With the label hidden, nothing is painted where the dot would be, so (57, 23) keeps the
    // child's green.
    hidden->isLabelVisible = false;
    const QImage image = frame(hidden, ThemeData::light(true));
    EXPECT_EQ(pixel(image, 57, 23), QColor(0, 255, 0));
}

} // namespace
