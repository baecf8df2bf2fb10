/*
 * Builds a Material badge. Badge::look resolves the colours, text style and sizes from the badge's
 * arguments and the theme. Badge::build turns them into a circular dot or a rounded pill. A
 * private BadgeAnchor widget drives a RenderBadgeAnchor that places the badge against the top
 * right of the child's box inside a Stack.
 */
#include "toolkit/engine/material/badge.h"

#include "toolkit/border_radius.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"

namespace pavlune::engine {

namespace {

class BadgeAnchor : public SingleChildRenderObjectWidget
{
public:
    BadgeAnchor(Offset offset, WidgetPtr child)
        : SingleChildRenderObjectWidget(std::move(child)), offset(offset)
    {
    }
    Offset offset;
    std::unique_ptr<RenderBox> createRenderObject(BuildContext &) const override
    {
        return std::make_unique<RenderBadgeAnchor>(offset);
    }
    void updateRenderObject(BuildContext &, RenderBox &renderObject) const override
    {
        static_cast<RenderBadgeAnchor &>(renderObject).setOffset(offset);
    }
    void setRenderChild(RenderBox &parent, RenderBox *child) const override
    {
        static_cast<RenderBadgeAnchor &>(parent).setChild(child);
    }
};

} // namespace

void RenderBadgeAnchor::setOffset(Offset offset)
{
    // Both components are compared exactly, and only a changed offset triggers relayout.
    if (m_offset.dx == offset.dx && m_offset.dy == offset.dy) {
        return;
    }
    m_offset = offset;
    markNeedsLayout();
}

Size RenderBadgeAnchor::computeDryLayout(const BoxConstraints &constraints) const
{
    return constraints.biggest();
}

void RenderBadgeAnchor::performLayout()
{
    if (m_child == nullptr) {
        return;
    }
    // Unconstrained layout lets the badge take its own size, but only its height is used to place
    // it. Example: a box 40 wide, a pill 16 high and offset (4, -4) put the pill's left edge at 40
    // - 16 + 4 = 28 and its top at -4. A pill wider than 16 therefore reaches past the right edge.
    m_child->layout(BoxConstraints{}, true);
    const double square = m_child->size().height;
    m_child->parentData()->offset = {size().width - square + m_offset.dx, m_offset.dy};
}

BadgeLook Badge::look(const toolkit::ThemeData &theme) const
{
    BadgeLook result;
    // Without arguments the badge is filled with the error colour and its text uses onError.
    result.background = backgroundColor.value_or(theme.colorScheme.error());
    result.text = textColor.value_or(theme.colorScheme.onError());
    result.textStyle = theme.textTheme.style(toolkit::TextRole::labelSmall)
                           .value_or(toolkit::TextStyle{})
                           .applyColors(result.text, std::nullopt);
    // The sizes keep BadgeLook's defaults (6 for the dot, 16 for the pill) unless given.
    if (smallSize) {
        result.smallSize = *smallSize;
    }
    if (largeSize) {
        result.largeSize = *largeSize;
    }
    return result;
}

WidgetPtr Badge::build(BuildContext &context) const
{
    // Hiding the label hides the whole badge: only the child is left, or an empty box when there
    // is none.
    if (!isLabelVisible) {
        return child ? child : SizedBox::shrink();
    }
    const BadgeLook badgeLook = look(Theme::of(context));
    toolkit::BoxDecoration decoration;
    decoration.color = badgeLook.background;
    WidgetPtr badge;
    if (label) {
        // The pill is exactly largeSize high and at least that wide, and a radius of half its
        // height rounds both ends. The label is centred inside horizontal padding.
        decoration.borderRadius = toolkit::BorderRadius::circular(badgeLook.largeSize / 2);
        badge = make<DefaultTextStyle>(
            badgeLook.textStyle,
            make<ConstrainedBox>(
                BoxConstraints{badgeLook.largeSize, kInfinity, badgeLook.largeSize,
                               badgeLook.largeSize},
                make<DecoratedBox>(
                    decoration, make<Padding>(EdgeInsets::symmetric(badgeLook.horizontalPadding, 0),
                                              make<Align>(Alignment::center(), label, 1.0)))));
    } else {
        // Without a label the badge is a filled circle of smallSize in both directions.
        decoration.shape = toolkit::BoxShape::circle;
        badge = make<SizedBox>(badgeLook.smallSize, badgeLook.smallSize,
                               make<DecoratedBox>(decoration));
    }
    if (!child) {
        return badge;
    }
    // Only a pill uses the offset, which defaults to (4, -4); a dot sits flush in the corner.
    const Offset place = label ? offset.value_or(Offset{4, -4}) : Offset{};
    // Positioned::fill gives the anchor exactly the child's box. The loose fit keeps the child at
    // its own size, and Clip::none lets a badge pushed outside that box still draw.
    return make<Stack>(
        std::vector<WidgetPtr>{child, Positioned::fill(make<BadgeAnchor>(place, badge))},
        Alignment::topLeft(), toolkit::StackFit::loose, toolkit::Clip::none);
}

} // namespace pavlune::engine
