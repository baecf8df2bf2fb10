/*
 * Tests the shared editing widgets, SyncedTextField and NumberField, under the editor look. Each
 * fixture test puts the widget in a freshly shown, active window beside a second line edit, so
 * moving focus to that edit takes focus away from the widget under test. The tests check three
 * behaviours. While the editor has focus, a value set from outside does not replace the typed
 * text. Only typed edits reach the callbacks. NumberField's static display and parse helpers turn
 * values into text and back.
 */
#include "app/widgets/fields.h"

#include "app/look/editor_look.h"
#include "app/look/tesk_colors.h"

#include "support/qt_print.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace pavlune::app {
namespace {

using namespace Qt::Literals::StringLiterals;

// Both infinities share one display sign, as the display table and the last widget test show.
constexpr double infinity = std::numeric_limits<double>::infinity();

/// A shown, active window holding the widget, so that focus moves as under a user.
class SharedWidgetsTest : public ::testing::Test
{
protected:
    // Qt allows only one QApplication per process, so one is made for the whole suite, and only
    // when none exists yet.
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr)
            s_app = std::make_unique<QApplication>(s_argc, s_argv);
    }
    // Clears the application style sheet before the application made here is destroyed; reset does
    // nothing when another owner made the application.
    static void TearDownTestSuite()
    {
        if (qApp != nullptr)
            qApp->setStyleSheet(QString());
        s_app.reset();
    }

    // The look is applied before each widget is built, so the font assertions see its fonts.
    void SetUp() override { EditorLook::apply(true); }
    // Destroying the window also destroys its children, the widget under test and the other line
    // edit.
    void TearDown() override { m_window.reset(); }

    // Takes the widget from its unique_ptr and parents it to a new window, which then owns it. A
    // second call replaces m_window and so destroys the first widget, making its returned pointer
    // dangle.
    template<typename W>
    W *show(std::unique_ptr<W> widget)
    {
        m_window = std::make_unique<QWidget>();
        auto *raw = widget.release();
        raw->setParent(m_window.get());
        // The second field gives leave() a focus target inside the same active window.
        m_other = new QLineEdit(m_window.get());
        m_other->move(0, 200);
        m_window->resize(320, 260);
        // The width is fixed while the height follows the size hint, so a multi-line editor keeps
        // its own height limits.
        raw->resize(300, raw->sizeHint().height());
        m_window->show();
        // Focus is only delivered inside the active window; without this, setFocus would not make
        // hasFocus true.
        QApplication::setActiveWindow(m_window.get());
        return raw;
    }

    void focus(QWidget *widget)
    {
        // The mouse reason matches a click; the assertion ends the helper when the window cannot
        // take focus.
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    /// Moves the focus away to another field of the window.
    void leave() { focus(m_other); }

    // Owns every widget shown in the current test; m_other belongs to it and is never deleted
    // separately.
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_other = nullptr;

    // QApplication keeps references to argc and argv for its whole life, so they live in static
    // storage rather than as locals.
    static inline int s_argc = 1;
    static inline char s_name[] = "app_tests";
    static inline char *s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QApplication> s_app;
};

TEST_F(SharedWidgetsTest, SyncedFieldKeepsTheUsersTextWhileFocusedAndTakesTheValueAfter)
{
    // Runs once with a single-line and once with a four-line editor, so both editor kinds follow
    // the same focus rule.
    for (int maxLines : {1, 4}) {
        SCOPED_TRACE(maxLines);
        std::vector<QString> changes;
        SyncedTextField::Options options;
        options.maxLines = maxLines;
        options.onChanged = [&](const QString &text) { changes.push_back(text); };
        auto *field = show(std::make_unique<SyncedTextField>(QStringLiteral("abc"), options));
        EXPECT_EQ(field->text(), u"abc"_s);

        focus(field->editor());
        QTest::keyClick(field->editor(), Qt::Key_End);
        QTest::keyClicks(field->editor(), QStringLiteral("de"));
        // Each keystroke reports the whole text, so typing "de" after "abc" gives two reports.
        EXPECT_EQ(changes, (std::vector<QString>{u"abcd"_s, u"abcde"_s}));

        // The owner rebuilds with its (older) value while the user types: the text stays.
        field->setValue(QStringLiteral("outside"));
        // The field still has focus, so the outside value is dropped and the typed text remains.
        EXPECT_EQ(field->text(), u"abcde"_s);
        QTest::keyClicks(field->editor(), QStringLiteral("f"));
        EXPECT_EQ(field->text(), u"abcdef"_s);

        // Focus now moves to the other field; from here on, outside values apply.
        leave();
        EXPECT_EQ(field->text(), u"abcdef"_s) << "losing the focus alone changes nothing";
        field->setValue(QStringLiteral("outside"));
        EXPECT_EQ(field->text(), u"outside"_s);
        // The three reports are "abcd", "abcde" and "abcdef"; neither setValue call adds one.
        EXPECT_EQ(changes.size(), 3u) << "an outside value is not reported as a change";
    }
}

TEST_F(SharedWidgetsTest, SyncedFieldSubmitsOneLineAndBreaksLinesInMultiLine)
{
    std::vector<QString> submitted;
    SyncedTextField::Options options;
    options.onSubmitted = [&](const QString &text) { submitted.push_back(text); };
    auto *single = show(std::make_unique<SyncedTextField>(QStringLiteral("x"), options));
    // With maxLines left at its default, the editor is a QLineEdit and Return submits its text.
    ASSERT_NE(qobject_cast<QLineEdit *>(single->editor()), nullptr);
    focus(single->editor());
    QTest::keyClicks(single->editor(), QStringLiteral("y"));
    QTest::keyClick(single->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, std::vector<QString>{u"xy"_s});

    options.maxLines = 3;
    // This replaces the first window, which destroys single; only multi is used afterwards.
    auto *multi = show(std::make_unique<SyncedTextField>(QString(), options));
    ASSERT_NE(qobject_cast<QPlainTextEdit *>(multi->editor()), nullptr);
    focus(multi->editor());
    QTest::keyClicks(multi->editor(), QStringLiteral("a"));
    QTest::keyClick(multi->editor(), Qt::Key_Return);
    QTest::keyClicks(multi->editor(), QStringLiteral("b"));
    EXPECT_EQ(multi->text(), u"a\nb"_s);
    // Return in the multi-line editor inserts a line break instead of submitting, so "xy" is still
    // the only submission.
    EXPECT_EQ(submitted.size(), 1u);
    // At least one line and at most three: a one-line field is lower than the multi-line one
    // may grow, and the multi-line one never exceeds three lines of its font.
    const QFontMetrics metrics(multi->editor()->font());
    // The limits are measured against the editor's own font metrics, so they hold under whatever
    // font the look set.
    EXPECT_LE(multi->editor()->maximumHeight(), 3 * metrics.lineSpacing() + 16);
    EXPECT_GE(multi->editor()->minimumHeight(), metrics.lineSpacing());
}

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
    // The window is shown, so visibility reflects the label itself; it is shown while error text
    // is set and hidden once the text is cleared.
    EXPECT_TRUE(field->errorLabel()->isVisible());
    EXPECT_EQ(field->errorLabel()->text(), u"Nome inválido"_s);
    field->setErrorText({});
    EXPECT_FALSE(field->errorLabel()->isVisible());
}

// An empty value gives empty text, whole numbers print without decimals, and 1e15 prints all its
// digits rather than an exponent.
TEST(NumberFieldText, DisplayForm)
{
    const struct {
        NumberField::Value value;
        const char *shown;
    } cases[] = {
        {std::nullopt, ""}, {2.0, "2"}, {-3.0, "-3"}, {0.0, "0"}, {1.5, "1.5"},
        {0.1, "0.1"}, {-0.25, "-0.25"}, {infinity, "∞"}, {-infinity, "∞"}, {1e15, "1000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberField::displayText(c.value), QString::fromUtf8(c.shown)) << c.shown;
}

TEST(NumberFieldText, ParsingOfIntegerAndDecimalFields)
{
    using Parsed = std::optional<NumberField::Value>;
    // "nothing" is an engaged optional holding an empty Value, the result for blank text;
    // "invalid" is a disengaged optional, meaning the text is rejected.
    const Parsed nothing = NumberField::Value{};
    const Parsed invalid = std::nullopt;
    const struct {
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.integer ? " integer" : " decimal"));
        // Commas and points are both accepted as decimal marks in decimal mode and both rejected
        // in integer mode; infinity words match case-insensitively in either mode.
        EXPECT_EQ(NumberField::parse(QString::fromUtf8(c.text), c.integer), c.expected);
    }
}

TEST_F(SharedWidgetsTest, NumberFieldReportsTypedNumbersAndKeepsFocusedText)
{
    std::vector<NumberField::Value> reports;
    // The final true makes the field accept whole numbers only, as the rejected "2.5" below shows;
    // "auto" is the placeholder shown while the field is empty.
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

    field->editor()->selectAll();
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    // Backspace over the full selection empties the text, which parses to an empty value and is
    // reported.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::nullopt) << "clearing removes the value";

    QTest::keyClicks(field->editor(), QStringLiteral("7"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], NumberField::Value{7.0});

    field->setValue(9.0);
    EXPECT_EQ(field->text(), u"7"_s) << "the focused field is not reset under the user";
    leave();
    // Focus has left, so this value replaces the text; negative infinity shows the same sign as
    // positive infinity.
    field->setValue(-infinity);
    EXPECT_EQ(field->text(), u"∞"_s);
    field->setValue(std::nullopt);
    EXPECT_EQ(field->text(), u""_s);
    // None of the setValue calls was reported.
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace
} // namespace pavlune::app
