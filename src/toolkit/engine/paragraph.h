#pragma once

#include "toolkit/engine/text_span.h"
#include "toolkit/enum_value.h"
#include "toolkit/text_style.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace pavlune::engine {

/// How a paragraph as a whole is laid out.
struct ParagraphOptions
{
    toolkit::TextAlign align = toolkit::TextAlign::start;
    toolkit::TextDirection direction = toolkit::TextDirection::ltr;
    /// At most this many lines are laid out; none for no limit.
    std::optional<int> maxLines;
    /// Only `ellipsis` changes the layout: the last line that is laid out ends in "…" when text
    /// had to be left out, and without `maxLines` the paragraph keeps to one line. Clipping and
    /// fading belong to the box that draws the paragraph.
    toolkit::TextOverflow overflow = toolkit::TextOverflow::clip;
};

/// One laid-out line: its left edge, the top of its box, its baseline and extent, and the
/// width of its text without trailing spaces, all relative to the paragraph's top left.
struct ParagraphLine
{
    double left = 0;
    double top = 0;
    double baseline = 0;
    double ascent = 0;
    double descent = 0;
    double width = 0;
    /// The first character of the line and the number of characters shown.
    int start = 0;
    int length = 0;
    /// True for the line that ends in the ellipsis.
    bool ellipsized = false;

    double height() const { return ascent + descent; }
};

/// A paragraph of styled text laid out the way Flutter's text engine lays it out: spans merged
/// over a default style, lines broken at word boundaries (a word wider than the line broken
/// anywhere), each line as tall as the tallest run in it (a style's `height` times its size,
/// spread by its leading distribution, or the font's own ascender and descender), lines placed
/// by the six alignments within the paragraph's width, which is its longest unbroken line
/// clamped to the width it was given.
class Paragraph
{
public:
    /// `defaultStyle` is the inherited style (a `DefaultTextStyle`); the root span's style is
    /// merged over it and each child's over its parent's.
    Paragraph(const TextSpan &text, const toolkit::TextStyle &defaultStyle,
              ParagraphOptions options = {});
    ~Paragraph();
    Paragraph(const Paragraph &) = delete;
    Paragraph &operator=(const Paragraph &) = delete;

    /// Lays the text out for a width between `minWidth` and `maxWidth`; an infinite
    /// `maxWidth` breaks lines only at line breaks of the text.
    void layout(double minWidth, double maxWidth);

    /// The laid-out width and height.
    double width() const;
    double height() const;
    /// The widest line's text.
    double longestLine() const;
    /// The width of the widest word and of the widest line when nothing wraps.
    double minIntrinsicWidth() const;
    double maxIntrinsicWidth() const;
    /// The first line's alphabetic baseline and its ideographic one (its bottom), from the top.
    double alphabeticBaseline() const;
    double ideographicBaseline() const;
    /// True when `maxLines` left text out.
    bool didExceedMaxLines() const;
    const std::vector<ParagraphLine> &lines() const;

    /// The text (line breaks as they were given) and the resolved style of its first
    /// character, the paragraph's own style.
    const QString &text() const;
    const toolkit::TextStyle &rootStyle() const;

    /// Draws the laid-out text with its top left at `offset`.
    void paint(QPainter &painter, QPointF offset) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pavlune::engine
