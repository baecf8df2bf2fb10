/*
 * Holds one table of the named Material colours, built on first use from the fixed name list, and
 * answers lookups by name and by colour value. The list's order matters: the by-value lookup keeps
 * the first name found for each ARGB value, so moving a name can change which name a colour is
 * written with. The scheme and text-theme lookups only turn a role name into the toolkit's role
 * and ask the given scheme or theme for it.
 */
#include "core/codec/material_names.h"

#include <QHash>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

constexpr const char16_t *kNames[] = {
    u"transparent",
    u"black",
    u"black87",
    u"black54",
    u"black45",
    u"black38",
    u"black26",
    u"black12",
    u"white",
    u"white70",
    u"white60",
    u"white54",
    u"white38",
    u"white30",
    u"white24",
    u"white12",
    u"white10",
    u"red",
    u"pink",
    u"purple",
    u"deepPurple",
    u"indigo",
    u"blue",
    u"lightBlue",
    u"cyan",
    u"teal",
    u"green",
    u"lightGreen",
    u"lime",
    u"yellow",
    u"amber",
    u"orange",
    u"deepOrange",
    u"brown",
    u"grey",
    u"blueGrey",
    u"redAccent",
    u"pinkAccent",
    u"purpleAccent",
    u"deepPurpleAccent",
    u"indigoAccent",
    u"blueAccent",
    u"lightBlueAccent",
    u"cyanAccent",
    u"tealAccent",
    u"greenAccent",
    u"lightGreenAccent",
    u"limeAccent",
    u"yellowAccent",
    u"amberAccent",
    u"orangeAccent",
    u"deepOrangeAccent",
};
// The count check stops the build if a name is added or lost, since the header's counts of 52
// depend on it.
static_assert(std::size(kNames) == 52);

struct Names
{
    std::vector<toolkit::NamedMaterialColor> colors;
    // Maps each name to its position in colors.
    QHash<QString, qsizetype> byName;
    QHash<std::uint32_t, QString> byValue; // the first name of each value
};

const Names &names()
{
    static const Names table = [] {
        Names built;
        for (const char16_t *name : kNames) {
            const QString text = QStringView(name).toString();
            // Every name is a constant of the toolkit's Colors table.
            const auto color = toolkit::materialColor(text);
            // value_or keeps the entry, with a default-constructed Color, even when the toolkit
            // lookup fails.
            built.colors.push_back({text, color.value_or(toolkit::Color())});
            built.byName.insert(text, static_cast<qsizetype>(built.colors.size()) - 1);
            const auto value = built.colors.back().color.toARGB32();
            // A later name with the same ARGB value does not replace the first, so
            // materialColorName gives the name that comes earlier in kNames.
            if (!built.byValue.contains(value)) {
                built.byValue.insert(value, u"Colors."_s + text);
            }
        }
        return built;
    }();
    return table;
}

} // namespace

const std::vector<toolkit::NamedMaterialColor> &namedMaterialColors()
{
    return names().colors;
}

std::optional<toolkit::Color> namedMaterialColor(QStringView name)
{
    const auto &table = names();
    const auto it = table.byName.constFind(name.toString());
    if (it == table.byName.constEnd()) {
        return std::nullopt;
    }
    return table.colors[static_cast<size_t>(*it)].color;
}

std::optional<QString> materialColorName(const toolkit::Color &color)
{
    const auto &table = names();
    // Matching is on the exact 32-bit ARGB value, so a colour that differs in any channel, alpha
    // included, gets no name.
    const auto it = table.byValue.constFind(color.toARGB32());
    if (it == table.byValue.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<toolkit::Color> colorSchemeRole(const toolkit::ColorScheme &scheme, QStringView name)
{
    const auto role = toolkit::colorRoleNamed(name);
    if (!role) {
        return std::nullopt;
    }
    return scheme.role(*role);
}

std::optional<toolkit::TextStyle> textThemeRole(const toolkit::TextTheme &theme, QStringView name)
{
    const auto role = toolkit::textRoleNamed(name);
    if (!role) {
        return std::nullopt;
    }
    return theme.style(*role);
}

} // namespace pavlune::core
