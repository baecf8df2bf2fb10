/*
 * Checks the icon lookup tables. Font Awesome constants found by name carry the font family of
 * their style, their code point and the package. The whole Font Awesome table has unique lowercase
 * names. Keys built from a family and a decimal code point lead back to the same icon. Material
 * reverse lookup keeps the later of two entries that share a code point. Every common icon is the
 * Material icon of the same name.
 */
#include "core/eval/icon_tables.h"

#include "support/qt_print.h"
#include "toolkit/material_icons.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// One parameter row: the constant's name, the style whose font family the icon should carry, and
// its code point.
struct FaCase
{
    const char *name;
    FontAwesomeStyle style;
    int codePoint;
};

class FontAwesomeConstant : public testing::TestWithParam<FaCase>
{
};

// The lookup takes only the name. The style is checked through the family the table assigns, so
// "heart" and "solidHeart" share 0xf004 but differ in family.
TEST_P(FontAwesomeConstant, HasItsStyleAndCodePoint)
{
    const auto icon = fontAwesomeIcon(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(icon) << GetParam().name;
    EXPECT_EQ(icon->data.codePoint, GetParam().codePoint);
    EXPECT_EQ(icon->data.fontFamily, fontAwesomeFontFamily(GetParam().style));
    EXPECT_EQ(icon->data.fontPackage, u"font_awesome_flutter"_s);
}

// Each instance is named after its row's name, so the names here must be distinct; "fontAwesome",
// "solidFontAwesome" and "brandsFontAwesome" show that no prefix means regular.
INSTANTIATE_TEST_SUITE_P(
    Names, FontAwesomeConstant,
    testing::Values(FaCase{"zero", FontAwesomeStyle::solid, 0x30},
                    FaCase{"nine", FontAwesomeStyle::solid, 0x39},
                    FaCase{"fortyTwoGroup", FontAwesomeStyle::brands, 0xe080},
                    FaCase{"fiveHundredPx", FontAwesomeStyle::brands, 0xf26e},
                    FaCase{"solidHeart", FontAwesomeStyle::solid, 0xf004},
                    FaCase{"heart", FontAwesomeStyle::regular, 0xf004},
                    FaCase{"fontAwesome", FontAwesomeStyle::regular, 0xf2b4},
                    FaCase{"solidFontAwesome", FontAwesomeStyle::solid, 0xf2b4},
                    FaCase{"brandsFontAwesome", FontAwesomeStyle::brands, 0xf2b4},
                    FaCase{"github", FontAwesomeStyle::brands, 0xf09b},
                    FaCase{"arrowUp19", FontAwesomeStyle::solid, 0xf163},
                    // Former names kept as aliases, with the same style prefixes.
                    FaCase{"home", FontAwesomeStyle::regular, 0xf015},
                    FaCase{"solidHome", FontAwesomeStyle::solid, 0xf015}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FontAwesomeTable, NamesAreUniqueAndFamiliesKnown)
{
    const auto table = fontAwesomeIconTable();
    // Only a lower bound is checked, so any table of more than 2500 entries passes.
    EXPECT_GT(table.size(), 2500u);
    QSet<QString> names;
    for (const auto &entry : table) {
        const QString name = entry.nameView().toString();
        // A repeated name is reported with the raw entry name, since the set is filled as the loop
        // goes.
        EXPECT_FALSE(names.contains(name)) << entry.name;
        names.insert(name);
        // The stored style must be a number from 0 to 2.
        EXPECT_GE(entry.style, 0);
        EXPECT_LE(entry.style, 2);
        // Every name starts with a lowercase ASCII letter, so prefixed names such as "solidHeart"
        // keep the camel case.
        EXPECT_TRUE(entry.name[0] >= 'a' && entry.name[0] <= 'z') << entry.name;
        // Each entry is reachable by its own name and yields exactly the entry's icon data.
        EXPECT_EQ(fontAwesomeIcon(name), entry.iconData());
    }
    // Name lookup is exact: a capitalised, a hyphenated or an empty name misses.
    EXPECT_FALSE(fontAwesomeIcon(u"Heart"));
    EXPECT_FALSE(fontAwesomeIcon(u"solid-heart"));
    EXPECT_FALSE(fontAwesomeIcon(u""));
}

TEST(FontAwesomeTable, ReverseLookupByFamilyAndCodePoint)
{
    // A key is the family, a colon and the code point in decimal: 0xf004 gives
    // "FontAwesomeSolid:61444".
    EXPECT_EQ(fontAwesomeKey(u"FontAwesomeSolid", 0xf004), u"FontAwesomeSolid:61444"_s);
    EXPECT_EQ(faByCode(u"FontAwesomeSolid:61444"), fontAwesomeIcon(u"solidHeart"));
    EXPECT_EQ(faByCode(u"FontAwesomeRegular:61444"), fontAwesomeIcon(u"heart"));
    EXPECT_EQ(faByCode(u"FontAwesomeBrands:61595"), fontAwesomeIcon(u"github"));
    // The code point is looked up only within its family: brands has no 61444, so this misses.
    EXPECT_FALSE(faByCode(u"FontAwesomeBrands:61444"));
    EXPECT_FALSE(faByCode(u"FontAwesomeSolid:1"));
    // A bare number with no family part finds nothing.
    EXPECT_FALSE(faByCode(u"61444"));
    // Every constant is found again by its key.
    for (const auto &entry : fontAwesomeIconTable()) {
        // The family is dereferenced, so every table icon must carry a font family for the round
        // trip to work.
        const FaIconData icon = entry.iconData();
        EXPECT_EQ(faByCode(fontAwesomeKey(*icon.data.fontFamily, entry.codePoint)), icon)
            << entry.name;
    }
}

TEST(MaterialByCode, LaterIconWithTheSameCodePointWins)
{
    // trending_flat (mirrored in right-to-left text) and trending_neutral share a code point;
    // the table lists trending_neutral later.
    const auto icon = materialByCode(0xe67e);
    // The lookup must find something for 0xe67e before the icon is dereferenced below.
    ASSERT_TRUE(icon);
    EXPECT_EQ(*icon, *materialIcon(u"trending_neutral"));
    EXPECT_NE(*icon, *materialIcon(u"trending_flat"));
    // A code point that only one icon uses maps straight to it: 0xe318 is "home".
    EXPECT_EQ(materialByCode(0xe318), materialIcon(u"home"));
    // 0x41 is not a Material code point in the table, so the result is empty.
    EXPECT_FALSE(materialByCode(0x41));
}

TEST(CommonIcons, AreMaterialIconsByTheirNames)
{
    const auto &icons = commonIcons();
    // At least 90 common icons, with no upper bound.
    EXPECT_GE(icons.size(), 90u);
    QSet<QString> names;
    for (const auto &[name, icon] : icons) {
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        // Each common icon must match both the Material lookup and the common lookup of the same
        // name.
        EXPECT_EQ(materialIcon(name), icon) << name.toStdString();
        EXPECT_EQ(commonIcon(name), icon);
    }
    // These names must be among the common icons.
    for (const QString &name : {u"home"_s, u"flag"_s, u"text_fields"_s, u"smart_button"_s}) {
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    }
    // A name outside the common list gives an empty result.
    EXPECT_FALSE(commonIcon(u"not_an_icon"));
}

} // namespace
