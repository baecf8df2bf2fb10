/*
 * Serves Flutter's Icons constants from a compiled-in table, by position or by name; the name hash
 * maps each name to its table index and is built on the first lookup.
 */
#include "toolkit/material_icons.h"

#include <QHash>
#include <QString>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

constexpr MaterialIconEntry kIcons[] = {
#include "toolkit/material_icons_data.inc"
};

const QHash<QString, int> &iconIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> built;
        built.reserve(static_cast<qsizetype>(std::size(kIcons)));
        for (int i = 0; i < static_cast<int>(std::size(kIcons)); ++i) {
            // Should two entries share a name, the later index replaces the earlier one.
            built.insert(QLatin1StringView(kIcons[i].name).toString(), i);
        }
        return built;
    }();
    return index;
}

} // namespace

IconData MaterialIconEntry::iconData() const
{
    // No font package is set; every icon uses the MaterialIcons family.
    return IconData{codePoint, materialIconsFontFamily(), std::nullopt, matchTextDirection};
}

std::span<const MaterialIconEntry> materialIconTable()
{
    return kIcons;
}

std::optional<IconData> materialIcon(QStringView name)
{
    const auto &index = iconIndex();
    const auto it = index.constFind(name.toString());
    if (it == index.constEnd()) {
        return std::nullopt;
    }
    return kIcons[*it].iconData();
}

QString materialIconsFontFamily()
{
    return u"MaterialIcons"_s;
}

} // namespace pavlune::toolkit
