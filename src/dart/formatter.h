#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::dart {

/// How to format one Dart text.
struct FormatOptions
{
    /// The language version of the code. Versions up to 3.6 use the "short" style.
    int languageMajor = 3;
    int languageMinor = 6;
    /// Columns per line.
    int pageWidth = 80;
    /// Spaces of indentation before every line.
    int indent = 0;
    /// The text is one statement instead of a whole compilation unit.
    bool statement = false;
    /// The line ending of the output; empty to take it from the input's first line break.
    QString lineEnding;
    /// In the tall style, a trailing comma in the input keeps its list split.
    bool preserveTrailingCommas = false;
    /// A selection to carry through formatting (offset and length in the input), or -1.
    int selectionStart = -1;
    int selectionLength = -1;
};

/// The formatted text, with the selection moved along when one was given.
struct FormattedSource
{
    QString text;
    int selectionStart = -1;
    int selectionLength = -1;
};

/// Whether the options ask for the short style (language versions up to 3.6).
bool usesShortStyle(const FormatOptions &options);

/// Formats Dart code as `dart format` does: the short style up to language version 3.6, the tall
/// style from 3.7 on. Nothing when the text does not parse or when it nests deeper than the
/// nesting limit (depth_guard.h).
/// Reentrant.
std::optional<FormattedSource> formatDart(const QString &text, const FormatOptions &options);

/// True when `after` holds the same tokens and comments as `before`, ignoring whitespace and
/// trailing commas (a comma directly before a closing bracket): the check for the output of a
/// formatting engine other than `formatDart`, which checks its own output (allowing the few
/// token changes it makes, such as trailing blanks cut from the first line of a multi-line
/// string).
bool sameCodeIgnoringLayout(const QString &before, const QString &after);

/// The check `formatDart` makes of its own output: only layout changed. Whitespace, trailing
/// commas, blanks inside multi-line strings and the joining of tokens (`[` `]` into `[]`) may
/// change; a lost or added token, a changed string or a changed comment may not.
/// `droppedTokens` are the offsets in `before` of tokens the engine removed on purpose.
bool formatKeptTheCode(const QString &before, const QString &after,
                       const std::vector<int> &droppedTokens = {});

/// True when `formatDart` gives exactly `text` back, at the cost of the layout alone.
bool isFormattedDart(const QString &text, const FormatOptions &options = {});

/// `formatDart` without the selection.
std::optional<QString> formatDartSource(const QString &text, const FormatOptions &options = {});

} // namespace pavlune::dart
