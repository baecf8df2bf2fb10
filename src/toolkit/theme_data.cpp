/*
 * Builds ThemeData from optional arguments, filling in defaults the way Flutter's ThemeData
 * factory does, and adds the named constructors, a shared fallback and localisation of the text
 * theme. The constructor settles platform, density, tap target size and brightness first, because
 * the colour branch and the typography depend on them. With Material 3 or a seed, the colour
 * scheme drives the surface colours; otherwise a Material 2 swatch drives them and the scheme is
 * derived from the swatch. The text theme comes from the typography that matches useMaterial3 and
 * the settled scheme, with args.textTheme merged over it.
 */
#include "toolkit/theme_data.h"

#include "toolkit/material_colors.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// Requires that the swatch name is found and has the shade, since both lookups are dereferenced
// without a check.
Color shadeOf(QStringView swatch, int shade)
{
    return *materialColor(swatch)->shade(shade);
}

} // namespace

ThemeData::ThemeData() : ThemeData(ThemeDataArgs{}) {}

// The light Material 3 baseline stays in place only on the light Material 3 path with neither seed
// nor scheme given.
ThemeData::ThemeData(const ThemeDataArgs &args) : colorScheme(ColorScheme::materialLight())
{
    useMaterial3 = args.useMaterial3.value_or(true);
    platform = args.platform.value_or(previewPlatform);
    // The density default depends on the platform, so it must come after the platform is settled.
    visualDensity = args.visualDensity.value_or(VisualDensity::defaultDensityForPlatform(platform));
    // Always derived from the platform, since the arguments carry no tap target size; on Windows
    // this gives shrinkWrap.
    materialTapTargetSize =
        isDesktop(platform) ? MaterialTapTargetSize::shrinkWrap : MaterialTapTargetSize::padded;
    // The given brightness wins, then the given scheme's, then light; for example, a dark scheme
    // with no brightness makes the theme dark.
    brightness = args.brightness.value_or(args.colorScheme ? args.colorScheme->brightness()
                                                           : Brightness::light);
    const bool dark = brightness == Brightness::dark;

    // A seed takes this branch even when useMaterial3 is false.
    if (args.colorSchemeSeed || useMaterial3) {
        // The scheme drives the colours.
        if (args.colorSchemeSeed) {
            // A seed wins over a given colorScheme, and the scheme is built in the brightness
            // already settled.
            colorScheme = ColorScheme::fromSeed(*args.colorSchemeSeed, brightness);
        } else if (args.colorScheme) {
            colorScheme = *args.colorScheme;
        } else if (dark) {
            colorScheme = ColorScheme::materialDark();
        }
        const Color surface = colorScheme.surface();
        // When dark, the primary colour is the surface rather than the scheme's primary.
        primaryColor =
            args.primaryColor ? *args.primaryColor : (dark ? surface : colorScheme.primary());
        canvasColor = surface;
        scaffoldBackgroundColor =
            args.scaffoldBackgroundColor ? *args.scaffoldBackgroundColor : surface;
        cardColor = surface;
        dividerColor = colorScheme.outline();
    } else {
        // Material 2: the swatch drives the colours, and the scheme is made from them.
        const Color swatch = args.primarySwatch ? *args.primarySwatch : *materialColor(u"blue");
        // A given primaryColor wins in either brightness; otherwise dark uses grey[900] and light
        // uses the swatch.
        primaryColor =
            args.primaryColor ? *args.primaryColor : (dark ? shadeOf(u"grey", 900) : swatch);
        canvasColor = dark ? shadeOf(u"grey", 850) : shadeOf(u"grey", 50);
        scaffoldBackgroundColor =
            args.scaffoldBackgroundColor ? *args.scaffoldBackgroundColor : canvasColor;
        cardColor = dark ? shadeOf(u"grey", 800) : Color(0xFFFFFFFFu);
        dividerColor = dark ? Color(0x1FFFFFFFu) : Color(0x1F000000u);
        // A given scheme is used unchanged and is not built from the swatch colours.
        if (args.colorScheme) {
            colorScheme = *args.colorScheme;
        } else {
            // Light uses the swatch's 500 shade, or the swatch itself when it lacks that shade;
            // dark uses tealAccent[200].
            const Color accent =
                dark ? shadeOf(u"tealAccent", 200) : swatch.shade(500).value_or(swatch);
            // cardColor, set above for this brightness, is passed along, so the card colour must
            // be settled before this call.
            colorScheme = ColorScheme::fromSwatch(swatch, accent, cardColor, shadeOf(u"red", 700),
                                                  brightness);
        }
    }
    // These two colours depend on brightness only, for both Material versions and any scheme.
    disabledColor = dark ? Color(0x62FFFFFFu) : Color(0x61000000u);
    hintColor = dark ? Color(0x99FFFFFFu) : Color(0x99000000u);

    // Runs after colorScheme is final, because the 2021 typography is built from the scheme.
    const Typography typography = this->typography();
    const TextTheme &base = dark ? typography.white : typography.black;
    // A given textTheme is merged over the base role by role, so roles it leaves unset keep the
    // base styles.
    textTheme = args.textTheme ? base.merge(*args.textTheme) : base;
    components = args.components;
}

ThemeData ThemeData::make(const ThemeDataArgs &args)
{
    return ThemeData(args);
}

ThemeData ThemeData::create(std::optional<Brightness> brightness,
                            std::optional<ColorScheme> colorScheme,
                            std::optional<TextTheme> textTheme)
{
    ThemeDataArgs args;
    args.brightness = brightness;
    args.colorScheme = std::move(colorScheme);
    args.textTheme = std::move(textTheme);
    return ThemeData(args);
}

ThemeData ThemeData::light(bool useMaterial3)
{
    return ThemeData(ThemeDataArgs{.useMaterial3 = useMaterial3, .brightness = Brightness::light});
}

ThemeData ThemeData::dark(bool useMaterial3)
{
    return ThemeData(ThemeDataArgs{.useMaterial3 = useMaterial3, .brightness = Brightness::dark});
}

const ThemeData &ThemeData::fallback()
{
    // Built on the first call; every later call returns the same object.
    static const ThemeData theme;
    return theme;
}

Typography ThemeData::typography() const
{
    return useMaterial3 ? Typography::material2021(platform, colorScheme)
                        : Typography::material2014(platform);
}

ThemeData ThemeData::localize(const TextTheme &geometry) const
{
    ThemeData copy = *this;
    // The geometry is the base and the theme's own text theme is merged over it, so the theme's
    // set colours and family win over the geometry.
    copy.textTheme = geometry.merge(textTheme);
    return copy;
}

ThemeData ThemeData::localized(ScriptCategory category) const
{
    const auto geometryOf = [&]() -> const TextTheme & {
        switch (category) {
        case ScriptCategory::dense:
            return useMaterial3 ? Typography::dense2021() : Typography::dense2014();
        case ScriptCategory::tall:
            return useMaterial3 ? Typography::tall2021() : Typography::tall2014();
        case ScriptCategory::englishLike:
            // englishLike leaves the switch and reaches the shared return below.
            break;
        }
        return useMaterial3 ? Typography::englishLike2021() : Typography::englishLike2014();
    };
    return localize(geometryOf());
}

QString ThemeData::toString() const
{
    // Only brightness, useMaterial3, primaryColor, visualDensity and colorScheme are described;
    // the other members do not appear.
    return u"ThemeData(brightness: "_s + EnumValue::of(brightness).toString() +
           u", useMaterial3: "_s + (useMaterial3 ? u"true"_s : u"false"_s) + u", primaryColor: "_s +
           primaryColor.toString() + u", visualDensity: "_s + visualDensity.toString() +
           u", colorScheme: "_s + colorScheme.toString() + u')';
}

} // namespace pavlune::toolkit
