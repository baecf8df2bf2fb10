#pragma once

#include "toolkit/icon_data.h"

#include <QLatin1StringView>
#include <QStringView>

#include <optional>
#include <span>

namespace pavlune::toolkit {

/// One constant of Flutter's `Icons` class.
struct MaterialIconEntry
{
    const char *name; ///< "home", "home_outlined", "ten_k", ...
    int codePoint;
    bool matchTextDirection;

    QLatin1StringView nameView() const { return QLatin1StringView(name); }
    /// `IconData(codePoint, fontFamily: 'MaterialIcons', matchTextDirection: ...)`.
    IconData iconData() const;
};

/// Every constant of `Icons` in Flutter's source order; the plain, `_sharp`, `_rounded` and
/// `_outlined` variants are separate entries.
std::span<const MaterialIconEntry> materialIconTable();

/// The `Icons` constant named `name`; none for any other name. The name index is built once.
std::optional<IconData> materialIcon(QStringView name);

/// The font family of the Material icons, "MaterialIcons".
QString materialIconsFontFamily();

} // namespace pavlune::toolkit
