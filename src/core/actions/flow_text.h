#pragma once

#include <QString>
#include <QStringView>

namespace pavlune::core {

/// The indentation of statement code in flow closures. Lines that start inside a string
/// literal (the continuation lines of a multi-line string) belong to the string's value and are
/// never indented, dedented or trimmed.
class FlowText
{
public:
    FlowText() = delete;

    /// Every line of `code` (split at line feeds) behind `indent`, with its trailing white
    /// space removed; each line ends with a line feed.
    static QString indented(const QString &code, QStringView indent);

    /// Every line of `code` (split at line feeds; a final line feed ends the last line) behind
    /// `indent`, except lines of only blanks; nothing is trimmed: code the user wrote, moved to a
    /// depth. Each line ends with a line feed; empty code gives nothing.
    static QString placed(const QString &code, QStringView indent);

    /// `code` as it stood in a text with its first line at the indentation `width`, placed
    /// with its first line at `indent`: each later line outside a string moves by the same
    /// columns, a line shallower than the first included. Each line ends with a line feed.
    static QString moved(const QString &code, int width, QStringView indent);

    /// `code` with up to `width` leading blanks and tabs removed from its second and later
    /// lines (lines of only blanks stay as they are): a statement cut out of a text at the
    /// indentation `width` made free-standing, so that `indented` puts it back at any depth without
    /// drift.
    static QString dedented(const QString &code, int width);

    /// `code` with `indent` put before its second and later lines, except blank ones: code
    /// written at column 0 moved to a place in a file whose line is indented by `indent`.
    static QString shifted(const QString &code, QStringView indent);

    /// `code` with every line break written as `lineEnding` ("\n" or "\r\n"), for code that is
    /// put into a file with that line ending.
    static QString withLineEnding(QString code, QStringView lineEnding);
};

} // namespace pavlune::core
