/*
 * Lays out and paints a tree of styled text spans as lines within a width, with line limits,
 * ellipsis, alignment and intrinsic widths. The tree is flattened into one string plus segments of
 * resolved style, and one QTextLayout carries the string with a format range per segment.
 * Left-to-right text that is not justified is shaped once per line of the text and broken by
 * measured break positions (shapeOnce, breakLines, ellipsizeOwn, paintOwn); other text is wrapped
 * by QTextLayout on each pass (runLines, ellipsize, paintEllipsized). Paragraph::layout must run
 * before paint, lines or the baselines, and it ends in placeLines, which sets each line's left
 * from the alignment. Intrinsic widths are cached in the Impl, and the maximum may be held only as
 * a lower bound.
 */
#include "toolkit/engine/paragraph.h"

#include "toolkit/engine/text_fonts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pavlune::engine {

using toolkit::TextAlign;
using toolkit::TextDirection;
using toolkit::TextOverflow;
using toolkit::TextStyle;

namespace {

// The width a line may take when nothing wraps.
constexpr double unboundedLine = 1e6;
// The horizontal ellipsis, drawn in the font and colour of the last segment on a cut line.
const QChar ellipsisChar(0x2026);

QColor toQColor(const toolkit::Color &color)
{
    // fromRgbF reads each channel as 0..1, so the toolkit colour's components are taken on that
    // scale.
    return QColor::fromRgbF(static_cast<float>(color.r()), static_cast<float>(color.g()),
                            static_cast<float>(color.b()), static_cast<float>(color.a()));
}

// A stretch of text in one resolved style.
struct Segment
{
    // Offset of the segment in `text`, in UTF-16 code units; segments are in text order and do not
    // overlap.
    int start = 0;
    int length = 0;
    TextStyle style;
    QFont font;
    QColor color;
    // The extent a run of this style gives its line.
    double ascent = 0;
    double descent = 0;
};

// Resolves the segment's font and colour, with a fixed default colour when the style sets none,
// and the line extent its runs give. fontExtent is scaled by the font size, so it gives the extent
// per unit of size.
void measure(Segment &segment)
{
    segment.font = fontForStyle(segment.style);
    segment.color = toQColor(segment.style.color.value_or(toolkit::Color(0xFF000000)));
    const double size = std::max(0.0, segment.style.fontSize.value_or(defaultFontSize));
    const FontExtent extent = fontExtent(segment.font);
    double ascent = extent.ascent * size;
    double descent = extent.descent * size;
    // With a height factor the line extent becomes factor × size. Example: size 10, extent 0.8 and
    // 0.2 give 8 + 2 = 10; a height of 1.5 asks for 15. Even distribution adds 2.5 to each side
    // (10.5 and 4.5); otherwise both scale by 1.5 (12 and 3). A factor below the intrinsic extent
    // makes `extra` negative and shrinks both.
    if (segment.style.height) {
        const double lineHeight = std::max(0.0, *segment.style.height) * size;
        const double intrinsic = ascent + descent;
        if (segment.style.leadingDistribution == toolkit::TextLeadingDistribution::even) {
            const double extra = (lineHeight - intrinsic) / 2;
            ascent += extra;
            descent += extra;
        } else if (intrinsic > 0) {
            const double scale = lineHeight / intrinsic;
            ascent *= scale;
            descent *= scale;
        }
    }
    segment.ascent = ascent;
    segment.descent = descent;
}

QTextCharFormat formatOf(const Segment &segment)
{
    QTextCharFormat format;
    // FontPropertiesSpecifiedOnly lets only the properties the segment's font sets override the
    // layout's base font.
    format.setFont(segment.font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(segment.color);
    if (segment.style.backgroundColor) {
        format.setBackground(toQColor(*segment.style.backgroundColor));
    }
    // These format flags are what QTextLine::draw paints on the wrapping path; the shaped-once
    // path strips them with plainRun and draws the lines itself.
    if (const auto decoration = segment.style.decoration) {
        format.setFontUnderline(decoration->contains(toolkit::TextDecoration::underline()));
        format.setFontOverline(decoration->contains(toolkit::TextDecoration::overline()));
        format.setFontStrikeOut(decoration->contains(toolkit::TextDecoration::lineThrough()));
        if (segment.style.decorationColor) {
            format.setUnderlineColor(toQColor(*segment.style.decorationColor));
        }
    }
    return format;
}

// A glyph run without its decorations: QPainter draws those of a run without the run's
// offset, so lines are drawn by drawDecoration instead.
QGlyphRun plainRun(QGlyphRun run)
{
    run.setUnderline(false);
    run.setOverline(false);
    run.setStrikeOut(false);
    return run;
}

// The underline, overline and line-through of `segment` from `left` to `right` on the line
// whose baseline is at `baseline`, in the decoration colour or the text's.
void drawDecoration(QPainter &painter, const Segment &segment, double left, double right,
                    double baseline)
{
    // Requires `segment.style.decoration` to be set; both callers check it first.
    const QFontMetricsF metrics(segment.font);
    // At least one pixel thick, so a decoration stays visible for small fonts; each line is
    // centred on its y.
    const double thickness = std::max(1.0, metrics.lineWidth());
    const QColor color =
        segment.style.decorationColor ? toQColor(*segment.style.decorationColor) : segment.color;
    const toolkit::TextDecoration decoration = *segment.style.decoration;
    auto line = [&](double y) {
        painter.fillRect(QRectF(left, y - thickness / 2, right - left, thickness), color);
    };
    if (decoration.contains(toolkit::TextDecoration::underline())) {
        line(baseline + metrics.underlinePos());
    }
    if (decoration.contains(toolkit::TextDecoration::overline())) {
        line(baseline - metrics.ascent());
    }
    if (decoration.contains(toolkit::TextDecoration::lineThrough())) {
        line(baseline - metrics.strikeOutPos());
    }
}

} // namespace

// Private state of a Paragraph. The text and segments are fixed at construction; lines, widths and
// the layout's line positions are rewritten by each Paragraph::layout.
struct Paragraph::Impl
{
    QString text;       // as given
    QString layoutText; // line breaks as line separators
    ParagraphOptions options;
    Segment base; // the root style, for empty text and the ellipsis of an empty line
    std::vector<Segment> segments;
    // On the shaped-once path its QTextLines are the lines of the text (one per hard line, at 0,
    // 0); on the wrapping path they are the wrapped lines.
    QTextLayout layout;

    std::vector<ParagraphLine> lines;
    std::vector<int> layoutLineIndex; // the QTextLine of each kept line
    // The width Paragraph::layout chose within its constraints; placeLines aligns lines inside it.
    double width = 0;
    double height = 0;
    // The widest line's width, set by placeLines.
    double longest = 0;
    // The unbroken width; while `maxIntrinsicIsBound`, only a lower bound of it.
    mutable double maxIntrinsic = -1;
    mutable bool maxIntrinsicIsBound = false;
    // -1 until minIntrinsicWidth measures it; the text never changes, so it is measured once.
    mutable double minIntrinsic = -1;
    // Set when the line limit left lines out, on either path.
    bool exceeded = false;
    // Whether the wrapping path has laid out the QTextLayout, so a later pass may keep its lines.
    bool laidOut = false;
    // Some line was broken to fit the width.
    bool brokenLines = false;

    // Left-to-right text that is not justified is shaped once: each line of the text (between
    // line breaks) is laid out unbroken, and lines are broken at the break opportunities by
    // the positions measured there, without shaping again for another width.
    struct BreakPoint
    {
        int pos = 0;                  // a line may start here
        int visiblePos = 0;           // `pos` with the spaces before it left out
        mutable double x = -1;        // the x of `pos`, once measured
        mutable double visibleX = -1; // the x of `visiblePos`, once measured
    };
    struct HardLine
    {
        int start = 0;
        int end = 0; // without the line break
        double x0 = 0;
        double endX = 0; // trailing spaces included, as in the unbroken width
        double visibleEndX = 0;
        std::vector<BreakPoint> breaks;
    };
    // One per kept line on the shaped-once path: the hard line it comes from and the x in that
    // hard line's unbroken shaping where it starts.
    struct Piece
    {
        int hard = 0;
        double xStart = 0;
    };
    // True selects the shaped-once path in layout and paint.
    bool ownBreaking() const
    {
        return options.direction == TextDirection::ltr && options.align != TextAlign::justify;
    }
    void shapeOnce();
    double xAt(const HardLine &hard, int position) const;
    // Measured when first needed: lines that fit as a whole never measure their breaks.
    double xOf(const HardLine &hard, const BreakPoint &point) const
    {
        if (point.x < 0) {
            point.x = xAt(hard, point.pos);
        }
        return point.x;
    }
    double visibleXOf(const HardLine &hard, const BreakPoint &point) const
    {
        if (point.visibleX < 0) {
            point.visibleX =
                point.visiblePos == point.pos ? xOf(hard, point) : xAt(hard, point.visiblePos);
        }
        return point.visibleX;
    }
    void breakLines(double maxWidth);
    void measureRange(int start, int end, ParagraphLine &out) const;
    void ellipsizeOwn(ParagraphLine &line, const Piece &piece, double lineWidth) const;
    void paintOwn(QPainter &painter, QPointF offset) const;
    // The glyph runs of each line's part of each segment, undecorated, made at the first paint
    // of a layout (a laid-out paragraph is painted in frame after frame); by line, then segment.
    mutable std::vector<std::optional<QList<QGlyphRun>>> paintedRuns;
    const QList<QGlyphRun> &runsOf(std::size_t line, std::size_t segment, const QTextLine &textLine,
                                   int from, int to) const;
    void placeLines();
    bool shaped = false;
    std::vector<HardLine> hardLines;
    std::vector<Piece> pieces;

    void flatten(const TextSpan &span, const TextStyle &inherited);
    std::optional<int> effectiveMaxLines() const;
    void runLines(double lineWidth, bool wrap, bool keepAll);
    void measureLine(const QTextLine &line, ParagraphLine &out) const;
    const Segment &segmentAt(int position) const;
    void ellipsize(ParagraphLine &line, const QTextLine &textLine, double lineWidth) const;
    void paintEllipsized(QPainter &painter, QPointF offset, const ParagraphLine &line,
                         const QTextLine &textLine) const;
};

// Depth-first, so segments come out in text order; a span without text adds no segment but still
// passes its merged style to its children.
void Paragraph::Impl::flatten(const TextSpan &span, const TextStyle &inherited)
{
    const TextStyle style = inherited.merge(span.style);
    if (!span.text.isEmpty()) {
        Segment segment;
        segment.start = static_cast<int>(text.size());
        segment.length = static_cast<int>(span.text.size());
        segment.style = style;
        measure(segment);
        text += span.text;
        segments.push_back(std::move(segment));
    }
    for (const auto &child : span.children) {
        flatten(child, style);
    }
}

// An ellipsis with no line limit still keeps a single line; a limit below 1 is raised to 1.
std::optional<int> Paragraph::Impl::effectiveMaxLines() const
{
    if (options.maxLines) {
        return std::max(1, *options.maxLines);
    }
    if (options.overflow == TextOverflow::ellipsis) {
        return 1;
    }
    return std::nullopt;
}

// Binary search for the last segment starting at or before `position`. Before the first segment it
// falls back to that segment, and to the root style when there are none.
const Segment &Paragraph::Impl::segmentAt(int position) const
{
    const auto found =
        std::upper_bound(segments.begin(), segments.end(), position,
                         [](int value, const Segment &segment) { return value < segment.start; });
    if (found == segments.begin()) {
        return segments.empty() ? base : segments.front();
    }
    return *(found - 1);
}

// A line's ascent and descent are the largest of the segments that overlap [start, end), whatever
// their share of the line.
void Paragraph::Impl::measureRange(int start, int end, ParagraphLine &out) const
{
    double ascent = 0;
    double descent = 0;
    bool any = false;
    for (const auto &segment : segments) {
        if (segment.start >= end) {
            break;
        }
        if (segment.start + segment.length <= start) {
            continue;
        }
        ascent = std::max(ascent, segment.ascent);
        descent = std::max(descent, segment.descent);
        any = true;
    }
    if (!any) {
        // An empty line takes the extent of the style of the text around it.
        const Segment &near = segmentAt(std::max(0, start - 1));
        ascent = near.ascent;
        descent = near.descent;
    }
    out.ascent = ascent;
    out.descent = descent;
    out.start = start;
    out.length = end - start;
}

void Paragraph::Impl::measureLine(const QTextLine &line, ParagraphLine &out) const
{
    measureRange(line.textStart(), line.textStart() + line.textLength(), out);
    out.width = line.naturalTextWidth();
}

// The hard line's index in hardLines is its QTextLayout line index, as shapeOnce creates them in
// the same order; `hard` must be an element of hardLines. cursorToX may move the cursor, so a copy
// is passed.
double Paragraph::Impl::xAt(const HardLine &hard, int position) const
{
    int cursor = position;
    return layout.lineAt(static_cast<int>(&hard - hardLines.data())).cursorToX(&cursor);
}

// Runs at most once per Paragraph, since the text and formats never change. Under NoWrap a line
// separator still ends a QTextLine, so each QTextLine is one line of the text, laid out at x and y
// 0.
void Paragraph::Impl::shapeOnce()
{
    if (shaped) {
        return;
    }
    shaped = true;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(unboundedLine);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();

    // Line-break opportunities of the whole text; toNextBoundary returns -1 after the last, which
    // is the text's end.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, layoutText);
    std::vector<int> boundaries;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        boundaries.push_back(static_cast<int>(at));
    }
    // Moves `position` back over spaces, not past `start`. Example: in "ab cd" the boundary at 3
    // has a visible position of 2.
    auto trimmed = [&](int position, int start) {
        while (position > start && layoutText.at(position - 1).isSpace()) {
            --position;
        }
        return position;
    };
    hardLines.resize(static_cast<std::size_t>(layout.lineCount()));
    std::size_t next = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        HardLine &hard = hardLines[static_cast<std::size_t>(i)];
        hard.start = line.textStart();
        hard.end = hard.start + line.textLength();
        // A trailing line separator belongs to the QTextLine but not to the hard line's text or
        // width.
        if (hard.end > hard.start && layoutText.at(hard.end - 1) == QChar::LineSeparator) {
            --hard.end;
        }
        hard.x0 = xAt(hard, hard.start);
        hard.endX = xAt(hard, hard.end);
        hard.visibleEndX = xAt(hard, trimmed(hard.end, hard.start));
        // Boundaries at or before the start (such as the one just after the previous separator)
        // cannot start a new line.
        while (next < boundaries.size() && boundaries[next] <= hard.start) {
            ++next;
        }
        for (; next < boundaries.size() && boundaries[next] < hard.end; ++next) {
            const int at = boundaries[next];
            hard.breaks.push_back({at, trimmed(at, hard.start)});
        }
        // The end of the hard line is always its last break, with its x values filled in from endX
        // and visibleEndX so they are never measured again.
        hard.breaks.push_back(
            {hard.end, trimmed(hard.end, hard.start), hard.endX, hard.visibleEndX});
    }
    double widest = 0;
    for (const auto &hard : hardLines) {
        widest = std::max(widest, hard.endX - hard.x0);
    }
    // The unbroken width, trailing spaces included, is exact here, replacing any bound.
    maxIntrinsic = widest;
    maxIntrinsicIsBound = false;
}

// Breaks each hard line greedily: the line grows to the last break that fits, and a word wider
// than the line is cut between grapheme boundaries. An infinite `maxWidth` gives an infinite
// limit, so every hard line stays whole.
void Paragraph::Impl::breakLines(double maxWidth)
{
    shapeOnce();
    const std::optional<int> maxLines = effectiveMaxLines();
    lines.clear();
    pieces.clear();
    layoutLineIndex.clear();
    exceeded = false;
    double top = 0;
    // Breaking at a width a hair narrower than the text's measure is rounding, not a reason to
    // break (Flutter's text engine allows a quarter pixel).
    const double limit = maxWidth + 0.25;
    // Refuses, setting `exceeded`, once the limit's count of lines is kept; callers then stop all
    // breaking. Lines stack from top 0, each baseline its top plus its ascent.
    auto emit = [&](int hardIndex, int start, int end, double xStart, double width) {
        if (maxLines && static_cast<int>(lines.size()) >= *maxLines) {
            exceeded = true;
            return false;
        }
        ParagraphLine line;
        measureRange(start, end, line);
        line.width = width;
        line.top = top;
        line.baseline = top + line.ascent;
        top += line.height();
        lines.push_back(line);
        pieces.push_back({hardIndex, xStart});
        return true;
    };
    for (std::size_t h = 0; h < hardLines.size(); ++h) {
        const HardLine &hard = hardLines[h];
        const int hardIndex = static_cast<int>(h);
        int start = hard.start;
        double xStart = hard.x0;
        int lastFit = -1;
        bool more = true;
        // A line of the text that fits as a whole is one line.
        const std::size_t breaks =
            hard.visibleEndX - hard.x0 <= limit ? std::size_t(0) : hard.breaks.size();
        // `i` advances only past breaks that fit or lie behind `start`; after emitting a line the
        // same break is tried again against the new start. Example: limit 100, breaks at x 40, 80,
        // 130: 40 and 80 fit, 130 does not, so the line ends at 80 and 130 is retested at 50,
        // which fits.
        for (std::size_t i = 0; i < breaks && more;) {
            const BreakPoint &point = hard.breaks[i];
            if (point.pos <= start) {
                ++i;
                continue;
            }
            // A break fits if its x or its x without the spaces before it is within the limit, so
            // trailing spaces may hang past the width; the emitted width leaves them out.
            if (xOf(hard, point) - xStart <= limit || visibleXOf(hard, point) - xStart <= limit) {
                lastFit = static_cast<int>(i);
                ++i;
                continue;
            }
            if (lastFit >= 0) {
                const BreakPoint &fit = hard.breaks[static_cast<std::size_t>(lastFit)];
                more = emit(hardIndex, start, fit.pos, xStart, visibleXOf(hard, fit) - xStart);
                start = fit.pos;
                xStart = xOf(hard, fit);
                lastFit = -1;
                continue;
            }
            // A word wider than the line: broken between characters.
            int cut = layout.nextCursorPosition(start);
            double cutX = xAt(hard, cut);
            for (int after = layout.nextCursorPosition(cut); after <= point.pos && after > cut;
                 after = layout.nextCursorPosition(after)) {
                const double afterX = xAt(hard, after);
                if (afterX - xStart > limit) {
                    break;
                }
                cut = after;
                cutX = afterX;
            }
            more = emit(hardIndex, start, cut, xStart, cutX - xStart);
            start = cut;
            xStart = cutX;
        }
        if (!more) {
            break;
        }
        // Emits what follows the last emitted break, with trailing spaces in its width. `start ==
        // hard.start` keeps a line for an empty hard line, such as between two line breaks; a hard
        // line fully used by char cuts adds no empty line.
        if (start < hard.end || start == hard.start) {
            if (!emit(hardIndex, start, hard.end, xStart, hard.endX - xStart)) {
                break;
            }
        }
    }
    // With no line at all, one empty line in the root style gives the paragraph one line's height.
    if (lines.empty()) {
        ParagraphLine empty;
        empty.ascent = base.ascent;
        empty.descent = base.descent;
        empty.baseline = base.ascent;
        top = empty.height();
        lines.push_back(empty);
        pieces.push_back({0, 0});
    }
    height = top;
}

// Walks back from the line's end by grapheme until the kept text plus the ellipsis fits
// `lineWidth`; it may keep nothing but the ellipsis. x values are in the hard line's unbroken
// shaping, relative to the piece's start.
void Paragraph::Impl::ellipsizeOwn(ParagraphLine &line, const Piece &piece, double lineWidth) const
{
    if (hardLines.empty()) {
        return;
    }
    const HardLine &hard = hardLines[static_cast<std::size_t>(piece.hard)];
    const int end = line.start + line.length;
    const Segment &last = segmentAt(std::max(line.start, end - 1));
    // The ellipsis is measured in the font of the last segment the line holds.
    const double ellipsisWidth = QFontMetricsF(last.font).horizontalAdvance(QString(ellipsisChar));
    int cut = end;
    double cutX = xAt(hard, cut);
    while (cut > line.start && cutX - piece.xStart + ellipsisWidth > lineWidth) {
        cut = layout.previousCursorPosition(cut);
        cutX = xAt(hard, cut);
    }
    line.length = cut - line.start;
    line.width = cutX - piece.xStart + ellipsisWidth;
    line.ellipsized = true;
}

void Paragraph::Impl::paintOwn(QPainter &painter, QPointF offset) const
{
    for (std::size_t i = 0; i < lines.size() && i < pieces.size() && !hardLines.empty(); ++i) {
        const ParagraphLine &line = lines[i];
        const Piece &piece = pieces[i];
        const HardLine &hard = hardLines[static_cast<std::size_t>(piece.hard)];
        const QTextLine textLine = layout.lineAt(piece.hard);
        int end = line.start + line.length;
        // A line that was not cut paints without its trailing spaces; a cut line keeps its text up
        // to the cut, before the ellipsis.
        if (!line.ellipsized) {
            while (end > line.start && layoutText.at(end - 1).isSpace()) {
                --end;
            }
        }
        // Maps the hard line's unbroken shaping onto this line: x moves so piece.xStart lands at
        // line.left, y so the QTextLine's baseline lands at line.baseline. Example: xStart 80 and
        // left 10 put a glyph at x 85 at offset.x + 15.
        const QPointF shift(offset.x() + line.left - piece.xStart,
                            offset.y() + line.baseline - textLine.y() - textLine.ascent());
        for (const auto &segment : segments) {
            const int from = std::max(segment.start, line.start);
            const int to = std::min(segment.start + segment.length, end);
            if (segment.start >= end) {
                break;
            }
            if (from >= to) {
                continue;
            }
            // The background spans the segment's part of the line across the full line height,
            // from top to bottom.
            if (segment.style.backgroundColor) {
                const double left = xAt(hard, from);
                painter.fillRect(QRectF(shift.x() + left, offset.y() + line.top,
                                        xAt(hard, to) - left, line.height()),
                                 toQColor(*segment.style.backgroundColor));
            }
            painter.setPen(segment.color);
            for (const QGlyphRun &run : runsOf(
                     i, static_cast<std::size_t>(&segment - segments.data()), textLine, from, to)) {
                painter.drawGlyphRun(shift, run);
            }
            if (segment.style.decoration && segment.style.decoration->mask() != 0) {
                const double left = shift.x() + xAt(hard, from);
                drawDecoration(painter, segment, left, shift.x() + xAt(hard, to),
                               offset.y() + line.baseline);
            }
        }
        if (line.ellipsized) {
            const Segment &last = segmentAt(std::max(line.start, end - 1));
            painter.setFont(last.font);
            painter.setPen(last.color);
            painter.drawText(QPointF(shift.x() + xAt(hard, end), offset.y() + line.baseline),
                             QString(ellipsisChar));
        }
    }
}

// Caches per line and segment; the cache is reset whenever the count of lines × segments changes,
// and Paragraph::layout clears it. An empty result is cached too, so the range is not asked again.
const QList<QGlyphRun> &Paragraph::Impl::runsOf(std::size_t line, std::size_t segment,
                                                const QTextLine &textLine, int from, int to) const
{
    const std::size_t count = lines.size() * segments.size();
    if (paintedRuns.size() != count) {
        paintedRuns.assign(count, std::nullopt);
    }
    std::optional<QList<QGlyphRun>> &runs = paintedRuns[line * segments.size() + segment];
    if (!runs) {
        runs.emplace();
        for (const QGlyphRun &run : textLine.glyphRuns(from, to - from)) {
            runs->append(plainRun(run));
        }
    }
    return *runs;
}

// Wraps at `lineWidth` or not at all. `keepAll` keeps creating lines past the limit so that
// `widest` covers the whole text, while only the lines within the limit are kept; justification
// applies only when wrapping.
void Paragraph::Impl::runLines(double lineWidth, bool wrap, bool keepAll)
{
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(options.align == TextAlign::justify && wrap
                            ? Qt::AlignJustify
                            : Qt::Alignment(Qt::AlignLeft | Qt::AlignAbsolute));
    option.setTextDirection(options.direction == TextDirection::rtl ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);

    const std::optional<int> maxLines = effectiveMaxLines();
    lines.clear();
    layoutLineIndex.clear();
    exceeded = false;
    double top = 0;
    double widest = 0;
    layout.beginLayout();
    for (int index = 0;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(wrap ? lineWidth : unboundedLine);
        widest = std::max(widest, line.naturalTextWidth());
        // Lines past the limit are still created so QTextLayout has laid out the whole text,
        // though none of them is kept.
        if (maxLines && static_cast<int>(lines.size()) >= *maxLines) {
            exceeded = true;
            if (!keepAll) {
                break;
            }
            continue;
        }
        ParagraphLine kept;
        measureLine(line, kept);
        kept.top = top;
        kept.baseline = top + kept.ascent;
        top += kept.height();
        lines.push_back(kept);
        // The QTextLine index of each kept line, for ellipsize, placeLines and paint.
        layoutLineIndex.push_back(index);
    }
    layout.endLayout();
    if (lines.empty()) {
        ParagraphLine empty;
        empty.ascent = base.ascent;
        empty.descent = base.descent;
        empty.baseline = base.ascent;
        top = empty.height();
        lines.push_back(empty);
    }
    // Unwrapped with every line measured, the widest line is the exact unbroken width.
    if (!wrap && keepAll) {
        maxIntrinsic = widest;
        maxIntrinsicIsBound = false;
    }
    height = top;
}

void Paragraph::Impl::ellipsize(ParagraphLine &line, const QTextLine &textLine,
                                double lineWidth) const
{
    // The line keeps its trailing space before the ellipsis; a line break does not stay.
    int end = line.start + line.length;
    if (end > line.start && layoutText.at(end - 1) == QChar::LineSeparator) {
        --end;
    }
    const Segment &last = segmentAt(std::max(line.start, end - 1));
    const double ellipsisWidth = QFontMetricsF(last.font).horizontalAdvance(QString(ellipsisChar));
    // x values are taken relative to the x of the line's start, since a wrapped line's first
    // cursor need not sit at 0.
    int startCursor = line.start;
    const double startX = textLine.cursorToX(&startCursor);
    int cut = end;
    // Walks back by grapheme until the kept text plus the ellipsis fits; `cut` may reach the
    // line's start.
    while (cut > line.start) {
        int cursor = cut;
        if (textLine.cursorToX(&cursor) - startX + ellipsisWidth <= lineWidth) {
            break;
        }
        cut = layout.previousCursorPosition(cut);
    }
    int cursor = cut;
    line.length = cut - line.start;
    line.width = textLine.cursorToX(&cursor) - startX + ellipsisWidth;
    line.ellipsized = true;
}

// Paints the kept part of a cut line from its positioned QTextLine without format decorations,
// then the ellipsis after the kept text's advance from line.left.
void Paragraph::Impl::paintEllipsized(QPainter &painter, QPointF offset, const ParagraphLine &line,
                                      const QTextLine &textLine) const
{
    const int end = line.start + line.length;
    for (const auto &segment : segments) {
        const int from = std::max(segment.start, line.start);
        const int to = std::min(segment.start + segment.length, end);
        if (from >= to) {
            continue;
        }
        painter.setPen(segment.color);
        for (const QGlyphRun &run : textLine.glyphRuns(from, to - from)) {
            painter.drawGlyphRun(offset, plainRun(run));
        }
        // Decorations are drawn from the kept range's cursor x values, so they stop at the cut
        // rather than running under the dropped text.
        if (segment.style.decoration && segment.style.decoration->mask() != 0) {
            int fromCursor = from;
            int toCursor = to;
            drawDecoration(painter, segment, offset.x() + textLine.cursorToX(&fromCursor),
                           offset.x() + textLine.cursorToX(&toCursor), offset.y() + line.baseline);
        }
    }
    const Segment &last = segmentAt(std::max(line.start, end - 1));
    int startCursor = line.start;
    int endCursor = end;
    const double x = textLine.cursorToX(&endCursor) - textLine.cursorToX(&startCursor);
    painter.setFont(last.font);
    painter.setPen(last.color);
    painter.drawText(QPointF(offset.x() + line.left + x, offset.y() + line.baseline),
                     QString(ellipsisChar));
}

Paragraph::Paragraph(const TextSpan &text, const TextStyle &defaultStyle, ParagraphOptions options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    // The root style is the default merged with the root span's own style; flatten is given the
    // default alone because it merges each span's style itself.
    d->base.style = defaultStyle.merge(text.style);
    measure(d->base);
    d->flatten(text, defaultStyle);
    d->layoutText = d->text;
    // One-for-one replacement, so positions in `layoutText` and `text` agree; line separators make
    // QTextLayout end a line there within a single layout.
    d->layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    d->layout.setText(d->layoutText);
    d->layout.setFont(d->base.font);
    // Caching keeps QTextLayout's shaping data across the several layout passes a paragraph may
    // get.
    d->layout.setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(static_cast<qsizetype>(d->segments.size()));
    for (const auto &segment : d->segments) {
        formats.append({segment.start, segment.length, formatOf(segment)});
    }
    d->layout.setFormats(formats);
}

Paragraph::~Paragraph() = default;

void Paragraph::layout(double minWidth, double maxWidth)
{
    // Cached glyph runs belong to the previous lines.
    d->paintedRuns.clear();
    minWidth = std::max(0.0, minWidth);
    const bool bounded = std::isfinite(maxWidth);
    // A finite maximum is raised to at least the minimum; an infinite one stays infinite.
    maxWidth = bounded ? std::max(minWidth, maxWidth) : maxWidth;
    if (d->ownBreaking()) {
        d->breakLines(bounded ? maxWidth : std::numeric_limits<double>::infinity());
        // Example: unbroken width 250, maxWidth 200, minWidth 0 give 200; unbounded gives 250.
        d->width =
            std::max(minWidth, bounded ? std::min(d->maxIntrinsic, maxWidth) : d->maxIntrinsic);
        if (d->exceeded && d->options.overflow == TextOverflow::ellipsis) {
            d->ellipsizeOwn(d->lines.back(), d->pieces.back(),
                            std::min(bounded ? maxWidth : unboundedLine, d->width));
        }
        d->placeLines();
        return;
    }
    // QTextLayout shapes the text again on every pass: lines that were whole lines of the
    // text, none left out, stay as they are for any width they fit in.
    const bool keepLines = d->laidOut && !d->brokenLines && !d->exceeded &&
                           d->options.align != TextAlign::justify && d->maxIntrinsic >= 0 &&
                           !d->maxIntrinsicIsBound && d->maxIntrinsic <= maxWidth;
    // Lines cut for an ellipsis need laying out again even when the rest could stay.
    if (keepLines) {
        for (auto &line : d->lines) {
            if (line.ellipsized) {
                d->laidOut = false;
            }
        }
    }
    if (!(keepLines && d->laidOut)) {
        // Bounded widths wrap; an unbounded pass does not wrap and keeps all lines, which also
        // yields the exact unbroken width.
        d->runLines(bounded ? maxWidth : unboundedLine, bounded, !bounded);
    }
    d->laidOut = true;
    d->brokenLines = false;
    if (bounded) {
        // Lines that were broken to fit mean the text is wider than the width; otherwise each
        // line is a whole line of the text and the widest is the unbroken width, unless lines
        // were left out.
        bool broken = false;
        double widest = 0;
        for (const auto &line : d->lines) {
            widest = std::max(widest, line.width);
            const int end = line.start + line.length;
            // A line ending before the text's end on anything but a line separator was broken by
            // wrapping.
            if (end < d->layoutText.size() && d->layoutText.at(end - 1) != QChar::LineSeparator) {
                broken = true;
            }
        }
        d->brokenLines = broken;
        if (broken) {
            // Only a bound is known: wider than the width.
            if (d->maxIntrinsicIsBound || d->maxIntrinsic < 0) {
                d->maxIntrinsic = maxWidth;
                d->maxIntrinsicIsBound = true;
            }
        } else if (!d->exceeded) {
            d->maxIntrinsic = widest;
            d->maxIntrinsicIsBound = false;
        } else if (d->maxIntrinsicIsBound) {
            d->maxIntrinsic = -1;
        }
    }
    // A bound at or above maxWidth already shows the text fills the width, so the width is
    // maxWidth without measuring; otherwise maxIntrinsicWidth may measure. Example: bound 200,
    // maxWidth 200 give 200.
    const double textWidth = bounded && d->maxIntrinsic >= maxWidth && d->maxIntrinsicIsBound
                                 ? maxWidth
                                 : maxIntrinsicWidth();

    d->width = std::max(minWidth, bounded ? std::min(textWidth, maxWidth) : textWidth);
    const double lineWidth = bounded ? maxWidth : unboundedLine;
    // Only the last kept line gets the ellipsis, within the narrower of the line width and the
    // chosen width.
    if (d->exceeded && d->options.overflow == TextOverflow::ellipsis &&
        !d->layoutLineIndex.empty()) {
        d->ellipsize(d->lines.back(), d->layout.lineAt(d->layoutLineIndex.back()),
                     std::min(lineWidth, d->width));
    }

    d->placeLines();
}

void Paragraph::Impl::placeLines()
{
    const bool ltr = options.direction == TextDirection::ltr;
    double factor = 0;
    switch (options.align) {
    case TextAlign::left:
        factor = 0;
        break;
    case TextAlign::justify:
        factor = ltr ? 0 : 1;
        break;
    case TextAlign::right:
        factor = 1;
        break;
    case TextAlign::center:
        factor = 0.5;
        break;
    case TextAlign::start:
        factor = ltr ? 0 : 1;
        break;
    case TextAlign::end:
        factor = ltr ? 1 : 0;
        break;
    }
    longest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParagraphLine &line = lines[i];
        longest = std::max(longest, line.width);
        // Every QTextLine but the last is spread by QTextLayout across the width, so it starts at
        // 0; the shaped-once path has no layout line indices and never justifies.
        const bool justified = options.align == TextAlign::justify && i < layoutLineIndex.size() &&
                               layoutLineIndex[i] + 1 < layout.lineCount() && !line.ellipsized;
        line.left = justified ? 0 : factor * (width - line.width);
        if (i < layoutLineIndex.size()) {
            QTextLine textLine = layout.lineAt(layoutLineIndex[i]);
            // Placed so the QTextLine's baseline lands on the line's baseline.
            textLine.setPosition(QPointF(line.left, line.baseline - textLine.ascent()));
        }
    }
}

double Paragraph::width() const
{
    return d->width;
}
double Paragraph::height() const
{
    return d->height;
}
double Paragraph::longestLine() const
{
    return d->longest;
}

// Returns the cached exact width when known; a bound is not returned, and the text is measured.
double Paragraph::maxIntrinsicWidth() const
{
    if (d->maxIntrinsic >= 0 && !d->maxIntrinsicIsBound) {
        return d->maxIntrinsic;
    }
    // Measured apart, so that the laid-out lines stay as they are.
    QTextLayout unbroken(d->layoutText, d->base.font);
    unbroken.setFormats(d->layout.formats());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    unbroken.setTextOption(option);
    double widest = 0;
    unbroken.beginLayout();
    for (QTextLine line = unbroken.createLine(); line.isValid(); line = unbroken.createLine()) {
        line.setLineWidth(unboundedLine);
        widest = std::max(widest, line.naturalTextWidth());
    }
    unbroken.endLayout();
    d->maxIntrinsic = widest;
    d->maxIntrinsicIsBound = false;
    return widest;
}

double Paragraph::minIntrinsicWidth() const
{
    if (d->minIntrinsic >= 0) {
        return d->minIntrinsic;
    }
    // Word wrapping at width 0 puts each word on a line of its own, so the widest line is the
    // widest word.
    QTextLayout words(d->layoutText, d->base.font);
    words.setFormats(d->layout.formats());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    words.setTextOption(option);
    double widest = 0;
    words.beginLayout();
    for (QTextLine line = words.createLine(); line.isValid(); line = words.createLine()) {
        line.setLineWidth(0);
        widest = std::max(widest, line.naturalTextWidth());
    }
    words.endLayout();
    d->minIntrinsic = widest;
    return widest;
}

// The first line's baseline; 0 before any layout, when there are no lines.
double Paragraph::alphabeticBaseline() const
{
    return d->lines.empty() ? 0 : d->lines.front().baseline;
}

double Paragraph::ideographicBaseline() const
{
    // The bottom of the first line, its top plus its height.
    return d->lines.empty() ? 0 : d->lines.front().top + d->lines.front().height();
}

bool Paragraph::didExceedMaxLines() const
{
    return d->exceeded;
}
const std::vector<ParagraphLine> &Paragraph::lines() const
{
    return d->lines;
}
const QString &Paragraph::text() const
{
    return d->text;
}
const TextStyle &Paragraph::rootStyle() const
{
    return d->base.style;
}

void Paragraph::paint(QPainter &painter, QPointF offset) const
{
    // Saved and restored because the painting sets the pen and font.
    painter.save();
    if (d->ownBreaking()) {
        d->paintOwn(painter, offset);
        painter.restore();
        return;
    }
    // Only lines with a QTextLine paint, so the placeholder line of an empty paragraph draws
    // nothing; other lines draw with their format decorations.
    for (std::size_t i = 0; i < d->layoutLineIndex.size() && i < d->lines.size(); ++i) {
        const ParagraphLine &line = d->lines[i];
        const QTextLine textLine = d->layout.lineAt(d->layoutLineIndex[i]);
        if (line.ellipsized) {
            d->paintEllipsized(painter, offset, line, textLine);
        } else {
            textLine.draw(&painter, offset);
        }
    }
    painter.restore();
}

} // namespace pavlune::engine
