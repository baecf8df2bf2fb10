#pragma once

#include <QString>

namespace pavlune::core {

/// True for the words Dart reserves everywhere ("default", "new", "true"), which cannot name a
/// field or a getter; the words it reserves only in some places ("get", "sync") are false.
bool isReservedDartWord(const QString &word);

/// True when `name` can name a field and its getter in Dart: an ASCII letter, "_" or "$"
/// followed by ASCII letters, digits, "_" and "$", and no reserved word.
bool isDartFieldName(const QString &name);

} // namespace pavlune::core
