#include "core/console/log_line.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// A Dart file (with an optional drive letter, folders and spaces allowed, letters of
// Latin-1 included), a colon and a line number, then an optional column that is not kept.
// `\w` stays ASCII: the pattern is not compiled in Unicode mode.
const QRegularExpression &fileReferencePattern()
{
    static const QRegularExpression pattern(
        uR"(((?:[A-Za-z]:)?[\w\\/.\-\x{00C0}-\x{00FF} ]*?[\w\-]+\.dart):(\d+)(?::(\d+))?)"_s);
    return pattern;
}

} // namespace

LogLine::LogLine(QString text, LogLevel level) : m_text(std::move(text)), m_level(level)
{
    // Every reference holds ".dart:"; most output lines do not, and skip the pattern's
    // backtracking altogether.
    if (!m_text.contains(u".dart:"_s)) {
        return;
    }
    const QRegularExpressionMatch match = fileReferencePattern().match(m_text);
    if (!match.hasMatch()) {
        return;
    }
    m_file = match.captured(1);
    bool ok = false;
    const int line = match.capturedView(2).toInt(&ok);
    // A number too long for an int names no real line: the file stays, the line does not.
    if (ok) {
        m_line = line;
    }
}

} // namespace pavlune::core
