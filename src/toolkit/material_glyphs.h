#pragma once

#include <cstdint>
#include <optional>

namespace pavlune::toolkit {

/// The four styles of Flutter's Material icons, each drawn from a font of its own.
enum class MaterialIconStyle : std::uint8_t { filled, outlined, round, sharp };

/// Where a Flutter Material icon is drawn from: the font of its style and the glyph's code
/// point in that font (Google's own code points, not Flutter's).
struct MaterialGlyph
{
    MaterialIconStyle style = MaterialIconStyle::filled;
    char32_t fontCodePoint = 0;

    friend bool operator==(const MaterialGlyph &, const MaterialGlyph &) = default;
};

/// The glyph of the `Icons` constant whose Flutter code point is `flutterCodePoint`; none for a
/// code point that no constant has.
std::optional<MaterialGlyph> materialGlyph(int flutterCodePoint);

} // namespace pavlune::toolkit
