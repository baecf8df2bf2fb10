/*
 * Builds Material typography from static per-role tables of size, weight, letter spacing and line
 * height, which `geometry` turns into geometry-only TextThemes. `platformTheme` builds the
 * per-platform font-family and colour themes. Each of the six geometry accessors builds its theme
 * once, on first call, and then returns a reference to that static. `material2014` and
 * `material2021` pair those cached themes with black and white themes built fresh on every call;
 * the 2021 variant recolours them from a ColorScheme. `geometryThemeFor` picks one of a
 * Typography's three geometry themes by script category.
 */
#include "toolkit/typography.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// One row of a geometry table: the style values a single text role gets.
struct Geometry
{
    TextRole role;
    double size;
    int weight;
    // An empty value leaves the style's letter spacing unset. In the English-like 2014 table only
    // titleSmall and labelSmall set it.
    std::optional<double> letterSpacing;
    // Line height: empty in every 2014 row and set on every row of the 2021 table.
    std::optional<double> height;
};

using R = TextRole;

// Material 2 (2014), English-like scripts.
const Geometry kEnglishLike2014[] = {
    {R::displayLarge, 112, 100, {}, {}},  {R::displayMedium, 56, 400, {}, {}},
    {R::displaySmall, 45, 400, {}, {}},   {R::headlineLarge, 40, 400, {}, {}},
    {R::headlineMedium, 34, 400, {}, {}}, {R::headlineSmall, 24, 400, {}, {}},
    {R::titleLarge, 20, 500, {}, {}},     {R::titleMedium, 16, 400, {}, {}},
    {R::titleSmall, 14, 500, 0.1, {}},    {R::bodyLarge, 14, 500, {}, {}},
    {R::bodyMedium, 14, 400, {}, {}},     {R::bodySmall, 12, 400, {}, {}},
    {R::labelLarge, 14, 500, {}, {}},     {R::labelMedium, 12, 400, {}, {}},
    {R::labelSmall, 10, 400, 1.5, {}},
};

// Material 2 (2014), dense scripts (ideographic baseline).
const Geometry kDense2014[] = {
    {R::displayLarge, 112, 100, {}, {}},  {R::displayMedium, 56, 400, {}, {}},
    {R::displaySmall, 45, 400, {}, {}},   {R::headlineLarge, 40, 400, {}, {}},
    {R::headlineMedium, 34, 400, {}, {}}, {R::headlineSmall, 24, 400, {}, {}},
    {R::titleLarge, 21, 500, {}, {}},     {R::titleMedium, 17, 400, {}, {}},
    {R::titleSmall, 15, 500, {}, {}},     {R::bodyLarge, 15, 500, {}, {}},
    {R::bodyMedium, 15, 400, {}, {}},     {R::bodySmall, 13, 400, {}, {}},
    {R::labelLarge, 15, 500, {}, {}},     {R::labelMedium, 12, 400, {}, {}},
    {R::labelSmall, 11, 400, {}, {}},
};

// Material 2 (2014), tall scripts.
const Geometry kTall2014[] = {
    {R::displayLarge, 112, 400, {}, {}},  {R::displayMedium, 56, 400, {}, {}},
    {R::displaySmall, 45, 400, {}, {}},   {R::headlineLarge, 40, 400, {}, {}},
    {R::headlineMedium, 34, 400, {}, {}}, {R::headlineSmall, 24, 400, {}, {}},
    {R::titleLarge, 21, 700, {}, {}},     {R::titleMedium, 17, 400, {}, {}},
    {R::titleSmall, 15, 500, {}, {}},     {R::bodyLarge, 15, 700, {}, {}},
    {R::bodyMedium, 15, 400, {}, {}},     {R::bodySmall, 13, 400, {}, {}},
    {R::labelLarge, 15, 700, {}, {}},     {R::labelMedium, 12, 400, {}, {}},
    {R::labelSmall, 11, 400, {}, {}},
};

// Material 3 type scale (2021), the same for every script but for the baseline.
const Geometry k2021[] = {
    {R::displayLarge, 57, 400, -0.25, 1.12}, {R::displayMedium, 45, 400, 0, 1.16},
    {R::displaySmall, 36, 400, 0, 1.22},     {R::headlineLarge, 32, 400, 0, 1.25},
    {R::headlineMedium, 28, 400, 0, 1.29},   {R::headlineSmall, 24, 400, 0, 1.33},
    {R::titleLarge, 22, 400, 0, 1.27},       {R::titleMedium, 16, 500, 0.15, 1.50},
    {R::titleSmall, 14, 500, 0.1, 1.43},     {R::bodyLarge, 16, 400, 0.5, 1.50},
    {R::bodyMedium, 14, 400, 0.25, 1.43},    {R::bodySmall, 12, 400, 0.4, 1.33},
    {R::labelLarge, 14, 500, 0.1, 1.43},     {R::labelMedium, 12, 500, 0.5, 1.33},
    {R::labelSmall, 11, 500, 0.5, 1.45},
};

// N is deduced from the array, so every row of the given table is visited in order. All rows share
// one baseline, and even leading is requested only by the 2021 accessors.
template <size_t N>
TextTheme geometry(const Geometry (&rows)[N], TextBaseline baseline, bool evenLeading)
{
    TextTheme built;
    for (const auto &g : rows) {
        TextStyle style;
        style.inherit = false;
        style.fontSize = g.size;
        style.fontWeight = FontWeight::fromValue(g.weight);
        style.letterSpacing = g.letterSpacing;
        style.height = g.height;
        style.textBaseline = baseline;
        // When evenLeading is false the leading distribution is never assigned, so the style keeps
        // its default.
        if (evenLeading) {
            style.leadingDistribution = TextLeadingDistribution::even;
        }
        // `with` is applied once per row and its result assigned back, so the roles accumulate in
        // table order.
        built = built.with(g.role, style);
    }
    return built;
}

// The colours of the dark-glyph (black54, black87, black) and light-glyph (white70, white)
// themes per role: the large display styles and the captions are softer.
enum class Tint : std::uint8_t { soft, strong, full };
// Indexed by the role's integer value in platformTheme, so its 15 entries must follow TextRole's
// order. For example, index 8 is titleSmall and gets full.
constexpr Tint kTints[textRoleCount] = {
    Tint::soft,   Tint::soft,   Tint::soft,   // display
    Tint::soft,   Tint::soft,   Tint::strong, // headline
    Tint::strong, Tint::strong, Tint::full,   // title
    Tint::strong, Tint::strong, Tint::soft,   // body
    Tint::strong, Tint::full,   Tint::full,   // label
};

// Example: on iOS, headlineSmall comes before titleLarge in the role order the tables use, so it
// gets CupertinoSystemDisplay; bodyMedium comes after, so it gets CupertinoSystemText.
QString familyFor(TargetPlatform platform, TextRole role)
{
    switch (platform) {
    case TargetPlatform::windows:
        return u"Segoe UI"_s;
    case TargetPlatform::macOS:
        return u".AppleSystemUIFont"_s;
    case TargetPlatform::iOS:
        return role <= TextRole::titleLarge ? u"CupertinoSystemDisplay"_s
                                            : u"CupertinoSystemText"_s;
    case TargetPlatform::android:
    case TargetPlatform::fuchsia:
    case TargetPlatform::linux:
        // These three platforms leave the switch and reach the Roboto return below, as does any
        // value outside the listed enumerators.
        break;
    }
    return u"Roboto"_s;
}

// `light` selects the light-glyph colours; otherwise the dark-glyph ones are used. Each role gets
// only a family, no decoration and a colour chosen by its tint, with no sizes or weights.
TextTheme platformTheme(TargetPlatform platform, bool light)
{
    TextTheme built;
    for (int i = 0; i < textRoleCount; ++i) {
        // Casting the loop index assumes TextRole's values run from 0 to textRoleCount - 1, the
        // same assumption kTints relies on.
        const auto role = static_cast<TextRole>(i);
        TextStyle style;
        style.fontFamily = familyFor(platform, role);
        style.decoration = TextDecoration::none();
        switch (kTints[i]) {
        case Tint::soft:
            style.color = Color(light ? 0xB3FFFFFFu : 0x8A000000u);
            break;
        case Tint::strong:
            style.color = Color(light ? 0xFFFFFFFFu : 0xDD000000u);
            break;
        case Tint::full:
            style.color = Color(light ? 0xFFFFFFFFu : 0xFF000000u);
            break;
        }
        built = built.with(role, style);
    }
    return built;
}

} // namespace

const TextTheme &Typography::englishLike2014()
{
    // A function-local static is initialised once, on first call, and that initialisation is
    // thread-safe. The returned reference stays valid for the rest of the program.
    static const TextTheme theme = geometry(kEnglishLike2014, TextBaseline::alphabetic, false);
    return theme;
}

const TextTheme &Typography::dense2014()
{
    // Differs from englishLike2014 in its own table and in using the ideographic baseline.
    static const TextTheme theme = geometry(kDense2014, TextBaseline::ideographic, false);
    return theme;
}

const TextTheme &Typography::tall2014()
{
    static const TextTheme theme = geometry(kTall2014, TextBaseline::alphabetic, false);
    return theme;
}

const TextTheme &Typography::englishLike2021()
{
    // The three 2021 accessors share the k2021 table and even leading; only their baselines are
    // passed separately.
    static const TextTheme theme = geometry(k2021, TextBaseline::alphabetic, true);
    return theme;
}

const TextTheme &Typography::dense2021()
{
    // Same rows as englishLike2021; the only difference is the ideographic baseline.
    static const TextTheme theme = geometry(k2021, TextBaseline::ideographic, true);
    return theme;
}

const TextTheme &Typography::tall2021()
{
    // Built with the same table and arguments as englishLike2021, but held in a separate static.
    static const TextTheme theme = geometry(k2021, TextBaseline::alphabetic, true);
    return theme;
}

// Unlike the geometry accessors, this builds a new theme on every call.
TextTheme Typography::blackFor(TargetPlatform platform)
{
    return platformTheme(platform, false);
}

TextTheme Typography::whiteFor(TargetPlatform platform)
{
    return platformTheme(platform, true);
}

Typography Typography::material2014(TargetPlatform platform)
{
    // The black and white themes are built anew for each call, while the three geometry themes are
    // copied from the cached statics.
    return Typography{blackFor(platform), whiteFor(platform), englishLike2014(), dense2014(),
                      tall2014()};
}

Typography Typography::material2021(TargetPlatform platform, const ColorScheme &scheme)
{
    // Example: a light scheme gives black its onSurface and white its surface; a dark scheme swaps
    // the two.
    const bool light = scheme.brightness() == Brightness::light;
    const Color darkGlyphs = light ? scheme.onSurface() : scheme.surface();
    const Color lightGlyphs = light ? scheme.surface() : scheme.onSurface();
    // Passing the same colour in all three slots gives every role of each theme a single colour.
    return Typography{blackFor(platform).applyColors(darkGlyphs, darkGlyphs, darkGlyphs),
                      whiteFor(platform).applyColors(lightGlyphs, lightGlyphs, lightGlyphs),
                      englishLike2021(), dense2021(), tall2021()};
}

// The reference points into this Typography and is valid only while it lives.
const TextTheme &Typography::geometryThemeFor(ScriptCategory category) const
{
    switch (category) {
    case ScriptCategory::dense:
        return dense;
    case ScriptCategory::tall:
        return tall;
    case ScriptCategory::englishLike:
        break;
    }
    return englishLike;
}

// Builds the whole 2021 Typography, including both platform themes, and keeps only `black`.
TextTheme Typography::black2021(const ColorScheme &scheme)
{
    return material2021(previewPlatform, scheme).black;
}

TextTheme Typography::white2021(const ColorScheme &scheme)
{
    return material2021(previewPlatform, scheme).white;
}

} // namespace pavlune::toolkit
