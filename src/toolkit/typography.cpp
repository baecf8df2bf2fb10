#include "toolkit/typography.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

struct Geometry
{
    TextRole role;
    double size;
    int weight;
    double letterSpacing;
    double height;
};

// Material 3 type scale (2021).
constexpr Geometry kEnglishLike[] = {
    {TextRole::displayLarge, 57, 400, -0.25, 1.12}, {TextRole::displayMedium, 45, 400, 0, 1.16},
    {TextRole::displaySmall, 36, 400, 0, 1.22},     {TextRole::headlineLarge, 32, 400, 0, 1.25},
    {TextRole::headlineMedium, 28, 400, 0, 1.29},   {TextRole::headlineSmall, 24, 400, 0, 1.33},
    {TextRole::titleLarge, 22, 400, 0, 1.27},       {TextRole::titleMedium, 16, 500, 0.15, 1.50},
    {TextRole::titleSmall, 14, 500, 0.1, 1.43},     {TextRole::bodyLarge, 16, 400, 0.5, 1.50},
    {TextRole::bodyMedium, 14, 400, 0.25, 1.43},    {TextRole::bodySmall, 12, 400, 0.4, 1.33},
    {TextRole::labelLarge, 14, 500, 0.1, 1.43},     {TextRole::labelMedium, 12, 500, 0.5, 1.33},
    {TextRole::labelSmall, 11, 500, 0.5, 1.45},
};

TextTheme coloured(const Color &color)
{
    TextStyle style;
    style.fontFamily = u"Roboto"_s;
    style.decoration = TextDecoration::none();
    TextTheme theme;
    for (int i = 0; i < textRoleCount; ++i)
        theme = theme.with(static_cast<TextRole>(i), style);
    return theme.applyColors(color, color, color);
}

} // namespace

const TextTheme &Typography::englishLike2021()
{
    static const TextTheme theme = [] {
        TextTheme built;
        for (const auto &g : kEnglishLike) {
            TextStyle style;
            style.inherit = false;
            style.fontSize = g.size;
            style.fontWeight = FontWeight::fromValue(g.weight);
            style.letterSpacing = g.letterSpacing;
            style.height = g.height;
            style.textBaseline = TextBaseline::alphabetic;
            style.leadingDistribution = TextLeadingDistribution::even;
            built = built.with(g.role, style);
        }
        return built;
    }();
    return theme;
}

TextTheme Typography::black2021(const ColorScheme &scheme)
{
    return coloured(scheme.brightness() == Brightness::light ? scheme.onSurface()
                                                             : scheme.surface());
}

TextTheme Typography::white2021(const ColorScheme &scheme)
{
    return coloured(scheme.brightness() == Brightness::light ? scheme.surface()
                                                             : scheme.onSurface());
}

} // namespace pavlune::toolkit
