/*
 * Decodes a child's output bytes. `ProcessOutputLines` keeps one decoder across chunks, the
 * unfinished line in `m_pending`, and whether the last character handled was a "\r". So `feed`
 * accepts any chunking, and `finish` flushes the rest at the end of the stream.
 */
#include "platform/process_output.h"

#include <utility>

namespace pavlune::platform {

namespace {

QStringConverter::Encoding converterEncoding(OutputEncoding encoding)
{
    // `SystemCodePage` maps to Qt's `System` encoding.
    return encoding == OutputEncoding::Utf8 ? QStringConverter::Utf8 : QStringConverter::System;
}

} // namespace

ProcessOutputLines::ProcessOutputLines(OutputEncoding encoding)
    : m_decoder(converterEncoding(encoding))
{
}

QStringList ProcessOutputLines::feed(QByteArrayView chunk)
{
    // The decoder keeps the leading bytes of a cut multi-byte character and completes it on the
    // next chunk.
    const QString text = m_decoder.decode(chunk);
    return split(text);
}

QStringList ProcessOutputLines::finish()
{
    // A character that the end of the stream cut off counts as one malformed character.
    if (m_decoder.holdsPartialCharacter()) {
        m_pending.append(QChar::ReplacementCharacter);
        // Clears the cut bytes so that they are not combined with anything fed later.
        m_decoder.resetState();
    }
    QStringList lines;
    if (!m_pending.isEmpty()) {
        lines.append(std::exchange(m_pending, QString()));
    }
    m_afterCarriageReturn = false;
    return lines;
}

QStringList ProcessOutputLines::split(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The flag only survives from the previous character or from the end of the last chunk.
        // For example, "a\r" then "\nb" gives "a" once, and "b" waits in `m_pending`.
        if (c == u'\n' && m_afterCarriageReturn && i == start && m_pending.isEmpty()) {
            // The second half of a "\r\n" whose "\r" already ended the line.
            m_afterCarriageReturn = false;
            start = i + 1;
            continue;
        }
        m_afterCarriageReturn = false;
        // "\r\r" and "\n\n" each end two lines, the second one empty: "a\r\rb" gives "a", "" and
        // leaves "b" pending.
        if (c == u'\n' || c == u'\r') {
            m_pending.append(text.mid(start, i - start));
            lines.append(std::exchange(m_pending, QString()));
            m_afterCarriageReturn = c == u'\r';
            start = i + 1;
        }
    }
    // The text after the last line end waits for the next chunk or for `finish`.
    m_pending.append(text.mid(start));
    return lines;
}

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    // A fresh decoder is made per call, so no state carries over between calls.
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QString decodeOutput(QByteArrayView bytes, OutputEncoding encoding)
{
    QStringDecoder decoder(converterEncoding(encoding));
    return decoder.decode(bytes);
}

} // namespace pavlune::platform
