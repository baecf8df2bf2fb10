/*
 * Checks the codec's lookups of the toolkit's named colours and theme roles. materialColorName
 * turns a colour's 32-bit value into a "Colors."-prefixed name, and namedMaterialColors lists the
 * 52 named constants in naming order. colorSchemeRole and textThemeRole fetch a scheme or
 * text-theme entry by its exact role name. Every lookup answers an empty optional for an unknown
 * name, a differently cased name or an unset role. Each parameterised row carries a name that
 * gtest uses as the test's suffix.
 */
#include "core/codec/material_names.h"

#include "support/qt_print.h"
#include "toolkit/material_colors.h"
#include "toolkit/theme_data.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

// One row of the colour-name suite; expected is nullopt when no named constant holds the colour's
// exact value.
struct NameCase
{
    const char *name;
    Color color;
    std::optional<QString> expected;
};

class MaterialColorNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(MaterialColorNameTest, FirstNameWithTheSameValue)
{
    // Comparing the optionals whole means a nullopt row also checks that no name comes back.
    EXPECT_EQ(materialColorName(GetParam().color), GetParam().expected);
}

// "almostWhite" differs from opaque white only in its alpha byte (0xFE against 0xFF), and
// "shadeOnly" and "unnamed" match none of the 52 values, so all three give nullopt. "allZero"
// gives transparent, whose value is all zero.
INSTANTIATE_TEST_SUITE_P(
    Colors, MaterialColorNameTest,
    testing::Values(
        NameCase{"opaqueBlack", Color(0xFF000000u), u"Colors.black"_s},
        NameCase{"allZero", Color(0x00000000u), u"Colors.transparent"_s},
        NameCase{"tealPrimary", *materialColor(u"teal")->shade(500), u"Colors.teal"_s},
        NameCase{"plainRed", Color(0xFFF44336u), u"Colors.red"_s},
        NameCase{"accentPrimary", Color(0xFFFF5252u), u"Colors.redAccent"_s},
        NameCase{"white10", Color(0x1AFFFFFFu), u"Colors.white10"_s},
        // Only the 32-bit value counts: an opacity that rounds to the same byte matches.
        NameCase{"black54", Color(0xFF000000u).withValues(0.54), u"Colors.black54"_s},
        NameCase{"shadeOnly", Color(0xFFE57373u), std::nullopt},
        NameCase{"unnamed", Color(0xFF123456u), std::nullopt},
        NameCase{"almostWhite", Color(0xFEFFFFFFu), std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// The list splits as 17 plain colours (0 to 16, transparent to white10), 19 material colours (17
// to 35, red to blueGrey) and 16 accents (36 to 51, redAccent to deepOrangeAccent): 17 + 19 + 16 =
// 52.
TEST(NamedMaterialColors, FiftyTwoInNamingOrder)
{
    const auto &colors = namedMaterialColors();
    ASSERT_EQ(colors.size(), 52u);
    EXPECT_EQ(colors[0].name, u"transparent"_s);
    EXPECT_EQ(colors[16].name, u"white10"_s);
    EXPECT_EQ(colors[17].name, u"red"_s);
    EXPECT_EQ(colors[35].name, u"blueGrey"_s);
    EXPECT_EQ(colors[36].name, u"redAccent"_s);
    EXPECT_EQ(colors[51].name, u"deepOrangeAccent"_s);
    for (size_t i = 0; i < colors.size(); ++i) {
        // The bounds 17 and 36 are the first indexes of the material and accent groups.
        const ColorKind kind = i < 17   ? ColorKind::plain
                               : i < 36 ? ColorKind::material
                                        : ColorKind::materialAccent;
        EXPECT_EQ(colors[i].color.kind(), kind) << colors[i].name.toStdString();
        // Every name maps to the toolkit's constant of that name.
        EXPECT_EQ(materialColor(colors[i].name), colors[i].color);
        // Every colour is named by its own name: no two of the 52 share a value.
        EXPECT_EQ(materialColorName(colors[i].color), u"Colors."_s + colors[i].name);
    }
    // namedMaterialColor matches only a whole name with its exact case, so a capitalised name or a
    // shade suffix gives none.
    EXPECT_EQ(namedMaterialColor(u"amber"), materialColor(u"amber"));
    EXPECT_FALSE(namedMaterialColor(u"Amber").has_value());
    EXPECT_FALSE(namedMaterialColor(u"amber.shade100").has_value());
}

// One row of the scheme-role suite; argb is nullopt when the role name must be refused.
struct SchemeRoleCase
{
    const char *name;
    QString role;
    std::optional<std::uint32_t> argb;
};

class ColorSchemeRoleTest : public testing::TestWithParam<SchemeRoleCase>
{
};

TEST_P(ColorSchemeRoleTest, ByExactName)
{
    // A scheme that sets only what every scheme sets, and tertiary.
    const ColorScheme scheme =
        ColorScheme(ColorSchemeBase{Brightness::light, Color(0xFF000001u), Color(0xFF000002u),
                                    Color(0xFF000003u), Color(0xFF000004u), Color(0xFF000005u),
                                    Color(0xFF000006u), Color(0xFF000007u), Color(0xFF000008u)})
            .with(ColorRole::tertiary, Color(0xFF000009u));
    const auto color = colorSchemeRole(scheme, GetParam().role);
    // Rows that expect no role stop here, before the dereference below.
    if (!GetParam().argb) {
        EXPECT_FALSE(color.has_value());
        return;
    }
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(color->toARGB32(), *GetParam().argb);
}

// Traced against the scheme above: surfaceContainerHigh, left unset, reads the seventh base colour
// 0xFF000007, and tertiaryContainer reads the tertiary 0xFF000009 that was set. onTertiary reads
// the fourth base colour, and shadow reads opaque black, which no base colour holds. A capitalised
// name, "background" and the empty name give none.
INSTANTIATE_TEST_SUITE_P(
    Roles, ColorSchemeRoleTest,
    testing::Values(SchemeRoleCase{"primary", u"primary"_s, 0xFF000001u},
                    SchemeRoleCase{"unsetHighReadsSurface", u"surfaceContainerHigh"_s, 0xFF000007u},
                    SchemeRoleCase{"tertiaryContainer", u"tertiaryContainer"_s, 0xFF000009u},
                    SchemeRoleCase{"onTertiary", u"onTertiary"_s, 0xFF000004u},
                    SchemeRoleCase{"shadow", u"shadow"_s, 0xFF000000u},
                    SchemeRoleCase{"capitalised", u"Primary"_s, std::nullopt},
                    SchemeRoleCase{"deprecatedRole", u"background"_s, std::nullopt},
                    SchemeRoleCase{"empty", u""_s, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// Of the default localized theme, bodyMedium has size 14 and labelSmall size 11.
TEST(TextThemeRoleTest, FifteenRolesOnly)
{
    const TextTheme theme = ThemeData().localized().textTheme;
    const auto body = textThemeRole(theme, u"bodyMedium");
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->fontSize, 14.0);
    EXPECT_EQ(textThemeRole(theme, u"labelSmall")->fontSize, 11.0);
    // Names outside the role set, a capitalised role and the empty name all give none.
    for (const auto name : {u"body", u"headline1", u"caption", u"BodyMedium", u""}) {
        EXPECT_FALSE(textThemeRole(theme, name).has_value())
            << QStringView(name).toString().toStdString();
    }
    // A role that the theme leaves unset gives none.
    EXPECT_FALSE(textThemeRole(TextTheme(), u"bodyMedium").has_value());
}

} // namespace
