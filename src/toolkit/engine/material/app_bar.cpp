/*
 * Lays out and builds a Material app bar. Toolbar turns up to three optional widgets into the
 * children of a RenderToolbar and records in its Slots which of them were given, so performLayout
 * can match each child to its slot by order alone. AppBar::build resolves each look value from the
 * bar's own argument, then the theme's app bar theme, then a Material 2 or Material 3 default. It
 * wraps the leading widget, the title and the actions and hands them to a Toolbar. It then stacks
 * that with an optional bottom and flexible space inside a Material whose height is capped at the
 * preferred height.
 */
#include "toolkit/engine/material/app_bar.h"

#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/material.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"

#include <algorithm>

namespace pavlune::engine {

// RenderToolbar ---------------------------------------------------------------------------------

void RenderToolbar::setSlots(const Slots &slots)
{
    // Relayout only when a flag or the spacing differs, since each of them moves the children.
    if (assignIfChanged(m_slots, slots)) {
        markNeedsLayout();
    }
}

Size RenderToolbar::computeDryLayout(const BoxConstraints &constraints) const
{
    // Sized by its parent alone: the toolbar always takes the largest box the constraints allow,
    // whatever its children need.
    return constraints.biggest();
}

void RenderToolbar::performLayout()
{
    const Size size = this->size();
    // Children arrive in leading, middle, trailing order with absent ones skipped, so each set
    // flag consumes the next child. For example, with only middle and trailing set, child 0 is the
    // middle and child 1 the trailing. The bounds check leaves a slot empty if there are fewer
    // children than flags.
    std::size_t next = 0;
    RenderBox *leading = m_slots.leading && next < m_children.size() ? m_children[next++] : nullptr;
    RenderBox *middle = m_slots.middle && next < m_children.size() ? m_children[next++] : nullptr;
    RenderBox *trailing =
        m_slots.trailing && next < m_children.size() ? m_children[next++] : nullptr;
    double leadingWidth = 0;
    double trailingWidth = 0;
    if (leading != nullptr) {
        // The leading child is forced to the full bar height but chooses its width, up to the
        // bar's. Leading and trailing are laid out before the middle because the middle's width
        // limit depends on both.
        leading->layout(BoxConstraints{0, size.width, size.height, size.height}, true);
        leadingWidth = leading->size().width;
        leading->parentData()->offset = {0, 0};
    }
    if (trailing != nullptr) {
        // Loose constraints let the trailing child keep its own size; it is then pinned to the
        // right edge and centred vertically.
        trailing->layout(BoxConstraints::loose(size), true);
        trailingWidth = trailing->size().width;
        trailing->parentData()->offset = {size.width - trailingWidth,
                                          (size.height - trailing->size().height) / 2.0};
    }
    if (middle != nullptr) {
        const double spacing = m_slots.middleSpacing;
        // Example: a bar 400 wide with leading 56, trailing 96 and spacing 16 leaves 400 - 56 - 96
        // - 32 = 216. The result is clamped at 0 when the sides already fill the bar.
        const double maxWidth =
            std::max(0.0, size.width - leadingWidth - trailingWidth - 2.0 * spacing);
        middle->layout(BoxConstraints{0, maxWidth, 0, size.height}, true);
        const Size middleSize = middle->size();
        const double startMargin = leadingWidth + spacing;
        double start = startMargin;
        // Centring starts at (width - middleWidth) / 2. If that runs past the trailing box, the
        // middle slides left to end one spacing before it; otherwise, if it starts before leading
        // + spacing, it is pushed right to that margin. Example: width 400, middle 200, leading
        // 56, trailing 96. The middle starts at 100 and ends at 300, which is within 304 and after
        // 72, so 100 is kept.
        if (m_slots.centerMiddle) {
            start = (size.width - middleSize.width) / 2.0;
            if (start + middleSize.width > size.width - trailingWidth) {
                start = size.width - trailingWidth - middleSize.width - spacing;
            } else if (start < startMargin) {
                start = startMargin;
            }
        }
        middle->parentData()->offset = {start, (size.height - middleSize.height) / 2.0};
    }
}

Toolbar::Toolbar(WidgetPtr leading, WidgetPtr middle, WidgetPtr trailing, bool centerMiddle,
                 double middleSpacing)
{
    // The flags mirror which arguments were non-null, which is how RenderToolbar tells which slot
    // each child fills.
    slots.leading = leading != nullptr;
    slots.middle = middle != nullptr;
    slots.trailing = trailing != nullptr;
    slots.centerMiddle = centerMiddle;
    slots.middleSpacing = middleSpacing;
    // Only non-null widgets become children, in leading, middle, trailing order, matching how
    // performLayout consumes them.
    for (WidgetPtr *child : {&leading, &middle, &trailing}) {
        if (*child != nullptr) {
            children.push_back(std::move(*child));
        }
    }
}

std::unique_ptr<RenderBox> Toolbar::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderToolbar>(slots);
}

void Toolbar::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderToolbar &>(renderObject).setSlots(slots);
}

// AppBar ----------------------------------------------------------------------------------------

WidgetPtr AppBar::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    const bool dark = scheme.brightness() == toolkit::Brightness::dark;

    // The bar's own arguments, else the theme's app bar theme, else the defaults.
    const toolkit::AppBarThemeData barTheme =
        theme.components.appBar.value_or(toolkit::AppBarThemeData{});
    // Returns the bar's own optional when it holds a value, else the theme's; the result stays
    // optional so each caller supplies its own final default.
    const auto pick = [](const auto &own, const auto &themed) {
        return own ? own : themed;
    };
    const std::optional<toolkit::Color> givenForeground =
        pick(foregroundColor, barTheme.foregroundColor);
    const toolkit::Color background =
        pick(backgroundColor, barTheme.backgroundColor)
            .value_or(m3 ? scheme.surface() : (dark ? scheme.surface() : scheme.primary()));
    const toolkit::Color foreground = givenForeground.value_or(
        m3 ? scheme.onSurface() : (dark ? scheme.onSurface() : scheme.onPrimary()));
    const double height = pick(toolbarHeight, barTheme.toolbarHeight).value_or(kToolbarHeight);
    const std::optional<toolkit::TextStyle> givenTitleStyle =
        pick(titleTextStyle, barTheme.titleTextStyle);

    // The bar's icons default to size 24 in the foreground colour, and a given iconTheme is merged
    // over that.
    IconThemeData overallIcons{24.0, foreground, std::nullopt};
    if (iconTheme) {
        overallIcons = overallIcons.merge(*iconTheme);
    }
    IconThemeData actionIcons = overallIcons;
    // Actions switch to onSurfaceVariant only in Material 3, and only when neither a foreground
    // (own or themed) nor an icon theme was given; either one keeps them in the overall icon
    // colour.
    if (m3 && !givenForeground && !iconTheme) {
        actionIcons.color = scheme.onSurfaceVariant();
    }
    if (actionsIconTheme) {
        actionIcons = actionIcons.merge(*actionsIconTheme);
    }

    WidgetPtr leadingBox;
    if (leading != nullptr) {
        // Material 3 keeps an icon button at its own size, centred in the leading box; any
        // other leading widget fills the box.
        WidgetPtr shown = leading;
        if (m3 && dynamic_cast<const IconButton *>(leading.get()) != nullptr) {
            shown = make<Center>(leading);
        }
        leadingBox = make<ConstrainedBox>(
            BoxConstraints::tightFor(leadingWidth.value_or(kToolbarHeight)), shown);
    }

    WidgetPtr titleBox;
    if (title != nullptr) {
        // The title starts from titleLarge in the foreground colour, and a given title style is
        // merged over it. It stays on one line with an ellipsis because the middle slot can be
        // narrower than the title.
        toolkit::TextStyle style =
            theme.textTheme.style(toolkit::TextRole::titleLarge).value_or(toolkit::TextStyle{});
        style.color = foreground;
        if (givenTitleStyle) {
            style = style.merge(*givenTitleStyle);
        }
        auto styled = std::make_shared<DefaultTextStyle>(style, title);
        styled->softWrap = false;
        styled->overflow = toolkit::TextOverflow::ellipsis;
        titleBox = styled;
    }

    WidgetPtr actionsBox;
    if (!actions.empty()) {
        // The actions row shrinks to its content along the bar. Material 2 stretches the actions
        // to the bar's height, while Material 3 centres them.
        auto row = std::make_shared<Row>(actions);
        row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
        row->configuration.crossAxisAlignment =
            m3 ? toolkit::CrossAxisAlignment::center : toolkit::CrossAxisAlignment::stretch;
        actionsBox = make<IconTheme>(actionIcons, row);
    }

    WidgetPtr toolbar = make<Toolbar>(leadingBox, titleBox, actionsBox,
                                      pick(centerTitle, barTheme.centerTitle).value_or(false),
                                      pick(titleSpacing, barTheme.titleSpacing).value_or(16.0));
    // Icons and text anywhere in the toolbar, outside the title's own style, default to the
    // foreground colour and bodyMedium.
    toolbar = make<IconTheme>(overallIcons, toolbar);
    toolkit::TextStyle toolbarText =
        theme.textTheme.style(toolkit::TextRole::bodyMedium).value_or(toolkit::TextStyle{});
    toolbarText.color = foreground;
    toolbar = make<DefaultTextStyle>(toolbarText, toolbar);
    // The toolbar keeps its own height in a taller bar (a PreferredSize around the app bar,
    // say) and sits at the top of it; in a shorter one it takes what there is.
    WidgetPtr content = make<ClipRect>(make<SizedBox>(kInfinity, height, toolbar));
    // With a bottom, the toolbar becomes Flexible so a shorter bar squeezes it first, and
    // spaceBetween pushes the bottom to the foot when the bar is taller than both.
    if (bottom != nullptr) {
        // The bottom lies at the foot of the bar, the toolbar at its top.
        auto column = std::make_shared<Column>(std::vector<WidgetPtr>{
            make<Flexible>(content), make<SizedBox>(kInfinity, bottom->preferredHeight, bottom)});
        column->configuration.mainAxisAlignment = toolkit::MainAxisAlignment::spaceBetween;
        content = column;
    }
    // Top alignment keeps the content at its own height at the top of a taller bar.
    content = make<Align>(Alignment::topCenter(), content);
    if (flexibleSpace != nullptr) {
        // The flexible space is laid out first so it fills the whole bar behind the toolbar.
        content = make<Stack>(std::vector<WidgetPtr>{Positioned::fill(flexibleSpace), content});
    }

    auto material = std::make_shared<Material>(content);
    material->color = background;
    material->elevation = pick(elevation, barTheme.elevation).value_or(m3 ? 0.0 : 4.0);
    // Material 3's bar casts no shadow even when lifted; its elevation shows as the tint.
    material->shadowColor =
        pick(shadowColor, barTheme.shadowColor)
            .value_or(m3 ? toolkit::Color(0x00000000u) : toolkit::Color(0xFF000000u));
    material->surfaceTintColor =
        pick(surfaceTintColor, barTheme.surfaceTintColor)
            .value_or(m3 ? scheme.surfaceTint() : toolkit::Color(0x00000000u));
    material->shape = shape;
    // A shape on the bar itself wins; the theme's shape is converted only when the bar gives none.
    if (!shape && barTheme.shape) {
        material->shape = MaterialShape::from(*barTheme.shape);
    }
    // No taller than the bar asks to be unless its parent insists (as a scaffold holds its
    // app bar); a parent's tight height (a PreferredSize's) makes it that tall.
    const double preferred = height + (bottom != nullptr ? bottom->preferredHeight : 0.0);
    // Example: a 56 toolbar with a 48 bottom asks for at most 104.
    return make<ConstrainedBox>(BoxConstraints{0, kInfinity, 0, preferred}, material);
}

} // namespace pavlune::engine
