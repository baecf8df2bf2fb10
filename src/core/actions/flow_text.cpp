/*
 * Re-indents statement code for flow closures line by line, using the Dart scanner to mark which
 * lines begin inside a multi-line string token so those lines pass through unchanged. Each public
 * method splits at line feeds, takes the per-line string flags from linesInStrings, then adds,
 * removes or shifts leading blanks on the remaining lines. codeLines drops the empty piece after a
 * final break, so placed and moved emit no extra blank line. withLineEnding only rewrites line
 * breaks.
 */
#include "core/actions/flow_text.h"

#include "dart/scanner.h"

#include <QStringList>

#include <algorithm>

#include <vector>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// For each line of `code`, whether it starts inside a string token (a line break lies inside
// the token's text).
std::vector<bool> linesInStrings(const QString &code, qsizetype lineCount)
{
    std::vector<bool> inString(static_cast<std::size_t>(lineCount), false);
    // Without a line feed no token can span lines, so the scan is skipped and every flag stays
    // false.
    if (!code.contains(u'\n')) {
        return inString;
    }
    const dart::Scan scan = dart::scan(code);
    // Line starts, to turn a break's position into the index of the line after it.
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'\n') {
            starts.push_back(i + 1);
        }
    }
    for (const dart::Token &token : scan.tokens) {
        if (token.kind != dart::TokenKind::String) {
            continue;
        }
        for (qsizetype i = token.offset; i < token.end() && i < code.size(); ++i) {
            // A break that is the token's last character closes the string, so the line after it
            // starts outside.
            if (code[i] != u'\n' || i + 1 >= token.end()) {
                continue;
            }
            const auto line =
                std::lower_bound(starts.begin(), starts.end(), i + 1) - starts.begin();
            // lineCount can be smaller than starts.size() when codeLines dropped the empty piece
            // after a final break.
            if (line < lineCount) {
                inString[static_cast<std::size_t>(line)] = true;
            }
        }
    }
    return inString;
}

QStringView trimmedEnd(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace()) {
        --end;
    }
    return line.left(end);
}

struct CodeLines
{
    QStringList lines;
    /// Whether each line starts inside a string literal.
    std::vector<bool> inString;
};

// The lines of `code`, without the empty one after a final line break.
CodeLines codeLines(const QString &code)
{
    QStringList lines = code.split(u'\n');
    // Without this, a trailing break would add one more line, which placed would end with its own
    // line feed.
    if (code.endsWith(u'\n')) {
        lines.removeLast();
    }
    std::vector<bool> inString = linesInStrings(code, lines.size());
    return {std::move(lines), std::move(inString)};
}

} // namespace

QString FlowText::indented(const QString &code, QStringView indent)
{
    const QStringList lines = code.split(u'\n');
    const std::vector<bool> inString = linesInStrings(code, lines.size());
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool startsInString = inString[static_cast<std::size_t>(i)];
        // Trailing blanks before a break inside a string belong to the literal's value, so they
        // are kept.
        const bool endsInString = i + 1 < lines.size() && inString[static_cast<std::size_t>(i + 1)];
        if (!startsInString) {
            out += indent;
        }
        out += endsInString ? QStringView(lines[i]) : trimmedEnd(lines[i]);
        out += u'\n';
    }
    return out;
}

QString FlowText::placed(const QString &code, QStringView indent)
{
    if (code.isEmpty()) {
        return {};
    }
    const auto [lines, inString] = codeLines(code);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty() && !inString[static_cast<std::size_t>(i)]) {
            out += indent;
        }
        out += lines[i];
        out += u'\n';
    }
    return out;
}

QString FlowText::moved(const QString &code, int width, QStringView indent)
{
    if (code.isEmpty()) {
        return {};
    }
    const auto [lines, inString] = codeLines(code);
    // With width 4 and an indent of 8 spaces, delta is 4, so a later line led by 2 blanks gets 6
    // spaces.
    const qsizetype delta = indent.size() - width;
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // The first line carries no indentation of its own in `code`, so it only receives
        // `indent`.
        if (i == 0) {
            if (!line.trimmed().isEmpty()) {
                out += indent;
            }
            out += line;
        } else if (inString[static_cast<std::size_t>(i)] || line.trimmed().isEmpty()) {
            out += line;
        } else {
            qsizetype lead = 0;
            while (lead < line.size() && (line[lead] == u' ' || line[lead] == u'\t')) {
                ++lead;
            }
            // Lines at least as deep as the first lose exactly `width` leading characters and gain
            // `indent`, keeping any deeper relative indentation.
            if (lead >= width) {
                out += indent;
                out += QStringView(line).mid(width);
            } else {
                // The clamp keeps a negative move from underflowing: with an empty indent, width 4
                // and lead 2, the result is 0 spaces.
                out += QString(std::max<qsizetype>(0, lead + delta), u' ');
                out += QStringView(line).mid(lead);
            }
        }
        out += u'\n';
    }
    return out;
}

QString FlowText::dedented(const QString &code, int width)
{
    if (width <= 0 || !code.contains(u'\n')) {
        return code;
    }
    const QStringList lines = code.split(u'\n');
    const std::vector<bool> inString = linesInStrings(code, lines.size());
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A line of only blanks is kept whole: nothing tells which of its blanks were
        // indentation.
        if (i == 0 || inString[static_cast<std::size_t>(i)] || line.trimmed().isEmpty()) {
            out.append(line);
            continue;
        }
        qsizetype cut = 0;
        // Stopping at the first non-blank means a line shallower than `width` loses only the
        // blanks it has.
        while (cut < width && cut < line.size() && (line[cut] == u' ' || line[cut] == u'\t')) {
            ++cut;
        }
        out.append(line.mid(cut));
    }
    return out.join(u'\n');
}

QString FlowText::shifted(const QString &code, QStringView indent)
{
    if (indent.isEmpty() || !code.contains(u'\n')) {
        return code;
    }
    const QStringList lines = code.split(u'\n');
    const std::vector<bool> inString = linesInStrings(code, lines.size());
    // The first line is left as is: it continues a line whose indentation the surrounding text
    // already supplies.
    QString out = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        out += u'\n';
        const QString &line = lines[i];
        if (!inString[static_cast<std::size_t>(i)] && !line.trimmed().isEmpty()) {
            out += indent;
        }
        out += line;
    }
    return out;
}

QString FlowText::withLineEnding(QString code, QStringView lineEnding)
{
    // Normalising first keeps existing "\r\n" breaks from becoming "\r\r\n" in the replace below.
    code.replace(u"\r\n"_s, u"\n"_s);
    if (lineEnding != u"\n") {
        code.replace(u'\n', lineEnding.toString());
    }
    return code;
}

} // namespace pavlune::core
