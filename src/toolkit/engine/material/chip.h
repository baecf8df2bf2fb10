#pragma once

#include "toolkit/border_side.h"
#include "toolkit/edge_insets.h"
#include "toolkit/engine/widget.h"
#include "toolkit/text_style.h"
#include "toolkit/theme_data.h"

#include <optional>

namespace pavlune::engine {

/// The defaults a chip is drawn with.
struct ChipLook
{
    toolkit::Color background;
    /// The outline (Material 3: outlineVariant, 1 wide; none in Material 2).
    std::optional<toolkit::BorderSide> side;
    /// The corner radius: 8 in Material 3; Material 2 is a stadium (half the height).
    std::optional<double> radius;
    toolkit::EdgeInsets padding;
    toolkit::EdgeInsets labelPadding;
    toolkit::TextStyle labelStyle;
    toolkit::Color iconColor;
    double iconSize = 18;
    /// The colour of the delete icon (Material 3: onSurfaceVariant, onSecondaryContainer when
    /// selected; Material 2: black or white at 87 %).
    toolkit::Color deleteIconColor;
    /// The colour of a selected chip's check mark.
    toolkit::Color checkmarkColor;
};

/// `Chip`, static: an optional avatar and a label in a rounded box. Its height is the label's
/// (at least 32 less the padding) plus the padding, and the visual density's adjustment is
/// added to both sides (so a desktop chip is 8 smaller each way). Material 3: label in
/// labelLarge onSurfaceVariant, padding 8, label padding 8 at the sides, a 1-pixel
/// outlineVariant outline, radius 8, no fill. Material 2: label in bodyLarge black87 (white in
/// a dark theme), padding 4, a stadium filled with black at 12% (white in a dark theme).
/// A chip that can be deleted shows its delete icon (18, Material 3's "clear", Material 2's
/// "cancel") after the label. A selected chip (the filter and choice chips' state) is filled
/// with secondaryContainer without an outline, its label and check mark in
/// onSecondaryContainer (Material 2: black at 24 %, the mark black at 87 %); the check mark
/// stands in front of the label when `showCheckmark`.
class Chip : public StatelessWidget
{
public:
    explicit Chip(WidgetPtr label) : label(std::move(label)) {}
    WidgetPtr label;
    WidgetPtr avatar;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::TextStyle> labelStyle;
    std::optional<toolkit::EdgeInsets> padding;
    std::optional<toolkit::EdgeInsets> labelPadding;
    std::optional<toolkit::BorderSide> side;
    std::optional<toolkit::VisualDensity> visualDensity;
    /// Whether the chip has a delete button (Flutter's `onDeleted` being set).
    bool deletable = false;
    /// The delete button's icon; the theme's when null.
    WidgetPtr deleteIcon;
    std::optional<toolkit::Color> deleteIconColor;
    bool selected = false;
    bool showCheckmark = true;
    std::optional<toolkit::Color> selectedColor;
    std::optional<toolkit::Color> checkmarkColor;

    /// `theme` must be localized (as Theme.of gives it).
    ChipLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// The least height of a chip with its padding.
inline constexpr double chipMinHeight = 32;

} // namespace pavlune::engine
