#include "toolkit/theme_data.h"

#include "toolkit/typography.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

ThemeData::ThemeData(Brightness brightness_, ColorScheme scheme,
                     const std::optional<TextTheme> &textTheme_)
    : brightness(brightness_), colorScheme(std::move(scheme))
{
    const bool dark = brightness == Brightness::dark;
    const TextTheme base =
        dark ? Typography::white2021(colorScheme) : Typography::black2021(colorScheme);
    textTheme = textTheme_ ? base.merge(*textTheme_) : base;
    primaryColor = dark ? colorScheme.surface() : colorScheme.primary();
    canvasColor = colorScheme.surface();
    scaffoldBackgroundColor = colorScheme.surface();
    cardColor = colorScheme.surface();
    dividerColor = colorScheme.outline();
    disabledColor = dark ? Color(0x62FFFFFFu) : Color(0x61000000u);
    hintColor = dark ? Color(0x99FFFFFFu) : Color(0x99000000u);
}

ThemeData ThemeData::create(std::optional<Brightness> brightness,
                            std::optional<ColorScheme> colorScheme,
                            std::optional<TextTheme> textTheme)
{
    const Brightness effective =
        brightness.value_or(colorScheme ? colorScheme->brightness() : Brightness::light);
    ColorScheme scheme = colorScheme
                             ? std::move(*colorScheme)
                             : (effective == Brightness::dark ? ColorScheme::materialDark()
                                                              : ColorScheme::materialLight());
    return ThemeData(effective, std::move(scheme), textTheme);
}

const ThemeData &ThemeData::fallback()
{
    static const ThemeData theme;
    return theme;
}

ThemeData ThemeData::localize(const TextTheme &geometry) const
{
    ThemeData copy = *this;
    copy.textTheme = geometry.merge(textTheme);
    return copy;
}

ThemeData ThemeData::localized() const
{
    return localize(Typography::englishLike2021());
}

QString ThemeData::toString() const
{
    return u"ThemeData(brightness: "_s + EnumValue::of(brightness).toString() +
           u", useMaterial3: "_s + (useMaterial3 ? u"true"_s : u"false"_s) + u", primaryColor: "_s +
           primaryColor.toString() + u", colorScheme: "_s + colorScheme.toString() + u')';
}

} // namespace pavlune::toolkit
