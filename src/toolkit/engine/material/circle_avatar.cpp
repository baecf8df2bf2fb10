/*
 * Works out a circle avatar's foreground, background and text style from the theme, with the
 * widget's colour overrides winning. It then builds a circular decorated container sized from
 * `radius`, `minRadius` and `maxRadius`. Any child is centred under icon and text defaults in the
 * foreground colour. In Material 2 the background is picked from the foreground's estimated
 * brightness so that the two contrast.
 */
#include "toolkit/engine/material/circle_avatar.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

#include <limits>

namespace pavlune::engine {

namespace {

using toolkit::Color;

// Used for both bounds when no radius or bounds are given, which gives a 40 by 40 circle.
constexpr double defaultRadius = 20;

// ThemeData's primaryColorLight and primaryColorDark in Material 2: shades 100 and 700 of the
// primary swatch; grey[500] and black in a dark theme.
Color primaryColorLight(const toolkit::ThemeData &theme)
{
    if (theme.brightness == toolkit::Brightness::dark) {
        return Color(0xFF9E9E9Eu);
    }
    // A primary colour without that shade is used as it is.
    return theme.primaryColor.shade(100).value_or(theme.primaryColor);
}

Color primaryColorDark(const toolkit::ThemeData &theme)
{
    if (theme.brightness == toolkit::Brightness::dark) {
        return Color(0xFF000000u);
    }
    return theme.primaryColor.shade(700).value_or(theme.primaryColor);
}

} // namespace

CircleAvatarLook CircleAvatar::look(const toolkit::ThemeData &themeData) const
{
    CircleAvatarLook result;
    if (themeData.useMaterial3) {
        result.foreground = foregroundColor.value_or(themeData.colorScheme.onPrimaryContainer());
        result.background = backgroundColor.value_or(themeData.colorScheme.primaryContainer());
    } else {
        result.foreground = foregroundColor.value_or(primaryColorLight(themeData));
        // A foreground estimated as dark gets the light shade behind it; otherwise it gets the
        // dark shade. A `foregroundColor` override therefore also steers this choice.
        result.background = backgroundColor.value_or(
            toolkit::estimateBrightnessForColor(result.foreground) == toolkit::Brightness::dark
                ? primaryColorLight(themeData)
                : primaryColorDark(themeData));
    }
    // The title style is read from the localized copy of the theme, not from the theme passed in.
    const toolkit::ThemeData localized = themeData.localized();
    result.textStyle = localized.textTheme.style(toolkit::TextRole::titleMedium)
                           .value_or(toolkit::TextStyle{})
                           .applyColors(result.foreground, std::nullopt);
    return result;
}

WidgetPtr CircleAvatar::build(BuildContext &context) const
{
    const CircleAvatarLook avatarLook = look(Theme::of(context));
    const double inf = std::numeric_limits<double>::infinity();
    // `radius` fixes both bounds. Otherwise the minimum is `minRadius` or 20. The maximum is
    // `maxRadius`, or unbounded when only `minRadius` is set, or 20 when neither is set. For
    // example, `minRadius` 10 alone gives 20 to infinity, and `maxRadius` 30 alone gives 40 to 60.
    const double minDiameter = 2 * (radius ? *radius : minRadius.value_or(defaultRadius));
    const double maxDiameter =
        2 * (radius ? *radius : maxRadius.value_or(minRadius ? inf : defaultRadius));

    toolkit::BoxDecoration decoration;
    decoration.color = avatarLook.background;
    decoration.shape = toolkit::BoxShape::circle;

    WidgetPtr content;
    // Without a child the container is an empty coloured circle.
    if (child) {
        IconThemeData icons;
        icons.color = avatarLook.foreground;
        content = make<Center>(
            make<IconTheme>(icons, make<DefaultTextStyle>(avatarLook.textStyle, child)));
    }
    auto container = std::make_shared<Container>(std::move(content));
    container->constraints = BoxConstraints{minDiameter, maxDiameter, minDiameter, maxDiameter};
    container->decoration = decoration;
    return container;
}

} // namespace pavlune::engine
