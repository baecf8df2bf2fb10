#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"
#include "toolkit/text_style.h"
#include "toolkit/theme_data.h"

#include <optional>

namespace pavlune::engine {

/// The defaults a list tile is laid out and coloured with.
struct ListTileLook
{
    toolkit::EdgeInsets contentPadding;
    double minLeadingWidth = 0;
    double horizontalTitleGap = 16;
    double minVerticalPadding = 0;
    toolkit::TextStyle titleStyle;
    toolkit::TextStyle subtitleStyle;
    /// The colour of icons in the leading and trailing widgets.
    std::optional<toolkit::Color> iconColor;
    toolkit::Color tileColor;
};

/// How a list tile places its parts (Flutter's private tile layout).
struct ListTileGeometry
{
    bool hasLeading = false;
    bool hasSubtitle = false;
    bool hasTrailing = false;
    bool isThreeLine = false;
    bool dense = false;
    /// The vertical density adjustment (-8 for compact).
    double densityOffset = 0;
    double minLeadingWidth = 0;
    double horizontalTitleGap = 16;
    double minVerticalPadding = 0;
    /// Material 3 aligns leading and trailing to the top of three-line tiles, Material 2 to the
    /// title of tiles taller than 72.
    bool material3 = true;
    friend bool operator==(const ListTileGeometry &, const ListTileGeometry &) = default;
};

/// The layout of a tile's parts, given in the order leading (if any), title, subtitle (if any),
/// trailing (if any). The height is the tile's default for its number of lines (56, 72, 88;
/// dense 48, 64, 76) plus the density, or more when the texts need it; title and subtitle are
/// centred as a block (three-line tiles: from the top padding), leading and trailing centred.
class RenderListTile : public RenderContainerBox
{
public:
    explicit RenderListTile(ListTileGeometry geometry) : m_geometry(geometry) {}
    void setGeometry(const ListTileGeometry &geometry);
    const ListTileGeometry &geometry() const { return m_geometry; }

    /// The tile's default height for its lines, density and denseness.
    static double defaultHeight(const ListTileGeometry &geometry);

protected:
    void performLayout() override;
    /// A tile is hit over its whole box, between its parts too.
    bool hitTestSelf(Offset position) const override;
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    double computeMinIntrinsicWidth(double height) const override;
    double computeMaxIntrinsicWidth(double height) const override;
    double computeMinIntrinsicHeight(double width) const override;
    double computeMaxIntrinsicHeight(double width) const override;
    std::optional<double>
    computeDistanceToActualBaseline(toolkit::TextBaseline baseline) const override;

private:
    struct Parts
    {
        RenderBox *leading = nullptr;
        RenderBox *title = nullptr;
        RenderBox *subtitle = nullptr;
        RenderBox *trailing = nullptr;
    };
    Parts parts() const;
    /// The smallest (or, with `maximum`, the natural) width: leading, the wider text, trailing.
    double intrinsicWidth(double height, bool maximum) const;
    ListTileGeometry m_geometry;
};

/// `ListTile`, static: a row of leading, title over subtitle, and trailing, at the tile's fixed
/// height. Material 3: padding 16 at the start and 24 at the end, title in bodyLarge onSurface,
/// subtitle in bodyMedium onSurfaceVariant, icons onSurfaceVariant, leading at least 24 wide.
/// Material 2: padding 16, title in titleMedium, subtitle in bodyMedium in the caption colour,
/// icons black45 (light), leading at least 40 wide. Disabled parts use onSurface at 38%
/// (Material 2: the disabled colour); selected ones the primary colour.
class ListTile : public StatelessWidget
{
public:
    ListTile() = default;
    WidgetPtr leading;
    WidgetPtr title;
    WidgetPtr subtitle;
    WidgetPtr trailing;
    bool isThreeLine = false;
    std::optional<bool> dense;
    std::optional<toolkit::VisualDensity> visualDensity;
    std::optional<toolkit::EdgeInsets> contentPadding;
    bool enabled = true;
    bool selected = false;
    std::optional<toolkit::Color> tileColor;
    std::optional<toolkit::Color> selectedTileColor;
    std::optional<toolkit::Color> iconColor;
    std::optional<toolkit::Color> textColor;
    std::optional<toolkit::Color> selectedColor;
    std::optional<double> horizontalTitleGap;
    std::optional<double> minVerticalPadding;
    std::optional<double> minLeadingWidth;

    /// `theme` must be localized (as Theme.of gives it).
    ListTileLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// `SwitchListTile`: a list tile with a switch as its trailing widget (the platform's place on
/// the desktop) and `secondary` as its leading one.
class SwitchListTile : public StatelessWidget
{
public:
    explicit SwitchListTile(bool value, bool enabled = true) : value(value), enabled(enabled) {}
    bool value;
    bool enabled;
    WidgetPtr title;
    WidgetPtr subtitle;
    WidgetPtr secondary;
    bool isThreeLine = false;
    std::optional<bool> dense;
    std::optional<toolkit::Color> activeColor;
    std::optional<toolkit::Color> tileColor;
    std::optional<toolkit::EdgeInsets> contentPadding;

    WidgetPtr build(BuildContext &context) const override;
};

/// `CheckboxListTile`: a list tile with a checkbox as its trailing widget (the platform's
/// place) and `secondary` as its leading one.
class CheckboxListTile : public StatelessWidget
{
public:
    explicit CheckboxListTile(std::optional<bool> value, bool enabled = true)
        : value(value), enabled(enabled)
    {
    }
    std::optional<bool> value;
    bool enabled;
    WidgetPtr title;
    WidgetPtr subtitle;
    WidgetPtr secondary;
    bool isThreeLine = false;
    std::optional<bool> dense;
    std::optional<toolkit::Color> activeColor;
    std::optional<toolkit::Color> checkColor;
    std::optional<toolkit::Color> tileColor;
    std::optional<toolkit::EdgeInsets> contentPadding;

    WidgetPtr build(BuildContext &context) const override;
};

} // namespace pavlune::engine
