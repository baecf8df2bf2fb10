#pragma once

#include "toolkit/color.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace pavlune::toolkit {

/// One constant of Flutter's `Colors` class: a plain colour, a Material swatch or an accent
/// swatch (see `Color::kind`).
struct NamedMaterialColor
{
    QString name;
    Color color;
};

/// The constants of `Colors` in Flutter's source order (transparent, black, ... white10, red,
/// redAccent, pink, ...), 52 of them; built once.
const std::vector<NamedMaterialColor> &materialColors();

/// The `Colors` constant named `name` ("teal", "white70"); none for any other name.
std::optional<Color> materialColor(QStringView name);

} // namespace pavlune::toolkit
