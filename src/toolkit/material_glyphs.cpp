#include "toolkit/material_glyphs.h"

#include <algorithm>
#include <iterator>

namespace pavlune::toolkit {

namespace {

struct GlyphRow
{
    int flutterCodePoint;
    int style;
    int fontCodePoint;
};

// Sorted by Flutter code point; a code point shared by two constants (an alias such as
// `copy` of `content_copy`) appears once per constant with the same glyph.
constexpr GlyphRow kGlyphs[] = {
#include "toolkit/material_glyphs_data.inc"
};

} // namespace

std::optional<MaterialGlyph> materialGlyph(int flutterCodePoint)
{
    const auto *found =
        std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), flutterCodePoint,
                         [](const GlyphRow &row, int code) { return row.flutterCodePoint < code; });
    if (found == std::end(kGlyphs) || found->flutterCodePoint != flutterCodePoint) {
        return std::nullopt;
    }
    return MaterialGlyph{static_cast<MaterialIconStyle>(found->style),
                         static_cast<char32_t>(found->fontCodePoint)};
}

} // namespace pavlune::toolkit
