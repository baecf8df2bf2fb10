// List tiles: heights per line count, denseness and density as Flutter's list tile tests check
// them, the places of leading, title and trailing, and the colours of each theme.

#include "../engine_test_support.h"

#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

#include "support/gui_application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace list_tile_test {

using namespace pavlune::testing;
namespace toolkit = pavlune::toolkit;

namespace {

using toolkit::ThemeData;
using toolkit::VisualDensity;

ThemeData withDensity(ThemeData theme, VisualDensity density)
{
    theme.visualDensity = density;
    return theme;
}

WidgetPtr text(const char *value)
{
    return make<Text>(QString::fromUtf8(value));
}

struct Frame
{
    QRectF tile;
    QRectF leading;
    QRectF title;
    QRectF subtitle;
    QRectF trailing;
    QImage image;
};

/// Lays out `tile` 400 wide at the top of a frame, with its parts found by probes.
Frame layOut(const std::shared_ptr<ListTile> &tile, const ThemeData &theme)
{
    if (tile->leading) {
        tile->leading = probe(QStringLiteral("leading"), tile->leading);
    }
    if (tile->title) {
        tile->title = probe(QStringLiteral("title"), tile->title);
    }
    if (tile->subtitle) {
        tile->subtitle = probe(QStringLiteral("subtitle"), tile->subtitle);
    }
    if (tile->trailing) {
        tile->trailing = probe(QStringLiteral("trailing"), tile->trailing);
    }
    View view({400, 200});
    view.setRoot(make<Theme>(
        theme, make<Column>(std::vector<WidgetPtr>{probe(QStringLiteral("tile"), tile)})));
    view.drawFrame();
    return {
        probeRect(view, QStringLiteral("tile")),     probeRect(view, QStringLiteral("leading")),
        probeRect(view, QStringLiteral("title")),    probeRect(view, QStringLiteral("subtitle")),
        probeRect(view, QStringLiteral("trailing")), view.image()};
}

std::shared_ptr<ListTile> tileOf(int lines, bool dense)
{
    auto tile = std::make_shared<ListTile>();
    tile->title = text("Título");
    if (lines > 1) {
        tile->subtitle = text("Subtítulo");
    }
    tile->isThreeLine = lines == 3;
    tile->dense = dense;
    return tile;
}

class MaterialListTile : public GuiApplicationTest
{
};

TEST_F(MaterialListTile, HeightsPerLinesDensenessAndDensity)
{
    // The default heights (56, 72, 88; dense 48, 64, 76; the desktop's density takes 8 off),
    // unless the texts on their baselines would come nearer than the vertical padding to an
    // edge: then the tile is the column of its texts between the paddings (none: such a
    // column). Material 3's texts (bodyLarge 24 and bodyMedium 20 lines, padding 8) run into
    // that on the tighter tiles; Material 2's shorter lines (padding 4) never do.
    using Height = std::optional<double>;
    const struct
    {
        bool material3;
        int lines;
        bool dense;
        Height standard;
        Height compact;
    } cases[] = {
        {true, 1, false, 56, 48},  {true, 2, false, 72, 64},  {true, 3, false, 88, {}},
        {true, 1, true, 48, 40},   {true, 2, true, 64, {}},   {true, 3, true, {}, {}},
        {false, 1, false, 56, 48}, {false, 2, false, 72, 64}, {false, 3, false, 88, 80},
        {false, 1, true, 48, 40},  {false, 2, true, 64, 56},  {false, 3, true, 76, 68},
    };
    for (const auto &c : cases) {
        for (const bool compactDensity : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (c.material3 ? "Material 3, " : "Material 2, ")
                                              << c.lines << " lines" << (c.dense ? ", dense" : "")
                                              << (compactDensity ? ", compact" : ", standard"));
            const ThemeData light = ThemeData::light(c.material3);
            const Frame frame =
                layOut(tileOf(c.lines, c.dense),
                       compactDensity ? light : withDensity(light, VisualDensity::standard()));
            const Height expected = compactDensity ? c.compact : c.standard;
            const double padding = c.material3 ? 8 : 4;
            if (expected) {
                EXPECT_EQ(frame.tile.height(), *expected);
            } else {
                EXPECT_DOUBLE_EQ(frame.tile.height(),
                                 frame.title.height() + frame.subtitle.height() + 2 * padding);
                EXPECT_DOUBLE_EQ(frame.title.top(), padding);
                EXPECT_DOUBLE_EQ(frame.subtitle.top(), frame.title.bottom());
            }
        }
    }
    // A tile grows to hold texts taller than its default height.
    auto tall = tileOf(1, false);
    tall->title = box(10, 70);
    EXPECT_EQ(layOut(tall, ThemeData::light(true)).tile.height(), 70 + 2 * 8);
}

TEST_F(MaterialListTile, TitleAndSubtitleSitOnTheirBaselines)
{
    // Two lines: the title's baseline 32 from the top, the subtitle's 52 (dense 28 and 48;
    // three lines 28 and 48, dense 22 and 42), the subtitle's moved by twice the vertical
    // density; texts that would overlap part evenly.
    const struct
    {
        const char *name;
        bool material3;
        int lines;
        bool dense;
        VisualDensity density;
        double titleBaseline;
        double subtitleBaseline;
    } cases[] = {
        {"m2 two lines", false, 2, false, VisualDensity::standard(), 32, 52},
        {"m2 two lines dense", false, 2, true, VisualDensity::standard(), 28, 48},
        {"m2 three lines", false, 3, false, VisualDensity::standard(), 28, 48},
        {"m2 three lines dense", false, 3, true, VisualDensity::standard(), 22, 42},
        {"m2 two lines compact", false, 2, false, VisualDensity::compact(), 32, 52 - 4},
        {"m3 two lines", true, 2, false, VisualDensity::standard(), 32, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = tileOf(c.lines, c.dense);
        View view({400, 200});
        tile->title = probe(QStringLiteral("title"), tile->title);
        tile->subtitle = probe(QStringLiteral("subtitle"), tile->subtitle);
        view.setRoot(make<Theme>(withDensity(ThemeData::light(c.material3), c.density),
                                 make<Column>(std::vector<WidgetPtr>{tile})));
        view.drawFrame();
        RenderProbe *title = findProbe(view, QStringLiteral("title"));
        RenderProbe *subtitle = findProbe(view, QStringLiteral("subtitle"));
        ASSERT_TRUE(title != nullptr && subtitle != nullptr);
        const auto baseline = [&view](const QString &name) {
            RenderProbe *box = findProbe(view, name);
            return box->localToGlobal({}).dy +
                   *box->getDistanceToBaseline(toolkit::TextBaseline::alphabetic);
        };
        const double titleBaseline = baseline(QStringLiteral("title"));
        const double subtitleBaseline = baseline(QStringLiteral("subtitle"));
        const double overlap =
            std::max(0.0, probeRect(view, QStringLiteral("title")).bottom() -
                              (probeRect(view, QStringLiteral("subtitle")).top()));
        EXPECT_EQ(overlap, 0.0);
        // Where the texts had to part, both moved by the same amount.
        const double titleShift = c.titleBaseline - titleBaseline;
        const double subtitleShift = subtitleBaseline - c.subtitleBaseline;
        EXPECT_NEAR(titleShift, subtitleShift, 1e-9);
        EXPECT_GE(titleShift, 0.0);
    }
}

TEST_F(MaterialListTile, PartsSitInTheirColumns)
{
    const struct
    {
        const char *name;
        ThemeData theme;
        double titleStartWithSmallLeading; // padding + the minimum leading width + gap
        double trailingEnd;                // the tile's width less the end padding
        double leadingTop; // Material 3 centres it; Material 2 keeps it no lower than 16
    } cases[] = {
        {"Material 3", ThemeData::light(true), 16 + 24 + 16, 400 - 24, 22},
        {"Material 2", ThemeData::light(false), 16 + 40 + 16, 400 - 16, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = tileOf(2, false);
        tile->leading = box(20, 20);
        tile->trailing = box(30, 10);
        const Frame frame = layOut(tile, c.theme);
        EXPECT_EQ(frame.tile, QRectF(0, 0, 400, 64));
        EXPECT_EQ(frame.leading, QRectF(16, c.leadingTop, 20, 20));
        EXPECT_EQ(frame.title.left(), c.titleStartWithSmallLeading);
        EXPECT_EQ(frame.subtitle.left(), c.titleStartWithSmallLeading);
        EXPECT_LE(frame.title.bottom(), frame.subtitle.top());
        EXPECT_EQ(frame.trailing, QRectF(c.trailingEnd - 30, 27, 30, 10));
        // The texts end before the trailing widget and its gap.
        EXPECT_EQ(frame.title.right(), c.trailingEnd - 30 - 16);
    }

    // A wide leading widget pushes the title; three-line tiles in Material 3 put leading and
    // trailing at the top padding.
    auto wide = tileOf(3, false);
    wide->leading = box(60, 20);
    wide->trailing = box(30, 10);
    const Frame three = layOut(wide, ThemeData::light(true));
    EXPECT_EQ(three.title.left(), 16 + 60 + 16);
    EXPECT_EQ(three.leading.top(), 8);
    EXPECT_EQ(three.trailing.top(), 8);
    EXPECT_EQ(three.title.top(), 8);
}

TEST_F(MaterialListTile, ColoursPerThemeAndState)
{
    const struct
    {
        const char *name;
        ThemeData theme;
        bool enabled;
        bool selected;
        std::uint32_t title;
        std::uint32_t subtitle;
        std::optional<std::uint32_t> icon;
        double titleSize;
    } cases[] = {
        {"Material 3", ThemeData::light(true), true, false, 0xFF1D1B20u, 0xFF49454Fu, 0xFF49454Fu,
         16},
        {"Material 3 dark", ThemeData::dark(true), true, false, 0xFFE6E0E9u, 0xFFCAC4D0u,
         0xFFCAC4D0u, 16},
        {"Material 3 selected", ThemeData::light(true), true, true, 0xFF6750A4u, 0xFF6750A4u,
         0xFF6750A4u, 16},
        {"Material 2", ThemeData::light(false), true, false, 0xDD000000u, 0x8A000000u, 0x73000000u,
         16},
        {"Material 2 selected", ThemeData::light(false), true, true, 0xFF2196F3u, 0xFF2196F3u,
         0xFF2196F3u, 16},
        {"Material 2 disabled", ThemeData::light(false), false, false, 0x61000000u, 0x61000000u,
         0x61000000u, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ListTile tile;
        tile.enabled = c.enabled;
        tile.selected = c.selected;
        const ListTileLook look = tile.look(c.theme.localized());
        // By value: Material 2's primary is a swatch.
        EXPECT_EQ(look.titleStyle.color->toARGB32(), c.title);
        EXPECT_EQ(look.subtitleStyle.color->toARGB32(), c.subtitle);
        EXPECT_EQ(look.iconColor ? std::optional(look.iconColor->toARGB32()) : std::nullopt,
                  c.icon);
        EXPECT_EQ(look.titleStyle.fontSize, c.titleSize);
        EXPECT_EQ(look.subtitleStyle.fontSize, 14.0);
    }
    // Disabled in Material 3: onSurface at 38%.
    ListTile disabled;
    disabled.enabled = false;
    EXPECT_EQ(disabled.look(ThemeData::light(true).localized()).titleStyle.color,
              toolkit::Color(0xFF1D1B20u).withOpacity(0.38));
    // Dense tiles shrink the texts.
    ListTile dense;
    dense.dense = true;
    const ListTileLook denseLook = dense.look(ThemeData::light(true).localized());
    EXPECT_EQ(denseLook.titleStyle.fontSize, 13.0);
    EXPECT_EQ(denseLook.subtitleStyle.fontSize, 12.0);

    // A tile colour fills the whole tile.
    auto coloured = tileOf(1, false);
    coloured->tileColor = toolkit::Color(0xFF00FF00u);
    const Frame frame = layOut(coloured, ThemeData::light(true));
    EXPECT_EQ(pixel(frame.image, 2, 2), QColor(0, 255, 0));
    EXPECT_EQ(pixel(frame.image, 398, 46), QColor(0, 255, 0));
    EXPECT_EQ(pixel(frame.image, 200, 49).alpha(), 0);
}

TEST_F(MaterialListTile, SwitchAndCheckboxTilesPutTheControlAtTheEnd)
{
    View view({400, 200});
    auto switchTile = std::make_shared<SwitchListTile>(true);
    switchTile->title = text("Wi-Fi");
    auto checkboxTile = std::make_shared<CheckboxListTile>(true);
    checkboxTile->title = text("Lembrar");
    view.setRoot(make<Theme>(
        ThemeData::light(true),
        make<Column>(std::vector<WidgetPtr>{probe(QStringLiteral("switch"), switchTile),
                                            probe(QStringLiteral("checkbox"), checkboxTile)})));
    view.drawFrame();
    EXPECT_EQ(probeRect(view, QStringLiteral("switch")), QRectF(0, 0, 400, 48));
    EXPECT_EQ(probeRect(view, QStringLiteral("checkbox")), QRectF(0, 48, 400, 48));
    const QImage &image = view.image();
    // The switch (60 × 40) ends at 376 and is centred: its track from 320 to 372, the thumb
    // (on) centred 16 in from the track's end.
    EXPECT_EQ(pixel(image, 356, 24), QColor(255, 255, 255));
    EXPECT_EQ(pixel(image, 370, 24), QColor::fromRgba(0xFF6750A4u));
    EXPECT_EQ(pixel(image, 322, 24), QColor::fromRgba(0xFF6750A4u));
    EXPECT_EQ(pixel(image, 373, 24).alpha(), 0);
    // The checkbox (32 square) ends at 376 too: its box from 351 to 369.
    EXPECT_EQ(pixel(image, 352, 48 + 17), QColor::fromRgba(0xFF6750A4u));
    EXPECT_EQ(pixel(image, 349, 48 + 17).alpha(), 0);
}

} // namespace

} // namespace list_tile_test
