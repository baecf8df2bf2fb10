#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pavlune::core {

/// A text with its line ending and the line and indentation queries that edits need.
/// Positions are QString indices, 0 to the text's length; a position outside that range is the
/// caller's error (std::out_of_range). One thread at a time: the line ending is found on the
/// first question (an edit that breaks no line never reads a long text through).
class TextLayout
{
public:
    explicit TextLayout(QString text);

    const QString &text() const { return m_text; }
    /// "\r\n" when the text holds "\r\n" anywhere, otherwise "\n". Every line break an edit
    /// inserts uses it, so a CRLF file keeps CRLF.
    const QString &lineEnding() const;

    /// The first position at or after `pos` that is neither whitespace nor inside a comment.
    /// Block comments nest, as in Dart: "/* /* */ */" is one comment.
    int skipTrivia(int pos) const;

    /// True when only whitespace stands between the start of the line holding `pos` and `pos`.
    bool startsLine(int pos) const;

    /// True when `a < b` and the text between them holds "\n".
    bool hasNewlineBetween(int a, int b) const;

    /// The run of spaces and tabs at the start of the line holding `pos`.
    QString indentAt(int pos) const;

    /// Where the line holding `pos` ends, before its "\r\n" or "\n" (or the end of the text).
    int lineEnd(int pos) const;

    /// Where the line holding `pos` starts: 0 or just after the preceding "\n".
    int lineStart(int pos) const;

    /// `code` with its second and later lines moved from `oldIndent` to `newIndent`. A line
    /// that does not start with `oldIndent` is shifted by the difference (never below column
    /// 0); blank lines without the old indent stay as they are.
    static QString reindent(const QString &code, QStringView oldIndent, QStringView newIndent);

    /// Dart's whitespace for trimming: code points 9-13, 32, U+0085, U+00A0, U+1680,
    /// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
    static bool isTrimSpace(QChar c);
    /// True when every character of `text` is Dart whitespace (or it is empty).
    static bool isBlank(QStringView text);

private:
    void checkPosition(int pos) const;

    QString m_text;
    mutable std::optional<QString> m_lineEnding;
};

} // namespace pavlune::core
