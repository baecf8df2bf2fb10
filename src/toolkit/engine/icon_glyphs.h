#pragma once

#include "toolkit/icon_data.h"

#include <QString>

#include <optional>

namespace pavlune::engine {

/// The styles of the free Font Awesome set, each drawn from a font of its own.
enum class FontAwesomeFont : std::uint8_t { solid, regular, brands };

/// The registered family and weight of a Font Awesome font (solid and regular share a family
/// and differ in weight). The fonts are built into the program and registered on the first
/// call, again for each new application object; an empty family when registration failed.
struct FontFace
{
    QString family;
    int weight = 400;
};
FontFace fontAwesomeFace(FontAwesomeFont font);

/// The character and font that draw an icon.
struct IconGlyph
{
    FontFace face;
    char32_t codePoint = 0;
};

/// The glyph of `icon`. Flutter's Material icons (font family "MaterialIcons") are drawn from
/// the Material font of their style at the font's own code point; the Font Awesome families
/// ("FontAwesomeSolid", "FontAwesomeRegular", "FontAwesomeBrands") from the package's fonts at
/// the icon's code point; any other family as it names itself. None for a Material code point
/// that no `Icons` constant has.
std::optional<IconGlyph> iconGlyph(const toolkit::IconData &icon);

} // namespace pavlune::engine
