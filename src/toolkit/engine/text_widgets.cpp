/*
 * Turns text widgets into a render box that lays out and paints rich text. Text::build merges its
 * style with the nearest DefaultTextStyle into a ParagraphConfig and returns a RichText. That
 * widget's RenderParagraph gets its laid-out text from a process-wide store keyed by configuration
 * and widths. The box lays its text out again before painting and baseline queries, because
 * intrinsic measuring moves its paragraph to other widths. The overflow found in performLayout
 * decides whether paint clips the text or fades its end through an offscreen image.
 */
#include "toolkit/engine/text_widgets.h"

#include "toolkit/engine/painting_context.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <functional>
#include <unordered_map>

namespace pavlune::engine {

using toolkit::TextBaseline;
using toolkit::TextOverflow;

namespace {

// Paragraphs laid out for a configuration and a width, shared by the boxes that show the same
// text at the same width: the labels of a list's buttons, a page built again. Shaping text is
// the dearest part of laying a page out. A paragraph in here is never laid out again. Used on
// the UI thread only.
class LaidOutParagraphs
{
public:
    std::shared_ptr<const Paragraph> get(const ParagraphConfig &config, double minWidth,
                                         double maxWidth)
    {
        // The hash covers only the text, the child count, the widths and the line limit; entries
        // with the same hash are told apart by the full comparison below.
        const size_t key = qHashMulti(0, config.text.text, config.text.children.size(), minWidth,
                                      maxWidth, config.maxLines.value_or(-1));
        const auto range = m_entries.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const Entry &entry = it->second;
            if (entry.minWidth == minWidth && entry.maxWidth == maxWidth &&
                entry.config == config) {
                return entry.paragraph;
            }
        }
        // Trimming before adding means the store never holds more than kTrimAt entries.
        if (m_entries.size() >= kTrimAt) {
            trim();
        }
        // The root style travels inside config.text, so the paragraph's base style is left empty.
        auto paragraph =
            std::make_shared<Paragraph>(config.text, toolkit::TextStyle(),
                                        ParagraphOptions{config.textAlign, config.textDirection,
                                                         config.maxLines, config.overflow});
        paragraph->layout(minWidth, maxWidth);
        m_entries.emplace(key, Entry{config, minWidth, maxWidth, paragraph});
        return paragraph;
    }

private:
    struct Entry
    {
        ParagraphConfig config;
        double minWidth;
        double maxWidth;
        std::shared_ptr<const Paragraph> paragraph;
    };
    static constexpr size_t kTrimAt = 4096;

    // Forgets the paragraphs no box shows; all of them when that is not enough.
    void trim()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // A use count of one means only this store still holds the paragraph.
            it = it->second.paragraph.use_count() == 1 ? m_entries.erase(it) : std::next(it);
        }
        // Example: 4096 entries of which 3000 are still shown leave 3000 after erasing, at least
        // half of kTrimAt, so all are dropped; boxes keep their own shared pointers, so the text
        // they show stays alive.
        if (m_entries.size() >= kTrimAt / 2) {
            m_entries.clear();
        }
    }

    std::unordered_multimap<size_t, Entry> m_entries;

public:
    void clear() { m_entries.clear(); }
};

LaidOutParagraphs &paragraphStore()
{
    static LaidOutParagraphs paragraphs;
    return paragraphs;
}

// A laid-out paragraph holds glyphs of the application's font engines, which end with the
// application object: the store is emptied then, so that a later application (the tests make
// one per suite) never paints glyphs of fonts that are gone.
bool s_emptiedWithApplication = false;

void forgetParagraphs()
{
    paragraphStore().clear();
    s_emptiedWithApplication = false;
}

LaidOutParagraphs &laidOutParagraphs()
{
    // Registers the cleanup once per application object, and only once one exists; qAddPostRoutine
    // runs it when that object is destroyed, and forgetParagraphs resets the flag for the next
    // one.
    if (!s_emptiedWithApplication && QCoreApplication::instance() != nullptr) {
        s_emptiedWithApplication = true;
        qAddPostRoutine(forgetParagraphs);
    }
    return paragraphStore();
}

} // namespace

RenderParagraph::RenderParagraph(ParagraphConfig config) : m_config(std::move(config)) {}

RenderParagraph::~RenderParagraph() = default;

void RenderParagraph::setConfig(ParagraphConfig config)
{
    // An equal configuration keeps the laid-out paragraph and asks for no layout.
    if (config == m_config) {
        return;
    }
    m_config = std::move(config);
    // Dropping the paragraph forces layoutText to fetch a new one for the new configuration.
    m_paragraph.reset();
    m_laidMin = m_laidMax = -1;
    markNeedsLayout();
}

const Paragraph &RenderParagraph::paragraph() const
{
    // Intrinsic measuring may have laid the text out for another width meanwhile.
    if (hasSize()) {
        // After layout the text is laid out again for the box's constraints; before any layout it
        // is laid out unbounded once and then reused for later intrinsic queries.
        layoutText(constraints().minWidth, constraints().maxWidth);
    } else if (!m_paragraph) {
        layoutText(0, kInfinity);
    }
    return *m_paragraph;
}

void RenderParagraph::layoutText(double minWidth, double maxWidth) const
{
    // Without soft wrap or ellipsis the width cannot change the lines, so every maximum is treated
    // as infinite and boxes share one stored paragraph: maximum widths 200 and 300 both look up
    // (minWidth, infinity).
    const bool widthMatters = m_config.softWrap || m_config.overflow == TextOverflow::ellipsis;
    const double width = widthMatters ? maxWidth : kInfinity;
    if (m_paragraph && minWidth == m_laidMin && width == m_laidMax) {
        return;
    }
    m_paragraph = laidOutParagraphs().get(m_config, minWidth, width);
    m_laidMin = minWidth;
    m_laidMax = width;
}

Size RenderParagraph::computeDryLayout(const BoxConstraints &constraints) const
{
    layoutText(constraints.minWidth, constraints.maxWidth);
    return constraints.constrain({m_paragraph->width(), m_paragraph->height()});
}

void RenderParagraph::performLayout()
{
    const BoxConstraints &c = constraints();
    layoutText(c.minWidth, c.maxWidth);
    const Size textSize{m_paragraph->width(), m_paragraph->height()};
    const Size size = c.constrain(textSize);
    setSize(size);
    // Overflow is any shrinking of the text by the constraints, or lines cut off by maxLines.
    const bool overflowHeight = size.height < textSize.height || m_paragraph->didExceedMaxLines();
    const bool overflowWidth = size.width < textSize.width;
    // Clipping and fade are worked out afresh on each layout, so a box that no longer overflows
    // loses them.
    m_needsClipping = false;
    m_fade = Fade::none;
    if (!(overflowHeight || overflowWidth)) {
        return;
    }
    switch (m_config.overflow) {
    case TextOverflow::visible:
        break;
    case TextOverflow::clip:
    case TextOverflow::ellipsis:
        m_needsClipping = true;
        break;
    case TextOverflow::fade: {
        m_needsClipping = true;
        // The fade is as long as an ellipsis in the paragraph's own style.
        Paragraph ellipsis(TextSpan{QString(QChar(0x2026)), m_paragraph->rootStyle(), {}},
                           toolkit::TextStyle());
        ellipsis.layout(0, kInfinity);
        // Width overflow takes precedence and fades horizontally over an ellipsis width; only
        // height overflow alone fades vertically over half an ellipsis height.
        if (overflowWidth) {
            m_fade = Fade::horizontal;
            m_fadeExtent = ellipsis.width();
        } else {
            m_fade = Fade::vertical;
            m_fadeExtent = ellipsis.height() / 2;
        }
        break;
    }
    }
}

bool RenderParagraph::hitTestSelf(Offset) const
{
    return true;
}

double RenderParagraph::computeMinIntrinsicWidth(double) const
{
    return paragraph().minIntrinsicWidth();
}

double RenderParagraph::computeMaxIntrinsicWidth(double) const
{
    return paragraph().maxIntrinsicWidth();
}

double RenderParagraph::computeMinIntrinsicHeight(double width) const
{
    return computeMaxIntrinsicHeight(width);
}

double RenderParagraph::computeMaxIntrinsicHeight(double width) const
{
    // This moves m_paragraph to a layout at exactly `width`, which is why paint and the baseline
    // query lay it out again for the constraints.
    layoutText(width, width);
    return m_paragraph->height();
}

std::optional<double> RenderParagraph::computeDistanceToActualBaseline(TextBaseline baseline) const
{
    layoutText(constraints().minWidth, constraints().maxWidth);
    return baseline == TextBaseline::alphabetic ? m_paragraph->alphabeticBaseline()
                                                : m_paragraph->ideographicBaseline();
}

void RenderParagraph::paint(PaintingContext &context, Offset offset)
{
    // Intrinsic measuring may have laid the text out for another width.
    layoutText(constraints().minWidth, constraints().maxWidth);
    QPainter &canvas = context.canvas();
    const QRectF box(offset.dx, offset.dy, size().width, size().height);
    canvas.save();
    // IntersectClip narrows the clips already set instead of replacing them, and restore undoes
    // it.
    if (m_needsClipping) {
        canvas.setClipRect(box, Qt::IntersectClip);
    }
    if (m_fade != Fade::none) {
        paintFaded(canvas, offset);
    } else {
        m_paragraph->paint(canvas, toPoint(offset));
    }
    canvas.restore();
}

QRectF RenderParagraph::paintExtent() const
{
    const QRectF extent = RenderBox::paintExtent();
    // Clipped text never leaves the box, so the base extent suffices.
    if (m_needsClipping) {
        return extent;
    }
    // Glyphs are drawn from their baseline whatever the line's height: a style's height under
    // the font's own (about 1.2 em) draws them past the line's box, by up to the difference.
    double reach = 0;
    // Walks the spans with the font size and line height each one inherits, starting from size 14
    // and no height.
    const std::function<void(const TextSpan &, double, std::optional<double>)> visit =
        [&](const TextSpan &span, double size, std::optional<double> height) {
            if (span.style) {
                size = span.style->fontSize.value_or(size);
                height = span.style->height ? span.style->height : height;
            }
            if (height) {
                // Only spans with a height count: size 20 with height 1.0 gives a reach of 20 *
                // (1.25 - 1.0) = 5 on every side.
                reach = std::max(reach, size * (1.25 - *height));
            }
            for (const TextSpan &child : span.children) {
                visit(child, size, height);
            }
        };
    visit(m_config.text, 14, std::nullopt);
    return extent.adjusted(-reach, -reach, reach, reach);
}

void RenderParagraph::paintFaded(QPainter &canvas, Offset offset) const
{
    // The text is drawn into a layer of its own, whose end is then faded out, as Flutter
    // draws it with a gradient in a saved layer.
    const QTransform transform = canvas.combinedTransform();
    // The layer's pixels per unit come from the length of the transform's x axis, so scaling keeps
    // the text sharp: scale 2 turns a 100 by 20 box into a 200 by 40 image, each side rounded up
    // to at least one pixel.
    const double scale = std::max(1e-3, std::hypot(transform.m11(), transform.m12()));
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size().width * scale))),
                       std::max(1, static_cast<int>(std::ceil(size().height * scale))));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        m_paragraph->paint(painter, {0, 0});
        QLinearGradient gradient;
        if (m_fade == Fade::horizontal) {
            const bool rtl = m_config.textDirection == toolkit::TextDirection::rtl;
            // Right-to-left text ends at the left, so its fade runs from fadeExtent down to 0;
            // otherwise it runs from the width minus fadeExtent to the width.
            const double start = rtl ? m_fadeExtent : size().width - m_fadeExtent;
            const double end = rtl ? 0 : size().width;
            gradient = QLinearGradient(start, 0, end, 0);
        } else {
            gradient = QLinearGradient(0, size().height - m_fadeExtent, 0, size().height);
        }
        gradient.setColorAt(0, QColor(255, 255, 255, 255));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        // DestinationIn keeps the text but multiplies its alpha by the gradient's, so the end of
        // the text goes from opaque to transparent; the gradient's colour itself does not show.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(QRectF(0, 0, size().width, size().height), gradient);
    }
    canvas.drawImage(QRectF(offset.dx, offset.dy, pixels.width() / scale, pixels.height() / scale),
                     layer);
}

std::unique_ptr<RenderBox> RichText::createRenderObject(BuildContext &) const
{
    return std::make_unique<RenderParagraph>(config);
}

void RichText::updateRenderObject(BuildContext &, RenderBox &renderObject) const
{
    // The render object is the RenderParagraph that createRenderObject made, and setConfig ignores
    // an unchanged configuration.
    static_cast<RenderParagraph &>(renderObject).setConfig(config);
}

const DefaultTextStyle &DefaultTextStyle::of(BuildContext &context)
{
    if (const auto *found = context.dependOnInheritedWidgetOfExactType<DefaultTextStyle>()) {
        return *found;
    }
    static const DefaultTextStyle fallback(toolkit::TextStyle(), nullptr);
    return fallback;
}

WidgetPtr DefaultTextStyle::merge(BuildContext &context, WidgetPtr child,
                                  std::optional<toolkit::TextStyle> style,
                                  std::optional<toolkit::TextAlign> textAlign,
                                  std::optional<toolkit::TextOverflow> overflow,
                                  std::optional<int> maxLines)
{
    const DefaultTextStyle &parent = of(context);
    // The new style is merged over the inherited one, and each argument that is given overrides
    // the parent's value; softWrap is always inherited.
    auto merged = std::make_shared<DefaultTextStyle>(parent.style.merge(style), std::move(child));
    merged->textAlign = textAlign ? textAlign : parent.textAlign;
    merged->softWrap = parent.softWrap;
    merged->overflow = overflow.value_or(parent.overflow);
    merged->maxLines = maxLines ? maxLines : parent.maxLines;
    return merged;
}

bool DefaultTextStyle::updateShouldNotify(const InheritedWidget &oldWidget) const
{
    const auto &old = static_cast<const DefaultTextStyle &>(oldWidget);
    return !(style == old.style && textAlign == old.textAlign && softWrap == old.softWrap &&
             overflow == old.overflow && maxLines == old.maxLines);
}

std::shared_ptr<Text> Text::rich(TextSpan span, std::optional<toolkit::TextStyle> style)
{
    auto text = std::make_shared<Text>(QString(), std::move(style));
    text->textSpan = std::move(span);
    return text;
}

WidgetPtr Text::build(BuildContext &context) const
{
    const DefaultTextStyle &defaults = DefaultTextStyle::of(context);
    // A style with inherit false replaces the defaults outright; otherwise it is merged over them.
    toolkit::TextStyle effective = style && !style->inherit ? *style : defaults.style.merge(style);
    ParagraphConfig config;
    // The effective style sits on the root span, so a rich span, added as its only child, inherits
    // it.
    config.text.style = effective;
    if (textSpan) {
        config.text.children.push_back(*textSpan);
    } else {
        config.text.text = data;
    }
    // Each setting comes from the widget first, then from the defaults, and textAlign falls back
    // to start.
    config.textAlign = textAlign.value_or(defaults.textAlign.value_or(toolkit::TextAlign::start));
    config.softWrap = softWrap.value_or(defaults.softWrap);
    config.overflow = overflow.value_or(defaults.overflow);
    config.maxLines = maxLines ? maxLines : defaults.maxLines;
    return std::make_shared<RichText>(std::move(config));
}

} // namespace pavlune::engine
