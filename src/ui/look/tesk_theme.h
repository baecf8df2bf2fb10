#pragma once

// The editor's theme, built from a colour set: the palette, the fonts and text styles, and the
// style sheet for Qt's widgets. Built anew on each call; it holds no state.

#include "ui/look/tesk_colors.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include <optional>

namespace pavlune::ui {

/// A font with the colour it is drawn in; no colour means the surrounding colour applies.
struct TeskTextStyle
{
    QFont font;
    std::optional<QColor> color;
};

struct TeskTheme
{
    bool dark = true;
    /// The theme's colour set, one of the two constant ones.
    const TeskColors *colors = nullptr;
    /// The one colour of the theme outside the set, with the colour drawn on it.
    QColor error;
    QColor onError;
    QPalette palette;
    /// The application font: "Segoe UI" at the body size.
    QFont font;
    TeskTextStyle bodyMedium;
    TeskTextStyle bodySmall;
    TeskTextStyle labelMedium;
    TeskTextStyle labelSmall;
    TeskTextStyle titleSmall;
    TeskTextStyle titleMedium;
    TeskTextStyle headlineSmall;
    QString styleSheet;
};

/// The theme for the dark (true) or light (false) variant.
TeskTheme buildTeskTheme(bool dark);

/// Sizes in the look are logical pixels at 96 dots per inch; Qt's fonts take points.
constexpr double pointsOfLogicalPixels(double pixels)
{
    return pixels * 0.75;
}

/// "Segoe UI" (with the system's sans-serif font as fallback) at a size in logical pixels.
QFont uiFont(double pixels, int weight = QFont::Normal, double letterSpacing = 0);

/// The text style of section headers: textMuted, 11, weight 500, letter spacing 0.44.
TeskTextStyle sectionHeaderStyle(const TeskColors &colors);

/// The monospace style: "Cascadia Mono", then "Consolas", then the system's monospace font;
/// size 11 and no colour of its own unless given.
TeskTextStyle monoStyle(double size = 11, std::optional<QColor> color = std::nullopt);

} // namespace pavlune::ui
