#pragma once

#include "toolkit/color.h"
#include "toolkit/color_scheme.h"
#include "toolkit/material_colors.h"
#include "toolkit/text_style.h"
#include "toolkit/text_theme.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace pavlune::core {

/// The 52 named Material colours (`Colors.<name>`) in the order in which a name is chosen for a
/// colour: the seventeen plain colours, the nineteen swatches, the sixteen accent swatches.
const std::vector<toolkit::NamedMaterialColor> &namedMaterialColors();

/// `Colors.<name>` for one of the 52 names: a plain colour or a swatch; none otherwise.
std::optional<toolkit::Color> namedMaterialColor(QStringView name);

/// "Colors." and the first of the 52 names whose colour has the 32-bit ARGB value of `color`
/// (a plain colour equal to a swatch's primary shade takes the swatch's name); none when no
/// named colour has that value.
std::optional<QString> materialColorName(const toolkit::Color &color);

/// The colour of the role named exactly `name` in `scheme`, or of the role that stands in for it
/// when the scheme leaves it unset; none for a name that is not one of the 34 roles.
std::optional<toolkit::Color> colorSchemeRole(const toolkit::ColorScheme &scheme, QStringView name);

/// The style of the role named exactly `name` in `theme`; none for a name that is not one of
/// the 15 roles and for a role that the theme leaves unset.
std::optional<toolkit::TextStyle> textThemeRole(const toolkit::TextTheme &theme, QStringView name);

} // namespace pavlune::core
