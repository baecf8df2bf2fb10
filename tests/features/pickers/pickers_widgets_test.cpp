/*
 * Widget tests for the colour and icon picker panels, driven by real clicks, keys and mouse events
 * on a shown panel. Each panel reports through callbacks: the fixture's chosen field receives the
 * Dart source the panel writes on OK or on a swatch click, and cancelled records a cancel. After
 * each event the tests read state back through panel accessors such as hexField, hsv, argb,
 * swatches and tabs, so each step expects the panel to have updated by the time the event call
 * returns.
 */
#include "features/pickers/color_model.h"
#include "features/pickers/color_picker.h"
#include "features/pickers/icon_list_model.h"
#include "features/pickers/icon_model.h"
#include "features/pickers/icon_picker.h"
#include "support/editor_widget_fixture.h"
#include "toolkit/theme_data.h"
#include "ui/widgets/segmented.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune;
using pickers::ColorPickerPanel;
using pickers::IconPickerPanel;

namespace {

// Builds on the editor widget fixture, so tests can open pages and hand its editor to the colour
// panel options.
class PickersTest : public pavlune::testing::EditorWidgetTest
{
protected:
    // Holds the last source passed to a choose callback; it stays nullopt until a choice is made.
    std::optional<QString> chosen;
    bool cancelled = false;

    // Builds and shows a colour panel whose callbacks write into chosen and cancelled. The lambdas
    // capture this, and the unique_ptr returned to the test destroys the panel when the test ends.
    std::unique_ptr<ColorPickerPanel> colorPanel(std::optional<toolkit::Color> start,
                                                 pickers::ColorPickerOptions options)
    {
        auto panel = std::make_unique<ColorPickerPanel>(
            start, std::move(options), [this](const QString &source) { chosen = source; },
            [this] { cancelled = true; });
        panel->show();
        return panel;
    }
};

TEST_F(PickersTest, OkWritesTheColourAsDartSource)
{
    // With no start colour the panel opens on Material blue, FF2196F3, and OK on that exact value
    // writes the named constant.
    auto panel = colorPanel(std::nullopt, {.showProjectColors = false});
    EXPECT_EQ(panel->hexField()->text(), u"FF2196F3"_s) << "Material blue";
    panel->okButton()->click();
    EXPECT_EQ(chosen, u"Colors.blue"_s);

    // One step away from any named colour is a literal.
    panel->hexField()->setText(u"FF2196F4"_s);
    // Setting the text alone does not change the colour; submitHex applies it, as Enter does.
    panel->submitHex();
    panel->okButton()->click();
    EXPECT_EQ(chosen, u"Color(0xFF2196F4)"_s);
}

TEST_F(PickersTest, HexFieldAppliesOnEnterAndKeepsBadText)
{
    auto panel = colorPanel(toolkit::Color(0xFF000000u), {.showProjectColors = false});
    panel->hexField()->setFocus();
    panel->hexField()->selectAll();
    // The typed text has a leading "#" and lowercase digits, yet after Enter the field is
    // rewritten as eight uppercase digits.
    QTest::keyClicks(panel->hexField(), u"#00ff00"_s);
    QTest::keyClick(panel->hexField(), Qt::Key_Return);
    EXPECT_EQ(panel->argb(), 0xFF00FF00u);
    EXPECT_EQ(panel->hexField()->text(), u"FF00FF00"_s);

    // parseHexField refuses "0x", so submitHex leaves both the colour and the field text as they
    // were.
    panel->hexField()->setText(u"0x123456"_s);
    panel->submitHex();
    EXPECT_EQ(panel->argb(), 0xFF00FF00u) << "a typed 0x changes nothing";
    EXPECT_EQ(panel->hexField()->text(), u"0x123456"_s) << "and the text stays";
}

TEST_F(PickersTest, SquareAndHueBarSetTheColour)
{
    auto panel = colorPanel(toolkit::Color(0xFF808080u), {.showProjectColors = false});
    EXPECT_EQ(panel->hsv().hue, 0) << "a grey has hue 0";
    const QWidget *square = panel->svSquare();
    // The top-right pixel is full saturation and full value. Value is compared exactly, saturation
    // only within 0.01.
    QTest::mouseClick(panel->svSquare(), Qt::LeftButton, {}, QPoint(square->width() - 1, 0));
    EXPECT_NEAR(panel->hsv().saturation, 1, 0.01);
    EXPECT_DOUBLE_EQ(panel->hsv().value, 1);
    // Dragging beyond the square clamps.
    QTest::mousePress(panel->svSquare(), Qt::LeftButton, {}, QPoint(10, 10));
    // A move event built by hand with the left button held, aimed 50 pixels past the bottom-right
    // corner. The panel clamps it to saturation 1 and value 0, which is black.
    QMouseEvent move(QEvent::MouseMove, QPointF(square->width() + 50, square->height() + 50),
                     panel->svSquare()->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel->svSquare(), &move);
    EXPECT_DOUBLE_EQ(panel->hsv().saturation, 1);
    EXPECT_DOUBLE_EQ(panel->hsv().value, 0);
    EXPECT_EQ(panel->hexField()->text(), u"FF000000"_s);

    // With saturation 0 the hue bar moves the hue, not the colour.
    panel->setHsv({0, 0, 0.5, 1});
    // Records the grey's ARGB at saturation 0, so the test can show that the hue-bar click leaves
    // it unchanged.
    const std::uint32_t grey = panel->argb();
    // A click at the middle of the hue bar sets the hue within 2 degrees of 180. With saturation
    // 0, every hue gives the same grey.
    QTest::mouseClick(panel->hueBar(), Qt::LeftButton, {}, QPoint(panel->hueBar()->width() / 2, 5));
    EXPECT_NEAR(panel->hsv().hue, 180, 2);
    EXPECT_EQ(panel->argb(), grey);
}

TEST_F(PickersTest, ListsFollowTheCaller)
{
    // The theme page's call: no saved colours, no "Salvar no tema", no scheme without a theme.
    auto plain = colorPanel(std::nullopt, {.showProjectColors = false, .editor = &editor});
    // With no project colours and no theme, only the Material list is offered, and there is no
    // save button.
    EXPECT_EQ(plain->listTitles(), QStringList{u"Cores Material"_s});
    EXPECT_EQ(plain->saveButton(), nullptr);
    // There are 52 swatches, one per picker material name, so the last one is deepOrangeAccent.
    EXPECT_EQ(plain->swatches().size(), 52);
    plain->swatches().last()->click();
    EXPECT_EQ(chosen, u"Colors.deepOrangeAccent"_s);

    // In the editor: the project's colours by their expression, then the scheme.
    pavlune::testing::writeFile(temp.filePath(u"project/lib/theme/app_colors.dart"_s),
                                "import 'package:flutter/material.dart';\n\nclass AppColors {\n"
                                "  static const Color destaque = Color(0xFF112233);\n}\n");
    // The theme file written above holds one colour constant; opening a page in the editor lets
    // the panel list it by its expression.
    openPage(pavlune::testing::pageClassSource(u"HomePage"_s, u"Text('a')"_s));
    auto full = colorPanel(
        std::nullopt,
        {.projectTheme = std::make_shared<const toolkit::ThemeData>(toolkit::ThemeData::make({})),
         .editor = &editor});
    EXPECT_EQ(full->listTitles(), (QStringList{u"Cores salvas no tema"_s,
                                               u"Esquema do MaterialApp"_s, u"Cores Material"_s}));
    ASSERT_NE(full->saveButton(), nullptr);
    // 1 project colour, 18 scheme roles and 52 Material colours, in that order, so index 0 is the
    // project colour and index 1 the first scheme role.
    ASSERT_EQ(full->swatches().size(), 1 + 18 + 52);
    EXPECT_EQ(full->swatches()[0]->text(), u"destaque"_s);
    full->swatches()[0]->click();
    EXPECT_EQ(chosen, u"AppColors.destaque"_s);
    full->swatches()[1]->click();
    // A scheme swatch writes a colorScheme lookup through Theme.of(context), not a literal.
    EXPECT_EQ(chosen, u"Theme.of(context).colorScheme.primary"_s);
}

TEST_F(PickersTest, IconPickerWithoutFontAwesome)
{
    // A first argument of false leaves the Font Awesome tab disabled and shows a note. The panel
    // opens on Material although the second argument is true; in the next test, true for both
    // opens on Font Awesome.
    IconPickerPanel panel(false, true, [this](const QString &s) { chosen = s; }, {});
    panel.show();
    EXPECT_FALSE(panel.showsFontAwesome()) << "Material even for an FaIcon node";
    EXPECT_FALSE(panel.tabs()->buttons()[1]->isEnabled());
    ASSERT_NE(panel.note(), nullptr);
    EXPECT_EQ(panel.note()->text(),
              u"Font Awesome: adicione font_awesome_flutter ao pubspec do projeto para usar."_s);
    EXPECT_EQ(panel.countText(), u"426 ícones"_s);

    // The count text follows each keystroke. It matches the Material row count for lowercase
    // "arrow" because the search ignores case.
    QTest::keyClicks(panel.searchField(), u"Arrow"_s);
    const int arrows = int(pickers::shownIconRows(false, u"arrow").size());
    EXPECT_EQ(panel.countText(), QString::number(arrows) + u" ícones"_s);
    panel.searchField()->clear();
    EXPECT_EQ(panel.countText(), u"426 ícones"_s);

    // choose takes a row of the shown list. With no search that list is the common names, so
    // star's index there selects Icons.star.
    const int star = int(pickers::commonIconNames().indexOf(u"star"_s));
    panel.choose(star);
    EXPECT_EQ(chosen, u"Icons.star"_s);
}

TEST_F(PickersTest, IconPickerOpensOnFontAwesomeForAnFaIcon)
{
    IconPickerPanel panel(true, true, [this](const QString &s) { chosen = s; }, {});
    panel.show();
    EXPECT_TRUE(panel.showsFontAwesome());
    EXPECT_EQ(panel.note(), nullptr);
    EXPECT_EQ(panel.model()->rowCount(), int(pickers::IconNameTable::fontAwesome().size()));
    QTest::keyClicks(panel.searchField(), u"circlecheck"_s);
    // Switching tabs keeps the search text, and switching back filters Font Awesome by it again,
    // so row 0 is a circle-check icon.
    panel.tabs()->buttons()[0]->click();
    EXPECT_FALSE(panel.showsFontAwesome());
    EXPECT_EQ(panel.searchField()->text(), u"circlecheck"_s) << "the search stays";
    panel.tabs()->buttons()[1]->click();
    panel.choose(0);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->startsWith(u"FontAwesomeIcons."_s));
    EXPECT_TRUE(chosen->toLower().contains(u"circlecheck"_s));
}

} // namespace
