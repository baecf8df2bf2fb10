#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pavlune::core {

/// Palette group of a catalogue entry.
enum class WidgetCategory { layout, basic, input, scroll, structure, interaction };

/// Chooses the inspector's value editor for a property.
enum class PropType {
    text,
    number,
    integer,
    boolean,
    enumeration,
    color,
    edgeInsets,
    borderRadius,
    alignment,
    icon,
    image,
    textStyle,
    border,
    boxShadow,
    gradient,
    expression,
};

/// Inspector group of a property. No catalogue property uses `actions`.
enum class PropSection { layout, style, text, actions };

/// One argument of a widget that holds children. A slot that is neither a list nor a builder
/// takes exactly one widget.
struct SlotSpec
{
    QString name;
    /// The argument takes a list literal of widgets.
    bool isList = false;
    /// The argument takes a function whose returned widget is the child.
    bool isBuilder = false;

    bool isSingle() const { return !isList && !isBuilder; }
};

/// One argument of a widget that the inspector edits.
struct PropSpec
{
    /// The argument name. A dotted name ("style.backgroundColor") addresses an argument of the
    /// call written as the value of another argument.
    QString name;
    PropType type = PropType::text;
    /// Label shown in the inspector.
    QString label;
    PropSection section = PropSection::layout;
    /// For `PropType::enumeration`: the Dart type whose values are offered (such as
    /// `MainAxisAlignment`); empty otherwise.
    QString enumType;
    /// For `PropType::enumeration`: the value names offered, in order; empty otherwise.
    QStringList options;
    /// The value is an argument of the `BoxDecoration` in the widget's `decoration`, not of the
    /// widget itself.
    bool inDecoration = false;
    /// Position of a positional argument; empty for a named one.
    std::optional<int> positionalIndex;
    /// False for a required argument, which the inspector does not offer to remove.
    bool removable = true;

    /// "#" and the position for a positional argument ("#0"), the name otherwise. Equals the name
    /// of the property that holds the argument in a parsed node.
    QString key() const;
};

/// One entry of the built-in widget catalogue.
struct WidgetSpec
{
    /// The type as a node carries it: the class, or class "." named constructor ("Image.network").
    QString name;
    WidgetCategory category = WidgetCategory::layout;
    /// The Dart source inserted when the entry is dropped from the palette or chosen in the
    /// quick-insert dialog.
    QString templateSource;
    QList<SlotSpec> slots;
    /// In the order the inspector shows them.
    QList<PropSpec> props;
    /// Callback arguments offered as events, in order.
    QStringList events;
    /// Name of the Material icon that stands for the entry in the palette and the outline tree.
    QString icon;

    /// The first slot named `name`, or null.
    const SlotSpec *slot(const QString &name) const;
    /// The first property, in order, whose key or name equals `key` (so a positional property is
    /// found both as "#0" and by its name), or null.
    const PropSpec *prop(const QString &key) const;
};

} // namespace pavlune::core
