#pragma once

#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/input_border.h"
#include "toolkit/text_style.h"

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// The decoration of a text field: its texts, their styles, its fill and its borders. Unset
/// members fall back to the theme's input decoration when the field is drawn.
struct InputDecoration
{
    std::optional<QString> labelText;
    std::optional<TextStyle> labelStyle;
    std::optional<QString> hintText;
    std::optional<TextStyle> hintStyle;
    std::optional<QString> helperText;
    /// Shown in place of the helper, in the error colour, and turning the border to it.
    std::optional<QString> errorText;
    std::optional<QString> counterText;
    std::optional<QString> prefixText;
    std::optional<QString> suffixText;
    std::optional<bool> isDense;
    std::optional<EdgeInsets> contentPadding;
    bool filled = false;
    std::optional<Color> fillColor;
    std::optional<InputBorder> border;
    std::optional<InputBorder> enabledBorder;
    std::optional<InputBorder> focusedBorder;
    std::optional<InputBorder> errorBorder;

    /// "InputDecoration(labelText: ..., ...)" naming the members that are set, and `filled`
    /// when true.
    QString toString() const;

    /// Flutter's `applyDefaults`: this decoration with the styles, density, padding, fill and
    /// borders it leaves unset taken from `theme` (a theme's input decoration); `filled` when
    /// either is.
    InputDecoration withDefaults(const InputDecoration &theme) const;

    friend bool operator==(const InputDecoration &, const InputDecoration &) = default;
};

} // namespace pavlune::toolkit
