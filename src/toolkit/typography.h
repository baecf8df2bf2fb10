#pragma once

#include "toolkit/color_scheme.h"
#include "toolkit/target_platform.h"
#include "toolkit/text_theme.h"

namespace pavlune::toolkit {

/// Material's typography: the colour-and-font text themes (`black` for light themes, `white`
/// for dark ones) of a platform, and the text geometry (sizes, weights, letter spacing, line
/// heights, baselines) of the three script categories, from Material 2 (2014) or Material 3
/// (2021).
struct Typography
{
    /// Dark glyphs: font family, colour and no decoration per role, no geometry.
    TextTheme black;
    /// Light glyphs, likewise.
    TextTheme white;
    TextTheme englishLike;
    TextTheme dense;
    TextTheme tall;

    /// `Typography.material2014(platform: platform)`: the platform's black and white themes
    /// (black54, black87 or black per role; white70 or white) over the 2014 geometry.
    static Typography material2014(TargetPlatform platform = previewPlatform);
    /// `Typography.material2021(platform: platform, colorScheme: scheme)`: the 2021 geometry,
    /// every role of `black` coloured with the scheme's onSurface (its surface when the scheme
    /// is dark) and every role of `white` with its surface (onSurface when dark), text and
    /// decoration alike.
    static Typography material2021(TargetPlatform platform, const ColorScheme &scheme);

    /// The geometry of `category`.
    const TextTheme &geometryThemeFor(ScriptCategory category) const;

    /// The platform's dark-glyph theme: Roboto on Android, Fuchsia and Linux, "Segoe UI" on
    /// Windows, the system fonts on iOS and macOS.
    static TextTheme blackFor(TargetPlatform platform);
    /// The platform's light-glyph theme.
    static TextTheme whiteFor(TargetPlatform platform);

    /// The geometry tables, each with `inherit: false` on every role.
    static const TextTheme &englishLike2014();
    static const TextTheme &dense2014();
    static const TextTheme &tall2014();
    static const TextTheme &englishLike2021();
    static const TextTheme &dense2021();
    static const TextTheme &tall2021();

    /// `material2021(previewPlatform, scheme).black`.
    static TextTheme black2021(const ColorScheme &scheme);
    /// `material2021(previewPlatform, scheme).white`.
    static TextTheme white2021(const ColorScheme &scheme);

    friend bool operator==(const Typography &, const Typography &) = default;
};

} // namespace pavlune::toolkit
