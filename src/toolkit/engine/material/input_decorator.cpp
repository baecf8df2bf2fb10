#include "toolkit/engine/material/input_decorator.h"

#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/decoration.h"
#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace pavlune::engine {

namespace {

constexpr double kFinalLabelScale = 0.75;
constexpr double kMinInteractiveDimension = 48.0;

double baselineOf(const RenderBox *box)
{
    if (box == nullptr)
        return 0;
    return box->getDistanceToBaseline(toolkit::TextBaseline::alphabetic)
        .value_or(box->size().height);
}

} // namespace

void RenderInputDecorator::setLayout(const DecoratorLayout &layout)
{
    if (assignIfChanged(m_layout, layout))
        markNeedsLayout();
}

RenderBox *RenderInputDecorator::childAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_children.size()
               ? m_children[static_cast<std::size_t>(index)]
               : nullptr;
}

// The children come in the order label, hint, input, helper, each only when present.
RenderBox *RenderInputDecorator::label() const
{
    return m_layout.hasLabel ? childAt(0) : nullptr;
}

RenderBox *RenderInputDecorator::hint() const
{
    return m_layout.hasHint ? childAt(int(m_layout.hasLabel)) : nullptr;
}

RenderBox *RenderInputDecorator::input() const
{
    return m_layout.hasInput ? childAt(int(m_layout.hasLabel) + int(m_layout.hasHint)) : nullptr;
}

RenderBox *RenderInputDecorator::helper() const
{
    return m_layout.hasHelper ? childAt(int(m_layout.hasLabel) + int(m_layout.hasHint)
                                        + int(m_layout.hasInput))
                              : nullptr;
}

void RenderInputDecorator::performLayout()
{
    const BoxConstraints incoming = constraints();
    // A field needs a bounded width; unbounded, it takes none (a release build's fallback).
    const double width = std::isfinite(incoming.maxWidth) ? incoming.maxWidth : incoming.minWidth;
    const EdgeInsets &padding = m_layout.contentPadding;
    const bool outline = m_layout.border.kind() == toolkit::InputBorder::Kind::outline;
    const double densityY = m_layout.densityOffsetY;
    const double inputWidth = std::max(0.0, width - padding.left - padding.right);

    // The helper line, under the container.
    double bottomHeight = 0;
    double subtextHeight = 0;
    double subtextAscent = 0;
    if (RenderBox *helperBox = helper()) {
        helperBox->layout(BoxConstraints{0, inputWidth, 0, incoming.maxHeight}, true);
        if (helperBox->size().height > 0) {
            subtextAscent = baselineOf(helperBox) + m_layout.subtextGap;
            bottomHeight = helperBox->size().height + m_layout.subtextGap;
            subtextHeight = bottomHeight;
        }
    }

    double topHeight = 0;
    if (RenderBox *labelBox = label()) {
        const double labelWidth = std::max(0.0, width - padding.left - padding.right);
        const double scale = m_layout.labelFloats() ? 1.0 / kFinalLabelScale : 1.0;
        labelBox->layout(BoxConstraints{0, labelWidth * scale, 0, incoming.maxHeight}, true);
        topHeight = outline ? std::max(m_layout.floatingLabelHeight - baselineOf(labelBox), 0.0)
                            : m_layout.floatingLabelHeight;
    }

    const BoxConstraints inputConstraints{
        inputWidth, inputWidth, 0,
        std::max(0.0, incoming.maxHeight - (padding.top + padding.bottom + topHeight
                                            + bottomHeight + densityY))};
    Size inputSize;
    double inputBaseline = 0;
    if (RenderBox *inputBox = input()) {
        inputBox->layout(inputConstraints, true);
        inputSize = inputBox->size();
        inputBaseline = baselineOf(inputBox);
    }
    Size hintSize;
    double hintBaseline = 0;
    if (RenderBox *hintBox = hint()) {
        hintBox->layout(BoxConstraints{inputWidth, inputWidth, 0, incoming.maxHeight}, true);
        hintSize = hintBox->size();
        hintBaseline = baselineOf(hintBox);
    }
    // The hint keeps its room even when the field has text.
    const double inputHeight = std::max(hintSize.height, inputSize.height);
    const double internalBaseline = std::max(inputBaseline, hintBaseline);

    const double contentHeight = topHeight + padding.top + inputHeight + padding.bottom + densityY;
    const double minContainerHeight = m_layout.isDense ? inputHeight : kMinInteractiveDimension;
    const double maxContainerHeight = std::max(0.0, incoming.maxHeight - bottomHeight);
    m_containerHeight = std::min(std::max(contentHeight, minContainerHeight), maxContainerHeight);
    const double interactiveAdjustment =
        minContainerHeight > contentHeight ? (minContainerHeight - contentHeight) / 2.0 : 0.0;
    const double overflow = std::max(0.0, contentHeight - maxContainerHeight);

    const double topInputBaseline =
        padding.top + topHeight + internalBaseline + interactiveAdjustment + densityY / 2.0;
    if (outline) {
        // Outlined fields centre their text (the default vertical alignment for them).
        m_baseline = internalBaseline - overflow / 2.0
                     + (m_containerHeight - inputHeight) / 2.0;
    } else {
        m_baseline = topInputBaseline - overflow;
    }

    setSize(incoming.constrain(Size{width, m_containerHeight + subtextHeight}));

    const double start = padding.left;
    if (RenderBox *labelBox = label())
        labelBox->parentData()->offset = {start,
                                          (m_containerHeight - labelBox->size().height) / 2.0};
    if (RenderBox *inputBox = input())
        inputBox->parentData()->offset = {start, m_baseline - inputBaseline};
    if (RenderBox *hintBox = hint())
        hintBox->parentData()->offset = {start, m_baseline - hintBaseline};
    if (RenderBox *helperBox = helper())
        helperBox->parentData()->offset = {start, m_containerHeight + subtextAscent
                                                      - baselineOf(helperBox)};
}

std::optional<double> RenderInputDecorator::computeDistanceToActualBaseline(
    toolkit::TextBaseline) const
{
    return m_baseline;
}

QTransform RenderInputDecorator::labelTransform() const
{
    RenderBox *labelBox = label();
    if (labelBox == nullptr)
        return {};
    const Offset at = labelBox->parentData()->offset;
    if (!m_layout.labelFloats())
        return QTransform::fromTranslate(at.dx, at.dy);
    const bool outline = m_layout.border.kind() == toolkit::InputBorder::Kind::outline;
    const double floatingY = outline ? (-labelBox->size().height * kFinalLabelScale) / 2.0
                                           + m_layout.border.borderSide().width / 2.0
                                     : m_layout.contentPadding.top + m_layout.densityOffsetY / 2.0;
    QTransform transform = QTransform::fromTranslate(at.dx, floatingY);
    transform.scale(kFinalLabelScale, kFinalLabelScale);
    return transform;
}

void RenderInputDecorator::paintBorder(QPainter &painter, Offset offset) const
{
    const toolkit::InputBorder &border = m_layout.border;
    const QRectF rect(offset.dx, offset.dy, size().width, m_containerHeight);
    const RRect shape{rect, border.borderRadius()};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_layout.filled && m_layout.fillColor.alpha() > 0) {
        QPainterPath fill;
        fill.addPath(shape.toPath());
        painter.fillPath(fill, toQColor(m_layout.fillColor));
    }
    const toolkit::BorderSide &side = border.borderSide();
    if (border.kind() != toolkit::InputBorder::Kind::none
        && side.style != toolkit::BorderStyle::none && side.width > 0) {
        const QColor color = toQColor(side.color);
        if (border.kind() == toolkit::InputBorder::Kind::underline) {
            // The line along the bottom edge, inside the box.
            painter.fillRect(QRectF(rect.left(), rect.bottom() - side.width, rect.width(),
                                    side.width),
                             color);
        } else {
            // The outline is centred on the edge inset by half the width, with a gap in the top
            // line for a floating label.
            const RRect inset{rect.adjusted(side.width / 2, side.width / 2, -side.width / 2,
                                            -side.width / 2),
                              border.borderRadius()};
            QPainterPathStroker stroker;
            stroker.setWidth(side.width);
            QPainterPath outlinePath = stroker.createStroke(inset.toPath());
            if (RenderBox *labelBox = label(); labelBox != nullptr && m_layout.labelFloats()) {
                const double gapStart = labelBox->parentData()->offset.dx;
                const double extent = labelBox->size().width * kFinalLabelScale;
                QPainterPath gap;
                gap.addRect(QRectF(offset.dx + gapStart - border.gapPadding(),
                                   offset.dy - side.width, extent + 2 * border.gapPadding(),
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
    paintBorder(context.canvas(), offset);
    if (RenderBox *labelBox = label()) {
        context.pushTransform(offset, labelTransform(),
                              [labelBox](PaintingContext &inner, Offset at) {
                                  inner.paintChild(*labelBox, at);
                              });
    }
    // The hint shows in an empty field unless the label sits where it would.
    if (RenderBox *hintBox = hint(); hintBox != nullptr && m_layout.isEmpty && !m_layout.hasLabel)
        context.paintChild(*hintBox, offset + hintBox->parentData()->offset);
    if (RenderBox *inputBox = input(); inputBox != nullptr && !m_layout.isEmpty)
        context.paintChild(*inputBox, offset + inputBox->parentData()->offset);
    if (RenderBox *helperBox = helper())
        context.paintChild(*helperBox, offset + helperBox->parentData()->offset);
}

QRectF RenderInputDecorator::paintExtent() const
{
    // A floating label in an outline reaches above the box.
    return paintBounds().adjusted(0, -m_containerHeight, 0, 0);
}

DecoratorBox::DecoratorBox(DecoratorLayout layout, WidgetPtr label, WidgetPtr hint,
                           WidgetPtr input, WidgetPtr helper)
    : layout(std::move(layout))
{
    this->layout.hasLabel = label != nullptr;
    this->layout.hasHint = hint != nullptr;
    this->layout.hasInput = input != nullptr;
    this->layout.hasHelper = helper != nullptr;
    for (WidgetPtr *child : {&label, &hint, &input, &helper})
        if (*child != nullptr)
            children.push_back(std::move(*child));
}

std::unique_ptr<RenderBox> DecoratorBox::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderInputDecorator>(layout);
}

void DecoratorBox::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    static_cast<RenderInputDecorator &>(renderObject).setLayout(layout);
}

// InputDecorator --------------------------------------------------------------------------------

WidgetPtr InputDecorator::build(BuildContext &context) const
{
    const ThemeData theme = Theme::of(context);
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    const bool m3 = theme.useMaterial3;
    const bool dark = scheme.brightness() == toolkit::Brightness::dark;
    const auto role = [&theme](toolkit::TextRole r) {
        return theme.textTheme.style(r).value_or(toolkit::TextStyle{});
    };

    toolkit::TextStyle inputStyle = m3 ? role(toolkit::TextRole::bodyLarge)
                                       : role(toolkit::TextRole::titleMedium);
    inputStyle.color = scheme.onSurface();
    if (style)
        inputStyle = inputStyle.merge(*style);
    const toolkit::Color subtle = m3 ? scheme.onSurfaceVariant() : theme.hintColor;
    toolkit::TextStyle labelStyle = m3 ? role(toolkit::TextRole::bodyLarge)
                                       : role(toolkit::TextRole::titleMedium);
    labelStyle.color = subtle;
    labelStyle = labelStyle.merge(decoration.labelStyle);
    toolkit::TextStyle hintStyle = labelStyle;
    hintStyle.color = subtle;
    hintStyle = hintStyle.merge(decoration.hintStyle);
    toolkit::TextStyle helperStyle = role(toolkit::TextRole::bodySmall);
    helperStyle.color = subtle;

    DecoratorLayout layout;
    layout.isEmpty = text.isEmpty();
    layout.isDense = decoration.isDense.value_or(false);
    layout.filled = decoration.filled;
    layout.fillColor = decoration.fillColor.value_or(
        m3 ? scheme.surfaceContainerHighest()
           : toolkit::Color(dark ? 0x1AFFFFFFu : 0x0A000000u));
    layout.densityOffsetY = theme.visualDensity.baseSizeAdjustment().dy;
    layout.subtextGap = m3 ? 4.0 : 8.0;

    // The enabled border, else the general one, else an underline; its side takes the theme's
    // colour unless the decoration gave one of its own kind.
    const std::optional<toolkit::InputBorder> &given =
        decoration.enabledBorder ? decoration.enabledBorder : decoration.border;
    const toolkit::Color sideColor =
        m3 ? (given && given->kind() == toolkit::InputBorder::Kind::outline ? scheme.outline()
                                                                            : scheme.onSurfaceVariant())
           : scheme.onSurface().withOpacity(0.38);
    toolkit::InputBorder border = toolkit::InputBorder::underline();
    if (given)
        border = *given;
    // A border without its own colour (Flutter's borders carry the theme's) takes the default.
    if (!decoration.enabledBorder && border.kind() != toolkit::InputBorder::Kind::none) {
        toolkit::BorderSide side = border.borderSide();
        side.color = sideColor;
        border = border.kind() == toolkit::InputBorder::Kind::outline
                     ? toolkit::InputBorder::outline(side, border.borderRadius(), border.gapPadding())
                     : toolkit::InputBorder::underline(side, border.borderRadius());
    }
    layout.border = border;

    const bool outline = border.kind() == toolkit::InputBorder::Kind::outline;
    const bool dense = layout.isDense;
    if (decoration.contentPadding) {
        layout.contentPadding = *decoration.contentPadding;
    } else if (!outline) {
        if (layout.filled)
            layout.contentPadding = m3 ? (dense ? EdgeInsets::fromLTRB(12, 4, 12, 4)
                                                : EdgeInsets::fromLTRB(12, 8, 12, 8))
                                       : (dense ? EdgeInsets::fromLTRB(12, 8, 12, 8)
                                                : EdgeInsets::fromLTRB(12, 12, 12, 12));
        else
            layout.contentPadding = m3 ? (dense ? EdgeInsets::fromLTRB(0, 4, 0, 4)
                                                : EdgeInsets::fromLTRB(0, 8, 0, 8))
                                       : (dense ? EdgeInsets::fromLTRB(0, 8, 0, 8)
                                                : EdgeInsets::fromLTRB(0, 12, 0, 12));
    } else {
        layout.contentPadding = m3 ? (dense ? EdgeInsets::fromLTRB(12, 16, 12, 8)
                                            : EdgeInsets::fromLTRB(12, 20, 12, 12))
                                   : (dense ? EdgeInsets::fromLTRB(12, 20, 12, 12)
                                            : EdgeInsets::fromLTRB(12, 24, 12, 16));
    }
    if (!outline)
        layout.floatingLabelHeight = 4.0 + kFinalLabelScale * labelStyle.fontSize.value_or(16.0);

    const auto line = [](const QString &content, const toolkit::TextStyle &lineStyle,
                         std::optional<toolkit::TextAlign> align = std::nullopt) {
        auto widget = std::make_shared<Text>(content, lineStyle);
        widget->maxLines = 1;
        widget->softWrap = false;
        widget->overflow = toolkit::TextOverflow::ellipsis;
        widget->textAlign = align;
        return widget;
    };
    WidgetPtr labelWidget = decoration.labelText ? line(*decoration.labelText, labelStyle) : nullptr;
    WidgetPtr hintWidget =
        decoration.hintText ? line(*decoration.hintText, hintStyle, textAlign) : nullptr;
    const QString shown = obscureText ? QString(text.size(), QChar(0x2022)) : text;
    WidgetPtr inputWidget;
    if (lines <= 1) {
        inputWidget = line(shown, inputStyle, textAlign);
    } else {
        // As tall as `lines` lines of the input's style, whatever the text holds; the text
        // wraps from the top and is clipped after the last line.
        auto wrapped = std::make_shared<Text>(shown, inputStyle);
        wrapped->maxLines = lines;
        wrapped->overflow = toolkit::TextOverflow::clip;
        wrapped->textAlign = textAlign;
        Paragraph probe(TextSpan{QStringLiteral(" "), {}, {}},
                        DefaultTextStyle::of(context).style.merge(inputStyle));
        probe.layout(0, kInfinity);
        inputWidget = make<SizedBox>(std::nullopt, probe.height() * lines, wrapped);
    }
    WidgetPtr helperWidget;
    if (decoration.helperText) {
        auto helperText = std::make_shared<Text>(*decoration.helperText, helperStyle);
        helperText->maxLines = 1;
        helperText->overflow = toolkit::TextOverflow::ellipsis;
        helperWidget = helperText;
    }
    return make<DecoratorBox>(layout, labelWidget, hintWidget, inputWidget, helperWidget);
}

} // namespace pavlune::engine
