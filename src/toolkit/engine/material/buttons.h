#pragma once

#include "toolkit/button_style.h"
#include "toolkit/edge_insets.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/icon_data.h"
#include "toolkit/text_style.h"
#include "toolkit/theme_data.h"
#include "toolkit/visual_density.h"

#include <optional>

namespace pavlune::engine {

/// The Material buttons drawn from a button style.
enum class ButtonVariant : std::uint8_t {
    elevated,
    filled,
    filledTonal,
    outlined,
    text,
    /// IconButton and its filled, tonal and outlined forms.
    icon,
    iconFilled,
    iconFilledTonal,
    iconOutlined,
};

/// A button style with every member decided for one state (enabled or disabled): what the
/// button draws.
struct ResolvedButtonStyle
{
    /// None for a button without material under it (then nothing is filled).
    std::optional<toolkit::Color> backgroundColor;
    toolkit::Color foregroundColor;
    toolkit::Color shadowColor = toolkit::Color(0xFF000000u);
    std::optional<toolkit::Color> surfaceTintColor;
    double elevation = 0;
    toolkit::EdgeInsets padding;
    Size minimumSize;
    Size maximumSize{kInfinity, kInfinity};
    /// The size the button takes where finite, within the minimum and maximum.
    std::optional<Size> fixedSize;
    double iconSize = 24;
    /// The icons' colour; the foreground colour when unset.
    std::optional<toolkit::Color> iconColor;
    /// The outline with its side (none without one).
    MaterialShape shape;
    toolkit::TextStyle textStyle;
    toolkit::VisualDensity visualDensity;

    friend bool operator==(const ResolvedButtonStyle &, const ResolvedButtonStyle &) = default;
};

/// The defaults of a button of `variant` in `theme` (Flutter's `_<Button>DefaultsM3` and the
/// Material 2 ones), for the enabled or disabled state; `withIcon` for the `.icon` forms,
/// whose padding differs. Material 3 padding is 24 across (16 and 24 with an icon; text
/// buttons 12 × 8, with an icon 12, 8, 16, 8), minimum 64 × 40, a stadium; Material 2 padding
/// 16 across (12 and 16 with an icon; text buttons 8), minimum 64 × 36, rounded by 4. Icon
/// buttons (Material 3): padding 8, minimum 40 × 40, icon 24, standard density whatever the
/// theme's.
ResolvedButtonStyle buttonDefaults(ButtonVariant variant, const toolkit::ThemeData &theme,
                                   bool enabled, bool withIcon = false);

/// The defaults with the theme's style for the variant (its button theme) and then `style`
/// laid over them, each as `styleFrom` builds it: its colours and elevation
/// hold for the enabled state (a disabled button keeps the default disabled ones); its text
/// style (replacing the default one), padding, sizes, icon size, shape, side and density for
/// both. A side replaces the shape's own (the default shape's, or the style's).
ResolvedButtonStyle resolveButtonStyle(ButtonVariant variant, const toolkit::ThemeData &theme,
                                       bool enabled, bool withIcon,
                                       const std::optional<toolkit::ButtonStyle> &style);

/// The constraints a button of `style` lays its material out in: the minimum and maximum sizes
/// with the density's adjustment (4 per step on each axis, the minimum never below 0), then
/// the fixed size's finite sides, kept within them, as both bounds.
BoxConstraints buttonConstraints(const ResolvedButtonStyle &style);
/// The padding of a button of `style`: its own padding with the density's vertical adjustment
/// and only a widening horizontal one, never below 0.
toolkit::EdgeInsets buttonPadding(const ResolvedButtonStyle &style);

/// Flutter's ButtonStyleButton (ElevatedButton, FilledButton, FilledButton.tonal,
/// OutlinedButton, TextButton and their `.icon` forms): constraints from the style's sizes and
/// density, a piece of button material in the style's colours, shape and elevation, whose
/// text style is the style's in the foreground colour, the icon theme of the foreground colour
/// and icon size, and the padded child centred. With an icon the child is the row of icon, a
/// gap of 8 and label. The preview is never pressed: a button without `enabled` is drawn
/// disabled. Taps are not padded (the desktop's shrink-wrapped tap targets).
class ButtonStyleButton : public StatelessWidget
{
public:
    ButtonStyleButton(ButtonVariant variant, WidgetPtr child, bool enabled = true,
                      std::optional<toolkit::ButtonStyle> style = std::nullopt)
        : variant(variant), child(std::move(child)), enabled(enabled), style(std::move(style))
    {
    }
    ButtonVariant variant;
    WidgetPtr child;
    bool enabled;
    std::optional<toolkit::ButtonStyle> style;
    /// The icon of the `.icon` forms (placed before the label, or after it with
    /// `iconAtEnd`).
    WidgetPtr icon;
    bool iconAtEnd = false;
    toolkit::Clip clipBehavior = toolkit::Clip::none;

    WidgetPtr build(BuildContext &context) const override;
};

/// `ElevatedButton(child: ...)` and the other constructors, as descriptions.
WidgetPtr elevatedButton(WidgetPtr child, bool enabled = true,
                         std::optional<toolkit::ButtonStyle> style = std::nullopt);
WidgetPtr filledButton(WidgetPtr child, bool enabled = true,
                       std::optional<toolkit::ButtonStyle> style = std::nullopt);
WidgetPtr filledTonalButton(WidgetPtr child, bool enabled = true,
                            std::optional<toolkit::ButtonStyle> style = std::nullopt);
WidgetPtr outlinedButton(WidgetPtr child, bool enabled = true,
                         std::optional<toolkit::ButtonStyle> style = std::nullopt);
WidgetPtr textButton(WidgetPtr child, bool enabled = true,
                     std::optional<toolkit::ButtonStyle> style = std::nullopt);
/// The `.icon` form of a button of `variant` (the plain button when `icon` is null).
WidgetPtr buttonWithIcon(ButtonVariant variant, WidgetPtr icon, WidgetPtr label,
                         bool enabled = true,
                         std::optional<toolkit::ButtonStyle> style = std::nullopt);

/// Flutter's IconButton (and `.filled`, `.filledTonal`, `.outlined`): in Material 3 a button
/// of the icon button style around the icon; in Material 2 (any variant) the icon (in `color`, else
/// the icon theme's; the theme's disabled colour when disabled) padded by 8 in a box of at least 48
/// × 48 adjusted by the theme's density (40 × 40 when compact).
class IconButton : public StatelessWidget
{
public:
    explicit IconButton(WidgetPtr icon, bool enabled = true,
                        ButtonVariant variant = ButtonVariant::icon)
        : icon(std::move(icon)), enabled(enabled), variant(variant)
    {
    }
    WidgetPtr icon;
    bool enabled;
    ButtonVariant variant;
    std::optional<double> iconSize;
    std::optional<toolkit::Color> color;
    std::optional<toolkit::EdgeInsets> padding;
    std::optional<toolkit::ButtonStyle> style;

    WidgetPtr build(BuildContext &context) const override;
};

/// Flutter's FloatingActionButton: small (40), regular (56) and large (96) squares, or
/// `.extended` (56 tall in Material 3, 48 in Material 2) with the icon, a gap of 8 and the
/// label, padded 16 before and 20 after (20 on both sides without an icon). Material 3:
/// primaryContainer under onPrimaryContainer, rounded by 12, 16, 28 (extended 16); Material 2:
/// secondary under onSecondary, a circle (extended: a stadium). Elevation 6; icon 24 (large
/// 36). Colours, elevation and shape not given come from the theme's floating button theme
/// first.
class FloatingActionButton : public StatelessWidget
{
public:
    enum class Size : std::uint8_t { small, regular, large, extended };

    explicit FloatingActionButton(WidgetPtr child, Size size = Size::regular)
        : child(std::move(child)), size(size)
    {
    }
    /// `FloatingActionButton.extended(icon: ..., label: ...)`.
    static std::shared_ptr<FloatingActionButton> extended(WidgetPtr label, WidgetPtr icon = {});

    WidgetPtr child;
    Size size;
    /// The icon of the extended form.
    WidgetPtr icon;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> foregroundColor;
    std::optional<double> elevation;
    std::optional<MaterialShape> shape;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
