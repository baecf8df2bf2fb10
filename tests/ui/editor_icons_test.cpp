#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "support/widget_application.h"
#include "toolkit/engine/icon_fonts.h"
#include "toolkit/material_glyphs.h"
#include "toolkit/material_icons.h"
#include "ui/look/editor_icons.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

class EditorIconsTest : public pavlune::testing::WidgetApplicationTest
{
};

toolkit::IconData icon(const char16_t *name)
{
    auto found = toolkit::materialIcon(QStringView(name));
    EXPECT_TRUE(found.has_value()) << QString::fromUtf16(name).toStdString();
    return found.value_or(toolkit::IconData{});
}

/// The share of pixels of `image` that carry some ink.
double inkShare(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return double(inked) / (image.width() * image.height());
}

TEST_F(EditorIconsTest, EveryStyleFontHoldsTheGlyphsOfItsConstants)
{
    // One constant per style, and the fonts built into the program draw each of them.
    struct Case
    {
        const char16_t *name;
        toolkit::MaterialIconStyle style;
    };
    const Case cases[] = {
        {u"home", toolkit::MaterialIconStyle::filled},
        {u"home_outlined", toolkit::MaterialIconStyle::outlined},
        {u"home_rounded", toolkit::MaterialIconStyle::round},
        {u"home_sharp", toolkit::MaterialIconStyle::sharp},
        {u"ten_k", toolkit::MaterialIconStyle::filled},
        {u"content_copy", toolkit::MaterialIconStyle::filled},
    };
    for (const auto &c : cases) {
        const auto glyph = toolkit::materialGlyph(icon(c.name).codePoint);
        ASSERT_TRUE(glyph.has_value()) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(glyph->style, c.style);
        const QString family = engine::materialIconFamily(glyph->style);
        ASSERT_FALSE(family.isEmpty());
        EXPECT_TRUE(QFontMetrics(QFont(family)).inFontUcs4(glyph->fontCodePoint))
            << QString::fromUtf16(c.name).toStdString();
    }
    EXPECT_FALSE(toolkit::materialGlyph(0x41).has_value());

    // Every constant of Flutter's table has a glyph.
    int without = 0;
    for (const auto &entry : toolkit::materialIconTable()) {
        without += toolkit::materialGlyph(entry.codePoint) ? 0 : 1;
    }
    EXPECT_EQ(without, 0);
}

TEST_F(EditorIconsTest, NamesResolveThroughCommonIconsThenWidgetIconsThenTheFallback)
{
    EXPECT_EQ(ui::iconNamed(u"search"_s), icon(u"search"));
    EXPECT_EQ(ui::iconNamed(u"view_column"_s), icon(u"view_column"));
    EXPECT_EQ(ui::iconNamed(u"photo"_s), icon(u"photo"));
    EXPECT_EQ(ui::iconNamed(u"no_such_icon"_s), icon(u"now_widgets_outlined"));

    // The catalogue's own icon names are all known: none falls back.
    for (const auto &entry : core::widgetSpecs()) {
        EXPECT_NE(ui::iconNamed(entry.icon), icon(u"now_widgets_outlined"))
            << entry.name.toStdString();
    }
}

TEST_F(EditorIconsTest, NodeIconsFollowTheKindAndTheBaseType)
{
    auto node = [](core::TeskNodeKind kind, QString type) {
        core::TeskNodeFields fields;
        fields.id = u"n"_s;
        fields.kind = kind;
        fields.type = std::move(type);
        return core::TeskNode::make(std::move(fields));
    };
    const QString listIcon = core::specFor(u"ListView"_s)->icon;
    struct Case
    {
        core::TeskNodeKind kind;
        QString type;
        toolkit::IconData expected;
    };
    const Case cases[] = {
        {core::TeskNodeKind::widget, u"ListView"_s, ui::iconNamed(listIcon)},
        {core::TeskNodeKind::widget, u"ListView.separated"_s, ui::iconNamed(listIcon)},
        {core::TeskNodeKind::widget, u"MyOwnThing"_s, icon(u"now_widgets_outlined")},
        {core::TeskNodeKind::customWidget, u"HeaderWidget"_s, icon(u"extension")},
        {core::TeskNodeKind::helperCall, u"_header"_s, icon(u"functions")},
        {core::TeskNodeKind::conditional, u"if"_s, icon(u"call_split")},
        {core::TeskNodeKind::loop, u"for"_s, icon(u"repeat")},
        {core::TeskNodeKind::opaque, u"code"_s, icon(u"code")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ui::iconForNode(*node(c.kind, c.type)), c.expected) << c.type.toStdString();
    }
}

TEST_F(EditorIconsTest, IconsDrawInTheirColourAtTheAskedSize)
{
    const QColor colour(0x4f, 0x8c, 0xff);
    const QImage drawn = ui::iconPixmap(icon(u"home"), colour, 32, 2.0).toImage();
    ASSERT_EQ(drawn.size(), QSize(64, 64));
    // A house covers a good part of its box, and its solid pixels are the asked colour.
    EXPECT_GT(inkShare(drawn), 0.2);
    EXPECT_EQ(QColor(drawn.pixel(18, 45)).rgb(), colour.rgb());
    EXPECT_EQ(qAlpha(drawn.pixel(32, 50)), 0); // the door

    // The outlined house is hollow: less ink than the filled one.
    const QImage outlined = ui::iconPixmap(icon(u"home_outlined"), colour, 32, 2.0).toImage();
    EXPECT_LT(inkShare(outlined), inkShare(drawn));

    // A Font Awesome icon draws from its own font (the house is U+F015 in the solid one).
    toolkit::IconData house = icon(u"home");
    house.codePoint = 0xf015;
    house.fontFamily = u"FontAwesomeSolid"_s;
    EXPECT_GT(inkShare(ui::iconPixmap(house, colour, 32).toImage()), 0.2);

    // An icon of a font the editor does not have draws nothing rather than a wrong glyph.
    toolkit::IconData other = icon(u"home");
    other.fontFamily = u"MyAppIcons"_s;
    EXPECT_EQ(inkShare(ui::iconPixmap(other, colour, 32).toImage()), 0.0);
}

} // namespace
