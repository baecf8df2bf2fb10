/*
 * Checks the compiled Material colour and icon tables against tab-separated data files and by spot
 * lookups. Every colour or shade row of the colour file must be found with the same bytes. Every
 * icon row must sit at the same index with the same name, code point and direction flag. Lookups
 * go by exact constant name, and unknown names give an empty optional.
 */
#include "toolkit/material_colors.h"
#include "toolkit/material_icons.h"

#include "support/files.h"
#include "support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace pavlune::toolkit;
using namespace Qt::StringLiterals;

namespace {

/// The data rows of a .tsv file under tests/data, split on tabs.
std::vector<QStringList> tsvRows(const QString &fileName)
{
    std::vector<QStringList> rows;
    // SkipEmptyParts drops blank lines, including the empty piece after a trailing newline. The
    // loop starts at 1 to skip the header line, so a file holding only its header yields no rows.
    const QStringList lines =
        pavlune::testing::testDataText(fileName).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        rows.push_back(lines[i].split(u'\t'));
    }
    return rows;
}

// The compiled tables must hold exactly what the data files under tests/data hold.
TEST(MaterialColorTable, MatchesTheDataFiles)
{
    const auto rows = tsvRows(u"flutter_material_colors.tsv"_s);
    // Each row holds a name, a shade number and an ARGB value prefixed with "0x". An empty shade
    // column marks a colour looked up by its name alone. ASSERT stops at the first malformed row,
    // so later rows never index a short list.
    ASSERT_EQ(rows.size(), 273u);
    for (const auto &row : rows) {
        ASSERT_EQ(row.size(), 3) << row.join(u' ').toStdString();
        const auto color = materialColor(row[0]);
        ASSERT_TRUE(color.has_value()) << row[0].toStdString();
        // mid(2) drops the "0x" prefix before parsing in base 16.
        const std::uint32_t argb = row[2].mid(2).toUInt(nullptr, 16);
        if (row[1].isEmpty()) {
            EXPECT_EQ(color->kind(), ColorKind::plain) << row[0].toStdString();
            EXPECT_EQ(color->toARGB32(), argb) << row[0].toStdString();
        } else {
            // Shades fetched from a swatch come back as plain colours, unlike the swatch itself.
            const auto shade = color->shade(row[1].toInt());
            ASSERT_TRUE(shade.has_value()) << row[0].toStdString() << ' ' << row[1].toStdString();
            EXPECT_EQ(shade->toARGB32(), argb) << row[0].toStdString();
            EXPECT_EQ(shade->kind(), ColorKind::plain);
        }
    }
}

struct SwatchCase
{
    const char *name;
    ColorKind kind;
    std::uint32_t primary;
    std::vector<int> shades;
};

class MaterialSwatchTest : public testing::TestWithParam<SwatchCase>
{
};

TEST_P(MaterialSwatchTest, KindPrimaryAndShades)
{
    const auto &c = GetParam();
    const auto color = materialColor(QString::fromLatin1(c.name));
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(color->kind(), c.kind);
    EXPECT_EQ(color->toARGB32(), c.primary);
    std::vector<int> numbers;
    // shades() yields pairs of number and colour. Collecting only the numbers checks which shades
    // exist and their order, such as grey's extra 350 and 850 and the accent set 100, 200, 400,
    // 700.
    for (const auto &[number, shade] : color->shades()) {
        numbers.push_back(number);
    }
    EXPECT_EQ(numbers, c.shades);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, MaterialSwatchTest,
    testing::Values(
        SwatchCase{"red",
                   ColorKind::material,
                   0xFFF44336u,
                   {50, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
        SwatchCase{"grey",
                   ColorKind::material,
                   0xFF9E9E9Eu,
                   {50, 100, 200, 300, 350, 400, 500, 600, 700, 800, 850, 900}},
        SwatchCase{"redAccent", ColorKind::materialAccent, 0xFFFF5252u, {100, 200, 400, 700}},
        SwatchCase{
            "deepOrangeAccent", ColorKind::materialAccent, 0xFFFF6E40u, {100, 200, 400, 700}},
        SwatchCase{"white70", ColorKind::plain, 0xB3FFFFFFu, {}},
        SwatchCase{"transparent", ColorKind::plain, 0x00000000u, {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(MaterialColorTable, OrderAndUnknownNames)
{
    const auto &colors = materialColors();
    ASSERT_EQ(colors.size(), 52u);
    EXPECT_EQ(colors.front().name, u"transparent"_s);
    // Entry 17 is red and entry 18 is its accent, so the accent directly follows its swatch in the
    // table.
    EXPECT_EQ(colors[17].name, u"red"_s);
    EXPECT_EQ(colors[18].name, u"redAccent"_s);
    EXPECT_EQ(colors.back().name, u"blueGrey"_s);
    // Names are matched exactly: a different case, the empty string and a name with a shade number
    // appended all fail.
    EXPECT_FALSE(materialColor(u"Red").has_value());
    EXPECT_FALSE(materialColor(u"").has_value());
    EXPECT_FALSE(materialColor(u"red500").has_value());
}

TEST(MaterialIconTable, MatchesTheDataFiles)
{
    const auto rows = tsvRows(u"flutter_material_icons.tsv"_s);
    const auto table = materialIconTable();
    ASSERT_EQ(rows.size(), 8825u);
    ASSERT_EQ(table.size(), rows.size());
    // Rows and table entries are compared index by index, so the table must keep the file's order.
    // A third column of "1" sets matchTextDirection.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i];
        ASSERT_GE(row.size(), 3);
        EXPECT_EQ(table[i].nameView(), row[0]) << i;
        EXPECT_EQ(table[i].codePoint, static_cast<int>(row[1].mid(2).toUInt(nullptr, 16))) << i;
        EXPECT_EQ(table[i].matchTextDirection, row[2] == u"1") << i;
    }
}

struct IconCase
{
    const char *name;
    std::optional<IconData> icon;
};

class MaterialIconLookup : public testing::TestWithParam<IconCase>
{
};

TEST_P(MaterialIconLookup, ByConstantName)
{
    EXPECT_EQ(materialIcon(QString::fromLatin1(GetParam().name)), GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, MaterialIconLookup,
    testing::Values(
        IconCase{"home", IconData{0xe318, u"MaterialIcons"_s, std::nullopt, false}},
        IconCase{"ten_k", IconData{0xe000, u"MaterialIcons"_s, std::nullopt, false}},
        IconCase{"ten_k_outlined", IconData{0xedf2, u"MaterialIcons"_s, std::nullopt, false}},
        // Direction-dependent glyphs mirror in right-to-left text.
        IconCase{"arrow_back", IconData{0xe092, u"MaterialIcons"_s, std::nullopt, true}},
        IconCase{"Home", std::nullopt}, IconCase{"", std::nullopt},
        IconCase{"home_filled_x", std::nullopt}),
    [](const auto &row) {
        // A parameter name may not be empty, so the row with the empty name is called "empty".
        const std::string name = row.param.name;
        return name.empty() ? std::string("empty") : name;
    });

TEST(IconDataTest, TextForm)
{
    // The code point is printed after "U+" as five zero-padded upper-case hex digits, so 0xe318
    // gives 0E318.
    EXPECT_EQ((IconData{0xe318, u"MaterialIcons"_s}).toString(), u"IconData(U+0E318)"_s);
    EXPECT_EQ((IconData{0x1f600}).toString(), u"IconData(U+1F600)"_s);
}

} // namespace
