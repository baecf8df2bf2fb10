/*
 * Maps the fifteen text roles to and from their names and applies per-role operations to a theme's
 * array of optional styles. kRoleNames is indexed by the role's enum value, so both name
 * conversions and toString rely on it following the enum order. with, merge and applyColors each
 * work on a copy and return it. merge can fill unset roles from the other theme, while applyColors
 * leaves unset roles unset.
 */
#include "toolkit/text_theme.h"

#include "toolkit/name_index.h"

#include <QLatin1StringView>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

constexpr const char *kRoleNames[] = {
    "displayLarge",  "displayMedium", "displaySmall", "headlineLarge", "headlineMedium",
    "headlineSmall", "titleLarge",    "titleMedium",  "titleSmall",    "bodyLarge",
    "bodyMedium",    "bodySmall",     "labelLarge",   "labelMedium",   "labelSmall",
};
// Fails the build when the enum gains or loses a role without a matching name; a wrong order
// within the list is not caught.
static_assert(std::size(kRoleNames) == textRoleCount);

// Chooses which roles receive the display colour in applyColors; the other nine roles receive the
// body colour.
bool takesDisplayColor(TextRole role)
{
    switch (role) {
    case TextRole::displayLarge:
    case TextRole::displayMedium:
    case TextRole::displaySmall:
    case TextRole::headlineLarge:
    case TextRole::headlineMedium:
    case TextRole::bodySmall:
        return true;
    default:
        return false;
    }
}

} // namespace

QString textRoleName(TextRole role)
{
    return QLatin1StringView(kRoleNames[static_cast<size_t>(role)]).toString();
}

std::optional<TextRole> textRoleNamed(QStringView name)
{
    // A found index becomes the role with the same enum value; no match yields none.
    const auto index = indexOfName(kRoleNames, name);
    return index ? std::optional(static_cast<TextRole>(*index)) : std::nullopt;
}

TextTheme TextTheme::with(TextRole role, const TextStyle &style) const
{
    TextTheme copy = *this;
    copy.m_styles[static_cast<size_t>(role)] = style;
    return copy;
}

TextTheme TextTheme::merge(const TextTheme &other) const
{
    TextTheme merged = *this;
    for (size_t i = 0; i < m_styles.size(); ++i) {
        auto &mine = merged.m_styles[i];
        const auto &theirs = other.m_styles[i];
        // A set style is merged with other's, and an unset style of other leaves it unchanged; an
        // unset style takes other's, which may itself be unset.
        if (mine) {
            mine = mine->merge(theirs);
        } else {
            mine = theirs;
        }
    }
    return merged;
}

TextTheme TextTheme::applyColors(const std::optional<Color> &displayColor,
                                 const std::optional<Color> &bodyColor,
                                 const std::optional<Color> &decorationColor) const
{
    TextTheme applied = *this;
    // For example, titleLarge at index 6 is not a display role, so it gets bodyColor, while
    // bodySmall at index 11 gets displayColor.
    for (int i = 0; i < textRoleCount; ++i) {
        auto &style = applied.m_styles[static_cast<size_t>(i)];
        if (style) {
            style = style->applyColors(takesDisplayColor(static_cast<TextRole>(i)) ? displayColor
                                                                                   : bodyColor,
                                       decorationColor);
        }
    }
    return applied;
}

QString TextTheme::toString() const
{
    QStringList parts;
    for (int i = 0; i < textRoleCount; ++i) {
        // Unset roles are skipped, so an empty theme prints TextTheme().
        if (const auto &style = m_styles[static_cast<size_t>(i)]) {
            parts.append(QLatin1StringView(kRoleNames[i]) + u": "_s + style->toString());
        }
    }
    return u"TextTheme("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
