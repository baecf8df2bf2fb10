#pragma once

// Text helpers shared by the tests of the app-state and theme-colour codecs.

#include "dart/parser.h"
#include "dart/syntax_tree.h"

#include <QString>

namespace pavlune::core::codec_tests {

/// `text` with every "\n" turned into "\r\n".
inline QString crlf(QString text)
{
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

/// How many syntax errors the Dart parser reports for `text`.
inline int syntaxErrors(const QString &text)
{
    const auto tree = pavlune::dart::parseCompilationUnit(text);
    int errors = 0;
    for (const auto &diagnostic : tree->diagnostics()) {
        errors += diagnostic.severity == pavlune::dart::Severity::Error;
    }
    return errors;
}

} // namespace pavlune::core::codec_tests
