#pragma once

#include "core/model/source_span.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace pavlune::core {

/// Adds and removes `const` keywords around the places where an edit's replacements landed, so
/// that the edited file still compiles and new constant code carries `const`.
///
/// `text` is the file after the edit and `spans` the places where the replacements now stand
/// (the second result of `applyEdits`). The repair reads an unresolved parse of `text`: it
/// decides by the shape of expressions and by two fixed tables of constructor names, never by
/// types, and leaves alone any expression that is neither certainly constant nor certainly not.
/// Returns the repaired text, or `text` itself when nothing needs repair. Reentrant. Throws
/// `EditException` when the code it has to read around a span nests deeper than the nesting
/// limit (dart/depth_guard.h): a repair stopped half-way could leave the file broken.
QString fixConst(const QString &text, const std::vector<SourceSpan> &spans);
/// The same repair, reading only the part `scope` of `text`: whole top-level declarations that
/// hold every span, outside which the text parses cleanly. Reads the whole text when that part
/// does not parse cleanly on its own.
QString fixConst(const QString &text, const std::vector<SourceSpan> &spans, SourceSpan scope);

/// The constructors (and static calls) that are never constant, as written in a call: the type,
/// or the type, "." and the constructor name. 34 names, in a fixed order.
const std::vector<QString> &neverConstNames();

/// True when `name` (written as in `neverConstNames`) is a constructor the repair may make
/// `const`: every catalogue widget that is not never-const, and a fixed list of value types.
bool isKnownConstConstructor(QStringView name);

} // namespace pavlune::core
