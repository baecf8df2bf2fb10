#pragma once

#include "core/console/log_level.h"

#include <QString>

#include <optional>

namespace pavlune::core {

// One console line, immutable. When the text names a Dart file followed by a line number
// ("lib/pages/home_page.dart:42:7: Error: ..."), the leftmost such reference is kept as
// `file` and `line` so that views can link to it.
class LogLine
{
public:
    LogLine(QString text, LogLevel level);

    // The level of one output line of an SDK command, judged from its words (defined with the
    // command runner, in flutter_cli/output_classification.cpp).
    static LogLevel classify(const QString &line);

    // The line exactly as received or composed, never trimmed.
    const QString &text() const { return m_text; }
    LogLevel level() const { return m_level; }
    const std::optional<QString> &file() const { return m_file; }
    std::optional<int> line() const { return m_line; }

private:
    QString m_text;
    LogLevel m_level;
    std::optional<QString> m_file;
    std::optional<int> m_line;
};

} // namespace pavlune::core
