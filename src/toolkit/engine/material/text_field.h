#pragma once

#include "toolkit/engine/material/input_decorator.h"

namespace pavlune::engine {

/// Flutter's TextField, unfocused, without a cursor: its text (the controller's) in an
/// InputDecorator; obscured text shows as bullets. A field of several lines is as tall as that
/// many lines of its style (its minimum lines are its maximum, as in Flutter when none are
/// given), its text wrapping from the top; an obscured field always has one line.
class TextField : public StatelessWidget
{
public:
    explicit TextField(toolkit::InputDecoration decoration = {}, QString text = {})
        : decoration(std::move(decoration)), text(std::move(text))
    {
    }
    toolkit::InputDecoration decoration;
    /// The decoration's icons, prefix, suffix and counter.
    DecorationWidgets widgets;
    QString text;
    std::optional<toolkit::TextStyle> style;
    bool obscureText = false;
    /// Where the text and the hint sit across the field.
    toolkit::TextAlign textAlign = toolkit::TextAlign::start;
    /// The lines the field shows; values below 1 count as 1.
    int maxLines = 1;

    WidgetPtr build(BuildContext &context) const override;
};

/// Flutter's TextFormField: a TextField showing its initial value.
class TextFormField : public TextField
{
public:
    explicit TextFormField(toolkit::InputDecoration decoration = {}, QString initialValue = {})
        : TextField(std::move(decoration), std::move(initialValue))
    {
    }
};

} // namespace pavlune::engine
