#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pavlune::core {

// Pieces of `WidgetOps::setProp` (widget_ops.h) that stand on their own.

/// The constructor that creates the nested argument `head` of a widget of type `type` when the
/// widget does not have it yet (decoration of a TextField: "InputDecoration"); the base type
/// (up to the first ".") is tried after the full type, and a "style" of any other widget is a
/// "TextStyle". Nothing when no constructor is known.
std::optional<QString> nestedPropertyConstructor(QStringView head, QStringView type);

/// The value `headSource` with `rest` set to `value` through `copyWith`: "?.copyWith(" after a
/// value that reads the theme (whose styles may be null), ".copyWith(" otherwise. A head that
/// is not a primary or postfix expression (c ? a : b, a ?? b, x as T, a cascade, -x, ...)
/// is put in parentheses first, since the call would otherwise bind to its last part only.
QString copyWithValue(const QString &headSource, const QString &rest, const QString &value);

} // namespace pavlune::core
