#pragma once

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/widgets.h"

#include <optional>
#include <vector>

namespace pavlune::engine {

/// Flutter's kToolbarHeight.
inline constexpr double kToolbarHeight = 56.0;

/// The leading, middle and trailing boxes of a toolbar (Flutter's NavigationToolbar): the
/// leading box at the start, as tall as the bar; the trailing box at the end, centred
/// vertically; the middle box after the leading one and `middleSpacing`, or centred in the bar
/// when `centerMiddle` (pushed inwards where it would overlap either side), no wider than
/// what the others leave minus the spacing on both sides.
class RenderToolbar : public RenderContainerBox
{
public:
    struct Slots
    {
        bool leading = false;
        bool middle = false;
        bool trailing = false;
        bool centerMiddle = false;
        double middleSpacing = 16.0;
        friend bool operator==(const Slots &, const Slots &) = default;
    };
    explicit RenderToolbar(Slots slots) : m_slots(slots) {}
    void setSlots(const Slots &slots);

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;

private:
    Slots m_slots;
};

class Toolbar : public MultiChildRenderObjectWidget
{
public:
    Toolbar(WidgetPtr leading, WidgetPtr middle, WidgetPtr trailing, bool centerMiddle,
            double middleSpacing);
    RenderToolbar::Slots slots;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &context) const override;
    void updateRenderObject(BuildContext &context, RenderBox &renderObject) const override;
};

/// Flutter's PreferredSize: a widget that tells the bar holding it how tall it would like to be.
class PreferredSize : public StatelessWidget
{
public:
    PreferredSize(double preferredHeight, WidgetPtr child)
        : preferredHeight(preferredHeight), child(std::move(child))
    {
    }
    double preferredHeight;
    WidgetPtr child;
    WidgetPtr build(BuildContext &) const override { return child; }
};

/// Flutter's AppBar with the theme's defaults: `toolbarHeight` (56) high and as wide as allowed.
/// Material 3: surface background, onSurface foreground, no elevation (scrolled-under
/// elevation 3 is never reached in a still preview), no shadow but the surface tint when
/// lifted, titleLarge title, action icons in onSurfaceVariant. Material 2: primary background
/// (surface when dark), onPrimary foreground (onSurface when dark), elevation 4 with a black
/// shadow, titleLarge title. The leading widget sits in a box `leadingWidth` (56) wide; the title
/// begins `titleSpacing` (16) after it, and is centred only when asked (never by default on
/// Windows); the actions form a row at the end as tall as the bar. A `bottom` (a tab bar, say) lies
/// under the toolbar at its preferred height, which the bar's adds to its own. A `shape` outlines
/// the bar's material (and its shadow). The bar grows no taller than that unless its parent makes
/// it: in a taller bar the toolbar keeps its height at the top and the bottom lies at the foot (in
/// a shorter one the toolbar takes what is left).
class AppBar : public StatelessWidget
{
public:
    AppBar() = default;
    WidgetPtr leading;
    WidgetPtr title;
    std::vector<WidgetPtr> actions;
    WidgetPtr flexibleSpace;
    std::shared_ptr<PreferredSize> bottom;
    std::optional<MaterialShape> shape;
    std::optional<bool> centerTitle;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> foregroundColor;
    std::optional<toolkit::Color> shadowColor;
    std::optional<toolkit::Color> surfaceTintColor;
    std::optional<double> elevation;
    std::optional<double> titleSpacing;
    std::optional<double> toolbarHeight;
    std::optional<double> leadingWidth;
    std::optional<toolkit::TextStyle> titleTextStyle;
    std::optional<IconThemeData> iconTheme;
    std::optional<IconThemeData> actionsIconTheme;

    /// The height the app bar asks for in a scaffold.
    double preferredHeight() const
    {
        return toolbarHeight.value_or(kToolbarHeight) +
               (bottom != nullptr ? bottom->preferredHeight : 0.0);
    }

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
