/*
 * Turns a flat table of named colour rows into Flutter's Colors constants, once, on first use. A
 * row with shade 0 becomes a plain colour and a run of rows with one name becomes a swatch; a hash
 * from name to position backs the lookup by name, and both lookups share the one cached table.
 */
#include "toolkit/material_colors.h"

#include <QHash>
#include <QLatin1StringView>

#include <cstdint>

namespace pavlune::toolkit {

namespace {

struct ColorRow
{
    const char *name;
    int shade; // 0 for a plain colour
    std::uint32_t argb;
};

constexpr ColorRow kRows[] = {
#include "toolkit/material_colors_data.inc"
};

struct Table
{
    std::vector<NamedMaterialColor> colors;
    QHash<QString, qsizetype> byName;
};

// Rows come grouped by name: a plain colour has one row with shade 0; a swatch has one row per
// shade. The swatch's own value is its 500 shade, or its 200 shade for an accent swatch.
Table buildTable()
{
    Table table;
    const auto count = static_cast<qsizetype>(std::size(kRows));
    // i advances inside the body: by one for a plain colour, or past every row of a swatch.
    for (qsizetype i = 0; i < count;) {
        const QString name = QLatin1StringView(kRows[i].name).toString();
        if (kRows[i].shade == 0) {
            table.colors.push_back({name, Color(kRows[i].argb)});
            ++i;
        } else {
            ColorShades shades;
            // Rows of one swatch must be adjacent; a name reappearing later would start a new
            // entry.
            for (; i < count && name == QLatin1StringView(kRows[i].name); ++i) {
                shades.emplace_back(kRows[i].shade, Color(kRows[i].argb));
            }
            const bool accent = name.endsWith(QLatin1StringView("Accent"));
            const int primaryShade = accent ? 200 : 500;
            // Stays 0 when the swatch lacks its 500 (or, for an accent, 200) shade.
            std::uint32_t primary = 0;
            for (const auto &[number, color] : shades) {
                if (number == primaryShade) {
                    primary = color.toARGB32();
                }
            }
            if (accent) {
                table.colors.push_back({name, MaterialAccentColor(primary, std::move(shades))});
            } else {
                table.colors.push_back({name, MaterialColor(primary, std::move(shades))});
            }
        }
        // A repeated name would overwrite the hash entry, so lookup would find the last one.
        table.byName.insert(table.colors.back().name,
                            static_cast<qsizetype>(table.colors.size()) - 1);
    }
    return table;
}

const Table &table()
{
    // Built on the first call; C++ runs a function-local static initialiser once, even with
    // concurrent callers.
    static const Table built = buildTable();
    return built;
}

} // namespace

const std::vector<NamedMaterialColor> &materialColors()
{
    return table().colors;
}

std::optional<Color> materialColor(QStringView name)
{
    const auto &t = table();
    const auto it = t.byName.constFind(name.toString());
    if (it == t.byName.constEnd()) {
        return std::nullopt;
    }
    return t.colors[static_cast<size_t>(*it)].color;
}

} // namespace pavlune::toolkit
