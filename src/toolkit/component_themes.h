#pragma once

#include "toolkit/button_style.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/input_decoration.h"
#include "toolkit/rounded_rectangle_border.h"
#include "toolkit/text_style.h"

#include <optional>

namespace pavlune::toolkit {

/// `CardThemeData(...)` (and the older `CardTheme(...)`): what the cards of a theme take where
/// a card does not say.
struct CardThemeData
{
    std::optional<Color> color;
    std::optional<Color> shadowColor;
    std::optional<Color> surfaceTintColor;
    std::optional<double> elevation;
    std::optional<EdgeInsets> margin;
    std::optional<RoundedRectangleBorder> shape;

    friend bool operator==(const CardThemeData &, const CardThemeData &) = default;
};

/// `AppBarTheme(...)`: what the app bars of a theme take where a bar does not say.
struct AppBarThemeData
{
    std::optional<Color> backgroundColor;
    std::optional<Color> foregroundColor;
    std::optional<Color> shadowColor;
    std::optional<Color> surfaceTintColor;
    std::optional<double> elevation;
    std::optional<bool> centerTitle;
    std::optional<double> titleSpacing;
    std::optional<double> toolbarHeight;
    std::optional<TextStyle> titleTextStyle;
    std::optional<RoundedRectangleBorder> shape;

    friend bool operator==(const AppBarThemeData &, const AppBarThemeData &) = default;
};

/// `IconThemeData(...)` given as a theme's `iconTheme`: the colour, size and opacity of the icons
/// below that do not set their own.
struct IconThemeValues
{
    std::optional<Color> color;
    std::optional<double> size;
    std::optional<double> opacity;

    friend bool operator==(const IconThemeValues &, const IconThemeValues &) = default;
};

/// `DividerThemeData(...)`: the colour, thickness and space of the dividers below.
struct DividerThemeData
{
    std::optional<Color> color;
    std::optional<double> thickness;
    /// The divider's extent across its line (Divider's height, VerticalDivider's width).
    std::optional<double> space;
    std::optional<double> indent;
    std::optional<double> endIndent;

    friend bool operator==(const DividerThemeData &, const DividerThemeData &) = default;
};

/// `FloatingActionButtonThemeData(...)`: the colours, elevation and shape of floating buttons.
struct FloatingActionButtonThemeData
{
    std::optional<Color> backgroundColor;
    std::optional<Color> foregroundColor;
    std::optional<double> elevation;
    std::optional<RoundedRectangleBorder> shape;

    friend bool operator==(const FloatingActionButtonThemeData &,
                           const FloatingActionButtonThemeData &) = default;
};

/// The component themes a `ThemeData(...)` carries: each member the theme's default for its
/// widgets, between the widget's own arguments and the Material defaults. The button themes
/// are their `style` (`ElevatedButtonThemeData(style: ...)`).
struct ComponentThemes
{
    std::optional<CardThemeData> card;
    std::optional<AppBarThemeData> appBar;
    std::optional<ButtonStyle> elevatedButton;
    std::optional<ButtonStyle> filledButton;
    std::optional<ButtonStyle> outlinedButton;
    std::optional<ButtonStyle> textButton;
    /// `inputDecorationTheme: InputDecorationTheme(...)`, as the decoration whose members fill
    /// those a field's decoration leaves unset.
    std::optional<InputDecoration> inputDecoration;
    std::optional<IconThemeValues> icon;
    std::optional<DividerThemeData> divider;
    std::optional<FloatingActionButtonThemeData> floatingActionButton;

    friend bool operator==(const ComponentThemes &, const ComponentThemes &) = default;
};

} // namespace pavlune::toolkit
