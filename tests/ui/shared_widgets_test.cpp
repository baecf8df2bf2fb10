/*
 * Tests the shared editor widgets inside a shown, active window, so that focus, clicks and
 * painting behave as they do for a user. Each test builds a widget, places it with show(), drives
 * it with synthetic key and mouse events, and then checks three things: the callbacks the widget
 * fires, the geometry of its parts, and pixels sampled from grab(). The fixture applies the dark
 * look before every test. Tests that switch looks themselves compare against the matching
 * TeskColors palette. Colours are compared as eight-digit ARGB hex strings from hex(), so a
 * failure prints readable values.
 */
#include "ui/widgets/brand.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/list_dot.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/panel_header.h"
#include "ui/widgets/resize_handle.h"
#include "ui/widgets/search_field.h"
#include "ui/widgets/section.h"
#include "ui/widgets/section_label.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/status_dot.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tesk_card.h"
#include "ui/widgets/tool_button.h"
#include "ui/widgets/v_divider.h"

#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"

#include "support/qt_print.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace pavlune::ui::shared_widgets_test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Used for the unbounded cases of NumberField; both signs display as the same symbol.
constexpr double infinity = std::numeric_limits<double>::infinity();

/// A shown, active window holding the widget, so that focus moves as under a user.
class SharedWidgetsTest : public testing::WidgetApplicationTest
{
protected:
    // Each test starts in the dark look, so checks against TeskColors::dark() match what the
    // widgets draw unless the test applies a look itself.
    void SetUp() override { EditorLook::apply(true); }
    // Destroying the window also deletes the widget under test and m_other, since both are its
    // children; raw pointers from show() are dead after this.
    void TearDown() override { m_window.reset(); }

    // Takes ownership of the widget, reparents it into a fresh window and returns a raw pointer.
    // Calling show() again reassigns m_window, which destroys the previous window and its widget,
    // so pointers from earlier calls must not be used afterwards.
    template <typename W> W *show(std::unique_ptr<W> widget)
    {
        m_window = std::make_unique<QWidget>();
        auto *raw = widget.release();
        raw->setParent(m_window.get());
        // A second field at y 200 gives leave() a target for the focus; the window is 260 tall, so
        // the field stays inside it.
        m_other = new QLineEdit(m_window.get());
        m_other->move(0, 200);
        m_window->resize(320, 260);
        // Width 300 with the widget's own preferred height; several checks rely on 300 as the
        // right edge, for example a clear slot ending at x 299.
        raw->resize(300, raw->sizeHint().height());
        m_window->show();
        // The window must be active for setFocus to take effect; otherwise the assertion in
        // focus() fails.
        QApplication::setActiveWindow(m_window.get());
        return raw;
    }

    void focus(QWidget *widget)
    {
        // The mouse reason matters: ToolButton does not mark focus reached this way. The assertion
        // ends only this helper, not the calling test.
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    /// The widget as drawn now, at one device pixel per logical pixel.
    static QImage drawn(QWidget *widget) { return widget->grab().toImage(); }

    /// Moves the focus away to another field of the window.
    void leave() { focus(m_other); }

    // Owns every widget shown in the current test.
    std::unique_ptr<QWidget> m_window;
    // Child of m_window, so it is freed together with the window.
    QLineEdit *m_other = nullptr;
};

// Typing reports each edit, setValue is ignored while the editor has focus, and after the focus
// leaves, setValue replaces the text. Both editor kinds are covered.
TEST_F(SharedWidgetsTest, SyncedFieldKeepsTheUsersTextWhileFocusedAndTakesTheValueAfter)
{
    // One line gives a QLineEdit and four a QPlainTextEdit, as the next test checks, so both
    // editors are held to the same rules.
    for (int maxLines : {1, 4}) {
        SCOPED_TRACE(maxLines);
        std::vector<QString> changes;
        SyncedTextField::Options options;
        options.maxLines = maxLines;
        options.onChanged = [&](const QString &text) {
            changes.push_back(text);
        };
        auto *field = show(std::make_unique<SyncedTextField>(QStringLiteral("abc"), options));
        EXPECT_EQ(field->text(), u"abc"_s);

        focus(field->editor());
        // End puts the cursor after "abc", so each typed letter appends and is reported once:
        // "abcd", then "abcde".
        QTest::keyClick(field->editor(), Qt::Key_End);
        QTest::keyClicks(field->editor(), QStringLiteral("de"));
        EXPECT_EQ(changes, (std::vector<QString>{u"abcd"_s, u"abcde"_s}));

        // The owner rebuilds with its (older) value while the user types: the text stays.
        field->setValue(QStringLiteral("outside"));
        EXPECT_EQ(field->text(), u"abcde"_s);
        // Typing after the ignored setValue continues from the user's text, not from the outside
        // value.
        QTest::keyClicks(field->editor(), QStringLiteral("f"));
        EXPECT_EQ(field->text(), u"abcdef"_s);

        // Moving the focus away must not on its own swap in the last outside value; only the next
        // setValue replaces the text.
        leave();
        EXPECT_EQ(field->text(), u"abcdef"_s) << "losing the focus alone changes nothing";
        field->setValue(QStringLiteral("outside"));
        EXPECT_EQ(field->text(), u"outside"_s);
        // The three changes are the typed d, e and f; neither setValue call added one.
        EXPECT_EQ(changes.size(), 3u) << "an outside value is not reported as a change";
    }
}

// Return submits in a one-line field, while in a multi-line field it inserts a line break and
// submits nothing.
TEST_F(SharedWidgetsTest, SyncedFieldSubmitsOneLineAndBreaksLinesInMultiLine)
{
    std::vector<QString> submitted;
    SyncedTextField::Options options;
    options.onSubmitted = [&](const QString &text) {
        submitted.push_back(text);
    };
    // With default options the field is single-line, as the QLineEdit cast confirms.
    auto *single = show(std::make_unique<SyncedTextField>(QStringLiteral("x"), options));
    ASSERT_NE(qobject_cast<QLineEdit *>(single->editor()), nullptr);
    focus(single->editor());
    QTest::keyClicks(single->editor(), QStringLiteral("y"));
    QTest::keyClick(single->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, std::vector<QString>{u"xy"_s});

    // The same callback is reused, so submitted keeps counting across both fields.
    options.maxLines = 3;
    auto *multi = show(std::make_unique<SyncedTextField>(QString(), options));
    ASSERT_NE(qobject_cast<QPlainTextEdit *>(multi->editor()), nullptr);
    focus(multi->editor());
    QTest::keyClicks(multi->editor(), QStringLiteral("a"));
    // Return here breaks the line: the text becomes "a\nb" and submitted still holds only the
    // entry from the first field.
    QTest::keyClick(multi->editor(), Qt::Key_Return);
    QTest::keyClicks(multi->editor(), QStringLiteral("b"));
    EXPECT_EQ(multi->text(), u"a\nb"_s);
    EXPECT_EQ(submitted.size(), 1u);
    // At least one line and at most three: a one-line field is lower than the multi-line one
    // may grow, and the multi-line one never exceeds three lines of its font.
    const QFontMetrics metrics(multi->editor()->font());
    // The height is bounded by three line spacings of the editor's font plus a margin of 16.
    EXPECT_LE(multi->editor()->maximumHeight(), 3 * metrics.lineSpacing() + 16);
    EXPECT_GE(multi->editor()->minimumHeight(), metrics.lineSpacing());
}

// With fitsLines the editor's height tracks the number of wrapped lines, rather than scrolling
// inside a fixed height.
TEST_F(SharedWidgetsTest, SyncedFieldThatFitsItsLinesShowsEveryWrappedLine)
{
    // A condition of one line is one line tall; a longer one wraps in the narrow field and is
    // shown whole, taller as the field narrows.
    SyncedTextField::Options options;
    options.monospace = true;
    options.maxLines = 5;
    options.fitsLines = true;
    auto *field = show(std::make_unique<SyncedTextField>(u"a > 2"_s, options));
    // Lets the layout and document settle before the height is measured.
    QApplication::processEvents();
    auto *editor = qobject_cast<QPlainTextEdit *>(field->editor());
    ASSERT_NE(editor, nullptr);
    // The reference height of a single line, computed by the widget's own static helper.
    const int one = SyncedTextField::oneLineHeight(editor);
    EXPECT_EQ(editor->height(), one);
    // The focus must leave first; a focused field would keep its text and ignore setValue.
    leave();
    field->setValue(u"a > 1 && b < 2 && c == 3 && d != 4 && e >= 5 && f <= 6"_s);
    int lines = 1;
    // Each narrower width must wrap the long condition into more lines than the previous width
    // did.
    for (const int width : {300, 150}) {
        SCOPED_TRACE(width);
        // At the width, then as tall as it asks, as a layout gives it.
        field->resize(width, field->height());
        QApplication::processEvents();
        field->resize(width, field->sizeHint().height());
        QApplication::processEvents();
        EXPECT_GT(editor->document()->lineCount(), lines);
        lines = editor->document()->lineCount();
        const double spacing = QFontMetricsF(editor->font()).lineSpacing();
        // Height is the one-line height plus the spacing of each further line, rounded up once
        // over all of them. For example, a spacing of 15.6 with three lines gives one + ceil(31.2)
        // = one + 32.
        EXPECT_EQ(editor->height(), one + int(std::ceil(spacing * (lines - 1))));
    }
}

// Construction options reach the editor: placeholder, monospace font at a fixed size, and a
// visible error label.
TEST_F(SharedWidgetsTest, SyncedFieldFontHintAndErrorText)
{
    SyncedTextField::Options options;
    options.hint = QStringLiteral("Digite");
    options.monospace = true;
    options.errorText = QStringLiteral("Nome inválido");
    auto *field = show(std::make_unique<SyncedTextField>(QString(), options));
    auto *edit = qobject_cast<QLineEdit *>(field->editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->placeholderText(), u"Digite"_s);
    EXPECT_EQ(edit->font().family(), u"Cascadia Mono"_s);
    EXPECT_DOUBLE_EQ(edit->font().pointSizeF(), 9.0); // 12 logical pixels
    EXPECT_TRUE(field->errorLabel()->isVisible());
    EXPECT_EQ(field->errorLabel()->text(), u"Nome inválido"_s);
    // An empty error text hides the label instead of showing an empty one.
    field->setErrorText({});
    EXPECT_FALSE(field->errorLabel()->isVisible());
}

// Formats the colour as eight uppercase hex digits of its ARGB value, zero-padded; opaque red
// gives FFFF0000.
QString hex(const QColor &color)
{
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

/// Whether any pixel of the rectangle has that colour.
bool hasColor(const QImage &image, const QRect &area, const QColor &color)
{
    // Clipping to the image lets callers pass rectangles that stick out. An empty intersection
    // skips both loops and returns false. Matches are exact, so anti-aliased edge pixels that
    // blend two colours do not count.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y) == color) {
                return true;
            }
        }
    }
    return false;
}

// No value shows as empty text, whole numbers show without a decimal part, both infinities show as
// the same symbol, and 1e15 is written in full rather than in exponent form.
TEST(NumberFieldText, DisplayForm)
{
    const struct
    {
        NumberField::Value value;
        const char *shown;
    } cases[] = {
        {std::nullopt, ""}, {2.0, "2"},
        {-3.0, "-3"},       {0.0, "0"},
        {1.5, "1.5"},       {0.1, "0.1"},
        {-0.25, "-0.25"},   {infinity, "∞"},
        {-infinity, "∞"},   {1e15, "1000000000000000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NumberField::displayText(c.value), QString::fromUtf8(c.shown)) << c.shown;
    }
}

// The outer optional is empty for invalid text. An inner empty Value means the text was blank and
// the field is cleared.
TEST(NumberFieldText, ParsingOfIntegerAndDecimalFields)
{
    using Parsed = std::optional<NumberField::Value>;
    // An engaged optional holding an empty Value, distinct from invalid.
    const Parsed nothing = NumberField::Value{};
    const Parsed invalid = std::nullopt;
    const struct
    {
        const char *text;
        bool integer;
        Parsed expected;
    } cases[] = {
        {"1,5", false, NumberField::Value{1.5}},
        {" 2.25 ", false, NumberField::Value{2.25}},
        {"-4", false, NumberField::Value{-4.0}},
        {"1.5", true, invalid},
        {"1,5", true, invalid},
        {"12", true, NumberField::Value{12.0}},
        {"-7", true, NumberField::Value{-7.0}},
        {"INF", false, NumberField::Value{infinity}},
        {"iNf", true, NumberField::Value{infinity}},
        {"∞", true, NumberField::Value{infinity}},
        {"", false, nothing},
        {"   ", true, nothing},
        {"abc", false, invalid},
        {"1.2.3", false, invalid},
        {"3x", true, invalid},
        // Qt's conversion reads these as not-a-number; a field never reports one.
        {"nan", false, invalid},
        {"NaN", false, invalid},
        {"-nan", false, invalid},
    };
    // Decimal fields accept a comma as the decimal mark and trim spaces. Integer fields reject any
    // fraction mark. Infinity is accepted in any letter case, or as the symbol, in both kinds of
    // field.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.integer ? " integer" : " decimal"));
        EXPECT_EQ(NumberField::parse(QString::fromUtf8(c.text), c.integer), c.expected);
    }
}

// The trailing true makes the field accept whole numbers only, as the rejected ".5" shows; "auto"
// is its placeholder.
TEST_F(SharedWidgetsTest, NumberFieldReportsTypedNumbersAndKeepsFocusedText)
{
    std::vector<NumberField::Value> reports;
    auto *field = show(std::make_unique<NumberField>(
        2.0, [&](NumberField::Value v) { reports.push_back(v); }, QStringLiteral("auto"), true));
    EXPECT_EQ(field->text(), u"2"_s);
    EXPECT_EQ(field->editor()->placeholderText(), u"auto"_s);

    focus(field->editor());
    QTest::keyClick(field->editor(), Qt::Key_End);
    QTest::keyClicks(field->editor(), QStringLiteral(".5"));
    // "2." and "2.5" do not parse as whole numbers: nothing reported, the text stays.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(field->text(), u"2.5"_s);

    // Selecting all and erasing leaves blank text, which parses as no value and is reported as
    // nullopt.
    field->editor()->selectAll();
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::nullopt) << "clearing removes the value";

    // A valid digit typed into the empty field is reported at once as 7.
    QTest::keyClicks(field->editor(), QStringLiteral("7"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], NumberField::Value{7.0});

    // An outside value is ignored while the editor has focus, as in SyncedTextField.
    field->setValue(9.0);
    EXPECT_EQ(field->text(), u"7"_s) << "the focused field is not reset under the user";
    leave();
    // After the focus leaves, outside values apply, including negative infinity and no value.
    field->setValue(-infinity);
    EXPECT_EQ(field->text(), u"∞"_s);
    field->setValue(std::nullopt);
    EXPECT_EQ(field->text(), u""_s);
    // Still two: values set from outside are never reported back.
    EXPECT_EQ(reports.size(), 2u);
}

// Tapping the header toggles the section in both looks and from both starting states. The open
// section's padding, divider and collapse icon are also checked.
TEST_F(SharedWidgetsTest, SectionOpensAndClosesOnTapsOfItsHeaderAndDrawsItsLook)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &colors = dark ? TeskColors::dark() : TeskColors::light();
        for (bool initiallyOpen : {true, false}) {
            auto section = std::make_unique<Section>(QStringLiteral("Layout"), initiallyOpen);
            // Raw child handed to the section, which owns it from addChild on.
            auto *child = new QLabel(QStringLiteral("conteúdo"));
            section->addChild(child);
            auto *shown = show(std::move(section));
            EXPECT_EQ(shown->isOpen(), initiallyOpen);
            EXPECT_EQ(child->isVisible(), initiallyOpen);

            // Two taps flip the state and restore it, and the child's visibility follows each
            // time.
            QTest::mouseClick(shown->header(), Qt::LeftButton);
            EXPECT_EQ(shown->isOpen(), !initiallyOpen);
            EXPECT_EQ(child->isVisible(), !initiallyOpen);
            QTest::mouseClick(shown->header(), Qt::LeftButton);
            EXPECT_EQ(shown->isOpen(), initiallyOpen);
            // Layout and pixel checks need a visible body, so only sections that start open go on.
            if (!initiallyOpen) {
                continue;
            }

            // Header: 14 above and 10 below the text; body: 16 on both sides, 14 below.
            const QRect header = shown->header()->geometry();
            const QFontMetrics metrics(sectionHeaderStyle(colors).font);
            // The text height counts as at least 13. With a font height of 17 the header is 14 +
            // 17 + 10 = 41 tall.
            EXPECT_EQ(header.height(), 14 + std::max(metrics.height(), 13) + 10);
            // Sized to the preferred height so that the body's bottom padding of 14 is fully laid
            // out.
            shown->resize(300, shown->sizeHint().height());
            QApplication::processEvents();
            const QRect body = shown->body()->geometry();
            EXPECT_EQ(child->geometry().left(), 16);
            // 16 on each side takes 32 from the body's width.
            EXPECT_EQ(child->geometry().width(), body.width() - 32);
            EXPECT_EQ(body.bottom() -
                          shown->body()->mapTo(shown, child->geometry().bottomLeft()).y(),
                      14);

            const QImage image = drawn(shown);
            // The bottom row of the section is its divider line.
            EXPECT_EQ(hex(image.pixelColor(150, image.height() - 1)), hex(colors.divider));
            // The minus sign, in the hint colour, ends 12 from the right edge.
            const QRect icon(300 - 12 - 13, header.top() + 14, 13, header.height() - 24);
            EXPECT_TRUE(hasColor(image, icon, colors.hint));
            // Shifted 13 to the right, the area lies past the icon and must hold none of the hint
            // colour.
            EXPECT_FALSE(hasColor(image, icon.translated(13, 0), colors.hint));
        }
    }
}

// The label has a fixed width, the child fills the middle, and a 22-wide clear slot is reserved at
// the right edge whether or not a clear button exists.
TEST_F(SharedWidgetsTest, FieldRowLaysOutLabelChildAndClearSlot)
{
    // Shared across both passes; only the pass with a clear callback may increase it.
    int cleared = 0;
    for (bool withClear : {true, false}) {
        SCOPED_TRACE(withClear);
        auto *child = new QLineEdit;
        std::function<void()> onClear;
        if (withClear) {
            onClear = [&] {
                ++cleared;
            };
        }
        auto *row = show(std::make_unique<FieldRow>(QStringLiteral("Largura"), child, onClear));
        row->resize(300, row->sizeHint().height());
        QApplication::processEvents();
        // The label keeps its fixed width, and the child begins at x 92 in both passes.
        EXPECT_EQ(row->label()->width(), FieldRow::inspectorLabelWidth);
        EXPECT_EQ(child->geometry().left(), 92);
        EXPECT_EQ(row->clearSlot()->geometry().left(), child->geometry().right() + 1);
        EXPECT_EQ(row->clearSlot()->width(), 22);
        // Child and slot together fill the row up to its last column, x 299.
        EXPECT_EQ(row->clearSlot()->geometry().right(), 299);
        EXPECT_EQ(child->geometry().top(), 3);
        // 3 pixels of padding above the child and 3 below it.
        EXPECT_EQ(row->height() - child->geometry().bottom() - 1, 3);
        EXPECT_DOUBLE_EQ(row->label()->textFont().pointSizeF(), pointsOfLogicalPixels(11.5));
        // A clear button is created only when an onClear callback is given.
        ASSERT_EQ(row->clearButton() != nullptr, withClear);
        if (withClear) {
            EXPECT_EQ(row->clearButton()->toolTip(), u"Remover valor"_s);
            QTest::mouseClick(row->clearButton(), Qt::LeftButton);
            EXPECT_EQ(cleared, 1);
        }
    }
}

// A long label wraps into two lines at most. The second line ends in an ellipsis, and the first
// line is a prefix of the label.
TEST_F(SharedWidgetsTest, FieldRowLabelTakesTwoLinesAtMostAndCutsTheRest)
{
    const QString longLabel =
        QStringLiteral("Espaçamento entre os itens do eixo principal da linha");
    auto *row = show(std::make_unique<FieldRow>(longLabel, new QLineEdit, nullptr,
                                                FieldRow::animationLabelWidth));
    row->resize(300, row->sizeHint().height());
    QApplication::processEvents();
    // animationLabelWidth gives this 56-wide label.
    EXPECT_EQ(row->label()->width(), 56);
    const QStringList lines = row->label()->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(longLabel.startsWith(lines[0]));
    // A short label under default arguments takes exactly one line.
    EXPECT_EQ(FieldRow(QStringLiteral("X"), new QLineEdit).label()->shownLines().size(), 1);
}

// Icon, title and actions are placed with 14 margins and a 6 gap. An over-long title is elided,
// and a divider is drawn at the bottom.
TEST_F(SharedWidgetsTest, PanelHeaderGeometryAndBorder)
{
    const TeskColors &colors = TeskColors::dark();
    auto *icon = new QLabel(QStringLiteral("i"));
    icon->setFixedSize(16, 16);
    auto *action = new QLabel(QStringLiteral("a"));
    action->setFixedSize(20, 20);
    auto *header = show(std::make_unique<PanelHeader>(
        QStringLiteral("Árvore de widgets com um título comprido demais para caber"),
        QList<QWidget *>{action}, icon));
    header->resize(240, 40);
    QApplication::processEvents();
    EXPECT_EQ(header->height(), 40);
    EXPECT_EQ(icon->geometry().left(), 14);
    // The margin of 14, the icon's 16 and a gap of 6 put the title at x 36.
    EXPECT_EQ(header->title()->geometry().left(), 14 + 16 + 6);
    // The action's right edge is 14 in from the 240 width, at x 225.
    EXPECT_EQ(action->geometry().right(), 240 - 14 - 1);
    // The title ends exactly where the action starts, which forces the long title to elide.
    EXPECT_EQ(header->title()->geometry().right() + 1, action->geometry().left());
    EXPECT_TRUE(header->title()->shownLines().value(0).endsWith(QChar(0x2026)));
    EXPECT_EQ(header->title()->textFont().weight(), QFont::DemiBold);
    const QImage image = drawn(header);
    // Row 39 is the last of the 40-tall header, where the divider lies.
    EXPECT_EQ(hex(image.pixelColor(120, 39)), hex(colors.divider));
    EXPECT_TRUE(hasColor(image, header->title()->geometry(), colors.text));
}

// Each case pairs the constructor's action, colour and active flag with the expected icon tint and
// background. Without an action the button is disabled and its icon uses the hint colour, even
// when it is given a custom colour and is active.
TEST_F(SharedWidgetsTest, ToolButtonStatesAndColours)
{
    QPixmap square(16, 16);
    square.fill(Qt::white);
    const QIcon icon(square);
    const QColor custom(0xFF, 0x80, 0x00);
    const TeskColors &colors = TeskColors::dark();
    int pressed = 0;
    const auto press = [&] {
        ++pressed;
    };
    const struct
    {
        const char *name;
        std::function<void()> action;
        std::optional<QColor> color;
        bool active;
        QColor iconColor;
        std::optional<QColor> background;
    } cases[] = {
        {"no action", nullptr, custom, true, colors.hint, colors.strong},
        {"plain", press, std::nullopt, false, colors.icon, std::nullopt},
        {"coloured", press, custom, false, custom, std::nullopt},
        {"active", press, custom, true, colors.textStrong, colors.strong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pressed = 0;
        // A new show() each pass destroys the previous button along with its window.
        auto *button = show(std::make_unique<ToolButton>(icon, QStringLiteral("Desfazer"), c.action,
                                                         c.color, c.active));
        EXPECT_EQ(button->toolTip(), u"Desfazer"_s);
        EXPECT_EQ(button->isEnabled(), bool(c.action));
        EXPECT_EQ(hex(button->iconColor()), hex(c.iconColor));
        const QImage image = drawn(button);
        // The centre of the white square icon must appear in the expected tint, so the button
        // recolours its icon.
        EXPECT_EQ(hex(image.pixelColor(image.width() / 2, image.height() / 2)), hex(c.iconColor));
        if (c.background) {
            // Row 2 lies above the icon, where only the background is drawn.
            EXPECT_EQ(hex(image.pixelColor(image.width() / 2, 2)), hex(*c.background));
        } else {
            // Without an expected background, the check is only that the active fill is absent.
            EXPECT_NE(hex(image.pixelColor(image.width() / 2, 2)), hex(colors.strong));
        }
        // A click on a disabled button calls nothing, so the count stays 0 for the case without an
        // action.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(pressed, c.action ? 1 : 0);
    }
}

// Hover repaints the background, and only focus reached with Tab draws the accent mark along the
// top row.
TEST_F(SharedWidgetsTest, ToolButtonShowsHoverAndKeyboardFocus)
{
    QPixmap square(16, 16);
    square.fill(Qt::white);
    const TeskColors &colors = TeskColors::dark();
    auto *button = show(std::make_unique<ToolButton>(QIcon(square), u"Desfazer"_s, [] {}));
    // Row 0 carries the focus mark; row 3 samples the background beneath it.
    const auto top = [&] {
        const QImage image = drawn(button);
        return hex(image.pixelColor(image.width() / 2, 0));
    };
    const auto background = [&] {
        const QImage image = drawn(button);
        return hex(image.pixelColor(image.width() / 2, 3));
    };
    EXPECT_NE(background(), hex(colors.hover));

    // Sending the enter event directly sets the hover state without moving the real cursor.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(background(), hex(colors.hover));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_NE(background(), hex(colors.hover));

    // A click's focus is not marked; a focus reached with Tab is.
    button->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_FALSE(button->showsFocus());
    EXPECT_NE(top(), hex(colors.accent));
    // Clearing the focus first lets it enter again with the Tab reason.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(button->showsFocus());
    EXPECT_EQ(top(), hex(colors.accent));
}

// During a drag, each move reports its offset from the previous position, and the release reports
// the end once.
TEST_F(SharedWidgetsTest, ResizeHandleReportsEachMovementAndTheEnd)
{
    std::vector<double> moves;
    int ends = 0;
    auto *handle = show(
        std::make_unique<ResizeHandle>([&](double dx) { moves.push_back(dx); }, [&] { ++ends; }));
    handle->resize(5, 100);
    EXPECT_EQ(handle->width(), 5);
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitHCursor);
    // Press and release carry the left button as the event's button. Moves carry no button, only
    // the held buttons' state.
    const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF local(x, 50);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, local, handle->mapToGlobal(local), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    // A move without a held button happens before any press and reports nothing.
    send(QEvent::MouseMove, 2, Qt::NoButton); // hovering is no drag
    send(QEvent::MouseButtonPress, 2, Qt::LeftButton);
    send(QEvent::MouseMove, 12, Qt::LeftButton);
    send(QEvent::MouseMove, 9, Qt::LeftButton);
    send(QEvent::MouseMove, 30, Qt::LeftButton);
    EXPECT_EQ(ends, 0);
    send(QEvent::MouseButtonRelease, 30, Qt::NoButton);
    // Each offset is measured from the last position, not from the press: 2 to 12 is 10, 12 to 9
    // is -3, and 9 to 30 is 21.
    EXPECT_EQ(moves, (std::vector<double>{10, -3, 21}));
    EXPECT_EQ(ends, 1);

    const QImage image = drawn(handle);
    // In the 5-wide handle the divider is drawn in the middle column, x 2, and not at the edge.
    EXPECT_EQ(hex(image.pixelColor(2, 50)), hex(TeskColors::dark().divider));
    EXPECT_NE(hex(image.pixelColor(0, 50)), hex(TeskColors::dark().divider));
}

// Every edit, including a deletion, is reported with the full text. The magnifier takes a 30-wide
// box before the text.
TEST_F(SharedWidgetsTest, SearchFieldReportsEditsAndDrawsItsMagnifier)
{
    std::vector<QString> changes;
    auto *field = show(std::make_unique<SearchField>(
        QStringLiteral("Buscar widgets"), [&](const QString &text) { changes.push_back(text); }));
    EXPECT_EQ(field->height(), 32);
    EXPECT_EQ(field->placeholderText(), u"Buscar widgets"_s);
    EXPECT_EQ(field->font().pointSizeF(), pointsOfLogicalPixels(12.5));
    focus(field);
    QTest::keyClicks(field, QStringLiteral("Row"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace reports the shortened text just as typing reports the longer one.
    EXPECT_EQ(changes, (std::vector<QString>{u"R"_s, u"Ro"_s, u"Row"_s, u"Ro"_s}));
    // The text starts after the 30-wide box of the magnifier.
    EXPECT_GE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 30);
    const QImage image = drawn(field);
    // The 14 by 14 icon area must contain the hint colour, so the magnifier is drawn there.
    EXPECT_TRUE(hasColor(image, field->iconRect(), TeskColors::dark().hint));
    EXPECT_EQ(field->iconRect().size(), QSize(14, 14));
}

// Every tap reports its segment's value, but the selection changes only through setSelected. The
// selected segment is filled with the strong colour and the others with raised.
TEST_F(SharedWidgetsTest, SegmentedReportsEveryTapAndHighlightsTheSelectedSegment)
{
    const TeskColors &colors = TeskColors::dark();
    std::vector<QVariant> reports;
    // Each segment lists its value, label, an empty third member and its tooltip.
    const QList<Segment> segments{{1, QStringLiteral("Linha"), {}, QStringLiteral("Em linha")},
                                  {2, QStringLiteral("Coluna"), {}, QStringLiteral("Em coluna")}};
    auto *control = show(
        std::make_unique<Segmented>(segments, 2, [&](const QVariant &v) { reports.push_back(v); }));
    QApplication::processEvents();
    const QList<QAbstractButton *> buttons = control->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->toolTip(), u"Em coluna"_s);
    for (QAbstractButton *button : buttons) {
        // Each button is 26 tall with 3 of padding above it, and the first starts 3 from the left.
        EXPECT_EQ(button->height(), 26);
        EXPECT_EQ(button->geometry().top(), 3);
    }
    EXPECT_EQ(buttons[0]->geometry().left(), 3);
    EXPECT_EQ(control->width(), 3 + buttons[0]->width() + buttons[1]->width() + 3)
        << "only as wide as the segments";

    // Tapping the already selected segment still reports its value, and tapping the other does not
    // move the selection.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(reports, (std::vector<QVariant>{2, 1})) << "the selected one reports again";
    EXPECT_EQ(control->selected(), 2) << "the owner decides the selection";

    // Samples 3 in from a button's left edge at its vertical centre, inside the fill.
    const auto sample = [&](int button) {
        const QImage image = drawn(control);
        return hex(image.pixelColor(buttons[button]->geometry().left() + 3,
                                    buttons[button]->geometry().center().y()));
    };
    EXPECT_EQ(sample(1), hex(colors.strong));
    EXPECT_EQ(sample(0), hex(colors.raised));
    control->setSelected(1);
    EXPECT_EQ(sample(0), hex(colors.strong));
    EXPECT_EQ(sample(1), hex(colors.raised));
    const QImage image = drawn(control);
    // The middle of the top row is the control's divider-coloured border.
    EXPECT_EQ(hex(image.pixelColor(control->width() / 2, 0)), hex(colors.divider));
}

// Checks the dot and divider colours in both looks, and that square dots have sharper corners than
// round ones.
TEST_F(SharedWidgetsTest, DotsAndDividerColours)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &colors = dark ? TeskColors::dark() : TeskColors::light();
        const struct
        {
            bool active, square;
            QColor expected;
        } dots[] = {{true, true, colors.accent},
                    {true, false, colors.accent},
                    {false, true, colors.dotSquare},
                    {false, false, colors.dot}};
        // Active dots use the accent colour whatever their shape; inactive square and round dots
        // use their own colours.
        for (const auto &d : dots) {
            ListDot dot(d.active, d.square);
            EXPECT_EQ(dot.size(), QSize(6, 6));
            const QImage image = drawn(&dot);
            EXPECT_EQ(hex(image.pixelColor(3, 3)), hex(d.expected));
        }
        // Square dots (radius 1) cover most of their corner pixel, round ones (radius 3) little.
        const auto cornerDistance = [&](bool square) {
            ListDot dot(true, square);
            const QColor corner = drawn(&dot).pixelColor(0, 0);
            return std::abs(corner.red() - colors.accent.red()) +
                   std::abs(corner.green() - colors.accent.green()) +
                   std::abs(corner.blue() - colors.accent.blue());
        };
        // The square corner must be less than half as far from the accent as the round one.
        EXPECT_LT(cornerDistance(true) * 2, cornerDistance(false));
        StatusDot status(QColor(0x22, 0xAA, 0x44));
        EXPECT_EQ(status.size(), QSize(6, 6));
        EXPECT_EQ(hex(drawn(&status).pixelColor(3, 3)), hex(QColor(0x22, 0xAA, 0x44)));

        // The 9-wide size, with the line at x 4 but not at x 3, fits a one-pixel line with 4 on
        // each side.
        VDivider divider(18, 4);
        EXPECT_EQ(divider.size(), QSize(9, 18));
        const QImage line = drawn(&divider);
        EXPECT_EQ(hex(line.pixelColor(4, 9)), hex(colors.border));
        EXPECT_NE(hex(line.pixelColor(3, 9)), hex(colors.border));
    }
}

// The card insets its child by 12 and 10 and is tappable anywhere. The section label uppercases
// its text, shows a count and places the trailing widget after it.
TEST_F(SharedWidgetsTest, CardAndSectionLabel)
{
    const TeskColors &colors = TeskColors::dark();
    int taps = 0;
    auto *child = new QLabel(QStringLiteral("Projeto"));
    auto *card = show(std::make_unique<TeskCard>(child, [&] { ++taps; }));
    card->resize(200, 60);
    QApplication::processEvents();
    EXPECT_EQ(child->geometry().topLeft(), QPoint(12, 10));
    EXPECT_EQ(child->geometry().bottomRight(), QPoint(200 - 12 - 1, 60 - 10 - 1));
    const QImage image = drawn(card);
    EXPECT_EQ(hex(image.pixelColor(100, 0)), hex(colors.cardBorder));
    // x 6 lies inside the border but left of the child, where the card's raised fill shows.
    EXPECT_EQ(hex(image.pixelColor(6, 30)), hex(colors.raised));
    // A tap in the padding, outside the child, still reaches the card's callback.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 1);

    auto *trailing = new QLabel(QStringLiteral("+"));
    // The same counter is reused, so the label's tap brings it to 2.
    auto *label = show(
        std::make_unique<SectionLabel>(QStringLiteral("Telas"), 12, trailing, [&] { ++taps; }));
    label->resize(200, label->sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(label->label()->text(), u"TELAS"_s);
    ASSERT_NE(label->count(), nullptr);
    EXPECT_EQ(label->count()->text(), u"12"_s);
    // The trailing widget starts 6 after the count and ends at the last column.
    EXPECT_EQ(trailing->geometry().left(), label->count()->geometry().right() + 1 + 6);
    EXPECT_EQ(trailing->geometry().right(), 199);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(taps, 2);
    // Without a count argument no count widget is created.
    EXPECT_EQ(SectionLabel(QStringLiteral("x")).count(), nullptr);
}

// The logo is a rounded tile, and the badge picks its image from the current look.
TEST_F(SharedWidgetsTest, LogoIsRoundedAndTheBadgeFollowsTheLook)
{
    ASSERT_FALSE(logoImage().isNull());
    ASSERT_FALSE(badgeImage().isNull());
    auto *logo = show(std::make_unique<TeskLogo>(44));
    EXPECT_EQ(logo->size(), QSize(44, 44));
    QApplication::processEvents();
    const QImage image = drawn(logo);
    // The tile's blue at the top of its edge, none at the rounded corner.
    const QColor top = image.pixelColor(22, 1);
    // The tile's edge near the top is strongly blue, while the rounded corner at 0,0 differs from
    // it.
    EXPECT_GT(top.blue(), 200);
    EXPECT_LT(top.red(), 120);
    EXPECT_NE(hex(image.pixelColor(0, 0)), hex(top));

    auto *badge = show(std::make_unique<TeskBadge>());
    EXPECT_EQ(badge->size(), QSize(TeskBadge::side, TeskBadge::side));
    // The badge is sampled after each look is applied, with events processed so that it repaints.
    EditorLook::apply(true);
    QApplication::processEvents();
    const QColor darkTile = drawn(badge).pixelColor(11, 2);
    EditorLook::apply(false);
    QApplication::processEvents();
    const QColor lightTile = drawn(badge).pixelColor(11, 2);
    // Restores the dark look that SetUp applied.
    EditorLook::apply(true);
    // The badge is the light tile on dark surfaces, the blue logo on light ones.
    EXPECT_GT(darkTile.red(), 200);
    EXPECT_GT(darkTile.green(), 200);
    EXPECT_LT(lightTile.red(), 120);
    EXPECT_GT(lightTile.blue(), 200);
}

} // namespace
} // namespace pavlune::ui::shared_widgets_test
