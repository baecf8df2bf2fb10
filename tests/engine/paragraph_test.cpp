// Paragraph layout checked against the numbers Flutter's own text tests assert, with Roboto
// pinned in place of their square test font: Roboto's ascender is 1900/2048 of the size and its
// descender 500/2048, so a line without a height multiplier is 1.171875 times the font size.

#include "toolkit/engine/paragraph.h"
#include "toolkit/engine/text_fonts.h"

#include "support/gui_application.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pavlune::engine {
namespace {

using toolkit::Color;
using toolkit::TextAlign;
using toolkit::TextDirection;
using toolkit::TextLeadingDistribution;
using toolkit::TextOverflow;
using toolkit::TextStyle;

// Passed as the maximum width, it leaves the text unconstrained so no soft wrapping happens and
// the width becomes the longest line.
constexpr double inf = std::numeric_limits<double>::infinity();
// With descentEm, one unscaled line at size s is s × 2400/2048. For example, 14 × 1.171875 =
// 16.40625 tall, with the baseline at 14 × 0.927734 = 12.98828.
constexpr double ascentEm = 1900.0 / 2048.0;
constexpr double descentEm = 500.0 / 2048.0;

// Pins the family so the tests' numbers are Roboto's, and sets an opaque black colour that the
// pixel tests look for. Other fields stay default, so each test sets height, spacing or leading on
// the returned copy.
TextStyle roboto(double size)
{
    TextStyle style;
    style.fontFamily = QStringLiteral("Roboto");
    style.fontSize = size;
    style.color = Color(0xFF000000);
    return style;
}

// An absent style makes the span take its parent's style. Children are appended after the span's
// own text, in order.
TextSpan span(const QString &text, std::optional<TextStyle> style = std::nullopt,
              std::vector<TextSpan> children = {})
{
    return TextSpan{text, std::move(style), std::move(children)};
}

// Has no members of its own; the tests rely only on what the GuiApplicationTest base sets up for
// fonts and painting.
class ParagraphTest : public testing::GuiApplicationTest
{
};

TEST_F(ParagraphTest, LineHeightFollowsTheFontOrTheHeightMultiplier)
{
    struct Case
    {
        double size;
        std::optional<double> height;
        TextLeadingDistribution distribution;
        double lineHeight;
        double baseline;
    };
    // Worked numbers for the even case: the extent is 10 × 1.171875 = 11.71875. That leaves 20 −
    // 11.71875 = 8.28125 spare, half of it 4.140625, so the baseline is 9.27734 + 4.140625 =
    // 13.41797. The proportional case at the same height gives 20 × 1900/2400 = 15.8333.
    const Case cases[] = {
        // The font's own extent.
        {14, std::nullopt, TextLeadingDistribution::proportional, 14 * (ascentEm + descentEm),
         14 * ascentEm},
        // height: 1.0 makes the line exactly the font size, the extent scaled to fit.
        {10, 1.0, TextLeadingDistribution::proportional, 10, 10 * 1900.0 / 2400.0},
        {10, 2.0, TextLeadingDistribution::proportional, 20, 20 * 1900.0 / 2400.0},
        // Even leading puts half of the extra space above the ascender.
        {10, 2.0, TextLeadingDistribution::even, 20,
         10 * ascentEm + (20 - 10 * (ascentEm + descentEm)) / 2},
    };
    for (const auto &c : cases) {
        TextStyle style = roboto(c.size);
        style.height = c.height;
        style.leadingDistribution = c.distribution;
        Paragraph paragraph(span(QStringLiteral("Hello")), style);
        // A minimum width of 0 lets the paragraph shrink to the text.
        paragraph.layout(0, inf);
        // An absent height prints as 0 in the trace, so the first case reads as height 0.
        SCOPED_TRACE(::testing::Message()
                     << "size " << c.size << " height " << c.height.value_or(0));
        EXPECT_NEAR(paragraph.height(), c.lineHeight, 1e-6);
        EXPECT_NEAR(paragraph.alphabeticBaseline(), c.baseline, 1e-6);
        // The ideographic baseline is the bottom of the first line.
        EXPECT_NEAR(paragraph.ideographicBaseline(), c.lineHeight, 1e-6);
    }
}

TEST_F(ParagraphTest, ALineIsAsTallAsItsTallestRunAndChildrenInheritTheStyle)
{
    // Only the size is set, so the family and colour come from the parent span's Roboto 14 style.
    TextStyle big;
    big.fontSize = 28;
    Paragraph paragraph(
        span(QStringLiteral("Small "), roboto(14), {span(QStringLiteral("Big"), big)}),
        TextStyle());
    paragraph.layout(0, inf);
    ASSERT_EQ(paragraph.lines().size(), 1u);
    // The 28-point run sets the line: 28 × 1.171875 = 32.8125 tall, with the baseline at 28 ×
    // 0.927734 = 25.97656, not the 14-point values.
    EXPECT_NEAR(paragraph.height(), 28 * (ascentEm + descentEm), 1e-6);
    EXPECT_NEAR(paragraph.alphabeticBaseline(), 28 * ascentEm, 1e-6);

    // The child keeps the parent's family: the same word in Roboto 28 alone is as wide.
    Paragraph alone(span(QStringLiteral("Big"), roboto(28)), TextStyle());
    alone.layout(0, inf);
    Paragraph small(span(QStringLiteral("Small "), roboto(14)), TextStyle());
    small.layout(0, inf);
    // The small tolerance absorbs rounding differences when the two runs' advances are summed
    // inside one paragraph.
    EXPECT_NEAR(paragraph.maxIntrinsicWidth(),
                small.maxIntrinsicWidth() + alone.maxIntrinsicWidth(), 0.05);
}

// Flutter's RenderParagraph overflow test: a text with a manual line break and long enough to
// wrap, at size 10 in a box 50 wide.
TEST_F(ParagraphTest, MaxLinesAndEllipsisLimitTheLines)
{
    const QString text = QStringLiteral(
        "This\n is a wrapping test. It should wrap at manual newlines, and if softWrap is true, "
        "also at spaces.");
    // This is one unmultiplied line at size 10, 11.71875. Every clipped case expects its height to
    // be a whole number of these.
    const double line = 10 * (ascentEm + descentEm);
    struct Case
    {
        std::optional<int> maxLines;
        TextOverflow overflow;
        double maxWidth;
        int lines;
        bool exceeded;
    };
    // A lines value of −1 means the count is not fixed and is only checked to be more than three.
    // In the last case the manual break makes two lines at infinite width, so a limit of one is
    // exceeded.
    const Case cases[] = {
        {1, TextOverflow::clip, 50, 1, true},
        {3, TextOverflow::clip, 50, 3, true},
        {100, TextOverflow::clip, 50, -1, false},
        // An ellipsis without a line limit keeps to one line.
        {std::nullopt, TextOverflow::ellipsis, 50, 1, true},
        // Without wrapping only the manual line break starts a line.
        {std::nullopt, TextOverflow::clip, inf, 2, false},
        {1, TextOverflow::fade, inf, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "maxLines " << c.maxLines.value_or(0) << " overflow "
                                          << int(c.overflow) << " width " << c.maxWidth);
        Paragraph paragraph(span(text), roboto(10),
                            {TextAlign::start, TextDirection::ltr, c.maxLines, c.overflow});
        paragraph.layout(0, c.maxWidth);
        // The height must be exactly lines × line, showing that cut lines add no height.
        if (c.lines > 0) {
            EXPECT_EQ(static_cast<int>(paragraph.lines().size()), c.lines);
            EXPECT_NEAR(paragraph.height(), c.lines * line, 1e-6);
        } else {
            EXPECT_GT(paragraph.lines().size(), 3u);
        }
        // This is true exactly when text was left over after the kept lines, whether from wrapping
        // or from the manual break.
        EXPECT_EQ(paragraph.didExceedMaxLines(), c.exceeded);
        // Every kept line, the ellipsized one included, must fit within the paragraph's width.
        for (const auto &l : paragraph.lines()) {
            EXPECT_LE(l.width, paragraph.width() + 1e-6);
        }
    }
}

TEST_F(ParagraphTest, TheEllipsisEndsTheLastLineWithinTheWidth)
{
    Paragraph paragraph(span(QStringLiteral("Hello world again and again")), roboto(14),
                        {TextAlign::start, TextDirection::ltr, 1, TextOverflow::ellipsis});
    paragraph.layout(0, 100);
    ASSERT_EQ(paragraph.lines().size(), 1u);
    const ParagraphLine &line = paragraph.lines().front();
    EXPECT_TRUE(line.ellipsized);
    EXPECT_LE(line.width, 100.0);
    // The kept range ends after the space: the rest of the text after "Hello world " gives way to
    // the ellipsis within 100.
    EXPECT_EQ(paragraph.text().mid(line.start, line.length), QStringLiteral("Hello world "));

    // A single word wider than the line is cut inside the word.
    Paragraph word(span(QStringLiteral("Supercalifragilistic")), roboto(14),
                   {TextAlign::start, TextDirection::ltr, 1, TextOverflow::ellipsis});
    word.layout(0, 60);
    ASSERT_EQ(word.lines().size(), 1u);
    EXPECT_TRUE(word.lines().front().ellipsized);
    EXPECT_GT(word.lines().front().length, 0);
    // "Supercalifragilistic" has 20 characters, so a length strictly between 0 and 20 means the
    // cut fell inside the word.
    EXPECT_LT(word.lines().front().length, 20);
    EXPECT_LE(word.lines().front().width, 60.0);

    // Nothing is drawn to the right of the width.
    QImage image(200, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paragraph.paint(painter, {0, 0});
    }
    int inkRight = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A grey level under 128 counts as ink, so light antialiased edges do not count.
            if (qGray(image.pixel(x, y)) < 128) {
                inkRight = std::max(inkRight, x);
            }
        }
    }
    // Ink past 80 shows the ellipsis is drawn near the right end; ink at or before 100 shows
    // nothing spills beyond the width.
    EXPECT_GT(inkRight, 80);
    EXPECT_LE(inkRight, 100);
}

TEST_F(ParagraphTest, IntrinsicWidthsAreTheWidestWordAndTheUnbrokenLine)
{
    // After an unconstrained layout, width() equals the single line's natural width.
    auto widthOf = [](const QString &text) {
        Paragraph paragraph(span(text), roboto(16));
        paragraph.layout(0, inf);
        return paragraph.width();
    };
    Paragraph paragraph(span(QStringLiteral("Hello wonderful world")), roboto(16));
    // Asked before any layout, the minimum is the widest word, so the paragraph can answer it
    // without a width.
    EXPECT_NEAR(paragraph.minIntrinsicWidth(), widthOf(QStringLiteral("wonderful")), 0.01);
    paragraph.layout(0, inf);
    EXPECT_NEAR(paragraph.maxIntrinsicWidth(), widthOf(QStringLiteral("Hello wonderful world")),
                0.01);

    // At its minimum intrinsic width every word gets a line of its own, none broken.
    paragraph.layout(0, paragraph.minIntrinsicWidth());
    ASSERT_EQ(paragraph.lines().size(), 3u);
    EXPECT_NEAR(paragraph.height(), 3 * 16 * (ascentEm + descentEm), 1e-6);
    // The line's range still includes its trailing space, hence the trim.
    EXPECT_EQ(
        paragraph.text().mid(paragraph.lines()[1].start, paragraph.lines()[1].length).trimmed(),
        QStringLiteral("wonderful"));
}

TEST_F(ParagraphTest, WidthIsTheLongestLineClampedToTheConstraints)
{
    Paragraph paragraph(span(QStringLiteral("Hi there")), roboto(14));
    // Under a loose maximum, the width shrinks to the text's natural width.
    paragraph.layout(0, 500);
    const double natural = paragraph.maxIntrinsicWidth();
    EXPECT_NEAR(paragraph.width(), natural, 1e-9);
    // A minimum larger than the text widens the paragraph to 200 without adding lines.
    paragraph.layout(200, 500);
    EXPECT_NEAR(paragraph.width(), 200, 1e-9);
    // Forty units cannot hold "Hi there", so it wraps at the space into two lines and the width
    // becomes the 40 limit.
    paragraph.layout(0, 40);
    EXPECT_NEAR(paragraph.width(), 40, 1e-9);
    EXPECT_EQ(paragraph.lines().size(), 2u);
    // A word wider than the line is broken inside the word.
    paragraph.layout(0, 20);
    EXPECT_EQ(paragraph.lines().size(), 3u);
    // Wide again: one line, centred or not, whatever the layouts before.
    paragraph.layout(0, 500);
    EXPECT_EQ(paragraph.lines().size(), 1u);
    EXPECT_NEAR(paragraph.width(), natural, 1e-9);
    paragraph.layout(natural, natural);
    EXPECT_EQ(paragraph.lines().size(), 1u);
    // One unit under the natural width is enough to force the break.
    paragraph.layout(0, natural - 1);
    EXPECT_EQ(paragraph.lines().size(), 2u);
}

TEST_F(ParagraphTest, TheSixAlignmentsPlaceLinesInTheWidth)
{
    struct Case
    {
        TextAlign align;
        TextDirection direction;
        // For example, at line width 15 the free space is 185, so center puts the line's left edge
        // at 92.5.
        double factor; // of the free space left of the line
    };
    // A single line is never stretched, so justify falls back to the start side: left in ltr,
    // right in rtl. Left stays left whatever the direction.
    const Case cases[] = {
        {TextAlign::left, TextDirection::ltr, 0},     {TextAlign::right, TextDirection::ltr, 1},
        {TextAlign::center, TextDirection::ltr, 0.5}, {TextAlign::justify, TextDirection::ltr, 0},
        {TextAlign::start, TextDirection::ltr, 0},    {TextAlign::end, TextDirection::ltr, 1},
        {TextAlign::start, TextDirection::rtl, 1},    {TextAlign::end, TextDirection::rtl, 0},
        {TextAlign::left, TextDirection::rtl, 0},     {TextAlign::justify, TextDirection::rtl, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "align " << int(c.align) << " dir " << int(c.direction));
        Paragraph paragraph(span(QStringLiteral("Hi")), roboto(14),
                            {c.align, c.direction, std::nullopt, TextOverflow::clip});
        // Equal minimum and maximum force a width of 200, so there is free space to distribute.
        paragraph.layout(200, 200);
        ASSERT_EQ(paragraph.lines().size(), 1u);
        const ParagraphLine &line = paragraph.lines().front();
        // This guards against an empty line, where any factor would pass.
        EXPECT_GT(line.width, 5);
        EXPECT_NEAR(line.left, c.factor * (200 - line.width), 1e-6);
    }
}

TEST_F(ParagraphTest, SpacingWidensTheText)
{
    auto width = [](std::optional<double> letter, std::optional<double> word) {
        TextStyle style = roboto(14);
        style.letterSpacing = letter;
        style.wordSpacing = word;
        Paragraph paragraph(span(QStringLiteral("ab cd")), style);
        paragraph.layout(0, inf);
        return paragraph.maxIntrinsicWidth();
    };
    const double plain = width(std::nullopt, std::nullopt);
    // Letter spacing follows every character, the space included; word spacing every space.
    EXPECT_NEAR(width(2.0, std::nullopt) - plain, 10.0, 2.0 + 0.05);
    // There is one space, so word spacing adds exactly 5.
    EXPECT_NEAR(width(std::nullopt, 5.0) - plain, 5.0, 0.05);
}

TEST_F(ParagraphTest, AFamilyThatIsNotInstalledFallsBackToTheDefaultStandIn)
{
    EXPECT_EQ(resolveFontFamily(QStringLiteral("Roboto")), QStringLiteral("Roboto"));
    // Only checked where the system has no Segoe UI; otherwise that family would resolve to
    // itself.
    if (!QFontDatabase::hasFamily(QStringLiteral("Segoe UI"))) {
        EXPECT_EQ(resolveFontFamily(QStringLiteral("Segoe UI")), QStringLiteral("Roboto"));
    }
    // An uninstalled family resolves the same way as a null name, to the default.
    EXPECT_EQ(resolveFontFamily(QStringLiteral("Some Google Font Nobody Installed")),
              resolveFontFamily(QString()));

    TextStyle missing = roboto(14);
    missing.fontFamily = QStringLiteral("Some Google Font Nobody Installed");
    Paragraph fallback(span(QStringLiteral("Hello world")), missing);
    fallback.layout(0, inf);
    Paragraph pinned(span(QStringLiteral("Hello world")), roboto(14));
    pinned.layout(0, inf);
    // Exact equality shows the fallback lays out with the very same font as the pinned Roboto.
    EXPECT_DOUBLE_EQ(fallback.width(), pinned.width());
    EXPECT_DOUBLE_EQ(fallback.height(), pinned.height());
}

TEST_F(ParagraphTest, EmptyTextIsOneLineOfTheDefaultStyle)
{
    Paragraph paragraph(span(QString()), roboto(20));
    paragraph.layout(0, 100);
    // The minimum of 0 lets an empty paragraph be 0 wide even with 100 available.
    EXPECT_EQ(paragraph.width(), 0);
    // It is still one line in the paragraph's style: 20 × 1.171875 = 23.4375 tall, with the
    // baseline at 20 × 0.927734 = 18.55469.
    EXPECT_NEAR(paragraph.height(), 20 * (ascentEm + descentEm), 1e-6);
    EXPECT_NEAR(paragraph.alphabeticBaseline(), 20 * ascentEm, 1e-6);
}

TEST_F(ParagraphTest, SpansPaintInTheirOwnColours)
{
    TextStyle red;
    red.color = Color(0xFFFF0000);
    TextStyle blackBig = roboto(30);
    // The red child inherits Roboto 30 from its parent, so both runs are "MMM" at the same width
    // and the split falls at half the paragraph.
    Paragraph paragraph(span(QStringLiteral("MMM"), blackBig, {span(QStringLiteral("MMM"), red)}),
                        TextStyle());
    paragraph.layout(0, inf);
    // Four extra pixels hold the 2-pixel offset on each side.
    QImage image(static_cast<int>(std::ceil(paragraph.width())) + 4, 50,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paragraph.paint(painter, {2, 5});
    }
    // This is the boundary between the black and the red runs in image columns, counting the
    // 2-pixel offset.
    const int middle = 2 + static_cast<int>(paragraph.width() / 2);
    int black = 0, redLeft = 0, redRight = 0, below = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The wide thresholds keep only near-solid colour, so antialiased edges fall in
            // neither class.
            const bool isBlack = c.red() < 60 && c.green() < 60 && c.blue() < 60;
            const bool isRed = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            // Ink at or below the painted height would mean glyphs spill past the layout's box.
            if (y >= 5 + paragraph.height() && (isBlack || isRed)) {
                ++below;
            }
            if (isBlack && x < middle) {
                ++black;
            }
            if (isRed) {
                (x < middle ? redLeft : redRight) += 1;
            }
        }
    }
    EXPECT_GT(black, 50);
    // No red at all left of the middle shows the child's colour does not leak into the parent's
    // run.
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 50);
    EXPECT_EQ(below, 0);
}

} // namespace
} // namespace pavlune::engine

namespace pavlune::engine {
namespace {

// Decorations and backgrounds follow their span on whichever line it lands after wrapping.
TEST_F(ParagraphTest, DecorationsAndBackgroundsFollowTheirSpanAcrossLines)
{
    TextStyle underlined;
    // The underline is drawn in the span's red, which is what the scan below searches for.
    underlined.decoration = toolkit::TextDecoration::underline();
    underlined.color = Color(0xFFFF0000);
    TextStyle highlighted;
    highlighted.backgroundColor = Color(0xFF00FF00);
    Paragraph paragraph(span(QStringLiteral("Plain words first "), roboto(16),
                             {span(QStringLiteral("underlined words "), underlined),
                              span(QStringLiteral("highlighted"), highlighted)}),
                        TextStyle());
    // At 120 the three spans wrap into at least three lines, so the styled runs land on different
    // lines.
    paragraph.layout(0, 120);
    ASSERT_GE(paragraph.lines().size(), 3u);
    QImage image(140, static_cast<int>(paragraph.height()) + 10,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paragraph.paint(painter, {0, 0});
    }
    // A red run of pixels at least 30 wide just below some baseline: the underline.
    int longestRed = 0;
    for (const auto &line : paragraph.lines()) {
        // This scans the four pixel rows starting at each line's baseline, where an underline is
        // drawn.
        for (int y = static_cast<int>(line.baseline); y < line.baseline + 4; ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The run resets on any non-red pixel, so only an unbroken stretch counts as
                // underline rather than scattered red glyph pixels.
                run = (c.red() > 200 && c.green() < 80) ? run + 1 : 0;
                longestRed = std::max(longestRed, run);
            }
        }
    }
    EXPECT_GE(longestRed, 30);
    // The highlight is on the last line only.
    int green = 0, greenAbove = 0;
    const ParagraphLine &last = paragraph.lines().back();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(0, 255, 0)) {
                (y + 1 > last.top ? green : greenAbove) += 1;
            }
        }
    }
    // More than 200 exact-green pixels means a filled background, not stray pixels.
    EXPECT_GT(green, 200);
    // Green above the last line would mean the background was drawn at the span's unwrapped place.
    EXPECT_EQ(greenAbove, 0);
}

} // namespace
} // namespace pavlune::engine
