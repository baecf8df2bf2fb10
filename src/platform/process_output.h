#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace pavlune::platform {

// How a child process's output bytes become text.
//
//   Utf8            UTF-8; malformed bytes become U+FFFD instead of failing.
//   SystemCodePage  the machine's own code page: the ANSI code page on Windows, the locale's
//                   encoding (in practice UTF-8) elsewhere. Windows' own tools print in it.
enum class OutputEncoding { Utf8, SystemCodePage };

namespace detail {

// A stateful decoder that tells whether it holds the first bytes of a character that has not
// arrived whole yet.
class OutputDecoder : public QStringDecoder
{
public:
    using QStringDecoder::QStringDecoder;
    bool holdsPartialCharacter() const { return state.remainingChars > 0; }
};

} // namespace detail

// Turns one output stream of a child process, arriving in chunks of any size, into lines.
// Lines end at a line feed, a carriage return, or both together ("\r\n" counts once, also when
// the two characters arrive in different chunks); a multi-byte character cut between chunks is
// decoded whole. The line ends themselves are not part of the lines.
class ProcessOutputLines
{
public:
    explicit ProcessOutputLines(OutputEncoding encoding = OutputEncoding::Utf8);

    // The lines that the chunk completes, in order.
    QStringList feed(QByteArrayView chunk);

    // At the end of the stream: the last line when it had no line end, else nothing.
    QStringList finish();

private:
    QStringList split(QStringView text);

    detail::OutputDecoder m_decoder;
    QString m_pending;
    bool m_afterCarriageReturn = false;
};

// `bytes` decoded as UTF-8, or nothing when they are not valid UTF-8.
std::optional<QString> decodeStrictUtf8(QByteArrayView bytes);

// `bytes` decoded as the encoding says (malformed UTF-8 replaced).
QString decodeOutput(QByteArrayView bytes, OutputEncoding encoding);

} // namespace pavlune::platform
