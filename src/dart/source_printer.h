#pragma once

#include "dart/ast.h"

#include <QString>

namespace pavlune::dart {

/// Prints a node as normalised Dart source: the tokens joined with the analyzer's standard
/// spacing (`toSource`), comments and layout dropped. Two texts that differ only in blanks,
/// line breaks, comments and trailing commas print the same, so readers compare printed texts
/// to recognise shapes ("FFAppState().x", "Navigator.pop(context)").
///
/// Like the analyzer, the printer writes fixed spellings for keywords and punctuation, drops
/// trailing commas and the `const` of a record literal, and puts parentheses around an operand
/// of a binary, prefix or postfix expression that binds more loosely than its operator
/// (`a ?? throw e` prints as `a ?? (throw e)`).
///
/// A part nested deeper than the nesting limit (depth_guard.h) is written as it stands in the
/// source instead: such a part is never one of the shapes that readers look for.
class SourcePrinter
{
public:
    /// The printed text of `node`; empty for null.
    static QString print(const Node *node);
};

} // namespace pavlune::dart
