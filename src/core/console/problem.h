#pragma once

#include <QString>

#include <optional>

namespace pavlune::core {

// One diagnostic of the open project: from the SDK's code analysis or a syntax error of a
// parsed Dart file.
struct Problem
{
    QString file; // as the diagnostic names it
    int line = 0; // 0 when the source gave no number
    QString message;
    QString severity; // "error", "warning" or "info"

    // One line of the analysis' machine-readable output,
    // SEVERITY|TYPE|CODE|FILE|LINE|COLUMN|LENGTH|MESSAGE (the message may itself hold "|").
    // Lines with fewer than eight fields give nothing.
    static std::optional<Problem> fromAnalyzerLine(const QString &line);

    friend bool operator==(const Problem &, const Problem &) = default;
};

} // namespace pavlune::core
