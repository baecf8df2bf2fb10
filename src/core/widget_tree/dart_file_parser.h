#pragma once

#include "core/widget_tree/parsed_file.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace pavlune::dart {
class SyntaxTree;
}

namespace pavlune::core {

/// Reads the text of one Dart file into its widget classes, each with the node tree of the
/// value its `build` returns, its constructor parameters and static constants, and the file's
/// syntax errors. `widgetNames` are the widget classes known across the project (the union of
/// `collectWidgetClassNames` over its files); the file's own are added for this parse.
/// Syntactic only: nothing is resolved, and what is not recognised is kept as an opaque node.
/// Pure, safe on any thread, and it never throws for bad input.
std::shared_ptr<const ParsedFile> parseDartFile(const QString &path, const QString &source,
                                                const QSet<QString> &widgetNames);
/// The same read of a text already parsed: `tree` is `dart::parseCompilationUnit(source)`.
std::shared_ptr<const ParsedFile> parseDartFile(const QString &path, const QString &source,
                                                const QSet<QString> &widgetNames,
                                                const dart::SyntaxTree &tree);

/// The parse of `source`, a text that differs from `previous.source` only inside some of its
/// top-level declarations (an edit): those declarations are read again, the classes before them
/// are shared with `previous` and those after them moved by the change of length. The same
/// result as `parseDartFile(previous.path, source, widgetNames)` when `previous` was read with
/// `widgetNames`; that whole parse is what it does when the texts differ elsewhere, the file's
/// widget classes change their names or State classes, or either text has syntax errors.
std::shared_ptr<const ParsedFile> reparseDartFile(const ParsedFile &previous, const QString &source,
                                                  const QSet<QString> &widgetNames);

/// The names of the classes of `source` whose superclass is named `StatelessWidget` or
/// `StatefulWidget`, in declaration order and each once. Syntax errors are ignored.
QStringList collectWidgetClassNames(const QString &source);
/// The same names of a text already parsed into `tree`.
QStringList collectWidgetClassNames(const dart::SyntaxTree &tree);

} // namespace pavlune::core
