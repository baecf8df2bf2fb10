#pragma once

#include "toolkit/color.h"
#include "toolkit/text_style.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace pavlune::toolkit {

/// The fifteen text roles of Material 3, in the order in which they are listed.
enum class TextRole : std::uint8_t {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};
inline constexpr int textRoleCount = static_cast<int>(TextRole::labelSmall) + 1;

/// The role's name, "bodyMedium".
QString textRoleName(TextRole role);
/// The role named exactly `name`, if any.
std::optional<TextRole> textRoleNamed(QStringView name);

/// A text style per role; any role may be unset.
class TextTheme
{
public:
    TextTheme() = default;

    /// The style of `role`; none when unset.
    const std::optional<TextStyle> &style(TextRole role) const
    {
        return m_styles[static_cast<size_t>(role)];
    }
    /// A copy with `role` set to `style`.
    TextTheme with(TextRole role, const TextStyle &style) const;

    /// Flutter's `merge`: per role, this theme's style merged with `other`'s, or `other`'s
    /// style when this one has none.
    TextTheme merge(const TextTheme &other) const;
    /// Flutter's `apply` for colours: `displayColor` on the display roles, headlineLarge,
    /// headlineMedium and bodySmall, `bodyColor` on the others, `decorationColor` on all;
    /// unset roles stay unset.
    TextTheme applyColors(const std::optional<Color> &displayColor,
                          const std::optional<Color> &bodyColor,
                          const std::optional<Color> &decorationColor) const;

    /// "TextTheme(displayLarge: TextStyle(...), ...)" with the roles that are set.
    QString toString() const;

    friend bool operator==(const TextTheme &, const TextTheme &) = default;

private:
    std::array<std::optional<TextStyle>, textRoleCount> m_styles;
};

} // namespace pavlune::toolkit
