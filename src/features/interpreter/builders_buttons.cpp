// Controls are drawn in the state their source describes (value, labels, enabled or not) and
// never run the user's callbacks: the preview only needs to know whether a handler is there.

#include "features/interpreter/builders_buttons.h"

#include "core/eval/expression_evaluator.h"
#include "core/model/tesk_expr.h"
#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/slider.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/widgets.h"
#include "toolkit/input_decoration.h"
#include "toolkit/material_icons.h"

#include <algorithm>
#include <stdexcept>

namespace pavlune::interpreter {

namespace {

using namespace engine;

// A button is disabled only when its handler is written as the literal null; a button whose
// handler is left out is drawn enabled, as the user most likely has not wired it yet.
bool buttonEnabled(const NodeContext &ctx)
{
    // There are three cases. A handler that `cb` can read means enabled. No `onPressed` argument
    // at all also means enabled. An argument that `cb` gives nothing for, such as `onPressed:
    // null`, means disabled.
    return ctx.cb(u"onPressed") || !ctx.has(u"onPressed");
}

// The label is taken from `child`, then from `label`, then a zero-size box. So
// `ElevatedButton.icon(label: ...)` and `ElevatedButton(child: ...)` both find their text.
WidgetPtr materialButton(NodeContext &ctx, ButtonVariant variant)
{
    WidgetPtr label = ctx.child(u"child");
    if (!label) {
        label = ctx.child(u"label");
    }
    if (!label) {
        label = SizedBox::shrink();
    }
    WidgetPtr icon = ctx.child(u"icon");
    const bool enabled = buttonEnabled(ctx);
    std::optional<toolkit::ButtonStyle> style = ctx.as<toolkit::ButtonStyle>(u"style");
    // The icon form is used only when the type name ends in `.icon` and the icon slot built. An
    // `.icon` button whose icon is missing is drawn as a plain button with its label.
    if (ctx.node.type().endsWith(u".icon") && icon) {
        return buttonWithIcon(variant, std::move(icon), std::move(label), enabled,
                              std::move(style));
    }
    return make<ButtonStyleButton>(variant, std::move(label), enabled, std::move(style));
}

WidgetPtr iconButton(NodeContext &ctx)
{
    WidgetPtr icon = ctx.child(u"icon");
    if (!icon) {
        icon = make<Icon>(toolkit::materialIcon(u"help_outline"));
    }
    // Here only `cb` decides, unlike the text buttons. An IconButton with no `onPressed` at all is
    // drawn disabled.
    auto widget = std::make_shared<IconButton>(std::move(icon), bool(ctx.cb(u"onPressed")));
    widget->iconSize = ctx.d(u"iconSize");
    widget->color = ctx.color(u"color");
    return widget;
}

WidgetPtr floatingActionButton(NodeContext &ctx)
{
    auto widget = std::make_shared<FloatingActionButton>(ctx.child());
    widget->backgroundColor = ctx.color(u"backgroundColor");
    widget->foregroundColor = ctx.color(u"foregroundColor");
    return widget;
}

WidgetPtr extendedFloatingActionButton(NodeContext &ctx)
{
    // The extended button always gets a label, an empty Text when the slot is missing. Its icon
    // may be null.
    WidgetPtr label = ctx.child(u"label");
    if (!label) {
        label = make<Text>(QString());
    }
    auto widget = FloatingActionButton::extended(std::move(label), ctx.child(u"icon"));
    widget->backgroundColor = ctx.color(u"backgroundColor");
    widget->foregroundColor = ctx.color(u"foregroundColor");
    return widget;
}

// A decoration the evaluator cannot compute as a whole (theme styles, values of the app)
// still shows the texts it can read, inside the default outline.
toolkit::InputDecoration readableDecoration(const NodeContext &ctx)
{
    // Used only when the decoration as a whole cannot be evaluated. Each of the three texts is
    // evaluated on its own, so one failing argument does not lose the others.
    const core::TeskProp *prop = ctx.node.prop(u"decoration");
    const auto *call = prop ? prop->expr->as<core::ExprCall>() : nullptr;
    // A missing decoration, or one that is not written as a call, gives a default-constructed
    // InputDecoration with no outline set.
    if (call == nullptr) {
        return {};
    }
    toolkit::InputDecoration decoration;
    for (const auto &[name, expr] : call->named()) {
        std::optional<QString> *slot = name == u"labelText"    ? &decoration.labelText
                                       : name == u"hintText"   ? &decoration.hintText
                                       : name == u"helperText" ? &decoration.helperText
                                                               : nullptr;
        if (slot == nullptr) {
            continue;
        }
        const core::EvalValue value = core::evalExpr(expr, *ctx.scope.env);
        if (const QString *string = value.as<QString>()) {
            *slot = *string;
        }
    }
    // The outline is set whenever a call was found, even when none of the three texts could be
    // read.
    decoration.border = toolkit::InputBorder::outline();
    return decoration;
}

// The widgets among the arguments of the `decoration: InputDecoration(...)` call.
DecorationWidgets decorationWidgets(const NodeContext &ctx)
{
    // Widget arguments are built apart from the rest of the decoration through `widgetOf`. Only an
    // unqualified `InputDecoration(...)` is looked at, and any other form gives no widgets.
    DecorationWidgets widgets;
    const core::TeskProp *prop = ctx.node.prop(u"decoration");
    const auto *call = prop ? prop->expr->as<core::ExprCall>() : nullptr;
    if (call == nullptr || call->type() != u"InputDecoration" || call->receiver()) {
        return widgets;
    }
    for (const auto &[name, expr] : call->named()) {
        WidgetPtr *slot = name == u"icon"         ? &widgets.icon
                          : name == u"prefixIcon" ? &widgets.prefixIcon
                          : name == u"suffixIcon" ? &widgets.suffixIcon
                          : name == u"prefix"     ? &widgets.prefix
                          : name == u"suffix"     ? &widgets.suffix
                          : name == u"counter"    ? &widgets.counter
                                                  : nullptr;
        if (slot != nullptr) {
            *slot = ctx.widgetOf(expr);
        }
    }
    return widgets;
}

WidgetPtr textField(NodeContext &ctx)
{
    // A decoration the evaluator can compute is used whole, and otherwise only its readable texts
    // are. Either way the widget slots are filled separately below.
    std::optional<toolkit::InputDecoration> decoration =
        ctx.as<toolkit::InputDecoration>(u"decoration");
    auto widget = std::make_shared<TextField>(decoration ? *decoration : readableDecoration(ctx));
    widget->widgets = decorationWidgets(ctx);
    widget->style = ctx.style(u"style");
    widget->obscureText = ctx.b(u"obscureText").value_or(false);
    widget->textAlign =
        ctx.enumValue<toolkit::TextAlign>(u"textAlign").value_or(toolkit::TextAlign::start);
    // A field of unlimited lines (maxLines: null) is drawn with one; an obscured one always is.
    widget->maxLines = widget->obscureText ? 1 : ctx.i(u"maxLines").value_or(1);
    return widget;
}

WidgetPtr slider(NodeContext &ctx)
{
    // The defaults are min 0, max 1, and the value equal to min.
    const double min = ctx.d(u"min").value_or(0);
    const double max = ctx.d(u"max").value_or(1);
    const double value = ctx.d(u"value").value_or(min);
    // A reversed range throws `std::invalid_argument`, with both bounds in its message. For
    // example, min 2 and max 1 stops this builder.
    if (min > max) { // Flutter refuses such a slider
        throw std::invalid_argument("min " + QString::number(min).toStdString() +
                                    " maior que max " + QString::number(max).toStdString());
    }
    // The value is clamped into the range before it reaches the Slider. For example, min 0, max 10
    // and value 15 draws the thumb at 10.
    auto widget = std::make_shared<Slider>(std::clamp(value, min, std::max(min, max)));
    widget->min = min;
    widget->max = max;
    widget->activeColor = ctx.color(u"activeColor");
    widget->inactiveColor = ctx.color(u"inactiveColor");
    widget->thumbColor = ctx.color(u"thumbColor");
    return widget;
}

// The closed drop-down: its first item's child and the arrow. The item is drawn in a scope
// without markers, so a click on it selects the drop-down itself.
WidgetPtr dropdownButton(NodeContext &ctx)
{
    // Only the first item's `child` is drawn, as if it were the selected value. No items, or a
    // first item without a child, shows an ellipsis instead.
    WidgetPtr shown;
    const core::TeskSlot *items = ctx.node.slot(u"items");
    if (items != nullptr && !items->nodes.empty()) {
        const core::TeskSlot *inner = items->nodes.front()->slot(u"child");
        if (inner != nullptr && !inner->nodes.empty()) {
            shown = ctx.interpreter.build(*inner->nodes.front(), ctx.scope.child({}, false));
        }
    }
    if (!shown) {
        shown = make<Text>(QStringLiteral("…"));
    }
    auto row = std::make_shared<Flex>(
        toolkit::Axis::horizontal,
        std::vector<WidgetPtr>{std::move(shown),
                               make<Icon>(toolkit::materialIcon(u"arrow_drop_down"))});
    // Minimum main-axis size keeps the row as wide as the item and arrow, not the whole line.
    row->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return row;
}

} // namespace

// Each variant's `.icon` form shares the plain builder, and `materialButton` tells them apart by
// the type name. `FilledButton.tonal` is drawn as a plain filled button.
void addButtonBuilders(std::unordered_map<QStringView, Builder> &t)
{
    const Builder elevated = [](NodeContext &ctx) {
        return materialButton(ctx, ButtonVariant::elevated);
    };
    const Builder filled = [](NodeContext &ctx) {
        return materialButton(ctx, ButtonVariant::filled);
    };
    const Builder outlined = [](NodeContext &ctx) {
        return materialButton(ctx, ButtonVariant::outlined);
    };
    const Builder text = [](NodeContext &ctx) {
        return materialButton(ctx, ButtonVariant::text);
    };
    t[u"ElevatedButton"] = elevated;
    t[u"ElevatedButton.icon"] = elevated;
    t[u"FilledButton"] = filled;
    t[u"FilledButton.icon"] = filled;
    t[u"FilledButton.tonal"] = filled;
    t[u"OutlinedButton"] = outlined;
    t[u"OutlinedButton.icon"] = outlined;
    t[u"TextButton"] = text;
    t[u"TextButton.icon"] = text;
    t[u"IconButton"] = iconButton;
    t[u"FloatingActionButton"] = floatingActionButton;
    t[u"FloatingActionButton.extended"] = extendedFloatingActionButton;
    t[u"TextField"] = textField;
    t[u"TextFormField"] = textField;
    const Builder checkbox = [](NodeContext &ctx) {
        // A value that is absent or cannot be read is drawn unchecked, which includes the null of
        // a tristate checkbox. The switches and list tiles below follow the same rule.
        auto widget = std::make_shared<Checkbox>(ctx.b(u"value").value_or(false));
        widget->activeColor = ctx.color(u"activeColor");
        widget->checkColor = ctx.color(u"checkColor");
        return widget;
    };
    t[u"Checkbox"] = checkbox;
    t[u"Checkbox.adaptive"] = checkbox;
    const Builder toggle = [](NodeContext &ctx) {
        auto widget = std::make_shared<Switch>(ctx.b(u"value").value_or(false));
        widget->activeColor = ctx.color(u"activeColor");
        widget->activeTrackColor = ctx.color(u"activeTrackColor");
        return widget;
    };
    t[u"Switch"] = toggle;
    t[u"Switch.adaptive"] = toggle;
    t[u"Slider"] = slider;
    t[u"DropdownButton"] = dropdownButton;
    t[u"SwitchListTile"] = [](NodeContext &ctx) {
        auto widget = std::make_shared<SwitchListTile>(ctx.b(u"value").value_or(false));
        widget->title = ctx.child(u"title");
        widget->subtitle = ctx.child(u"subtitle");
        return widget;
    };
    t[u"CheckboxListTile"] = [](NodeContext &ctx) {
        auto widget = std::make_shared<CheckboxListTile>(ctx.b(u"value").value_or(false));
        widget->title = ctx.child(u"title");
        widget->subtitle = ctx.child(u"subtitle");
        return widget;
    };
}

} // namespace pavlune::interpreter
