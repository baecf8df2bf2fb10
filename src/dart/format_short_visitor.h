#pragma once

#include "dart/format_line_writer.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace pavlune::dart {

class Node;
class SyntaxTree;

namespace fmt {

/// What the short-style walker needs besides the tree.
struct ShortStyleRequest
{
    int pageWidth = 80;
    int indent = 0;
    QString lineEnding = QStringLiteral("\n");
    bool isCompilationUnit = true;
    /// Selection in the tree's text, or -1.
    int selectionStart = -1;
    int selectionLength = -1;
    /// The language version, for the tall style's version-gated rules.
    int languageMajor = 3;
    int languageMinor = 6;
    /// In the tall style, a trailing comma in the input keeps its list split.
    bool preserveTrailingCommas = false;
};

/// Thrown when the walk meets a node kind it has no rule for: a fault in the formatter, which
/// would otherwise drop the node's text and leave only the output check to notice.
class MissingFormatRule : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// Formats `node` (the compilation unit, or the one statement of a statement request) of
/// `tree` in the short style: walks the syntax tree into chunks, rules and spans and lays them
/// out. The selection in the result counts in the output text. Nothing when `node` nests
/// deeper than the nesting limit (depth_guard.h): the walk is not cut short anywhere inside.
/// Throws `MissingFormatRule` for a node kind without a rule ("no formatting rule for <kind>").
std::optional<LayoutResult> formatShortStyle(const SyntaxTree &tree, const Node &node,
                                             const ShortStyleRequest &request);

/// Formats `node` in the tall style (language versions 3.7 and later): argument, parameter and
/// collection lists either stay on one line or put every element on its own line with a
/// trailing comma, which the formatter adds and removes. The same chunks, rules and line
/// splitter as the short style, with a walk of its own where the two differ.
std::optional<LayoutResult> formatTallStyle(const SyntaxTree &tree, const Node &node,
                                            const ShortStyleRequest &request);

} // namespace fmt
} // namespace pavlune::dart
