#pragma once

#include "dart/syntax_tree.h"

#include <QString>

#include <memory>

namespace pavlune::dart {

/// Parses a whole Dart file at the newest language version. Never throws: syntax errors
/// become diagnostics and the tree still holds every part that could be read.
std::shared_ptr<const SyntaxTree> parseCompilationUnit(const QString &text);

/// Parses the part [begin, end) of `text` as a whole Dart file (`scan(text, begin, end)`): the
/// root is a `CompilationUnit` of what lies there, offsets are those of `text`. For a part that
/// holds whole top-level declarations of a text that parses, and starts outside comments and
/// strings, its declarations read as in the parse of the whole text.
std::shared_ptr<const SyntaxTree> parseCompilationUnit(const QString &text, int begin, int end);

/// Parses a text that should be exactly one expression; the root is that expression.
/// Anything after it is reported as an error.
std::shared_ptr<const SyntaxTree> parseExpression(const QString &text);

/// Parses a sequence of statements (the inside of a block); the root is a `Block` without
/// braces that holds them.
std::shared_ptr<const SyntaxTree> parseStatements(const QString &text);

} // namespace pavlune::dart
