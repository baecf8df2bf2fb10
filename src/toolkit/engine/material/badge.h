#pragma once

#include "toolkit/engine/geometry.h"
#include "toolkit/engine/render_object.h"
#include "toolkit/engine/widget.h"
#include "toolkit/text_style.h"
#include "toolkit/theme_data.h"

#include <optional>

namespace pavlune::engine {

/// The colours and sizes of a badge (the same defaults in both designs).
struct BadgeLook
{
    toolkit::Color background;
    toolkit::Color text;
    toolkit::TextStyle textStyle;
    /// The diameter of a badge without a label.
    double smallSize = 6;
    /// The height (and least width) of a badge with a label.
    double largeSize = 16;
    double horizontalPadding = 4;
};

/// `Badge`: a small dot, or a pill 16 high holding `label` in labelSmall, in the error colour,
/// over the top end corner of `child`. A pill sits 4 further right and 4 higher than its own
/// height's square at the corner; the dot sits inside the corner.
class Badge : public StatelessWidget
{
public:
    explicit Badge(WidgetPtr child = {}, WidgetPtr label = {})
        : child(std::move(child)), label(std::move(label))
    {
    }
    WidgetPtr child;
    WidgetPtr label;
    std::optional<toolkit::Color> backgroundColor;
    std::optional<toolkit::Color> textColor;
    std::optional<double> smallSize;
    std::optional<double> largeSize;
    std::optional<Offset> offset;
    bool isLabelVisible = true;

    /// `theme` must be localized (as Theme.of gives it).
    BadgeLook look(const toolkit::ThemeData &theme) const;
    WidgetPtr build(BuildContext &context) const override;
};

/// Places its child (laid out at its own size) at the top end corner of its own box, which is
/// as big as the constraints allow: the child's height's square flush with the corner, moved by
/// `offset`.
class RenderBadgeAnchor : public RenderShiftedBox
{
public:
    explicit RenderBadgeAnchor(Offset offset) : m_offset(offset) {}
    void setOffset(Offset offset);

protected:
    bool sizedByParent() const override { return true; }
    Size computeDryLayout(const BoxConstraints &constraints) const override;
    void performLayout() override;

private:
    Offset m_offset;
};

} // namespace pavlune::engine
