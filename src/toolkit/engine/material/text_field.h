#pragma once

#include "toolkit/engine/material/input_decorator.h"

namespace pavlune::engine {

/// Flutter's TextField, unfocused, without a cursor: its text (the controller's) in an
/// InputDecorator; obscured text shows as bullets.
class TextField : public StatelessWidget
{
public:
    explicit TextField(toolkit::InputDecoration decoration = {}, QString text = {})
        : decoration(std::move(decoration)), text(std::move(text))
    {}
    toolkit::InputDecoration decoration;
    /// The decoration's icons, prefix, suffix and counter.
    DecorationWidgets widgets;
    QString text;
    std::optional<toolkit::TextStyle> style;
    bool obscureText = false;

    WidgetPtr build(BuildContext &context) const override;
};

/// Flutter's TextFormField: a TextField showing its initial value.
class TextFormField : public TextField
{
public:
    explicit TextFormField(toolkit::InputDecoration decoration = {}, QString initialValue = {})
        : TextField(std::move(decoration), std::move(initialValue))
    {}
};

} // namespace pavlune::engine
