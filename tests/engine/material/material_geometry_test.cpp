// Sizes and places that Flutter's own material tests assert, asked of our widgets under the
// same conditions (density, tap target size, Material version): selection controls, icon
// buttons, chips, the app bar's leading and action boxes, list tile heights and badges.

#include "../engine_test_support.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/badge.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/chip.h"
#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::MaterialTapTargetSize;
using toolkit::ThemeData;
using toolkit::VisualDensity;

class MaterialGeometry : public GuiApplicationTest
{
};

ThemeData themeOf(bool m3, VisualDensity density,
                  MaterialTapTargetSize tapTarget = MaterialTapTargetSize::shrinkWrap)
{
    ThemeData theme = m3 ? ThemeData::light(true) : ThemeData::light(false);
    theme.visualDensity = density;
    theme.materialTapTargetSize = tapTarget;
    return theme;
}

// Where the probe named "w" lies when `widget` is centred in an 800 × 600 view under `theme`.
QRectF placed(const ThemeData &theme, WidgetPtr widget)
{
    View view({800, 600});
    view.setRoot(make<Theme>(theme, make<Center>(probe(QStringLiteral("w"), std::move(widget)))));
    view.drawFrame();
    return probeRect(view, QStringLiteral("w"));
}

QSizeF sizeIn(const ThemeData &theme, WidgetPtr widget)
{
    return placed(theme, std::move(widget)).size();
}

const VisualDensity kLoose{3, 3};
const VisualDensity kTight{-3, -3};
const VisualDensity kWideShort{3, -3};

TEST_F(MaterialGeometry, CheckboxAndSwitchByTapTargetAndDensity)
{
    const auto checkbox = [](std::optional<VisualDensity> density) {
        auto made = std::make_shared<Checkbox>(true);
        made->visualDensity = density;
        return made;
    };
    const struct
    {
        const char *name;
        MaterialTapTargetSize tapTarget;
        std::optional<VisualDensity> density;
        QSizeF expected;
    } checkboxes[] = {
        // "Checkbox responds to density changes": a padded target, the density on the widget.
        {"padded standard", MaterialTapTargetSize::padded, VisualDensity::standard(), {48, 48}},
        {"padded loose", MaterialTapTargetSize::padded, kLoose, {60, 60}},
        {"padded tight", MaterialTapTargetSize::padded, kTight, {36, 36}},
        {"padded wide and short", MaterialTapTargetSize::padded, kWideShort, {60, 36}},
        // "Checkbox size is configurable by ThemeData.materialTapTargetSize".
        {"shrink-wrapped", MaterialTapTargetSize::shrinkWrap, VisualDensity::standard(), {40, 40}},
    };
    for (const bool m3 : {false, true}) {
        for (const auto &c : checkboxes) {
            SCOPED_TRACE(::testing::Message() << c.name << (m3 ? " M3" : " M2"));
            EXPECT_EQ(
                sizeIn(themeOf(m3, VisualDensity::standard(), c.tapTarget), checkbox(c.density)),
                c.expected);
        }
    }

    // "Switch size is configurable by ThemeData.materialTapTargetSize": the track less its
    // round ends plus the 40 of the thumb's reach (M3 52 - 32 + 40, M2 33 - 14 + 40).
    const struct
    {
        bool m3;
        MaterialTapTargetSize tapTarget;
        QSizeF expected;
    } switches[] = {
        {true, MaterialTapTargetSize::padded, {60, 48}},
        {true, MaterialTapTargetSize::shrinkWrap, {60, 40}},
        {false, MaterialTapTargetSize::padded, {59, 48}},
        {false, MaterialTapTargetSize::shrinkWrap, {59, 40}},
    };
    for (const auto &c : switches) {
        SCOPED_TRACE(::testing::Message() << (c.m3 ? "M3 " : "M2 ") << int(c.tapTarget));
        EXPECT_EQ(sizeIn(themeOf(c.m3, VisualDensity::standard(), c.tapTarget), make<Switch>(true)),
                  c.expected);
    }
}

TEST_F(MaterialGeometry, Material2IconButtonFollowsTheDensity)
{
    // "IconButton responds to density changes" in Material 2: 48 square, four pixels a step,
    // never below the 24 icon and its 8 of padding on each side.
    const struct
    {
        const char *name;
        VisualDensity density;
        QSizeF expected;
    } cases[] = {
        {"standard", VisualDensity::standard(), {48, 48}},
        {"loose", kLoose, {60, 60}},
        {"tight", kTight, {40, 40}},
        {"wide and short", kWideShort, {60, 40}},
    };
    const toolkit::IconData play{0xe037, QStringLiteral("MaterialIcons")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeIn(themeOf(false, c.density), make<IconButton>(make<Icon>(play))),
                  c.expected);
    }
}

TEST_F(MaterialGeometry, Material2ChipShrinkWrapped)
{
    // "Chip responds to materialTapTargetSize": a 14 × 14 label, padding 4 and label padding 8
    // on each side, at least 32 high. The label of "Chip in row works ok" (40 × 10) gives the
    // 64 of its width.
    const struct
    {
        Size label;
        QSizeF expected;
    } cases[] = {
        {{14, 14}, {38, 32}},
        {{40, 10}, {64, 32}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.label.width << " × " << c.label.height);
        EXPECT_EQ(sizeIn(themeOf(false, VisualDensity::standard()),
                         make<Chip>(box(c.label.width, c.label.height))),
                  c.expected);
    }
}

struct AppBarFrame
{
    QRectF bar;
    QRectF leading;
    QRectF action;
    QImage image;
};

// An app bar 800 wide at the top left; the leading widget is probed only when asked (an icon
// button is recognised as itself, not inside a probe).
AppBarFrame appBarFrame(const ThemeData &theme, WidgetPtr leading, bool probeLeading,
                        WidgetPtr action)
{
    auto bar = std::make_shared<AppBar>();
    bar->leading =
        probeLeading ? probe(QStringLiteral("leading"), std::move(leading)) : std::move(leading);
    bar->title = make<Text>(QStringLiteral("X"));
    bar->actions = {probe(QStringLiteral("action"), std::move(action))};
    View view({800, 600});
    view.setRoot(make<Theme>(
        theme,
        make<Align>(Alignment::topLeft(),
                    make<SizedBox>(800.0, std::nullopt, probe(QStringLiteral("bar"), bar)))));
    view.drawFrame();
    return {probeRect(view, QStringLiteral("bar")), probeRect(view, QStringLiteral("leading")),
            probeRect(view, QStringLiteral("action")), view.image()};
}

const toolkit::IconData kMenu{0xe3dc, QStringLiteral("MaterialIcons")};

WidgetPtr iconButton(double iconSize, ButtonVariant variant = ButtonVariant::icon)
{
    auto button = std::make_shared<IconButton>(make<Icon>(kMenu), true, variant);
    button->iconSize = iconSize;
    return button;
}

TEST_F(MaterialGeometry, AppBarLeadingAndActionBoxes)
{
    // Flutter's app bar tests: the toolbar is 56 high in both versions; a leading widget other
    // than an icon button fills the 56 × 56 leading box, however small; the last action ends
    // at the bar's end, an icon button as wide as its icon and padding, in Material 3 centred
    // at its own height, in Material 2 as tall as the bar, never taller than the bar.
    const struct
    {
        const char *name;
        ThemeData theme;
        WidgetPtr action;
        QRectF actionRect;
    } cases[] = {
        {"M3, large icon",
         themeOf(true, VisualDensity::standard()),
         iconButton(60),
         {800 - 76, 0, 76, 56}},
        {"M2, large icon",
         themeOf(false, VisualDensity::standard()),
         iconButton(60),
         {800 - 76, 0, 76, 56}},
        {"M3, small icon",
         themeOf(true, VisualDensity::standard()),
         iconButton(20),
         {800 - 40, 8, 40, 40}},
        {"M2, small icon",
         themeOf(false, VisualDensity::standard()),
         iconButton(20),
         {800 - 48, 0, 48, 56}},
        {"M2 compact, small icon",
         themeOf(false, VisualDensity::compact()),
         iconButton(20),
         {800 - 40, 0, 40, 56}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AppBarFrame frame = appBarFrame(c.theme, box(36, 36), true, c.action);
        EXPECT_EQ(frame.bar, QRectF(0, 0, 800, 56));
        EXPECT_EQ(frame.leading, QRectF(0, 0, 56, 56));
        EXPECT_EQ(frame.action, c.actionRect);
    }

    // An icon button leading keeps its own size in Material 3, centred in the leading box: a
    // filled one shows its 40 × 40 disc there and the bar around it.
    const ThemeData m3 = themeOf(true, VisualDensity::standard());
    const AppBarFrame frame =
        appBarFrame(m3, iconButton(24, ButtonVariant::iconFilled), false, iconButton(24));
    const QColor primary = toQColor(m3.colorScheme.primary());
    const QColor surface = toQColor(m3.colorScheme.surface());
    // The disc around the 24 icon (16..40 each way), centred at (28, 28).
    EXPECT_EQ(pixel(frame.image, 12, 28), primary);
    EXPECT_EQ(pixel(frame.image, 44, 28), primary);
    EXPECT_EQ(pixel(frame.image, 28, 10), primary);
    EXPECT_EQ(pixel(frame.image, 28, 5), surface);
    EXPECT_EQ(pixel(frame.image, 5, 28), surface);
    EXPECT_EQ(pixel(frame.image, 51, 28), surface);
}

TEST_F(MaterialGeometry, OneLineListTileFollowsTheDensity)
{
    // "ListTile responds to density changes": 56 high, four pixels a vertical step.
    const struct
    {
        const char *name;
        VisualDensity density;
        double height;
    } cases[] = {
        {"standard", VisualDensity::standard(), 56},
        {"loose", kLoose, 68},
        {"tight", kTight, 44},
        {"wide and short", kWideShort, 44},
    };
    for (const bool m3 : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (m3 ? " M3" : " M2"));
            auto tile = std::make_shared<ListTile>();
            tile->title = make<Text>(QStringLiteral("Title"));
            tile->visualDensity = c.density;
            View view({800, 600});
            view.setRoot(
                make<Theme>(themeOf(m3, VisualDensity::standard()),
                            make<Align>(Alignment::topLeft(),
                                        make<SizedBox>(800.0, std::nullopt,
                                                       probe(QStringLiteral("tile"), tile)))));
            view.drawFrame();
            EXPECT_EQ(probeRect(view, QStringLiteral("tile")).size(), QSizeF(800, c.height));
        }
    }
}

TEST_F(MaterialGeometry, BadgesOverTheTopEndOfTheirChild)
{
    // "Small Badge defaults": a 6-pixel dot in the child's top-end corner. "Large Badge
    // defaults": a pill 16 high from 4 above the child, its label (12 wide) padded by 4 on each
    // side, starting 12 before the child's end.
    View view({200, 200});
    const auto badged = [](const QString &name, WidgetPtr label) {
        return make<Padding>(
            EdgeInsets::all(20),
            make<Badge>(probe(name, colored(0xFF00FF00u, box(24, 24))), std::move(label)));
    };
    view.setRoot(make<Theme>(
        ThemeData::light(true),
        make<Align>(
            Alignment::topLeft(),
            make<Row>(std::vector<WidgetPtr>{
                badged(QStringLiteral("dotted"), {}),
                badged(QStringLiteral("labelled"), probe(QStringLiteral("label"), box(12, 8)))}))));
    view.drawFrame();
    const QImage image = view.image();
    const QColor error = QColor::fromRgba(0xFFB3261Eu);
    const QColor green(0, 255, 0);

    const QRectF dotted = probeRect(view, QStringLiteral("dotted"));
    ASSERT_EQ(dotted.size(), QSizeF(24, 24));
    const double right = dotted.right();
    const double top = dotted.top();
    EXPECT_EQ(pixel(image, right - 3, top + 3), error);
    EXPECT_EQ(pixel(image, right - 7, top + 3), green);
    EXPECT_EQ(pixel(image, right - 3, top + 7), green);

    const QRectF labelled = probeRect(view, QStringLiteral("labelled"));
    ASSERT_EQ(labelled.size(), QSizeF(24, 24));
    const QRectF pill(labelled.right() - 12, labelled.top() - 4, 20, 16);
    EXPECT_EQ(probeRect(view, QStringLiteral("label")).left(), pill.left() + 4);
    EXPECT_EQ(pixel(image, pill.center().x(), pill.top() + 1), error);
    EXPECT_EQ(pixel(image, pill.left() + 1, pill.center().y()), error);
    EXPECT_EQ(pixel(image, pill.right() - 2, pill.center().y()), error);
    EXPECT_EQ(pixel(image, pill.right() + 1, pill.center().y()).alpha(), 0);
    EXPECT_EQ(pixel(image, pill.left() - 2, pill.bottom() - 1), green);
    EXPECT_EQ(pixel(image, pill.center().x(), pill.bottom() + 1), green);
}

} // namespace
