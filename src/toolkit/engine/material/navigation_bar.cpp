/*
 * Builds the two Material navigation bars from the ambient theme plus each widget's optional
 * overrides, holding no state between builds. NavigationBar turns each destination into an
 * equal-width Expanded column. The column holds a Stack (the selected item's indicator pill under
 * a 64 × 32 icon box), a 4-high gap and a one-line label, and all columns sit in a Row inside a
 * Material of fixed height. BottomNavigationBar first resolves fixed or shifting through
 * effectiveType. It then picks colours, vertical padding, label scaling or hiding and flex weight
 * per item, and wraps the Row in a Material with a minimum height.
 */
#include "toolkit/engine/material/navigation_bar.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

namespace pavlune::engine {

namespace {

// The bottom bar's minimum height; the ConstrainedBox lets it grow taller when the tiles need more
// room.
constexpr double kBottomNavigationBarHeight = 56.0;

// Falls back to a default-constructed TextStyle when the text theme has no style for the role, so
// callers can always set colour and size on the result.
toolkit::TextStyle roleStyle(const ThemeData &theme, toolkit::TextRole role)
{
    return theme.textTheme.style(role).value_or(toolkit::TextStyle{});
}

// Labels are limited to one line and end in an ellipsis, so a long label cannot wrap and make the
// bar taller.
WidgetPtr oneLine(const QString &text, const toolkit::TextStyle &style)
{
    auto label = std::make_shared<Text>(text, style);
    label->maxLines = 1;
    label->overflow = toolkit::TextOverflow::ellipsis;
    return label;
}

} // namespace

// NavigationBar ---------------------------------------------------------------------------------

WidgetPtr NavigationBar::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    // Precedence is the explicit indicatorColor, then secondaryContainer in Material 3, then
    // secondary at 24 % opacity in Material 2.
    const toolkit::Color indicator = indicatorColor.value_or(
        m3 ? scheme.secondaryContainer() : scheme.secondary().withOpacity(0.24));
    const toolkit::TextStyle labelBase =
        roleStyle(theme, m3 ? toolkit::TextRole::labelMedium : toolkit::TextRole::labelSmall);

    std::vector<WidgetPtr> items;
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const NavigationDestination &destination = destinations[i];
        // Each index is compared with selectedIndex, so a negative or out-of-range selectedIndex
        // selects nothing and no pill is drawn.
        const bool selected = static_cast<int>(i) == selectedIndex;
        const toolkit::Color iconColor =
            m3 ? (selected ? scheme.onSecondaryContainer() : scheme.onSurfaceVariant())
               : scheme.onSurface();
        toolkit::TextStyle labelStyle = labelBase;
        labelStyle.color =
            m3 ? (selected ? scheme.onSurface() : scheme.onSurfaceVariant()) : scheme.onSurface();
        // selectedIcon replaces icon only while the destination is selected and selectedIcon is
        // set.
        WidgetPtr icon =
            selected && destination.selectedIcon ? destination.selectedIcon : destination.icon;
        // The IconTheme supplies size 24 and the state's colour to the icon below it.
        icon = make<IconTheme>(IconThemeData{24.0, iconColor, std::nullopt}, icon);
        std::vector<WidgetPtr> layers;
        // The pill is pushed before the icon box, so the Stack paints it underneath the icon.
        if (selected) {
            auto pill = std::make_shared<Container>();
            pill->width = 64;
            pill->height = 32;
            toolkit::BoxDecoration shape;
            shape.color = indicator;
            shape.borderRadius = toolkit::BorderRadius::circular(16);
            pill->decoration = shape;
            layers.push_back(pill);
        }
        // The icon box matches the pill's 64 × 32, so both centre on the same spot and unselected
        // items keep the same height and label position.
        layers.push_back(make<SizedBox>(64.0, 32.0, make<Center>(icon)));
        auto column = std::make_shared<Column>(std::vector<WidgetPtr>{
            make<Stack>(layers, Alignment::center()), make<SizedBox>(std::nullopt, 4.0),
            oneLine(destination.label, labelStyle)});
        // Centres the icon and label vertically within the bar's height.
        column->configuration.mainAxisAlignment = toolkit::MainAxisAlignment::center;
        // Every Expanded uses the default flex, so the destinations split the Row's width equally.
        items.push_back(make<Expanded>(column));
    }
    // kInfinity makes the bar as wide as its constraints allow; the height defaults to 80.
    auto material = std::make_shared<Material>(
        make<SizedBox>(kInfinity, height.value_or(80.0), make<Row>(items)));
    material->color = backgroundColor.value_or(m3 ? scheme.surfaceContainer() : scheme.surface());
    material->elevation = elevation.value_or(m3 ? 3.0 : 0.0);
    // Shadow and surface tint colours are set explicitly here rather than taken from the theme.
    material->shadowColor = toolkit::Color(0x00000000u);
    material->surfaceTintColor = toolkit::Color(0x00000000u);
    return material;
}

// BottomNavigationBar ---------------------------------------------------------------------------

WidgetPtr BottomNavigationBar::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool dark = theme.brightness == toolkit::Brightness::dark;
    // With no explicit type, more than three items gives a shifting bar (for example four items),
    // and three or fewer gives a fixed bar.
    const bool shifting = effectiveType() == BottomNavigationBarType::shifting;

    toolkit::Color selectedColor;
    toolkit::Color unselectedColor;
    // Shifting bars default both item colours to surface; fixed bars default the selected colour
    // by brightness (secondary when dark, primary otherwise) and the unselected colour to one of
    // two constants chosen by brightness.
    if (shifting) {
        selectedColor = selectedItemColor.value_or(scheme.surface());
        unselectedColor = unselectedItemColor.value_or(scheme.surface());
    } else {
        selectedColor = selectedItemColor.value_or(dark ? scheme.secondary() : scheme.primary());
        unselectedColor =
            unselectedItemColor.value_or(toolkit::Color(dark ? 0xB3FFFFFFu : 0x8A000000u));
    }
    // Only fixed bars keep unselected labels visible.
    const bool showUnselectedLabels = !shifting;

    std::vector<WidgetPtr> tiles;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BottomNavigationBarItem &item = items[i];
        // A currentIndex outside the item range leaves every item unselected.
        const bool selected = static_cast<int>(i) == currentIndex;
        const toolkit::Color color = selected ? selectedColor : unselectedColor;
        double top;
        double bottom;
        // With the default sizes 14 and 12, a selected fixed item gets 7 above and below, and an
        // unselected one gets 7 − 6 = 1 on each side.
        if (showUnselectedLabels) {
            top = bottom = selected ? selectedFontSize / 2.0
                                    : selectedFontSize / 2.0 - unselectedFontSize / 2.0;
        } else {
            // Shifting items total 14 of padding either way: 7 + 7 when selected, and 14 + 0 when
            // unselected. The unselected label still takes its space invisibly, so the icon shifts
            // down while the tile keeps the same height.
            top = selected ? selectedFontSize / 2.0 : selectedFontSize;
            bottom = selected ? selectedFontSize / 2.0 : 0.0;
        }
        WidgetPtr icon = selected && item.activeIcon ? item.activeIcon : item.icon;
        // The Align pins the icon to the top centre of its slot in the column.
        icon = make<Align>(Alignment::topCenter(),
                           make<IconTheme>(IconThemeData{iconSize, color, std::nullopt}, icon),
                           std::nullopt, 1.0);
        toolkit::TextStyle labelStyle = roleStyle(theme, toolkit::TextRole::bodySmall);
        labelStyle.fontSize = selectedFontSize;
        labelStyle.color = color;
        // Clearing height stops the bodySmall style's line-height factor from changing the label's
        // line box.
        labelStyle.height.reset();
        // Unselected labels are the selected size scaled down about their bottom centre.
        WidgetPtr label = oneLine(item.label, labelStyle);
        // Fixed bars shrink unselected labels by 12 / 14 ≈ 0.857 about the bottom centre. Shifting
        // bars make them fully transparent but keep them in layout, so every tile has the same
        // column contents.
        if (!selected) {
            label = showUnselectedLabels ? Transform::scale(unselectedFontSize / selectedFontSize,
                                                            unselectedFontSize / selectedFontSize,
                                                            label, Alignment::bottomCenter())
                                         : make<Opacity>(0.0, label);
        }
        auto column = std::make_shared<Column>(std::vector<WidgetPtr>{icon, label});
        column->configuration.mainAxisSize = toolkit::MainAxisSize::min;
        column->configuration.mainAxisAlignment = toolkit::MainAxisAlignment::spaceBetween;
        // For example, four shifting items with the first selected give flex 1500 + 3 × 1000 =
        // 4500, so the selected tile gets 1/3 of the width and each other tile gets 2/9.
        const int flex = shifting && selected ? 1500 : 1000;
        tiles.push_back(
            make<Expanded>(make<Padding>(EdgeInsets::fromLTRB(0, top, 0, bottom), column), flex));
    }
    auto row = std::make_shared<Row>(tiles);
    row->configuration.mainAxisAlignment = toolkit::MainAxisAlignment::spaceBetween;
    // Width may be anything from 0 to unbounded; height is at least kBottomNavigationBarHeight.
    WidgetPtr content = make<ConstrainedBox>(
        BoxConstraints{0, kInfinity, kBottomNavigationBarHeight, kInfinity}, row);
    auto material = std::make_shared<Material>(content);
    // A shifting bar takes the selected item's background colour when it has one, and otherwise
    // uses backgroundColor. A negative currentIndex converts to a very large size_t, so the range
    // check rejects it too.
    std::optional<toolkit::Color> background = backgroundColor;
    if (shifting && static_cast<std::size_t>(currentIndex) < items.size() &&
        items[static_cast<std::size_t>(currentIndex)].backgroundColor) {
        background = items[static_cast<std::size_t>(currentIndex)].backgroundColor;
    }
    material->color = background;
    // Elevation defaults to 8 whatever the type or theme.
    material->elevation = elevation.value_or(8.0);
    return material;
}

} // namespace pavlune::engine
