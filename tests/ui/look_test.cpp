/*
 * Checks the editor's look in two stages: first the colour sets, blend choice, built theme, text
 * styles and code-highlighting theme as plain values; then, after EditorLook::apply sets the look
 * for the whole application, what real widgets draw when grabbed offscreen. The value tests read
 * shared objects only and compare them by field or by address. The widget tests call apply before
 * building any widget, because the pixels and polished palettes they check depend on the look
 * active at that moment. Colours are compared as eight-digit hex strings, so a mismatch prints
 * readably and includes alpha.
 */
#include "ui/look/code_theme.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/segmented.h"

#include "support/qt_print.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::ui {
namespace {

// Formats a packed ARGB value as eight upper-case hex digits, zero-padded, so alpha is always
// shown; for example 255 becomes "000000FF" and 0x12345678 becomes "12345678".
QString hex(QRgb value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Goes through rgba() so the alpha channel takes part in the comparison, not only the red, green
// and blue parts.
QString hex(const QColor &color)
{
    return hex(color.rgba());
}

// One expected field: its name as the field list reports it, and its value in each of the two
// sets.
struct ColourRow
{
    const char *name;
    QRgb dark;
    QRgb light;
};

// Reference values in the order of TeskColors::fields(); the test compares position by position,
// so a reordered field fails even when every value is right.
constexpr ColourRow colourTable[] = {
    {"background", 0xFF0C0D0F, 0xFFFFFFFF},     {"surface", 0xFF0C0D0F, 0xFFFFFFFF},
    {"raised", 0xFF111215, 0xFFF7F7F8},         {"divider", 0xFF1B1D21, 0xFFECECEE},
    {"text", 0xFFE7E8EA, 0xFF17181B},           {"textMuted", 0xFF7A7F88, 0xFF6B6F77},
    {"hover", 0xFF16181B, 0xFFF4F4F5},          {"selected", 0xFF17191D, 0xFFF0F0F2},
    {"strong", 0xFF1F2125, 0xFFE6E7EA},         {"border", 0xFF24262B, 0xFFE1E2E5},
    {"icon", 0xFF9A9FA8, 0xFF5F636B},           {"hint", 0xFF5C6068, 0xFF9A9DA4},
    {"canvas", 0xFF0A0B0C, 0xFFF3F3F5},         {"canvasDots", 0xFF17191C, 0xFFDCDDE0},
    {"textStrong", 0xFFF3F4F5, 0xFF111214},     {"textSecondary", 0xFFC9CCD1, 0xFF3A3D43},
    {"textTertiary", 0xFFB4B8BF, 0xFF4A4D54},   {"accent", 0xFF51CADE, 0xFF0091B5},
    {"onAccent", 0xFF0A0B0C, 0xFFFFFFFF},       {"dot", 0xFF4A4E56, 0xFFA9ACB2},
    {"dotSquare", 0xFF3A3D44, 0xFFC4C6CB},      {"cardBorder", 0xFF1F2125, 0xFFE6E7EA},
    {"codeBackground", 0xFF0E0F12, 0xFFFAFAFB},
};

TEST(TeskColorsTest, BothSetsHoldTheTwentyThreeColoursInOrder)
{
    const auto &fields = TeskColors::fields();
    // The counts must match first; otherwise indexing the table in the loop could run past its
    // end.
    ASSERT_EQ(fields.size(), std::size(colourTable));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ColourRow &row = colourTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(fields[i].name, row.name);
        // fields[i].member is a pointer to member, applied with .* to each shared set, so one loop
        // checks both sets.
        EXPECT_EQ(hex(TeskColors::dark().*fields[i].member), hex(row.dark));
        EXPECT_EQ(hex(TeskColors::light().*fields[i].member), hex(row.light));
    }
}

TEST(TeskColorsTest, LerpSwitchesSetsAtTheHalfWayPoint)
{
    const TeskColors &dark = TeskColors::dark();
    const TeskColors &light = TeskColors::light();
    struct Case
    {
        double t;
        const TeskColors *other;
        const TeskColors *expected;
    };
    // Covers both sides of 0.5: 0.4999 still gives the receiver and exactly 0.5 already gives the
    // other set. A null other gives the receiver whatever t is.
    const Case cases[] = {
        {0.0, &light, &dark},  {0.25, &light, &dark},  {0.4999, &light, &dark},
        {0.5, &light, &light}, {0.75, &light, &light}, {1.0, &light, &light},
        {0.5, nullptr, &dark}, {1.0, nullptr, &dark},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "t=" << c.t << (c.other ? "" : " without other"));
        // Compares addresses: lerp hands back one of the two shared sets by reference, not a
        // blended copy.
        EXPECT_EQ(&dark.lerp(c.other, c.t), c.expected);
    }
    // Starting from the light set shows that the switch does not depend on which set is the
    // receiver.
    EXPECT_EQ(&light.lerp(&dark, 0.49), &light);
    EXPECT_EQ(&light.lerp(&dark, 0.5), &dark);
}

TEST(TeskThemeTest, PaletteRolesComeFromTheSet)
{
    struct Case
    {
        QPalette::ColorRole role;
        QColor TeskColors::*member;
    };
    // Maps each role in the Active group to a colour field. Several roles share one field; for
    // example Base, Button and ToolTipBase all take raised.
    const Case cases[] = {
        {QPalette::Window, &TeskColors::background},
        {QPalette::WindowText, &TeskColors::text},
        {QPalette::Base, &TeskColors::raised},
        {QPalette::Text, &TeskColors::text},
        {QPalette::Button, &TeskColors::raised},
        {QPalette::ButtonText, &TeskColors::text},
        {QPalette::ToolTipBase, &TeskColors::raised},
        {QPalette::ToolTipText, &TeskColors::text},
        {QPalette::PlaceholderText, &TeskColors::hint},
        {QPalette::Highlight, &TeskColors::accent},
        {QPalette::HighlightedText, &TeskColors::onAccent},
        {QPalette::Link, &TeskColors::accent},
    };
    for (bool dark : {true, false}) {
        const TeskTheme theme = buildTeskTheme(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();
        // The theme points at the shared set object itself, not at a copy of it.
        EXPECT_EQ(theme.colors, &set);
        EXPECT_EQ(theme.dark, dark);
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << int(c.role));
            EXPECT_EQ(hex(theme.palette.color(QPalette::Active, c.role)), hex(set.*c.member));
        }
        // Disabled text takes the hint colour rather than the text colour.
        EXPECT_EQ(hex(theme.palette.color(QPalette::Disabled, QPalette::Text)), hex(set.hint));
        // The error colours are fixed and are the same in both themes.
        EXPECT_EQ(hex(theme.error), QStringLiteral("FFE5675F"));
        EXPECT_EQ(hex(theme.onError), QStringLiteral("FFFFFFFF"));
        // The style sheet names colours of its own set only: no {token} is left unreplaced and
        // the other set's text colour does not appear.
        EXPECT_FALSE(theme.styleSheet.contains(QLatin1Char('{') + QLatin1String("text")));
        const TeskColors &other = dark ? TeskColors::light() : TeskColors::dark();
        // QColor::name() gives the lower-case #rrggbb form, so finding it here would mean the
        // other set's text colour was written into this theme's style sheet.
        EXPECT_FALSE(theme.styleSheet.contains(other.text.name()));
        // The error colour appears in the style sheet in that same lower-case form.
        EXPECT_TRUE(theme.styleSheet.contains(QStringLiteral("#e5675f")));
    }
}

TEST(TeskThemeTest, TextStylesHaveTheirSizesWeightsAndColours)
{
    struct Case
    {
        const char *name;
        TeskTextStyle TeskTheme::*member;
        double pixels;
        int weight;
        double spacing;
        QColor TeskColors::*colour; // nullptr: no colour of its own
    };
    // pixels is the intended pixel size and spacing is letter spacing in pixels, negative for the
    // tighter titles; 600 is passed as a plain number because QFont weights take numeric values.
    const Case cases[] = {
        {"bodyMedium", &TeskTheme::bodyMedium, 12.5, QFont::Normal, 0, &TeskColors::text},
        {"bodySmall", &TeskTheme::bodySmall, 11.5, QFont::Normal, 0, &TeskColors::textMuted},
        {"labelMedium", &TeskTheme::labelMedium, 12, QFont::Normal, 0, &TeskColors::text},
        {"labelSmall", &TeskTheme::labelSmall, 11, QFont::Normal, 0, &TeskColors::textMuted},
        {"titleSmall", &TeskTheme::titleSmall, 13, 600, 0, nullptr},
        {"titleMedium", &TeskTheme::titleMedium, 14, 600, -0.14, nullptr},
        {"headlineSmall", &TeskTheme::headlineSmall, 22, 600, -0.22, &TeskColors::text},
    };
    for (bool dark : {true, false}) {
        const TeskTheme theme = buildTeskTheme(dark);
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << c.name);
            const TeskTextStyle &style = theme.*c.member;
            // families().value(0) gives an empty string instead of failing when no family is set,
            // so the check fails cleanly.
            EXPECT_EQ(style.font.families().value(0), QStringLiteral("Segoe UI"));
            // Fonts are sized in points at three quarters of the pixel size; for example 12.5
            // pixels becomes 9.375 points.
            EXPECT_DOUBLE_EQ(style.font.pointSizeF(), c.pixels * 0.75);
            EXPECT_EQ(int(style.font.weight()), c.weight);
            // QFont keeps letter spacing in 1/64 pixel steps.
            EXPECT_NEAR(style.font.letterSpacing(), c.spacing, 1.0 / 64);
            // Title styles carry no colour of their own and take the widget's colour; the others
            // must carry exactly the set's colour.
            if (c.colour == nullptr) {
                EXPECT_FALSE(style.color.has_value());
            } else {
                ASSERT_TRUE(style.color.has_value());
                EXPECT_EQ(hex(*style.color), hex(theme.colors->*c.colour));
            }
        }
        // The theme's base font has the same family and size as bodyMedium.
        EXPECT_EQ(theme.font.families().value(0), QStringLiteral("Segoe UI"));
        EXPECT_DOUBLE_EQ(theme.font.pointSizeF(), 12.5 * 0.75);
    }
}

TEST(TextStylesTest, MonoAndSectionHeader)
{
    const TeskTextStyle plain = monoStyle();
    // Three families in fallback order, compared as an exact list.
    EXPECT_EQ(plain.font.families(),
              QStringList({QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"),
                           QStringLiteral("monospace")}));
    // Without arguments: 11 pixels, which is 8.25 points, and no colour.
    EXPECT_DOUBLE_EQ(plain.font.pointSizeF(), 11 * 0.75);
    EXPECT_FALSE(plain.color.has_value());

    // An explicit size and colour are kept; QColor(r, g, b) gives full alpha, hence the leading
    // FF.
    const TeskTextStyle given = monoStyle(13, QColor(0x12, 0x34, 0x56));
    EXPECT_DOUBLE_EQ(given.font.pointSizeF(), 13 * 0.75);
    ASSERT_TRUE(given.color.has_value());
    EXPECT_EQ(hex(*given.color), QStringLiteral("FF123456"));

    // The section header takes the muted colour of whichever set it is given, with weight 500 and
    // positive letter spacing.
    for (const TeskColors *set : {&TeskColors::dark(), &TeskColors::light()}) {
        const TeskTextStyle header = sectionHeaderStyle(*set);
        ASSERT_TRUE(header.color.has_value());
        EXPECT_EQ(hex(*header.color), hex(set->textMuted));
        EXPECT_DOUBLE_EQ(header.font.pointSizeF(), 11 * 0.75);
        EXPECT_EQ(int(header.font.weight()), 500);
        EXPECT_NEAR(header.font.letterSpacing(), 0.44, 1.0 / 64);
    }
}

TEST(CodeThemeTest, ScopesInOrderWithColoursAndStyles)
{
    // Plain means neither italic nor a weight property; W600 and W700 mean a weight of 600 or 700
    // is set.
    enum Style { Plain, Italic, W600, W700 };
    struct Row
    {
        const char *scope;
        QRgb dark; // 0: no colour of its own
        QRgb light;
        Style style;
    };
    // Expected scopes in the theme's own order. A colour of 0 means the format must set no
    // foreground at all, so the surrounding text colour shows through.
    const Row rows[] = {
        {"root", 0xFFC9CCD1, 0xFF3A3D43, Plain},
        {"comment", 0xFF5C6068, 0xFF9A9DA4, Italic},
        {"quote", 0xFF5C6068, 0xFF9A9DA4, Italic},
        {"doctag", 0xFF7A7F88, 0xFF6B6F77, Plain},
        {"keyword", 0xFF51CADE, 0xFF0091B5, Plain},
        {"literal", 0xFF51CADE, 0xFF0091B5, Plain},
        {"built_in", 0xFFE7E8EA, 0xFF17181B, Plain},
        {"type", 0xFFE7E8EA, 0xFF17181B, Plain},
        {"title.class_", 0xFFE7E8EA, 0xFF17181B, W600},
        {"class-title", 0xFFE7E8EA, 0xFF17181B, W600},
        {"title", 0xFF9FC9F0, 0xFF2F6DB0, Plain},
        {"title.function_", 0xFF9FC9F0, 0xFF2F6DB0, Plain},
        {"string", 0xFF8FD3A8, 0xFF2E7D52, Plain},
        {"regexp", 0xFF8FD3A8, 0xFF2E7D52, Plain},
        {"subst", 0xFFC9CCD1, 0xFF3A3D43, Plain},
        {"number", 0xFFE3B341, 0xFF9A6700, Plain},
        {"meta", 0xFF7A7F88, 0xFF6B6F77, Plain},
        {"attr", 0xFFC9CCD1, 0xFF3A3D43, Plain},
        {"variable", 0xFFC9CCD1, 0xFF3A3D43, Plain},
        {"params", 0xFFC9CCD1, 0xFF3A3D43, Plain},
        {"symbol", 0xFF51CADE, 0xFF0091B5, Plain},
        {"emphasis", 0, 0, Italic},
        {"strong", 0, 0, W700},
    };
    for (bool dark : {true, false}) {
        const CodeTheme theme = teskCodeTheme(dark);
        ASSERT_EQ(theme.scopes.size(), std::size(rows));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const Row &row = rows[i];
            // Each entry is a pair of a scope name and its character format.
            const auto &[scope, format] = theme.scopes[i];
            SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << row.scope);
            EXPECT_EQ(scope, QLatin1String(row.scope));
            // find must return the address of the stored format, not a copy, for every listed
            // scope.
            EXPECT_EQ(theme.find(scope), &format);
            const QRgb expected = dark ? row.dark : row.light;
            if (expected == 0) {
                EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
            } else {
                EXPECT_EQ(hex(format.foreground().color()), hex(expected));
            }
            EXPECT_EQ(format.fontItalic(), row.style == Italic);
            // Weight 0 marks rows that must leave the weight property unset, so they keep the
            // enclosing text's weight.
            const int weight = row.style == W600 ? 600 : row.style == W700 ? 700 : 0;
            EXPECT_EQ(format.hasProperty(QTextFormat::FontWeight), weight != 0);
            if (weight != 0) {
                EXPECT_EQ(format.fontWeight(), weight);
            }
        }
    }
    // An unknown scope gives null rather than a default format.
    EXPECT_EQ(teskCodeTheme(true).find(QStringLiteral("unknown")), nullptr);
}

/// Widgets under the applied look, drawn offscreen.
class AppliedLookTest : public testing::WidgetApplicationTest
{
protected:
    // Grabs the widget into an image and reads its middle pixel. The widgets tested here have no
    // text, so that pixel is their fill.
    static QColor centre(QWidget &widget)
    {
        const QImage image = widget.grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST_F(AppliedLookTest, FilledButtonAndInputDrawTheSetsColours)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Applied before any widget exists, so the new style sheet and palette reach the widgets
        // when they are polished.
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *filled = new QPushButton;
        // The variant property selects the style sheet's rules for filled buttons.
        filled->setProperty("variant", QStringLiteral("filled"));
        filled->setFixedWidth(90);
        auto *disabled = new QPushButton;
        disabled->setProperty("variant", QStringLiteral("filled"));
        disabled->setEnabled(false);
        disabled->setFixedSize(90, 30);
        auto *input = new QLineEdit;
        auto *tool = new QToolButton;
        // Asks for 32 pixels; the applied style brings it down to 16, as checked after the window
        // is shown.
        tool->setIconSize(QSize(32, 32));
        layout->addWidget(tool);
        input->setFixedWidth(160);
        layout->addWidget(filled);
        layout->addWidget(disabled);
        layout->addWidget(input);
        // Showing lays out and polishes the widgets, so grab() draws them under the applied style.
        window.show();

        // A filled button is filled with the set's text colour.
        EXPECT_EQ(hex(centre(*filled)), hex(set.text));
        // Filled buttons are at least 30 high, from their padding and minimum content height.
        EXPECT_GE(filled->height(), 30);
        // Icon buttons: a 16-pixel icon in 6 pixels of padding.
        EXPECT_EQ(tool->iconSize(), QSize(16, 16));
        EXPECT_GE(tool->sizeHint().width(), 28);
        EXPECT_GE(tool->sizeHint().height(), 28);
        // A disabled filled button is filled with the strong colour instead.
        EXPECT_EQ(hex(centre(*disabled)), hex(set.strong));
        EXPECT_EQ(hex(centre(*input)), hex(set.raised));
        // The window's margin, beside the widgets.
        EXPECT_EQ(hex(window.grab().toImage().pixelColor(2, 2)), hex(set.background));
    }
}

TEST_F(AppliedLookTest, OutlinedButtonsAndSelectedRowsDrawTheSetsColours)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outlined = new QPushButton;
        outlined->setProperty("variant", QStringLiteral("outlined"));
        outlined->setFixedWidth(90);
        auto *list = new QListWidget;
        // Two empty items, so each row's centre shows only the row background.
        list->addItems({QString(), QString()});
        list->setFixedSize(160, 80);
        list->setCurrentRow(1);
        layout->addWidget(outlined);
        layout->addWidget(list);
        window.show();

        // Outlined buttons show the window through them, inside a border-coloured outline.
        const QImage button = window.grab(outlined->geometry()).toImage();
        EXPECT_EQ(hex(button.pixelColor(button.width() / 2, button.height() / 2)),
                  hex(set.background));
        // Row 0 of the button's rectangle is its top edge, where the outline is drawn.
        EXPECT_EQ(hex(button.pixelColor(button.width() / 2, 0)), hex(set.border));

        const QRect selectedRow = list->visualItemRect(list->item(1));
        const QRect plainRow = list->visualItemRect(list->item(0));
        const QImage rows = list->viewport()->grab().toImage();
        EXPECT_EQ(hex(rows.pixelColor(selectedRow.center())), hex(set.selected));
        // The plain row must differ from the selected one, so the selected colour is not just the
        // list's background.
        EXPECT_NE(hex(rows.pixelColor(plainRow.center())), hex(set.selected));
    }
}

TEST_F(AppliedLookTest, LabelRolesTakeTheirTextColours)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();
        // The value of each role property and the colour its label must take; errorText uses the
        // theme's fixed error colour.
        const struct
        {
            const char *role;
            QColor colour;
        } rows[] = {
            {"muted", set.textMuted}, {"hint", set.hint}, {"errorText", QColor(0xFFE5675F)}};
        for (const auto &row : rows) {
            SCOPED_TRACE(row.role);
            QLabel label(QStringLiteral("texto"));
            label.setProperty("role", QString::fromLatin1(row.role));
            // ensurePolished applies the style sheet, so the palette reflects the role without the
            // label being shown.
            label.ensurePolished();
            EXPECT_EQ(hex(label.palette().color(QPalette::WindowText)), hex(row.colour));
        }
    }
}

TEST_F(AppliedLookTest, ACheckedCheckboxIsFilledAndTicked)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();
        for (bool checked : {false, true}) {
            SCOPED_TRACE(checked ? "checked" : "unchecked");
            QCheckBox box;
            box.setChecked(checked);
            box.show();
            QStyleOptionButton option;
            // initFrom copies the widget's state and rectangle into the option that subElementRect
            // reads.
            option.initFrom(&box);
            const QRect indicator =
                box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
            // The indicator is a square of EditorLook's fixed size.
            EXPECT_EQ(indicator.size(), QSize(EditorLook::checkBoxSize, EditorLook::checkBoxSize));
            // Inside the outline: the fill, and the tick in the window's colour across it.
            const QImage image = box.grab(indicator).toImage();
            int fill = 0;
            int tick = 0;
            // Counts only exact colour matches, so anti-aliased edge pixels count as neither fill
            // nor tick.
            for (int y = 3; y < image.height() - 3; ++y) {
                for (int x = 3; x < image.width() - 3; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    fill += pixel == set.text.rgb();
                    tick += pixel == set.background.rgb();
                }
            }
            // Only a checked box has text-coloured fill. Both states show background-coloured
            // pixels, and in a checked box these must be fewer than the fill, a tick across it
            // rather than an empty box.
            EXPECT_EQ(fill > 0, checked);
            EXPECT_GT(tick, 0);
            if (checked) {
                EXPECT_LT(tick, fill);
            }
        }
    }
}

TEST_F(AppliedLookTest, TooltipsWaitFiveHundredMillisecondsAndSegmentsFourHundred)
{
    EditorLook::apply(true);
    QWidget plain;
    Segmented segments(
        {{.value = 1, .text = QStringLiteral("Um"), .tooltip = QStringLiteral("Primeiro")}}, 1,
        [](const QVariant &) {});
    // The segmented control has a single option here, so its first button is that segment.
    QAbstractButton *segment = segments.findChild<QAbstractButton *>();
    ASSERT_NE(segment, nullptr);
    const struct
    {
        QWidget *widget;
        int delay;
    } cases[] = {{&plain, 500}, {segment, 400}};
    for (const auto &c : cases) {
        // The style is asked with each widget passed in, so the answer can differ from one widget
        // to another.
        EXPECT_EQ(c.widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, c.widget),
                  c.delay);
    }
}

TEST_F(AppliedLookTest, OfAnswersTheSetOfTheAppliedLook)
{
    QWidget widget;
    EditorLook::apply(false);
    EXPECT_FALSE(EditorLook::isDark());
    // of() returns the shared set of the look applied last, compared by address.
    EXPECT_EQ(&TeskColors::of(&widget), &TeskColors::light());
    // apply also replaces the application palette, so its window colour follows the set.
    EXPECT_EQ(hex(QApplication::palette().color(QPalette::Window)),
              hex(TeskColors::light().background));
    EditorLook::apply(true);
    EXPECT_TRUE(EditorLook::isDark());
    EXPECT_EQ(&TeskColors::of(&widget), &TeskColors::dark());
    EXPECT_EQ(hex(QApplication::palette().color(QPalette::Window)),
              hex(TeskColors::dark().background));
}

} // namespace
} // namespace pavlune::ui
