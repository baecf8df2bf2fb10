#pragma once

#include "core/actions/action_step.h"

#include <QString>

#include <optional>

namespace pavlune::dart {
class Statement;
} // namespace pavlune::dart

namespace pavlune::core {

/// Reads the statements of a callback body as action steps, by their shape in the unresolved
/// syntax tree. Each shape that `ActionStep::toDart` writes reads back as the same step, and so
/// do the common variants of FlutterFlow exports and of plain Flutter code.
class StatementReader
{
public:
    /// The step that a statement is, or nothing: the caller then keeps the statement verbatim
    /// as custom code. Only expression statements are read. Never fails.
    static std::optional<ActionStep> recognise(const dart::Statement *statement);

    /// Whether a statement is one of the redraw calls with an empty callback:
    /// `safeSetState(() {})`, `setState(() {})`, `FFAppState().update(() {})` (or on
    /// `AppState()`), `_model.updatePage(() {})`.
    static bool isRebuildStatement(const dart::Statement *statement);

    /// Reads the text of one statement: the step it is, or, when no kind recognises it (or the
    /// text is not exactly one well-formed statement), a custom step holding the text as
    /// written, without surrounding white space.
    static ActionStep readStatement(const QString &text);
};

} // namespace pavlune::core
