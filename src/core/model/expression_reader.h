#pragma once

#include "core/model/tesk_expr.h"

#include <QString>
#include <QStringView>

namespace pavlune::dart {
class Expression;
class InstanceCreationExpression;
} // namespace pavlune::dart

namespace pavlune::core {

/// Reads a free-standing Dart expression, such as a value typed by the user. Null when the text
/// is not exactly one expression (nothing is thrown). The root's offset is relative to `text`;
/// nested models and the spans inside calls are positions in the reader's wrapper text
/// "final __x = " + text + ";", 12 greater than the same positions in `text`.
ExprPtr parseExpression(const QString &text);

/// True when `text` is exactly one element of a list literal: an expression, a spread, or a
/// collection `if` or `for` with its element.
bool isCollectionElementSource(const QString &text);

/// The model of an expression node of a tree parsed from `source`. The root's offset is the
/// position of its first token (inside any parentheses) plus `offsetShift`; nested models keep
/// their own positions in `source`, unshifted. The model shares `source`'s text. A part nested
/// deeper than the nesting limit (dart/depth_guard.h) is an `ExprUnknown`.
ExprPtr exprFromAst(const dart::Expression &node, const QString &source, int offsetShift = 0);
/// As above, the models sharing `held` (the part of `source` from `heldOffset` on, which holds
/// the expression) in place of the whole of `source`; their offsets are still `source`'s.
ExprPtr exprFromAst(const dart::Expression &node, const QString &source, const QString &held,
                    int heldOffset);

/// The type an instance creation creates, "Class" or "Class.constructor", read without name
/// resolution: the parser reads `const EdgeInsets.all(8)` as the import prefix EdgeInsets and
/// the type all, which this puts right.
QString creationName(const dart::InstanceCreationExpression &node);

/// True when `name` starts with an ASCII capital letter: the readers' test for a constructor or
/// a type rather than a function.
bool isUpperName(QStringView name);

} // namespace pavlune::core
