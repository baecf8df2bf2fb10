#include "toolkit/engine/paragraph.h"

#include "toolkit/engine/text_fonts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::engine {

using toolkit::TextAlign;
using toolkit::TextDirection;
using toolkit::TextOverflow;
using toolkit::TextStyle;

namespace {

// The width a line may take when nothing wraps.
constexpr double unboundedLine = 1e6;
const QChar ellipsisChar(0x2026);

QColor toQColor(const toolkit::Color &color)
{
    return QColor::fromRgbF(static_cast<float>(color.r()), static_cast<float>(color.g()),
                            static_cast<float>(color.b()), static_cast<float>(color.a()));
}

// A stretch of text in one resolved style.
struct Segment
{
    int start = 0;
    int length = 0;
    TextStyle style;
    QFont font;
    QColor color;
    // The extent a run of this style gives its line.
    double ascent = 0;
    double descent = 0;
};

void measure(Segment &segment)
{
    segment.font = fontForStyle(segment.style);
    segment.color = toQColor(segment.style.color.value_or(toolkit::Color(0xFF000000)));
    const double size = std::max(0.0, segment.style.fontSize.value_or(defaultFontSize));
    const FontExtent extent = fontExtent(segment.font);
    double ascent = extent.ascent * size;
    double descent = extent.descent * size;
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
    format.setFont(segment.font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(segment.color);
    if (segment.style.backgroundColor)
        format.setBackground(toQColor(*segment.style.backgroundColor));
    if (const auto decoration = segment.style.decoration) {
        format.setFontUnderline(decoration->contains(toolkit::TextDecoration::underline()));
        format.setFontOverline(decoration->contains(toolkit::TextDecoration::overline()));
        format.setFontStrikeOut(decoration->contains(toolkit::TextDecoration::lineThrough()));
        if (segment.style.decorationColor)
            format.setUnderlineColor(toQColor(*segment.style.decorationColor));
    }
    return format;
}

} // namespace

struct Paragraph::Impl
{
    QString text;   // as given
    QString layoutText; // line breaks as line separators
    ParagraphOptions options;
    Segment base;   // the root style, for empty text and the ellipsis of an empty line
    std::vector<Segment> segments;
    QTextLayout layout;

    std::vector<ParagraphLine> lines;
    std::vector<int> layoutLineIndex; // the QTextLine of each kept line
    double width = 0;
    double height = 0;
    double longest = 0;
    // The unbroken width; while `maxIntrinsicIsBound`, only a lower bound of it.
    mutable double maxIntrinsic = -1;
    mutable bool maxIntrinsicIsBound = false;
    mutable double minIntrinsic = -1;
    bool exceeded = false;
    bool laidOut = false;
    // Some line was broken to fit the width.
    bool brokenLines = false;

    void flatten(const TextSpan &span, const TextStyle &inherited);
    std::optional<int> effectiveMaxLines() const;
    void runLines(double lineWidth, bool wrap, bool keepAll);
    void measureLine(const QTextLine &line, ParagraphLine &out) const;
    const Segment &segmentAt(int position) const;
    void ellipsize(ParagraphLine &line, const QTextLine &textLine, double lineWidth) const;
    void paintEllipsized(QPainter &painter, QPointF offset, const ParagraphLine &line,
                         const QTextLine &textLine) const;
};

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
    for (const auto &child : span.children)
        flatten(child, style);
}

std::optional<int> Paragraph::Impl::effectiveMaxLines() const
{
    if (options.maxLines)
        return std::max(1, *options.maxLines);
    if (options.overflow == TextOverflow::ellipsis)
        return 1;
    return std::nullopt;
}

const Segment &Paragraph::Impl::segmentAt(int position) const
{
    const auto found = std::upper_bound(
        segments.begin(), segments.end(), position,
        [](int value, const Segment &segment) { return value < segment.start; });
    if (found == segments.begin())
        return segments.empty() ? base : segments.front();
    return *(found - 1);
}

void Paragraph::Impl::measureLine(const QTextLine &line, ParagraphLine &out) const
{
    const int start = line.textStart();
    const int end = start + line.textLength();
    double ascent = 0;
    double descent = 0;
    bool any = false;
    for (const auto &segment : segments) {
        if (segment.start >= end)
            break;
        if (segment.start + segment.length <= start)
            continue;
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
    out.length = line.textLength();
    out.width = line.naturalTextWidth();
}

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
        if (!line.isValid())
            break;
        line.setLineWidth(wrap ? lineWidth : unboundedLine);
        widest = std::max(widest, line.naturalTextWidth());
        if (maxLines && static_cast<int>(lines.size()) >= *maxLines) {
            exceeded = true;
            if (!keepAll)
                break;
            continue;
        }
        ParagraphLine kept;
        measureLine(line, kept);
        kept.top = top;
        kept.baseline = top + kept.ascent;
        top += kept.height();
        lines.push_back(kept);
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
    if (end > line.start && layoutText.at(end - 1) == QChar::LineSeparator)
        --end;
    const Segment &last = segmentAt(std::max(line.start, end - 1));
    const double ellipsisWidth =
        QFontMetricsF(last.font).horizontalAdvance(QString(ellipsisChar));
    int startCursor = line.start;
    const double startX = textLine.cursorToX(&startCursor);
    int cut = end;
    while (cut > line.start) {
        int cursor = cut;
        if (textLine.cursorToX(&cursor) - startX + ellipsisWidth <= lineWidth)
            break;
        cut = layout.previousCursorPosition(cut);
    }
    int cursor = cut;
    line.length = cut - line.start;
    line.width = textLine.cursorToX(&cursor) - startX + ellipsisWidth;
    line.ellipsized = true;
}

void Paragraph::Impl::paintEllipsized(QPainter &painter, QPointF offset,
                                      const ParagraphLine &line, const QTextLine &textLine) const
{
    const int end = line.start + line.length;
    for (const auto &segment : segments) {
        const int from = std::max(segment.start, line.start);
        const int to = std::min(segment.start + segment.length, end);
        if (from >= to)
            continue;
        painter.setPen(segment.color);
        for (const QGlyphRun &run : textLine.glyphRuns(from, to - from))
            painter.drawGlyphRun(offset, run);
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

Paragraph::Paragraph(const TextSpan &text, const TextStyle &defaultStyle,
                     ParagraphOptions options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    d->base.style = defaultStyle.merge(text.style);
    measure(d->base);
    d->flatten(text, defaultStyle);
    d->layoutText = d->text;
    d->layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    d->layout.setText(d->layoutText);
    d->layout.setFont(d->base.font);
    d->layout.setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(static_cast<qsizetype>(d->segments.size()));
    for (const auto &segment : d->segments)
        formats.append({segment.start, segment.length, formatOf(segment)});
    d->layout.setFormats(formats);
}

Paragraph::~Paragraph() = default;

void Paragraph::layout(double minWidth, double maxWidth)
{
    minWidth = std::max(0.0, minWidth);
    const bool bounded = std::isfinite(maxWidth);
    maxWidth = bounded ? std::max(minWidth, maxWidth) : maxWidth;
    // QTextLayout shapes the text again on every pass: lines that were whole lines of the
    // text, none left out, stay as they are for any width they fit in.
    const bool keepLines = d->laidOut && !d->brokenLines && !d->exceeded &&
                           d->options.align != TextAlign::justify && d->maxIntrinsic >= 0 &&
                           !d->maxIntrinsicIsBound && d->maxIntrinsic <= maxWidth;
    if (keepLines) {
        for (auto &line : d->lines)
            if (line.ellipsized)
                d->laidOut = false;
    }
    if (!(keepLines && d->laidOut))
        d->runLines(bounded ? maxWidth : unboundedLine, bounded, !bounded);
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
            if (end < d->layoutText.size() && d->layoutText.at(end - 1) != QChar::LineSeparator)
                broken = true;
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
    const double textWidth = bounded && d->maxIntrinsic >= maxWidth && d->maxIntrinsicIsBound
                                 ? maxWidth
                                 : maxIntrinsicWidth();

    d->width = std::max(minWidth, bounded ? std::min(textWidth, maxWidth) : textWidth);
    const double lineWidth = bounded ? maxWidth : unboundedLine;
    if (d->exceeded && d->options.overflow == TextOverflow::ellipsis && !d->layoutLineIndex.empty())
        d->ellipsize(d->lines.back(), d->layout.lineAt(d->layoutLineIndex.back()),
                     std::min(lineWidth, d->width));

    const bool ltr = d->options.direction == TextDirection::ltr;
    double factor = 0;
    switch (d->options.align) {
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
    d->longest = 0;
    for (std::size_t i = 0; i < d->lines.size(); ++i) {
        ParagraphLine &line = d->lines[i];
        d->longest = std::max(d->longest, line.width);
        const bool justified =
            d->options.align == TextAlign::justify && i < d->layoutLineIndex.size() &&
            d->layoutLineIndex[i] + 1 < d->layout.lineCount() && !line.ellipsized;
        line.left = justified ? 0 : factor * (d->width - line.width);
        if (i < d->layoutLineIndex.size()) {
            QTextLine textLine = d->layout.lineAt(d->layoutLineIndex[i]);
            textLine.setPosition(QPointF(line.left, line.baseline - textLine.ascent()));
        }
    }
}

double Paragraph::width() const { return d->width; }
double Paragraph::height() const { return d->height; }
double Paragraph::longestLine() const { return d->longest; }

double Paragraph::maxIntrinsicWidth() const
{
    if (d->maxIntrinsic >= 0 && !d->maxIntrinsicIsBound)
        return d->maxIntrinsic;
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
    if (d->minIntrinsic >= 0)
        return d->minIntrinsic;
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

double Paragraph::alphabeticBaseline() const
{
    return d->lines.empty() ? 0 : d->lines.front().baseline;
}

double Paragraph::ideographicBaseline() const
{
    return d->lines.empty() ? 0 : d->lines.front().top + d->lines.front().height();
}

bool Paragraph::didExceedMaxLines() const { return d->exceeded; }
const std::vector<ParagraphLine> &Paragraph::lines() const { return d->lines; }
const QString &Paragraph::text() const { return d->text; }
const TextStyle &Paragraph::rootStyle() const { return d->base.style; }

void Paragraph::paint(QPainter &painter, QPointF offset) const
{
    painter.save();
    for (std::size_t i = 0; i < d->layoutLineIndex.size() && i < d->lines.size(); ++i) {
        const ParagraphLine &line = d->lines[i];
        const QTextLine textLine = d->layout.lineAt(d->layoutLineIndex[i]);
        if (line.ellipsized)
            d->paintEllipsized(painter, offset, line, textLine);
        else
            textLine.draw(&painter, offset);
    }
    painter.restore();
}

} // namespace pavlune::engine
