#pragma once

#include "toolkit/color.h"
#include "toolkit/enum_value.h"
#include "toolkit/font_weight.h"
#include "toolkit/text_decoration.h"

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// How text is drawn. Every member but `inherit` may be unset, which leaves it to the enclosing
/// style when `inherit` is true (the default) and to the engine's default when it is false.
struct TextStyle
{
    bool inherit = true;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    std::optional<double> fontSize;
    std::optional<FontWeight> fontWeight;
    std::optional<FontStyle> fontStyle;
    std::optional<double> letterSpacing;
    std::optional<double> wordSpacing;
    std::optional<TextBaseline> textBaseline;
    std::optional<double> height;
    std::optional<TextLeadingDistribution> leadingDistribution;
    std::optional<TextDecoration> decoration;
    std::optional<Color> decorationColor;
    std::optional<QString> fontFamily;

    /// Flutter's `merge`: `other` when it does not inherit; otherwise this style with each
    /// member that `other` sets replaced by `other`'s (`inherit` stays this style's).
    TextStyle merge(const TextStyle &other) const;
    /// Flutter's `merge` with a possibly absent style: this style when `other` is none.
    TextStyle merge(const std::optional<TextStyle> &other) const;
    /// Flutter's `apply` for the colour members: replaces `color` and `decorationColor` with
    /// the given ones where given.
    TextStyle applyColors(const std::optional<Color> &color,
                          const std::optional<Color> &decorationColor) const;

    /// "TextStyle(inherit: true, color: ..., size: 14.0, weight: 400, ...)", naming the members
    /// that are set, in the words of Flutter's description.
    QString toString() const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

} // namespace pavlune::toolkit
