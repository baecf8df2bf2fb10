#pragma once

// What the value picker shows for a value, and what its value dialog gives for a typed entry.

#include "core/actions/flow_variables.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::flows {

/// The Material icon name of a variable group ("data_object").
QString groupIconName(core::VarGroup group);

/// The value picker's face.
struct ValueFace
{
    QString icon;
    QString text;
    QString tooltip;
    /// No value: the face is drawn muted.
    bool empty = false;
};

/// The face of `value`: an offered variable (of any group) by its group and name, a literal as
/// it is, any other expression in its display form, nothing as the placeholder.
ValueFace valueFace(const QString &value, const std::vector<core::FlowVar> &variables,
                    const QString &placeholder);

/// What the value dialog gives for its field's text: in text mode the text as a string literal,
/// else the trimmed text; an empty entry clears the value. Anything else must be one Dart
/// expression: none otherwise.
std::optional<QString> valueEntry(const QString &text, bool textMode);

} // namespace pavlune::flows
