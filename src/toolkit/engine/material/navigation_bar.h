#pragma once

#include "toolkit/engine/widgets.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::engine {

/// One destination of a NavigationBar: its icon (and the icon it shows when selected) and
/// label.
struct NavigationDestination
{
    WidgetPtr icon;
    WidgetPtr selectedIcon;
    QString label;
};

/// Flutter's NavigationBar with its label shown on every destination: `height` (80) high and
/// as wide as allowed, the destinations sharing the width equally, each an icon over its label
/// in the middle of the bar; the selected one's icon on a 64 × 32 stadium indicator.
/// Material 3: surfaceContainer at elevation 3 without shadow or tint, indicator in
/// secondaryContainer, selected icon onSecondaryContainer, labels labelMedium in onSurface
/// (selected) and onSurfaceVariant. Material 2: surface, indicator secondary at 24 %, icons and
/// labels in onSurface.
class NavigationBar : public StatelessWidget
{
public:
    explicit NavigationBar(std::vector<NavigationDestination> destinations = {})
        : destinations(std::move(destinations))
    {
    }
    std::vector<NavigationDestination> destinations;
    int selectedIndex = 0;
    std::optional<double> height;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> indicatorColor;
    std::optional<double> elevation;

    WidgetPtr build(BuildContext &context) const override;
};

/// A BottomNavigationBar item.
struct BottomNavigationBarItem
{
    WidgetPtr icon;
    WidgetPtr activeIcon;
    QString label;
    /// The bar's colour while this item is selected (shifting bars only).
    std::optional<toolkit::Color> backgroundColor;
};

enum class BottomNavigationBarType : std::uint8_t { fixed, shifting };

/// Flutter's BottomNavigationBar: fixed with up to three items, shifting from four unless a
/// type is given. At least 56 high (the items' icon 24 plus their labels and padding), elevation
/// 8. Fixed: the canvas colour, every label shown, the selected item in the scheme's primary
/// (secondary when dark) at 14, the others in black54 (white70 when dark) at 12, equal widths.
/// Shifting: the selected item's background colour (else the canvas colour), only the selected
/// label shown, items in the scheme's surface colour, the selected one 1.5 times as wide.
class BottomNavigationBar : public StatelessWidget
{
public:
    explicit BottomNavigationBar(std::vector<BottomNavigationBarItem> items = {})
        : items(std::move(items))
    {
    }
    std::vector<BottomNavigationBarItem> items;
    int currentIndex = 0;
    std::optional<BottomNavigationBarType> type;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> selectedItemColor;
    std::optional<toolkit::Color> unselectedItemColor;
    std::optional<double> elevation;
    double iconSize = 24;
    double selectedFontSize = 14;
    double unselectedFontSize = 12;

    BottomNavigationBarType effectiveType() const
    {
        return type.value_or(items.size() <= 3 ? BottomNavigationBarType::fixed
                                               : BottomNavigationBarType::shifting);
    }
    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
