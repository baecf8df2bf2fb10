#pragma once

#include "core/eval/eval_value.h"
#include "toolkit/icon_data.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace pavlune::core {

/// The styles of the free Font Awesome set, each drawn from a font family of its own.
enum class FontAwesomeStyle : std::uint8_t { solid, regular, brands };

/// "FontAwesomeSolid", "FontAwesomeRegular" or "FontAwesomeBrands".
QString fontAwesomeFontFamily(FontAwesomeStyle style);

/// One constant of the Font Awesome package's `FontAwesomeIcons` class.
struct FontAwesomeIconEntry
{
    const char *name; ///< "solidHeart", "heart", "github", "fortyTwoGroup", ...
    int style;        ///< a `FontAwesomeStyle`
    int codePoint;

    QLatin1StringView nameView() const { return QLatin1StringView(name); }
    FontAwesomeStyle fontStyle() const { return static_cast<FontAwesomeStyle>(style); }
    /// The icon data: the code point in the style's font family, from the package
    /// "font_awesome_flutter".
    FaIconData iconData() const;
};

/// Every constant of `FontAwesomeIcons` (Font Awesome Free), icons in name order followed by
/// the former names that the package keeps as aliases.
std::span<const FontAwesomeIconEntry> fontAwesomeIconTable();

/// `FontAwesomeIcons.<name>`; none for any other name.
std::optional<FaIconData> fontAwesomeIcon(QStringView name);

/// A short list of common Material icons by name, for the editor's widget icons and icon
/// picker; the evaluator consults it after the full Material table.
const std::vector<std::pair<QString, toolkit::IconData>> &commonIcons();

/// The common icon named `name`; none for any other name.
std::optional<toolkit::IconData> commonIcon(QStringView name);

/// The Material icon with code point `codePoint` (the last in table order when several share
/// it); none when no Material icon has it.
std::optional<toolkit::IconData> materialByCode(int codePoint);

/// The Font Awesome icon whose key, its font family, ":" and its code point in decimal
/// ("FontAwesomeSolid:61444"), is `key`; none when there is none.
std::optional<FaIconData> faByCode(QStringView key);

/// The key of a Font Awesome icon for `faByCode`.
QString fontAwesomeKey(QStringView fontFamily, int codePoint);

} // namespace pavlune::core
