/*
 * Lays out and paints a Material text field's decoration around its input. `InputDecorator::build`
 * works out styles, border, padding and gaps from the theme and the decoration, puts each piece
 * into its slot and hands them to `DecoratorBox`. `DecoratorBox` records which slots are filled
 * and keeps only the present children, in slot order. `RenderInputDecorator::child` finds a slot's
 * child by counting the present earlier slots. `performLayout` sizes the pieces, derives the
 * container height and baseline, and positions each child. `labelTransform`, `paintBorder` and
 * `paint` read positions stored by layout, so they rely on a layout having run.
 */
#include "toolkit/engine/material/input_decorator.h"

#include "toolkit/engine/decoration.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace pavlune::engine {

namespace {

// A floating label is drawn at this scale. Layout gives it 1/0.75 of its width so it fits once
// scaled.
constexpr double kFinalLabelScale = 0.75;
// The smallest container height of a non-dense field, and the base size of the prefix and suffix
// icon boxes.
constexpr double kMinInteractiveDimension = 48.0;
// Between the helper (or error) text and a counter on the same line.
constexpr double kSubtextCounterPadding = 16.0;
// Between a field's icon and its container.
constexpr double kIconEndPadding = 16.0;

// A missing box counts as 0. A box without an alphabetic baseline uses its height, so it sits on
// its bottom edge.
double baselineOf(const RenderBox *box)
{
    if (box == nullptr) {
        return 0;
    }
    return box->getDistanceToBaseline(toolkit::TextBaseline::alphabetic)
        .value_or(box->size().height);
}

} // namespace

void RenderInputDecorator::setLayout(const DecoratorLayout &layout)
{
    // Layout is redone only when the layout data actually changes.
    if (assignIfChanged(m_layout, layout)) {
        markNeedsLayout();
    }
}

// Children are stored without gaps. For example, if only the 1st, 4th and 6th slots are filled,
// the 6th slot's child is at index 2.
RenderBox *RenderInputDecorator::child(DecoratorSlot slot) const
{
    if (!m_layout.has(slot)) {
        return nullptr;
    }
    std::size_t index = 0;
    for (std::size_t s = 0; s < static_cast<std::size_t>(slot); ++s) {
        index += m_layout.present[s] ? 1 : 0;
    }
    return index < m_children.size() ? m_children[index] : nullptr;
}

// The container starts after the icon column and is only as tall as the container. The helper and
// counter line lies below it.
QRectF RenderInputDecorator::containerRect() const
{
    return {m_iconWidth, 0, std::max(0.0, size().width - m_iconWidth), m_containerHeight};
}

// Claims every hit inside its bounds, so a tap on the decoration reaches this box.
bool RenderInputDecorator::hitTestSelf(Offset) const
{
    return true;
}

void RenderInputDecorator::performLayout()
{
    const BoxConstraints incoming = constraints();
    // A field needs a bounded width; unbounded, it takes none (a release build's fallback).
    const double width = std::isfinite(incoming.maxWidth) ? incoming.maxWidth : incoming.minWidth;
    // Constraints for the leading icon, which may take any width up to the field's width.
    const BoxConstraints loose{0, width, 0, incoming.maxHeight};
    const EdgeInsets &padding = m_layout.contentPadding;
    const bool outline = m_layout.border.kind() == toolkit::InputBorder::Kind::outline;
    const double densityY = m_layout.densityOffsetY;
    const double inputGap = m_layout.inputGap;

    RenderBox *icon = child(DecoratorSlot::icon);
    RenderBox *prefixIcon = child(DecoratorSlot::prefixIcon);
    RenderBox *prefix = child(DecoratorSlot::prefix);
    RenderBox *label = child(DecoratorSlot::label);
    RenderBox *hint = child(DecoratorSlot::hint);
    RenderBox *input = child(DecoratorSlot::input);
    RenderBox *suffix = child(DecoratorSlot::suffix);
    RenderBox *suffixIcon = child(DecoratorSlot::suffixIcon);
    RenderBox *helperError = child(DecoratorSlot::helperError);
    RenderBox *counter = child(DecoratorSlot::counter);

    m_iconWidth = 0;
    if (icon != nullptr) {
        icon->layout(loose, true);
        m_iconWidth = icon->size().width;
    }
    // For example, width 300, icon 40, horizontal padding 12 on each side and an input gap of 4
    // give a container width of 260 and a content width of 228.
    const BoxConstraints containerConstraints{0, std::max(0.0, width - m_iconWidth), 0,
                                              incoming.maxHeight};
    const BoxConstraints contentConstraints{
        0,
        std::max(0.0, containerConstraints.maxWidth - padding.left - padding.right - 2 * inputGap),
        0, incoming.maxHeight};

    // The line under the container: helper or error text, and the counter.
    Size counterSize;
    double counterAscent = 0;
    // The counter is laid out before the helper because the helper must leave room for the
    // counter's width plus 16.
    if (counter != nullptr) {
        counter->layout(contentConstraints, true);
        counterSize = counter->size();
        counterAscent = baselineOf(counter);
    }
    Size helperSize;
    double helperAscent = 0;
    if (helperError != nullptr) {
        const double reserved = counter != nullptr ? counterSize.width + kSubtextCounterPadding : 0;
        helperError->layout(BoxConstraints{0, std::max(0.0, contentConstraints.maxWidth - reserved),
                                           0, incoming.maxHeight},
                            true);
        helperSize = helperError->size();
        helperAscent = baselineOf(helperError);
    }
    double subtextAscent = 0;
    double bottomHeight = 0;
    double subtextHeight = 0;
    // For example, a 16-high helper with its baseline at 12, no counter and a gap of 4 give an
    // ascent of 16, a bottom height of 20 and a subtext height of 20.
    if (helperSize.height > 0 || counterSize.height > 0) {
        subtextAscent = std::max(counterAscent, helperAscent) + m_layout.subtextGap;
        bottomHeight = std::max(counterAscent, helperSize.height) + m_layout.subtextGap;
        subtextHeight = std::max(counterSize.height, helperSize.height) + m_layout.subtextGap;
    }

    Size prefixIconSize;
    if (prefixIcon != nullptr) {
        prefixIcon->layout(containerConstraints, true);
        prefixIconSize = prefixIcon->size();
    }
    Size suffixIconSize;
    if (suffixIcon != nullptr) {
        suffixIcon->layout(containerConstraints, true);
        suffixIconSize = suffixIcon->size();
    }
    Size prefixSize;
    if (prefix != nullptr) {
        prefix->layout(contentConstraints, true);
        prefixSize = prefix->size();
    }
    Size suffixSize;
    if (suffix != nullptr) {
        suffix->layout(contentConstraints, true);
        suffixSize = suffix->size();
    }

    // A prefix icon replaces the left padding and input gap with its own width plus the icon gap.
    // For example, icon 0, prefix 20, padding 12 and gap 4 give a start inset of 36.
    const double startInset =
        m_iconWidth + prefixSize.width +
        (prefixIcon == nullptr ? padding.left + inputGap : prefixIconSize.width + m_layout.iconGap);
    const double endInset =
        suffixSize.width + (suffixIcon == nullptr ? padding.right + inputGap
                                                  : suffixIconSize.width + m_layout.iconGap);
    const double inputWidth = std::max(0.0, width - startInset - endInset);

    double topHeight = 0;
    if (label != nullptr) {
        // In an outline, a floating label may extend over the suffix icon up to the right padding.
        // A resting label keeps clear of the whole icon.
        const double progress = m_layout.labelFloats() ? 1.0 : 0.0;
        const double suffixIconSpace =
            outline ? suffixIconSize.width + (padding.right - suffixIconSize.width) * progress
                    : suffixIconSize.width;
        const double labelWidth =
            std::max(0.0, width - (inputGap * 2 + m_iconWidth +
                                   (prefixIcon == nullptr ? padding.left : prefixIconSize.width) +
                                   (suffixIcon == nullptr ? padding.right : suffixIconSpace)));
        // A floating label is laid out wider so its scaled width still fits. For example, a label
        // width of 150 allows 200 before scaling.
        const double scale = m_layout.labelFloats() ? 1.0 / kFinalLabelScale : 1.0;
        label->layout(BoxConstraints{0, labelWidth * scale, 0, incoming.maxHeight}, true);
        // An outline only reserves the part of the floating label height that lies above the
        // label's baseline. Other borders reserve the whole height.
        topHeight = outline ? std::max(m_layout.floatingLabelHeight - baselineOf(label), 0.0)
                            : m_layout.floatingLabelHeight;
    }

    // The input is tight to the width between the insets. Its height is whatever remains after the
    // padding, label, subtext and density.
    const BoxConstraints inputConstraints{
        inputWidth, inputWidth, 0,
        std::max(0.0, incoming.maxHeight -
                          (padding.top + padding.bottom + topHeight + bottomHeight + densityY))};
    Size inputSize;
    double inputBaseline = 0;
    if (input != nullptr) {
        input->layout(inputConstraints, true);
        inputSize = input->size();
        inputBaseline = baselineOf(input);
    }
    Size hintSize;
    double hintBaseline = 0;
    if (hint != nullptr) {
        hint->layout(BoxConstraints{inputWidth, inputWidth, 0, incoming.maxHeight}, true);
        hintSize = hint->size();
        hintBaseline = baselineOf(hint);
    }
    // The hint keeps its room even when the field has text.
    const double inputHeight = std::max(hintSize.height, inputSize.height);
    // The input and hint share one baseline, the lower of their two baselines.
    const double internalBaseline = std::max(inputBaseline, hintBaseline);

    // How far a prefix or suffix reaches above and below the input's line.
    const double prefixBaseline = prefix != nullptr ? baselineOf(prefix) : 0.0;
    const double suffixBaseline = suffix != nullptr ? baselineOf(suffix) : 0.0;
    // How far a prefix or suffix reaches beyond the input's line. For example, a prefix baseline
    // of 14 over an input baseline of 12 adds 2 above.
    const double fixAboveInput =
        std::max(0.0, std::max(prefixBaseline, suffixBaseline) - internalBaseline);
    const double fixBelowBaseline =
        std::max(prefixSize.height - prefixBaseline, suffixSize.height - suffixBaseline);
    const double fixBelowInput = std::max(0.0, fixBelowBaseline - (inputHeight - internalBaseline));

    const double fixIconHeight = std::max(prefixIconSize.height, suffixIconSize.height);
    // The content height is never less than the taller side icon.
    const double contentHeight =
        std::max(fixIconHeight, topHeight + padding.top + fixAboveInput + inputHeight +
                                    fixBelowInput + padding.bottom + densityY);
    // A dense field's minimum is just its input height. The maximum leaves room for the subtext
    // line under the container.
    const double minContainerHeight = m_layout.isDense ? inputHeight : kMinInteractiveDimension;
    const double maxContainerHeight = std::max(0.0, incoming.maxHeight - bottomHeight);
    m_containerHeight = std::min(std::max(contentHeight, minContainerHeight), maxContainerHeight);
    // Half of any height the minimum adds, used to centre the text. For example, content 40 with a
    // minimum of 48 gives 4. `overflow` is how far the content exceeds the maximum.
    const double interactiveAdjustment =
        minContainerHeight > contentHeight ? (minContainerHeight - contentHeight) / 2.0 : 0.0;
    const double overflow = std::max(0.0, contentHeight - maxContainerHeight);

    if (outline) {
        // Outlined fields centre their text (the default vertical alignment for them).
        const double baselineAdjustment = fixAboveInput - overflow / 2.0;
        // For example, a container of 56, an input height of 24, an internal baseline of 18 and no
        // prefix or overflow give a baseline of 18 + 16 = 34.
        m_baseline =
            internalBaseline + baselineAdjustment / 2.0 + (m_containerHeight - inputHeight) / 2.0;
    } else {
        const double baselineAdjustment = fixAboveInput - overflow;
        // For example, top padding 12, label height 16, internal baseline 18 and no adjustments
        // give a baseline of 46.
        m_baseline = padding.top + topHeight + internalBaseline + baselineAdjustment +
                     interactiveAdjustment + densityY / 2.0;
    }

    // The box's height is the container plus the subtext line, constrained to the incoming limits.
    setSize(incoming.constrain(Size{width, m_containerHeight + subtextHeight}));

    const double height = m_containerHeight;
    // Centres a child vertically in the container and returns its width so the caller can advance
    // x.
    const auto centre = [height](RenderBox *box, double x) {
        box->parentData()->offset = {x, (height - box->size().height) / 2.0};
        return box->size().width;
    };
    // Places a child so that its baseline falls on the field's baseline.
    const auto onBaseline = [this](RenderBox *box, double x) {
        box->parentData()->offset = {x, m_baseline - baselineOf(box)};
        return box->size().width;
    };

    if (icon != nullptr) {
        centre(icon, 0);
    }
    double start = padding.left + m_iconWidth;
    double end = width - padding.right;
    // The helper and counter share one baseline under the container.
    const double subtextBaseline = subtextAscent + m_containerHeight;
    if (helperError != nullptr) {
        helperError->parentData()->offset = {start + inputGap, subtextBaseline - helperAscent};
    }
    if (counter != nullptr) {
        counter->parentData()->offset = {end - counterSize.width - inputGap,
                                         subtextBaseline - counterAscent};
    }

    if (prefixIcon != nullptr) {
        // A prefix icon takes the place of the left padding: the start moves back to the icon
        // column, then past the icon and the icon gap.
        start -= padding.left;
        start += centre(prefixIcon, start);
        start += m_layout.iconGap;
    } else {
        start += inputGap;
    }
    if (label != nullptr) {
        // The label is placed before the prefix advances the start, so a resting label begins
        // where the prefix does.
        centre(label, start);
    }
    if (prefix != nullptr) {
        start += onBaseline(prefix, start);
    }
    // The input and hint start at the same x, after any prefix.
    if (input != nullptr) {
        onBaseline(input, start);
    }
    if (hint != nullptr) {
        onBaseline(hint, start);
    }
    if (suffixIcon != nullptr) {
        // The suffix icon mirrors the prefix icon: it takes the right padding's place, then the
        // icon gap is kept clear.
        end += padding.right;
        end -= centre(suffixIcon, end - suffixIconSize.width);
        end -= m_layout.iconGap;
    } else {
        end -= inputGap;
    }
    if (suffix != nullptr) {
        onBaseline(suffix, end - suffixSize.width);
    }

    // In Material 3 a floating label of an outline moves back over the prefix icon.
    m_gapStart = 0;
    // `m_gapStart` is measured from the container's left edge and is used to cut the outline.
    // `m_floatStartX` is measured from the box's left edge and is where the scaled label goes.
    m_floatStartX = 0;
    if (label != nullptr) {
        const double labelX = label->parentData()->offset.dx;
        const double overIcon =
            prefixIcon != nullptr && m_layout.material3 ? padding.left - prefixIconSize.width : 0.0;
        // For example, a label at x 52 with an icon column of 40, padding 12 and a prefix icon 48
        // wide in Material 3 gives a gap start of 12 - 36 = -24.
        m_gapStart = labelX - m_iconWidth + overIcon;
        m_floatStartX = labelX + (outline ? overIcon : 0.0);
    }
}

std::optional<double>
RenderInputDecorator::computeDistanceToActualBaseline(toolkit::TextBaseline) const
{
    // Returns the baseline from the last layout, whichever baseline type is asked for.
    return m_baseline;
}

QTransform RenderInputDecorator::labelTransform() const
{
    RenderBox *labelBox = child(DecoratorSlot::label);
    if (labelBox == nullptr) {
        return {};
    }
    const Offset at = labelBox->parentData()->offset;
    if (!m_layout.labelFloats()) {
        return QTransform::fromTranslate(at.dx, at.dy);
    }
    const bool outline = m_layout.border.kind() == toolkit::InputBorder::Kind::outline;
    // An outline centres the scaled label on the top border line. For example, a 20-high label
    // with a border width of 1 gives -7.5 + 0.5 = -7. Other borders place it at the top padding
    // plus half the density.
    const double floatingY = outline ? (-labelBox->size().height * kFinalLabelScale) / 2.0 +
                                           m_layout.border.borderSide().width / 2.0
                                     : m_layout.contentPadding.top + m_layout.densityOffsetY / 2.0;
    QTransform transform = QTransform::fromTranslate(m_floatStartX, floatingY);
    transform.scale(kFinalLabelScale, kFinalLabelScale);
    return transform;
}

void RenderInputDecorator::paintBorder(QPainter &painter, Offset offset) const
{
    const toolkit::InputBorder &border = m_layout.border;
    const QRectF rect = containerRect().translated(offset.dx, offset.dy);
    const RRect shape{rect, border.borderRadius()};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The fill is drawn only for a filled field whose fill colour has some opacity.
    if (m_layout.filled && m_layout.fillColor.alpha() > 0) {
        QPainterPath fill;
        fill.addPath(shape.toPath());
        painter.fillPath(fill, toQColor(m_layout.fillColor));
    }
    const toolkit::BorderSide &side = border.borderSide();
    if (border.kind() != toolkit::InputBorder::Kind::none &&
        side.style != toolkit::BorderStyle::none && side.width > 0) {
        const QColor color = toQColor(side.color);
        if (border.kind() == toolkit::InputBorder::Kind::underline) {
            // The line along the bottom edge, inside the box.
            painter.fillRect(
                QRectF(rect.left(), rect.bottom() - side.width, rect.width(), side.width), color);
        } else {
            // The outline is centred on the edge inset by half the width, with a gap in the top
            // line for a floating label.
            const RRect inset{
                rect.adjusted(side.width / 2, side.width / 2, -side.width / 2, -side.width / 2),
                border.borderRadius()};
            // The stroke becomes a filled area, so the label gap can be cut out of it with path
            // subtraction before filling.
            QPainterPathStroker stroker;
            stroker.setWidth(side.width);
            QPainterPath outlinePath = stroker.createStroke(inset.toPath());
            RenderBox *labelBox = child(DecoratorSlot::label);
            if (labelBox != nullptr && m_layout.labelFloats()) {
                const double extent = labelBox->size().width * kFinalLabelScale;
                QPainterPath gap;
                // The cut starts one side width above the top edge and is three widths tall, so it
                // removes the top line's full thickness. For example, a gap start of 12, a gap
                // padding of 4 and a label width of 80 (60 once scaled) cut from left + 8 across
                // 68.
                gap.addRect(QRectF(rect.left() + m_gapStart - border.gapPadding(),
                                   rect.top() - side.width, extent + 2 * border.gapPadding(),
                                   side.width * 3));
                outlinePath = outlinePath.subtracted(gap);
            }
            painter.fillPath(outlinePath, color);
        }
    }
    painter.restore();
}

void RenderInputDecorator::paint(PaintingContext &context, Offset offset)
{
    // The border is painted first so every child lies on top of it.
    paintBorder(context.canvas(), offset);
    const auto paintSlot = [&](DecoratorSlot slot) {
        if (RenderBox *box = child(slot)) {
            context.paintChild(*box, offset + box->parentData()->offset);
        }
    };
    if (RenderBox *labelBox = child(DecoratorSlot::label)) {
        // The label's offset is part of its transform, so the child is painted at the transformed
        // origin.
        context.pushTransform(
            offset, labelTransform(),
            [labelBox](PaintingContext &inner, Offset at) { inner.paintChild(*labelBox, at); });
    }
    paintSlot(DecoratorSlot::icon);
    // A prefix and a suffix show once the label has floated away, that is with text.
    if (!m_layout.isEmpty) {
        paintSlot(DecoratorSlot::prefix);
        paintSlot(DecoratorSlot::suffix);
    }
    paintSlot(DecoratorSlot::prefixIcon);
    paintSlot(DecoratorSlot::suffixIcon);
    // The hint shows in an empty field unless the label sits where it would.
    if (m_layout.isEmpty && !m_layout.has(DecoratorSlot::label)) {
        paintSlot(DecoratorSlot::hint);
    }
    if (!m_layout.isEmpty) {
        // The input's own text paints only when the field is not empty.
        paintSlot(DecoratorSlot::input);
    }
    paintSlot(DecoratorSlot::helperError);
    paintSlot(DecoratorSlot::counter);
}

QRectF RenderInputDecorator::paintExtent() const
{
    // A floating label in an outline reaches above the box.
    return paintBounds().adjusted(0, -m_containerHeight, 0, 0);
}

// Marks each filled slot as present and moves in only the non-null children, keeping slot order so
// that `child` can count its way to them.
DecoratorBox::DecoratorBox(DecoratorLayout layout, DecoratorChildren parts)
    : layout(std::move(layout))
{
    for (std::size_t slot = 0; slot < kDecoratorSlotCount; ++slot) {
        this->layout.present[slot] = parts[slot] != nullptr;
        if (parts[slot] != nullptr) {
            children.push_back(std::move(parts[slot]));
        }
    }
}

std::unique_ptr<RenderBox> DecoratorBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderInputDecorator>(layout);
}

void DecoratorBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    // Passes the new layout on; the render box relays out only if the layout differs.
    static_cast<RenderInputDecorator &>(renderObject).setLayout(layout);
}

// InputDecorator --------------------------------------------------------------------------------

WidgetPtr InputDecorator::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    // What the decoration leaves unset comes from the theme's input decoration.
    const toolkit::InputDecoration effective =
        theme.components.inputDecoration
            ? decoration.withDefaults(*theme.components.inputDecoration)
            : decoration;
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    const bool dark = scheme.brightness() == toolkit::Brightness::dark;
    const bool hasError = effective.errorText.has_value();
    const auto role = [&theme](toolkit::TextRole r) {
        return theme.textTheme.style(r).value_or(toolkit::TextStyle{});
    };

    toolkit::TextStyle inputStyle =
        m3 ? role(toolkit::TextRole::bodyLarge) : role(toolkit::TextRole::titleMedium);
    inputStyle.color = scheme.onSurface();
    if (style) {
        inputStyle = inputStyle.merge(*style);
    }
    const toolkit::Color subtle = m3 ? scheme.onSurfaceVariant() : theme.hintColor;
    // True when there is a label and the field has text. In Material 2 this is what lets an error
    // colour the label.
    const bool labelFloats = effective.labelText.has_value() && !text.isEmpty();

    // The label's line is as tall as its font (Flutter forces its height to 1).
    toolkit::TextStyle labelStyle = role(toolkit::TextRole::titleMedium);
    if (m3) {
        labelStyle = labelStyle.merge(role(toolkit::TextRole::bodyLarge));
    }
    // Material 3 colours the label for an error whatever its position; Material 2 only when it
    // floats.
    labelStyle.color = hasError && (m3 || labelFloats) ? scheme.error() : subtle;
    labelStyle = labelStyle.merge(effective.labelStyle);
    // Set after the merge, so any height in the caller's label style is overridden.
    labelStyle.height = 1.0;
    toolkit::TextStyle hintStyle =
        m3 ? role(toolkit::TextRole::bodyLarge) : role(toolkit::TextRole::titleMedium);
    hintStyle.color = subtle;
    hintStyle = hintStyle.merge(effective.hintStyle);
    toolkit::TextStyle helperStyle = role(toolkit::TextRole::bodySmall);
    helperStyle.color = subtle;
    toolkit::TextStyle errorStyle = role(toolkit::TextRole::bodySmall);
    errorStyle.color = scheme.error();

    DecoratorLayout layout;
    layout.material3 = m3;
    layout.isEmpty = text.isEmpty();
    layout.isDense = effective.isDense.value_or(false);
    layout.filled = effective.filled;
    layout.fillColor = effective.fillColor.value_or(
        m3 ? scheme.surfaceContainerHighest() : toolkit::Color(dark ? 0x1AFFFFFFu : 0x0A000000u));
    layout.densityOffsetY = theme.visualDensity.baseSizeAdjustment().dy;
    // Material 3 uses a 4-pixel gap before the subtext and beside the prefix and suffix icons.
    // Material 2 uses 8 and 0.
    layout.subtextGap = m3 ? 4.0 : 8.0;
    layout.iconGap = m3 ? 4.0 : 0.0;

    // The border of the state (an error's when there is one, else the enabled one), else the
    // general one with the theme's side (Flutter keeps only its kind and radius), else an
    // underline with the theme's side.
    const std::optional<toolkit::InputBorder> &stateBorder =
        hasError ? effective.errorBorder : effective.enabledBorder;
    toolkit::InputBorder border = toolkit::InputBorder::underline();
    if (stateBorder) {
        border = *stateBorder;
    } else {
        if (effective.border) {
            border = *effective.border;
        }
        // A border of kind none, or with a side style of none, is kept as it is. Any other border
        // gets a rebuilt 1-wide side whose colour follows the error and filled states.
        if (border.kind() != toolkit::InputBorder::Kind::none &&
            border.borderSide().style != toolkit::BorderStyle::none) {
            toolkit::BorderSide side;
            side.width = 1.0;
            if (m3) {
                side.color = hasError        ? scheme.error()
                             : layout.filled ? scheme.onSurfaceVariant()
                                             : scheme.outline();
            } else {
                side.color = hasError        ? scheme.error()
                             : layout.filled ? theme.hintColor
                                             : scheme.onSurface().withOpacity(0.38);
            }
            border = border.kind() == toolkit::InputBorder::Kind::outline
                         ? toolkit::InputBorder::outline(side, border.borderRadius(),
                                                         border.gapPadding())
                         : toolkit::InputBorder::underline(side, border.borderRadius());
        }
    }
    layout.border = border;

    const bool outline = border.kind() == toolkit::InputBorder::Kind::outline;
    const bool dense = layout.isDense;
    // An explicit padding wins. Otherwise the padding follows the border kind, `filled`, `isDense`
    // and the Material version. For example, a filled, non-dense Material 3 underline gets 12, 8,
    // 12, 8.
    if (effective.contentPadding) {
        layout.contentPadding = *effective.contentPadding;
    } else if (!outline) {
        if (layout.filled) {
            layout.contentPadding = m3 ? (dense ? EdgeInsets::fromLTRB(12, 4, 12, 4)
                                                : EdgeInsets::fromLTRB(12, 8, 12, 8))
                                       : (dense ? EdgeInsets::fromLTRB(12, 8, 12, 8)
                                                : EdgeInsets::fromLTRB(12, 12, 12, 12));
        } else {
            layout.contentPadding =
                m3 ? (dense ? EdgeInsets::fromLTRB(0, 4, 0, 4) : EdgeInsets::fromLTRB(0, 8, 0, 8))
                   : (dense ? EdgeInsets::fromLTRB(0, 8, 0, 8)
                            : EdgeInsets::fromLTRB(0, 12, 0, 12));
        }
    } else {
        layout.contentPadding = m3 ? (dense ? EdgeInsets::fromLTRB(12, 16, 12, 8)
                                            : EdgeInsets::fromLTRB(12, 20, 12, 12))
                                   : (dense ? EdgeInsets::fromLTRB(12, 20, 12, 12)
                                            : EdgeInsets::fromLTRB(12, 24, 12, 16));
    }
    if (m3) {
        // Only Material 3 sets an input gap: the outline's gap padding, 4 for a filled field, or
        // 0. Material 2 keeps the layout's default.
        layout.inputGap = outline ? border.gapPadding() : layout.filled ? 4.0 : 0.0;
    }
    if (!outline) {
        // For example, a 16-point label gives 4 + 12 = 16. An outline keeps the layout's default.
        layout.floatingLabelHeight = 4.0 + kFinalLabelScale * labelStyle.fontSize.value_or(16.0);
    }

    // Builds a one-line text that ends with an ellipsis instead of wrapping.
    const auto line = [](const QString &content, const toolkit::TextStyle &lineStyle,
                         std::optional<toolkit::TextAlign> align = std::nullopt) {
        auto widget = std::make_shared<Text>(content, lineStyle);
        widget->maxLines = 1;
        widget->softWrap = false;
        widget->overflow = toolkit::TextOverflow::ellipsis;
        widget->textAlign = align;
        return widget;
    };

    // Icons: 24 (18 when dense); prefix and suffix icons centred in a box of at least the
    // density's interactive size.
    const double iconSize = dense ? 18.0 : 24.0;
    const toolkit::Color iconColor =
        m3 ? scheme.onSurfaceVariant() : toolkit::Color(dark ? 0xB3FFFFFFu : 0x73000000u);
    const auto themedIcon = [iconSize](WidgetPtr icon, toolkit::Color color) -> WidgetPtr {
        IconThemeData data;
        data.size = iconSize;
        data.color = color;
        return make<IconTheme>(data, std::move(icon));
    };
    const double minIconBox =
        std::max(0.0, kMinInteractiveDimension + theme.visualDensity.baseSizeAdjustment().dx);
    const double minIconBoxHeight =
        std::max(0.0, kMinInteractiveDimension + theme.visualDensity.baseSizeAdjustment().dy);
    const auto sideIcon = [&](const WidgetPtr &icon, toolkit::Color color) -> WidgetPtr {
        if (icon == nullptr) {
            return nullptr;
        }
        // The 1.0 factors make the `Center` only as big as its child, so the icon stays centred in
        // its minimum box.
        return make<Center>(
            make<ConstrainedBox>(BoxConstraints{minIconBox, kInfinity, minIconBoxHeight, kInfinity},
                                 themedIcon(icon, color)),
            1.0, 1.0);
    };

    DecoratorChildren parts;
    const auto put = [&parts](DecoratorSlot slot, WidgetPtr widget) {
        parts[static_cast<std::size_t>(slot)] = std::move(widget);
    };
    if (widgets.icon) {
        // The end padding belongs to the icon slot, so the icon width used in layout includes the
        // 16.
        put(DecoratorSlot::icon, make<Padding>(EdgeInsets::fromLTRB(0, 0, kIconEndPadding, 0),
                                               themedIcon(widgets.icon, iconColor)));
    }
    put(DecoratorSlot::prefixIcon, sideIcon(widgets.prefixIcon, iconColor));
    put(DecoratorSlot::suffixIcon,
        sideIcon(widgets.suffixIcon, hasError ? scheme.error() : iconColor));
    // A prefix or suffix widget is used over its text. Both forms use the hint style.
    const auto affix = [&](const WidgetPtr &widget,
                           const std::optional<QString> &affixText) -> WidgetPtr {
        if (widget != nullptr) {
            return make<DefaultTextStyle>(hintStyle, widget);
        }
        if (affixText) {
            return make<Text>(*affixText, hintStyle);
        }
        return nullptr;
    };
    put(DecoratorSlot::prefix, affix(widgets.prefix, effective.prefixText));
    put(DecoratorSlot::suffix, affix(widgets.suffix, effective.suffixText));
    if (effective.labelText) {
        put(DecoratorSlot::label, line(*effective.labelText, labelStyle));
    }
    if (effective.hintText) {
        put(DecoratorSlot::hint, line(*effective.hintText, hintStyle, textAlign));
    }
    // An obscured field shows one mask character for each UTF-16 unit of the text.
    const QString shown = obscureText ? QString(text.size(), QChar(0x2022)) : text;
    if (lines <= 1) {
        put(DecoratorSlot::input, line(shown, inputStyle, textAlign));
    } else {
        // As tall as `lines` lines of the input's style, whatever the text holds; the text
        // wraps from the top and is clipped after the last line.
        auto wrapped = std::make_shared<Text>(shown, inputStyle);
        wrapped->maxLines = lines;
        wrapped->overflow = toolkit::TextOverflow::clip;
        wrapped->textAlign = textAlign;
        // Measures one line of the input's style, merged onto the ambient text style. Multiplying
        // by `lines` sets the box height; for example, a 24-high line with 3 lines gives 72.
        Paragraph probe(TextSpan{QStringLiteral(" "), {}, {}},
                        DefaultTextStyle::of(context).style.merge(inputStyle));
        probe.layout(0, kInfinity);
        put(DecoratorSlot::input, make<SizedBox>(std::nullopt, probe.height() * lines, wrapped));
    }
    // An error replaces the helper.
    const std::optional<QString> &subtext = hasError ? effective.errorText : effective.helperText;
    // The subtext is one line at most, cut with an ellipsis.
    if (subtext) {
        auto subtextWidget = std::make_shared<Text>(*subtext, hasError ? errorStyle : helperStyle);
        subtextWidget->maxLines = 1;
        subtextWidget->overflow = toolkit::TextOverflow::ellipsis;
        put(DecoratorSlot::helperError, subtextWidget);
    }
    // A counter widget is used over the counter text; an empty counter text adds no counter.
    if (widgets.counter) {
        put(DecoratorSlot::counter, widgets.counter);
    } else if (effective.counterText && !effective.counterText->isEmpty()) {
        auto counterWidget = std::make_shared<Text>(*effective.counterText, helperStyle);
        counterWidget->overflow = toolkit::TextOverflow::ellipsis;
        put(DecoratorSlot::counter, counterWidget);
    }
    // The children are moved in by slot. The box keeps the filled ones and records which slots
    // they occupy.
    return make<DecoratorBox>(layout, std::move(parts));
}

} // namespace pavlune::engine
