#pragma once

#include "dart/diagnostic.h"
#include "dart/line_table.h"
#include "dart/token.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace pavlune::dart {

/// The tokens of one text. `tokens` always ends with an `Eof` token, whose comments are the
/// comments after the last real token.
struct Scan
{
    QString text;
    std::vector<Token> tokens;
    std::vector<Comment> comments;
    std::vector<Diagnostic> diagnostics;
    /// Where the scanned part of `text` ends: the text's size for a whole scan.
    std::int32_t end = 0;
    /// The text starts with a byte-order mark (U+FEFF), which no token covers.
    bool hasByteOrderMark = false;

    QStringView lexeme(const Token &token) const
    {
        return QStringView(text).mid(token.offset, token.length);
    }
    QStringView lexeme(const Comment &comment) const
    {
        return QStringView(text).mid(comment.offset, comment.length);
    }
};

/// Scans a whole Dart text at the newest language version. Never fails: broken input yields
/// diagnostics and the scan goes on. Reentrant.
Scan scan(const QString &text);

/// Scans the part [begin, end) of `text` alone, as if the rest were blank: the offsets are those
/// of `text`. A token that starts before `end` and runs on past it keeps its whole length.
Scan scan(const QString &text, int begin, int end);

} // namespace pavlune::dart
