#pragma once

#include "toolkit/color_scheme.h"
#include "toolkit/text_theme.h"

namespace pavlune::toolkit {

/// Material 3's typography (2021): the text geometry (sizes, weights, letter spacing, line
/// heights) and the colour-and-font text themes that a theme starts from.
class Typography
{
public:
    Typography() = delete;

    /// The English-like text geometry of 2021: every role with `inherit: false`, its size, weight,
    /// letter spacing and height, an alphabetic baseline and even leading.
    static const TextTheme &englishLike2021();

    /// The dark text of a 2021 typography for `scheme` (`Typography.material2021(colorScheme:
    /// scheme).black`): every role in the Roboto family with no decoration, coloured (text and
    /// decoration) with the scheme's onSurface for a light scheme or its surface for a dark one.
    static TextTheme black2021(const ColorScheme &scheme);
    /// The light text of the same typography: coloured with the scheme's surface for a light scheme
    /// or its onSurface for a dark one.
    static TextTheme white2021(const ColorScheme &scheme);
};

} // namespace pavlune::toolkit
