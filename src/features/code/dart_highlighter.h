#pragma once

// Dart syntax colours for the code views, from the project's own scanner: every token and
// comment of a text gets one of the look's code scopes ("keyword", "string", "comment", ...),
// and the code views draw each scope with the format of `teskCodeTheme`. One highlighter serves
// the code view beside the canvas and the code workspace; each keeps the lines it made for one
// text and one look.

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <vector>

namespace pavlune::code {

/// One coloured stretch of a text: offset and length in UTF-16 code units, and the index of its
/// scope in the code theme's list of scopes.
struct HighlightSpan
{
    std::int32_t offset = 0;
    std::int32_t length = 0;
    std::uint8_t scope = 0;

    friend bool operator==(const HighlightSpan &, const HighlightSpan &) = default;
};

/// The names of the scopes in the order of `teskCodeTheme` (index 0 is "root").
const std::vector<QString> &codeScopeNames();
/// The index of a scope by name; 0 ("root") for an unknown one.
std::uint8_t codeScope(const QString &name);

/// The spans of a whole Dart text, in text order, never overlapping. Text between spans is
/// drawn in the root style. Never fails: broken code yields the spans of what could be scanned.
std::vector<HighlightSpan> highlightDart(const QString &text);

/// One line of highlighted text: its characters (no line end) and its format runs.
struct HighlightedLine
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

/// A text cut into highlighted lines: carriage returns are dropped, a string or comment that
/// spans lines keeps its format on each of them, and the number of lines is the number of line
/// feeds plus one.
struct HighlightedText
{
    QString source;
    bool dark = true;
    std::vector<HighlightedLine> lines;
};

/// Highlights `text` with the code colours of the dark or light look.
std::shared_ptr<const HighlightedText> highlightLines(const QString &text, bool dark);

/// Keeps the lines of the last text and look it was asked for, and makes them again only when
/// either changed (a switch of look alone recolours).
class HighlightCache
{
public:
    std::shared_ptr<const HighlightedText> get(const QString &text, bool dark);
    /// How many times lines were made.
    int renders() const { return m_renders; }

private:
    std::shared_ptr<const HighlightedText> m_last;
    int m_renders = 0;
};

} // namespace pavlune::code
