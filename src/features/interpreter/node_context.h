#pragma once

// What a builder sees of the node it draws: its arguments evaluated as typed values (absent or
// not computable gives none), its children built through the interpreter, and its marker.

#include "features/interpreter/interpreter.h"

#include "toolkit/alignment.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/icon_data.h"
#include "toolkit/text_style.h"

#include <functional>

namespace pavlune::interpreter {

class NodeContext
{
public:
    NodeContext(const Interpreter &interpreter, const core::TeskNode &node,
                const PreviewScope &scope)
        : interpreter(interpreter), node(node), scope(scope)
    {
    }

    const Interpreter &interpreter;
    const core::TeskNode &node;
    const PreviewScope &scope;
    /// Set by markInner: the builder placed the node's marker itself.
    bool marked = false;

    /// The evaluated argument (a named argument by name, positional ones "#0", "#1"...); none
    /// when absent or not computable. A literal null gives a none value.
    std::optional<core::EvalValue> v(QStringView name) const;
    std::optional<double> d(QStringView name) const;
    /// Truncated towards zero; throws on a number without integer value.
    std::optional<int> i(QStringView name) const;
    std::optional<bool> b(QStringView name) const;
    template <class T> std::optional<T> as(QStringView name) const
    {
        const std::optional<core::EvalValue> value = v(name);
        if (!value) {
            return std::nullopt;
        }
        if (const T *held = value->as<T>()) {
            return *held;
        }
        return std::nullopt;
    }
    template <class E> std::optional<E> enumValue(QStringView name) const
    {
        const std::optional<toolkit::EnumValue> value = as<toolkit::EnumValue>(name);
        return value ? value->as<E>() : std::nullopt;
    }
    std::optional<toolkit::Color> color(QStringView name) const { return as<toolkit::Color>(name); }
    std::optional<toolkit::EdgeInsets> edge(QStringView name) const
    {
        return as<toolkit::EdgeInsets>(name);
    }
    std::optional<toolkit::TextStyle> style(QStringView name) const;
    std::optional<toolkit::Alignment> align() const { return as<toolkit::Alignment>(u"alignment"); }
    /// The display text of an argument, never none: a string as it is, another value in its
    /// text form, an unevaluated interpolation as written, any other expression's source
    /// shortened.
    QString text(QStringView name) const;
    /// Whether the node has the argument at all.
    bool has(QStringView name) const { return node.prop(name) != nullptr; }
    /// A handler that does nothing when the argument is given and not the literal null.
    std::function<void()> cb(QStringView name) const;

    /// The first node of the slot built through the interpreter; null when it has none.
    WidgetPtr child(QStringView name = u"child") const;
    /// The widgets of a list slot; empty when the node has no such slot.
    std::vector<WidgetPtr> kids(QStringView name = u"children") const;
    /// The widget a widget-valued expression describes (an argument of a value such as an
    /// input decoration's `prefixIcon`): a widget constructor call, drawn as a node would be
    /// but without a marker, as it has no node of its own in the tree; none for any other
    /// expression (a variable, a condition).
    WidgetPtr widgetOf(const core::ExprPtr &expr) const;
    /// `widget` wrapped in the node's marker (markers on), for builders of parent-data widgets.
    WidgetPtr markInner(WidgetPtr widget);
    /// The scroll controller of this scrolling node, made and registered under its id the first
    /// time; none when the scope keeps no controllers or marks no ids.
    engine::ScrollControllerPtr scrollController() const;
};

/// The outlined panel drawn for a widget the preview does not render: `icon` above `title`,
/// centred, in the palette's "secondaryText" colour (slate grey without a palette), with a
/// border of that colour at 40 % and corners of 8. Its width is the node's `width` (none
/// given: as its parent allows), its height the node's `height` or 160, at least 120 by 80.
WidgetPtr placeholderPanel(const NodeContext &ctx, const toolkit::IconData &icon,
                           const QString &title);

using Builder = std::function<WidgetPtr(NodeContext &)>;
/// The builder of a type name, or null.
const Builder *findBuilder(QStringView type);

} // namespace pavlune::interpreter
