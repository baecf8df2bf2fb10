/*
 * Answers position, line and indentation questions about one fixed text for source edits.
 * checkPosition guards every public entry that takes a position, and lineStart and lineEnd bound
 * the line holding that position; startsLine and indentAt build on lineStart. skipTrivia steps
 * past whitespace and Dart comments. The line ending is worked out on first request and cached in
 * a mutable member. The static reindent and whitespace helpers work on any string.
 */
#include "core/edits/text_layout.h"

#include <QList>

#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace pavlune::core {

TextLayout::TextLayout(QString text) : m_text(std::move(text)) {}

const QString &TextLayout::lineEnding() const
{
    if (!m_lineEnding) {
        // A text without "\r" is told at the speed of a search for one character (a file may
        // hold megabytes).
        m_lineEnding = m_text.contains(u'\r') && m_text.contains(u"\r\n") ? u"\r\n"_s : u"\n"_s;
    }
    return *m_lineEnding;
}

void TextLayout::checkPosition(int pos) const
{
    // The text's own length is a valid position, its end, so insertions may append.
    if (pos < 0 || pos > m_text.size()) {
        throw std::out_of_range("position " + std::to_string(pos) + " outside a text of " +
                                std::to_string(m_text.size()) + " code units");
    }
}

bool TextLayout::isTrimSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 9 && u <= 13) || u == 32 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
           u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

bool TextLayout::isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!isTrimSpace(c)) {
            return false;
        }
    }
    return true;
}

int TextLayout::skipTrivia(int pos) const
{
    checkPosition(pos);
    const QStringView text(m_text);
    const int size = static_cast<int>(text.size());
    auto at = [&](int i, QStringView what) {
        return text.sliced(i).startsWith(what);
    };
    while (pos < size) {
        const char16_t c = text[pos].unicode();
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++pos;
        } else if (at(pos, u"//")) {
            const auto newline = text.indexOf(u'\n', pos + 2);
            // The comment stops before its "\n", which the next pass of the loop takes as
            // whitespace; a comment on the last line runs to the end of the text.
            pos = newline < 0 ? size : static_cast<int>(newline);
        } else if (at(pos, u"/*")) {
            // Dart block comments nest; an unterminated one runs to the end of the text.
            int depth = 1;
            pos += 2;
            while (pos < size && depth > 0) {
                if (at(pos, u"/*")) {
                    ++depth;
                    pos += 2;
                } else if (at(pos, u"*/")) {
                    --depth;
                    pos += 2;
                } else {
                    ++pos;
                }
            }
        } else {
            break;
        }
    }
    return pos;
}

int TextLayout::lineStart(int pos) const
{
    checkPosition(pos);
    if (pos == 0) {
        return 0;
    }
    // The search starts at pos - 1, so a "\n" at pos belongs to the line it ends. A miss gives -1
    // and so 0. Example: "ab\ncd" at 4 finds 2 and returns 3.
    return static_cast<int>(m_text.lastIndexOf(u'\n', pos - 1)) + 1;
}

bool TextLayout::startsLine(int pos) const
{
    const int start = lineStart(pos);
    // lineStart never exceeds pos, so the slice length is never negative.
    return isBlank(QStringView(m_text).sliced(start, pos - start));
}

bool TextLayout::hasNewlineBetween(int a, int b) const
{
    if (a >= b) {
        return false;
    }
    checkPosition(a);
    checkPosition(b);
    return QStringView(m_text).sliced(a, b - a).contains(u'\n');
}

QString TextLayout::indentAt(int pos) const
{
    const int start = lineStart(pos);
    int end = start;
    // On an empty line the loop stops at once on "\n", giving an empty indent.
    while (end < m_text.size() && (m_text[end] == u' ' || m_text[end] == u'\t')) {
        ++end;
    }
    return m_text.sliced(start, end - start);
}

int TextLayout::lineEnd(int pos) const
{
    checkPosition(pos);
    auto end = m_text.indexOf(u'\n', pos);
    if (end < 0) {
        end = m_text.size();
    }
    // Stepping back over "\r" keeps a CRLF break out of the line. Example: "ab\r\ncd" at 0 finds
    // "\n" at 3 and returns 2.
    if (end > 0 && m_text[end - 1] == u'\r') {
        --end;
    }
    return static_cast<int>(end);
}

QString TextLayout::reindent(const QString &code, QStringView oldIndent, QStringView newIndent)
{
    // The first line is copied as is: it continues a line whose indent the caller already has.
    if (oldIndent == newIndent || !code.contains(u'\n')) {
        return code;
    }
    const QList<QStringView> lines = QStringView(code).split(u'\n');
    QString out;
    out.reserve(code.size() + lines.size() * (newIndent.size() - oldIndent.size()));
    out.append(lines.front());
    const qsizetype shift = newIndent.size() - oldIndent.size();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        out.append(u'\n');
        if (line.startsWith(oldIndent)) {
            out.append(newIndent);
            out.append(line.sliced(oldIndent.size()));
        } else if (isBlank(line)) {
            out.append(line);
        } else if (shift >= 0) {
            // Example: with old "  " and new "    ", a line "x" becomes "  x".
            out.append(newIndent.first(shift));
            out.append(line);
        } else {
            qsizetype leading = 0;
            while (leading < line.size() && isTrimSpace(line[leading])) {
                ++leading;
            }
            // Leading whitespace is measured and replaced by spaces, so tabs turn into spaces.
            // Example: with old "    " and new "  ", "\t  x" has 3 leading characters, keeps 1 and
            // becomes " x".
            const qsizetype keep = leading + shift;
            if (keep >= 1) {
                out.append(QString(keep, u' '));
            }
            out.append(line.sliced(leading));
        }
    }
    return out;
}

} // namespace pavlune::core
