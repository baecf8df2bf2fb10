// The paragraph box and the text widgets: sizes and overflow as Flutter's RenderParagraph tests
// assert them (Roboto pinned, a line 1.171875 times the font size), and the default text style
// that Text widgets inherit.

#include "toolkit/engine/painting_context.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/engine/view.h"
#include "toolkit/engine/widgets.h"

#include "support/gui_application.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace pavlune::engine::text_widgets_test {
namespace {

using toolkit::Color;
using toolkit::TextAlign;
using toolkit::TextBaseline;
using toolkit::TextOverflow;
using toolkit::TextStyle;

// Line height per unit of font size, 1.171875; a line of 10-pixel text is 11.71875 high.
constexpr double lineEm = 2400.0 / 2048.0;

// Pins the family, the size and an opaque colour, so that the measured sizes do not depend on
// whatever default font the platform picks.
TextStyle roboto(double size)
{
    TextStyle style;
    style.fontFamily = QStringLiteral("Roboto");
    style.fontSize = size;
    style.color = Color(0xFF000000);
    return style;
}

// A config whose root span carries the text in the pinned font, 10 pixels unless given, with no
// child spans.
ParagraphConfig configOf(const QString &text, double size = 10)
{
    ParagraphConfig config;
    config.text = TextSpan{text, roboto(size), {}};
    return config;
}

// The manual newline after "This" splits the text into two lines even when soft wrapping is off;
// the spaces give soft wrapping places to break.
const QString wrapping = QStringLiteral(
    "This\n is a wrapping test. It should wrap at manual newlines, and if softWrap is true, "
    "also at spaces.");

class TextWidgetsTest : public testing::GuiApplicationTest
{
};

TEST_F(TextWidgetsTest, OverflowClipsFadesOrShowsAsFlutterDecides)
{
    // height counts lines and is scaled by 10 * lineEm below; clips and fades are the expected
    // answers of needsClipping and hasOverflowFade.
    struct Case
    {
        std::optional<int> maxLines;
        bool softWrap;
        TextOverflow overflow;
        double height; // in lines
        bool clips;
        bool fades;
    };
    const Case cases[] = {
        {1, true, TextOverflow::clip, 1, true, false},
        {3, true, TextOverflow::clip, 3, true, false},
        {1, true, TextOverflow::fade, 1, true, true},
        {1, true, TextOverflow::visible, 1, false, false},
        // Not wrapping: the manual line break makes two lines wider than the box.
        {std::nullopt, false, TextOverflow::clip, 2, true, false},
        {std::nullopt, false, TextOverflow::fade, 2, true, true},
        {std::nullopt, false, TextOverflow::visible, 2, false, false},
        // The ellipsis keeps a text that does not wrap to one line within the width.
        {std::nullopt, false, TextOverflow::ellipsis, 1, true, false},
        {std::nullopt, true, TextOverflow::ellipsis, 1, true, false},
    };
    for (const auto &c : cases) {
        // maxLines prints as 0 when it is unset, and overflow prints as its enum value.
        SCOPED_TRACE(::testing::Message() << "maxLines " << c.maxLines.value_or(0) << " softWrap "
                                          << c.softWrap << " overflow " << int(c.overflow));
        ParagraphConfig config = configOf(wrapping);
        config.maxLines = c.maxLines;
        config.softWrap = c.softWrap;
        config.overflow = c.overflow;
        RenderParagraph paragraph(config);
        // Only 50 wide: at 10 pixels the wrapping text cannot fit a line, so every case overflows
        // in some way.
        paragraph.layout(BoxConstraints{0, 50, 0, kInfinity}, true);
        // Three lines, for example, must measure 3 * 10 * 1.171875 = 35.15625 high.
        EXPECT_NEAR(paragraph.size().height, c.height * 10 * lineEm, 1e-6);
        EXPECT_LE(paragraph.size().width, 50.0);
        EXPECT_EQ(paragraph.needsClipping(), c.clips);
        EXPECT_EQ(paragraph.hasOverflowFade(), c.fades);
    }
    // Everything fits: nothing to clip or fade.
    ParagraphConfig fits = configOf(QStringLiteral("Short"));
    fits.overflow = TextOverflow::fade;
    RenderParagraph shortText(fits);
    shortText.layout(BoxConstraints{0, 500, 0, kInfinity}, true);
    EXPECT_FALSE(shortText.needsClipping());
    EXPECT_FALSE(shortText.hasOverflowFade());
}

TEST_F(TextWidgetsTest, IntrinsicsAndBaselinesComeFromTheText)
{
    // The widest word, "wonderful", bounds the minimum intrinsic width, because a line can break
    // only between words.
    RenderParagraph paragraph(configOf(QStringLiteral("Hello wonderful world"), 16));
    Paragraph word(TextSpan{QStringLiteral("wonderful"), roboto(16), {}}, TextStyle());
    word.layout(0, kInfinity);
    EXPECT_NEAR(paragraph.getMinIntrinsicWidth(kInfinity), word.width(), 0.01);
    const double maxWidth = paragraph.getMaxIntrinsicWidth(kInfinity);
    EXPECT_GT(maxWidth, 2 * word.width());
    // At unbounded width the whole text is one line: 16 * 1.171875 = 18.75 high.
    EXPECT_NEAR(paragraph.getMaxIntrinsicHeight(kInfinity), 16 * lineEm, 1e-6);
    // At the widest word's width each word has its own line.
    EXPECT_NEAR(paragraph.getMinIntrinsicHeight(word.width() + 0.01), 3 * 16 * lineEm, 1e-6);

    // Loose constraints of 400 let the one-line text take its natural width, the maximum intrinsic
    // width measured above.
    paragraph.layout(BoxConstraints{0, 400, 0, 400}, true);
    EXPECT_NEAR(paragraph.size().width, maxWidth, 1e-6);
    // The alphabetic baseline sits at the ascent, 16 * 1900 / 2048 = 14.84375, and the ideographic
    // one at the bottom of the line, 18.75.
    EXPECT_NEAR(*paragraph.getDistanceToBaseline(TextBaseline::alphabetic), 16 * 1900.0 / 2048.0,
                1e-6);
    EXPECT_NEAR(*paragraph.getDistanceToBaseline(TextBaseline::ideographic), 16 * lineEm, 1e-6);
    // The tight width the parent forces does not change where the baseline is.
    paragraph.layout(BoxConstraints::tight({300, 100}), true);
    // Tight constraints force the size to 300x100 whatever the text measures.
    EXPECT_EQ(paragraph.size(), (Size{300, 100}));
    EXPECT_NEAR(*paragraph.getDistanceToBaseline(TextBaseline::alphabetic), 16 * 1900.0 / 2048.0,
                1e-6);
}

// Counts the dark pixels of each column.
std::vector<int> inkColumns(const QImage &image)
{
    // One count per pixel column; a pixel counts as ink when its grey level is below 100, so the
    // white background and light antialiasing are left out.
    std::vector<int> columns(static_cast<std::size_t>(image.width()), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                ++columns[static_cast<std::size_t>(x)];
            }
        }
    }
    return columns;
}

TEST_F(TextWidgetsTest, BoxesShowingOneTextKeepTheirOwnLines)
{
    // Boxes of the same text at different widths, laid out and measured in turns: each keeps
    // the lines a paragraph laid out alone at its width has, and a box given a new text shows
    // the new one.
    const double widths[] = {1000, 150, 60, 1000};
    std::vector<std::unique_ptr<RenderParagraph>> boxes;
    for (const double width : widths) {
        // Each box gets its own config, so any sharing between the boxes can happen only below the
        // config.
        boxes.push_back(std::make_unique<RenderParagraph>(configOf(wrapping)));
        // Measuring first lays the text out for other widths.
        (void)boxes.back()->getMaxIntrinsicHeight(10);
        // Layout happens after the text was measured at width 10, so the box must not keep the
        // lines of that measurement.
        boxes.back()->layout(BoxConstraints::loose({width, 1000}), true);
    }
    // A box measured after the others were laid out.
    (void)boxes[1]->getMinIntrinsicHeight(40);
    std::vector<std::size_t> lineCounts;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "width " << widths[i]);
        // The reference: a paragraph of the same span laid out on its own up to the box's width,
        // with nothing measured before.
        Paragraph alone(configOf(wrapping).text, TextStyle());
        alone.layout(0, widths[i]);
        const Paragraph &shown = boxes[i]->paragraph();
        // Lines are compared by where they start in the text and how long they are, which pins the
        // break points, not just the count.
        ASSERT_EQ(shown.lines().size(), alone.lines().size());
        for (std::size_t line = 0; line < alone.lines().size(); ++line) {
            EXPECT_EQ(shown.lines()[line].start, alone.lines()[line].start);
            EXPECT_EQ(shown.lines()[line].length, alone.lines()[line].length);
        }
        EXPECT_DOUBLE_EQ(boxes[i]->size().height, alone.height());
        EXPECT_DOUBLE_EQ(boxes[i]->size().width, alone.width());
        lineCounts.push_back(alone.lines().size());
    }
    // The widths break the text differently.
    EXPECT_LT(lineCounts[0], lineCounts[1]);
    EXPECT_LT(lineCounts[1], lineCounts[2]);

    // After box 0 takes a new text, box 3, which had the same text at the same width, must still
    // show the old text with its old lines.
    boxes[0]->setConfig(configOf(QStringLiteral("Outro texto")));
    boxes[0]->layout(BoxConstraints::loose({1000, 1000}), true);
    EXPECT_EQ(boxes[0]->paragraph().text(), QStringLiteral("Outro texto"));
    EXPECT_EQ(boxes[3]->paragraph().text(), wrapping);
    EXPECT_EQ(boxes[3]->paragraph().lines().size(), lineCounts[3]);
}

TEST_F(TextWidgetsTest, AFadedLineThinsOutTowardsItsEnd)
{
    // Twenty-four wide glyphs at 20 pixels with soft wrapping off form one line far wider than
    // 120, so the fade has an end to thin out.
    ParagraphConfig config = configOf(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), 20);
    config.softWrap = false;
    config.overflow = TextOverflow::fade;
    RenderParagraph faded(config);
    faded.layout(BoxConstraints{0, 120, 0, kInfinity}, true);
    ASSERT_TRUE(faded.hasOverflowFade());
    config.overflow = TextOverflow::clip;
    RenderParagraph clipped(config);
    clipped.layout(BoxConstraints{0, 120, 0, kInfinity}, true);

    auto draw = [](RenderParagraph &box) {
        // White background, so the ink count sees only the dark glyphs; the paragraph box is
        // painted at x 10, so it spans x 10 to 130.
        QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintingContext context(painter);
        box.paint(context, {10, 5});
        // The painter is ended before the image is read, so all drawing has reached the image.
        painter.end();
        return inkColumns(image);
    };
    const auto fadedInk = draw(faded);
    const auto clippedInk = draw(clipped);
    // The start region, x 10 to 39, is the first 30 pixels of the box; the end region, x 120 to
    // 129, is its last 10 pixels; beyond covers x 131 to 159, past the box on the right.
    int fadedEnd = 0, clippedEnd = 0, fadedStart = 0, clippedStart = 0, beyond = 0;
    for (int x = 10; x < 40; ++x) {
        fadedStart += fadedInk[static_cast<std::size_t>(x)];
        clippedStart += clippedInk[static_cast<std::size_t>(x)];
    }
    for (int x = 120; x < 130; ++x) {
        fadedEnd += fadedInk[static_cast<std::size_t>(x)];
        clippedEnd += clippedInk[static_cast<std::size_t>(x)];
    }
    for (int x = 131; x < 160; ++x) {
        beyond += fadedInk[static_cast<std::size_t>(x)] + clippedInk[static_cast<std::size_t>(x)];
    }
    // The fade must leave the start of the line untouched and thin the end to under a quarter of
    // the clipped ink, and neither paragraph may draw past the box's right edge.
    EXPECT_EQ(fadedStart, clippedStart);
    EXPECT_GT(clippedEnd, 20);
    EXPECT_LT(fadedEnd, clippedEnd / 4);
    EXPECT_EQ(beyond, 0);
}

// The paragraph box of the text shown alone in a view.
RenderParagraph &paragraphIn(View &view)
{
    // The text is the root's only child here, so the view's render child must be the paragraph
    // box; the check reports a mismatch.
    auto *box = dynamic_cast<RenderParagraph *>(view.renderView()->child());
    EXPECT_NE(box, nullptr);
    return *box;
}

TEST_F(TextWidgetsTest, TextInheritsTheDefaultTextStyle)
{
    // The inherited style sets family, 20-pixel size, colour and bold weight; the Text's own style
    // sets only the 12-pixel size.
    TextStyle inherited = roboto(20);
    inherited.color = Color(0xFF112233);
    inherited.fontWeight = toolkit::FontWeight::bold();
    TextStyle own;
    own.fontSize = 12;
    auto defaults = std::make_shared<DefaultTextStyle>(
        inherited, std::make_shared<Text>(QStringLiteral("Olá"), own));
    defaults->textAlign = TextAlign::center;
    defaults->maxLines = 2;
    defaults->overflow = TextOverflow::ellipsis;

    View view(Size{300, 100});
    view.setRoot(defaults);
    view.drawFrame();
    const ParagraphConfig &config = paragraphIn(view).config();
    ASSERT_TRUE(config.text.style);
    // Merged style: the size the Text sets wins, and colour, weight and family come from the
    // default.
    EXPECT_EQ(config.text.style->fontSize, 12);
    EXPECT_EQ(config.text.style->color, Color(0xFF112233));
    EXPECT_EQ(config.text.style->fontWeight, toolkit::FontWeight::bold());
    EXPECT_EQ(config.text.style->fontFamily, QStringLiteral("Roboto"));
    EXPECT_EQ(config.text.text, QStringLiteral("Olá"));
    // The default's alignment, line limit and overflow reach the paragraph config when the Text
    // leaves them unset.
    EXPECT_EQ(config.textAlign, TextAlign::center);
    EXPECT_EQ(config.maxLines, 2);
    EXPECT_EQ(config.overflow, TextOverflow::ellipsis);

    // A style that does not inherit stands alone; the Text's own settings win.
    TextStyle alone;
    // With inherit off, the default is ignored for the style: the config must hold exactly the
    // Text's own style, not a merge.
    alone.inherit = false;
    alone.fontSize = 30;
    auto text = std::make_shared<Text>(QStringLiteral("Sozinho"), alone);
    text->textAlign = TextAlign::right;
    text->maxLines = 1;
    view.setRoot(std::make_shared<DefaultTextStyle>(inherited, text));
    view.drawFrame();
    const ParagraphConfig &aloneConfig = paragraphIn(view).config();
    EXPECT_EQ(aloneConfig.text.style, alone);
    EXPECT_EQ(aloneConfig.textAlign, TextAlign::right);
    EXPECT_EQ(aloneConfig.maxLines, 1);

    // A change of the default style reaches the text below it.
    TextStyle red = roboto(20);
    red.color = Color(0xFFFF0000);
    view.setRoot(std::make_shared<DefaultTextStyle>(
        red, std::make_shared<Text>(QStringLiteral("Olá"), own)));
    view.drawFrame();
    EXPECT_EQ(paragraphIn(view).config().text.style->color, Color(0xFFFF0000));
}

TEST_F(TextWidgetsTest, RichTextKeepsItsSpansUnderTheRootStyle)
{
    TextStyle bold;
    bold.fontWeight = toolkit::FontWeight::bold();
    // The root span has no style and one bold child span; the root style comes from the enclosing
    // default.
    TextSpan rich{
        QStringLiteral("Preço: "), std::nullopt, {TextSpan{QStringLiteral("R$ 10"), bold, {}}}};
    View view(Size{300, 100});
    view.setRoot(std::make_shared<DefaultTextStyle>(roboto(14), Text::rich(rich)));
    view.drawFrame();
    RenderParagraph &box = paragraphIn(view);
    // The paragraph text joins the root text and its child span's text in order.
    EXPECT_EQ(box.paragraph().text(), QStringLiteral("Preço: R$ 10"));
    ASSERT_EQ(box.config().text.children.size(), 1u);
    // The child span must keep its own bold style, not a merge with the default; only the root
    // style becomes the default's 14-pixel style.
    EXPECT_EQ(box.config().text.children.front(), rich);
    EXPECT_EQ(box.config().text.style, roboto(14));
}

TEST_F(TextWidgetsTest, WithoutADefaultStyleTextIsBlackFourteenPixels)
{
    View view(Size{300, 100});
    view.setRoot(std::make_shared<Text>(QStringLiteral("Hello")));
    view.drawFrame();
    RenderParagraph &box = paragraphIn(view);
    // No size is set on the root style, yet the paragraph lays out 14 pixels high: 14 * 1.171875 =
    // 16.40625, so the first line ends within the top 17 rows.
    EXPECT_EQ(box.paragraph().rootStyle().fontSize, std::nullopt);
    EXPECT_NEAR(box.paragraph().height(), 14 * lineEm, 1e-6);
    // Somewhere in the first line there is black ink.
    const QImage &image = view.image();
    auto dark = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        // A pixel counts as dark ink only when mostly opaque and of low grey level, so transparent
        // or light pixels do not count.
        return qAlpha(pixel) > 128 && qGray(pixel) < 80;
    };
    int ink = 0;
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 60; ++x) {
            ink += dark(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20);
    int below = 0;
    // From row 18 downwards nothing may be dark: the single line of "Hello" ends at 16.40625.
    for (int y = 18; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            below += dark(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(below, 0);
}

} // namespace
} // namespace pavlune::engine::text_widgets_test

namespace pavlune::engine::text_widgets_test {
namespace {

// Texts in a row aligned by their baselines, as Flutter's baseline tests place them: the
// smaller text moves down by the difference of the two ascents.
TEST_F(TextWidgetsTest, TextsInARowShareTheirBaseline)
{
    // Two sizes of one font in a baseline row, the 40-pixel text first; the column aligns to the
    // start.
    auto row = std::make_shared<Row>(
        std::vector<WidgetPtr>{std::make_shared<Text>(QStringLiteral("Grande"), roboto(40)),
                               std::make_shared<Text>(QStringLiteral("pequeno"), roboto(10))});
    row->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::baseline;
    row->configuration.textBaseline = TextBaseline::alphabetic;
    auto column = std::make_shared<Column>(std::vector<WidgetPtr>{row});
    column->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;
    View view(Size{390, 844});
    view.setRoot(column);
    view.drawFrame();

    std::vector<RenderParagraph *> texts;
    // A std::function, so the lambda can call itself for each child; texts are collected in
    // visiting order, and the test takes the first as the 40-pixel one.
    std::function<void(RenderBox &)> collect = [&](RenderBox &box) {
        if (auto *text = dynamic_cast<RenderParagraph *>(&box)) {
            texts.push_back(text);
        }
        box.visitChildren(collect);
    };
    collect(*view.renderView());
    ASSERT_EQ(texts.size(), 2u);
    const Offset big = texts[0]->localToGlobal({0, 0});
    const Offset small = texts[1]->localToGlobal({0, 0});
    const double ascent = 1900.0 / 2048.0;
    // Aligned baselines put the small text lower by the difference of the ascents: (40 - 10) *
    // 1900 / 2048 = 27.83203125.
    EXPECT_NEAR(small.dy - big.dy, (40 - 10) * ascent, 1e-6);
    // Side by side, each as wide as its text.
    EXPECT_NEAR(small.dx - big.dx, texts[0]->size().width, 1e-6);
    EXPECT_NEAR(texts[0]->size().width, texts[0]->paragraph().maxIntrinsicWidth(), 1e-6);
    // Each text is as tall as one line of its own size: 40 * 1.171875 = 46.875.
    EXPECT_NEAR(texts[0]->size().height, 40 * lineEm, 1e-6);
}

} // namespace
} // namespace pavlune::engine::text_widgets_test

namespace pavlune::engine::text_widgets_test {
namespace {

// A widget that merges a style over the enclosing default, as Flutter's DefaultTextStyle.merge.
class MergedDefaults : public StatelessWidget
{
public:
    // Holds a style and a child, and on each build merges the style over whatever default encloses
    // it.
    MergedDefaults(TextStyle style, WidgetPtr child)
        : style(std::move(style)), child(std::move(child))
    {
    }
    TextStyle style;
    WidgetPtr child;
    WidgetPtr build(BuildContext &context) const override
    {
        // The text must end up with TextAlign::end and at most 3 lines; the other settings come
        // from the enclosing default.
        return DefaultTextStyle::merge(context, child, style, TextAlign::end, std::nullopt, 3);
    }
};

// The outer default gives 18 pixels and a colour; the merge adds only the weight, so the size,
// colour and fade overflow must come from the outer default.
TEST_F(TextWidgetsTest, MergingADefaultStyleKeepsWhatItDoesNotSet)
{
    TextStyle outer = roboto(18);
    outer.color = Color(0xFF445566);
    auto outerDefaults = std::make_shared<DefaultTextStyle>(
        outer, std::make_shared<MergedDefaults>(
                   [] {
                       TextStyle bold;
                       bold.fontWeight = toolkit::FontWeight::w600();
                       return bold;
                   }(),
                   std::make_shared<Text>(QStringLiteral("Título"))));
    outerDefaults->overflow = TextOverflow::fade;
    View view(Size{300, 100});
    view.setRoot(outerDefaults);
    view.drawFrame();
    const ParagraphConfig &config = paragraphIn(view).config();
    ASSERT_TRUE(config.text.style);
    EXPECT_EQ(config.text.style->fontSize, 18);
    EXPECT_EQ(config.text.style->color, Color(0xFF445566));
    EXPECT_EQ(config.text.style->fontWeight, toolkit::FontWeight::w600());
    EXPECT_EQ(config.textAlign, TextAlign::end);
    EXPECT_EQ(config.maxLines, 3);
    EXPECT_EQ(config.overflow, TextOverflow::fade);
}

// Laid-out text is shared between frames; it must not outlive the application whose fonts it
// was shaped with. The same text painted under a second application drew freed glyphs.
TEST(TextAcrossApplications, TheSameTextPaintsUnderANewApplication)
{
    // The test makes and destroys its own applications, which it cannot do while another one
    // exists.
    if (QCoreApplication::instance() != nullptr) {
        GTEST_SKIP() << "needs to make its own applications";
    }
    // Qt's application objects keep references to argc and argv, so both are declared outside the
    // loop and outlive every application made in it.
    int argc = 1;
    char name[] = "text_tests";
    char *argv[] = {name, nullptr};
    // Three rounds, each with a new application: a round after the first paints text whose layout
    // may be kept from an earlier round.
    for (int round = 0; round < 3; ++round) {
        QGuiApplication application(argc, argv);
        View view(Size{300, 60});
        view.setRoot(std::make_shared<Text>(QStringLiteral("Texto repetido"), roboto(20)));
        view.drawFrame();
        const QImage &frame = view.image();
        int inked = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                inked += qAlpha(frame.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        // Any text painted at 20 pixels marks far more than 50 opaque pixels; a frame with fewer
        // drew no text.
        EXPECT_GT(inked, 50) << "round " << round;
        // Releases the tree while this round's application is still alive, before the view and
        // then the application go out of scope.
        view.setRoot(nullptr);
    }
}

} // namespace
} // namespace pavlune::engine::text_widgets_test
