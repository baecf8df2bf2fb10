/*
 * Exercises the properties panel the way a user would. A fixture opens a page and builds a
 * PropertiesPanel on the shared editor and fake timers. It selects nodes by type and finds rows by
 * a key made of the selected id, a colon and the property key. Edits go through key clicks, button
 * clicks and focus changes, and the timers are advanced by hand across the 140 ms debounce. A
 * pending write and a finished one can then be told apart by the page text and the editor
 * revision. A second group adds a colour picker helper and checks composite editors, header tools,
 * the code node editor and fonts.
 */
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/tesk_node.h"
#include "features/inspector/code_node_editor.h"
#include "features/inspector/prop_editors.h"
#include "features/inspector/properties_panel.h"
#include "features/pickers/color_picker.h"
#include "support/editor_widget_fixture.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/tool_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune;
using namespace std::chrono_literals;
using inspector::PropEditor;
using inspector::PropertiesPanel;

namespace {

class PropertiesPanelTest : public pavlune::testing::EditorWidgetTest
{
protected:
    void open(const QString &body)
    {
        openPage(pavlune::testing::pageClassSource(u"HomePage"_s, body));
        // No sections are installed here, so hosted sections appear only when a test installs a
        // factory itself.
        panel = std::make_unique<PropertiesPanel>(editor, timers);
        panel->resize(360, 900);
        // The root is shown right after opening, which is why some tests read root rows without
        // selecting anything.
        panel->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    /// Selects the `index`-th node (pre-order) of type `type` and lets the panel follow.
    QString selectType(const QString &type, int index = 0)
    {
        for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
            // Counts down only over nodes of the given type, so index 1 picks the second one in
            // pre-order.
            if (node.type() == type && index-- == 0) {
                const QString id = node.id();
                editor.select(id);
                settle();
                return id;
            }
        }
        // Returns an empty id when no node matches.
        ADD_FAILURE() << "no " << type.toStdString();
        return {};
    }

    PropEditor *row(const QString &key) const
    {
        // With no selection the key starts with a bare colon.
        return panel->propRow(editor.state().selectedId.value_or(QString()) + u':' + key);
    }

    static void type(QWidget *field, const QString &text, bool replace = true)
    {
        field->setFocus();
        // Only a QLineEdit gets select-all. Other editors receive the keys at their cursor,
        // whatever replace says.
        if (replace) {
            if (auto *line = qobject_cast<QLineEdit *>(field)) {
                line->selectAll();
            }
        }
        QTest::keyClicks(field, text);
    }

    template <typename T> static QList<T *> inside(QWidget *widget)
    {
        // findChildren searches the whole subtree by default, so nested fields of composite
        // editors are found too.
        return widget->findChildren<T *>();
    }

    std::unique_ptr<PropertiesPanel> panel;
};

TEST_F(PropertiesPanelTest, NoSelectionShowsOnlyTheHint)
{
    open(u"Text('Oi')"_s);
    editor.select(std::nullopt);
    settle();
    EXPECT_TRUE(panel->emptyText()->isVisible());
    EXPECT_EQ(panel->emptyText()->text(), u"Selecione um widget no canvas ou na árvore."_s);
    EXPECT_TRUE(panel->sections().isEmpty());
}

TEST_F(PropertiesPanelTest, TypingWritesOnceAfterTheDebounce)
{
    open(u"Column(children: [Text('Oi'), Text('Tchau')])"_s);
    selectType(u"Text"_s);
    PropEditor *text = row(u"#0"_s);
    ASSERT_NE(text, nullptr);
    auto *line = inside<QLineEdit>(text).value(0);
    ASSERT_NE(line, nullptr);
    // The revision rises by one for each write, so it counts writes.
    const int before = editor.state().revision;
    type(line, u"Novo"_s);
    // keyClicks sends every key before any time passes, so the debounce runs from the last key. At
    // 139 ms nothing is written yet, and one more millisecond brings the single write.
    timers.advance(139ms);
    EXPECT_EQ(editor.state().revision, before) << "nothing before 140 ms";
    timers.advance(1ms);
    EXPECT_EQ(editor.state().revision, before + 1) << "three keystrokes, one write";
    EXPECT_TRUE(pageText().contains(u"Text('Novo')"_s));
}

TEST_F(PropertiesPanelTest, TwoTextStylePartsWithinTheDebounceWriteOnlyTheLast)
{
    open(u"Text('Oi')"_s);
    PropEditor *style = row(u"style"_s);
    ASSERT_NE(style, nullptr);
    const auto fields = inside<ui::NumberField>(style);
    ASSERT_GE(fields.size(), 3);
    // The size is typed at 0 ms and the line height at 100 ms. A separate timer per part would
    // write the size at 140 ms, but the second part replaces the pending write, so only height
    // lands at 240 ms.
    type(fields[0]->editor(), u"20"_s); // Tamanho
    timers.advance(100ms);
    type(fields[1]->editor(), u"1.5"_s); // Altura da linha
    timers.advance(140ms);
    EXPECT_TRUE(pageText().contains(u"height: 1.5"_s)) << pageText().toStdString();
    EXPECT_FALSE(pageText().contains(u"fontSize"_s));
}

TEST_F(PropertiesPanelTest, APendingWriteSurvivesMovingTheSelection)
{
    // To a node of the same type the row is bound anew; to another type it goes away.
    for (const QString &target : {u"Text"_s, u"Column"_s}) {
        SCOPED_TRACE(target.toStdString());
        open(u"Column(children: [Text('Oi'), Text('Tchau')])"_s);
        selectType(u"Text"_s);
        // Typing leaves a write pending that has not been debounced yet.
        type(inside<QLineEdit>(row(u"#0"_s)).value(0), u"Novo"_s);
        // For Text the target is the second Text, and for Column it is the root.
        const QString next = selectType(target, target == u"Text" ? 1 : 0);
        settle();
        // The pending write lands when the selection moves, before the debounce ends, and leaves
        // the other Text as it was.
        EXPECT_TRUE(pageText().contains(u"Text('Novo')"_s)) << pageText().toStdString();
        EXPECT_TRUE(pageText().contains(u"Text('Tchau')"_s));
        EXPECT_EQ(editor.state().selectedId, next) << "the selection stays where the user went";
        timers.advance(200ms);
        // Once the debounce time passes, nothing is written a second time.
        EXPECT_EQ(pageText().count(u"Novo"_s), 1);
    }
}

TEST_F(PropertiesPanelTest, APendingWriteIsDroppedWhenTheProjectChangedMeanwhile)
{
    open(u"Column(children: [Text('Oi'), Text('Tchau')])"_s);
    const QString first = selectType(u"Text"_s);
    type(inside<QLineEdit>(row(u"#0"_s)).value(0), u"Novo"_s);
    // Another change lands before the row goes: the keystroke's text no longer applies.
    editor.widgets().setProp(first, u"maxLines"_s, u"2"_s);
    selectType(u"Text"_s, 1);
    settle();
    timers.advance(200ms);
    EXPECT_FALSE(pageText().contains(u"Novo"_s)) << pageText().toStdString();
    EXPECT_TRUE(pageText().contains(u"maxLines: 2"_s));
}

TEST_F(PropertiesPanelTest, ShadowEditKeepsTheOffsetSpreadAndOtherShadows)
{
    open(u"Container(decoration: BoxDecoration(boxShadow: [BoxShadow(color: Color(0x33000000), "
         u"offset: Offset(4, 2), blurRadius: 8, spreadRadius: 3), BoxShadow(color: Colors.red, "
         u"blurRadius: 1)]))"_s);
    PropEditor *shadow = row(u"boxShadow"_s);
    ASSERT_NE(shadow, nullptr);
    const auto fields = inside<ui::NumberField>(shadow);
    // The shadow row edits only the first shadow, through a blur and a Y field. The X value 4 and
    // the spread 3 are kept from the source.
    ASSERT_EQ(fields.size(), 2); // blur, Y
    // The Y field shows 2 from Offset(4, 2), and typing over it gives Offset(4, 6).
    EXPECT_EQ(fields[1]->text(), u"2"_s);
    type(fields[1]->editor(), u"6"_s);
    timers.advance(140ms);
    const QString text = pageText();
    EXPECT_TRUE(text.contains(u"offset: Offset(4, 6)"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"spreadRadius: 3"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"BoxShadow(color: Colors.red, blurRadius: 1)"_s))
        << text.toStdString();
}

TEST_F(PropertiesPanelTest, SameTypeSelectionUpdatesRowsInPlace)
{
    open(u"Column(children: [Text('Oi', maxLines: 1), Text('Tchau', maxLines: 1)])"_s);
    selectType(u"Text"_s);
    // rowBuilds counts rows built, so an unchanged count proves the rows were reused.
    const int builds = panel->rowBuilds();
    PropEditor *before = row(u"#0"_s);
    const QString second = selectType(u"Text"_s, 1);
    EXPECT_EQ(panel->rowBuilds(), builds);
    PropEditor *after = row(u"#0"_s);
    EXPECT_EQ(after, before) << "the same row widget, bound to the new node";
    EXPECT_EQ(after->key(), second + u":#0"_s);
    EXPECT_EQ(inside<QLineEdit>(after).value(0)->text(), u"Tchau"_s);
    // The root's rows, shown first, were put aside and are bound again.
    selectType(u"Column"_s);
    EXPECT_EQ(panel->rowBuilds(), builds);
    EXPECT_NE(row(u"mainAxisAlignment"_s), nullptr);
    // A Column has no #0 row, so that row is put aside.
    EXPECT_EQ(row(u"#0"_s), nullptr);
    EXPECT_EQ(panel->sectionTitles(), QStringList{u"Layout"_s});
}

TEST_F(PropertiesPanelTest, EditorsWriteWhatTheyShow)
{
    open(u"Container(width: 10, padding: EdgeInsets.only(left: 3, right: 7), "
         u"child: Column(mainAxisAlignment: .center, children: [Text('a', softWrap: true)]))"_s);
    // Insets: "4 lados" for unequal sides; switching mode writes nothing.
    PropEditor *padding = row(u"padding"_s);
    auto *modes = inside<ui::Segmented>(padding).value(0);
    ASSERT_NE(modes, nullptr);
    // The value 2 is the four-sides mode, chosen because left and right differ, and button 1
    // switches to the mode with horizontal and vertical fields.
    EXPECT_EQ(modes->selected().toInt(), 2);
    const int before = editor.state().revision;
    modes->buttons()[1]->click();
    timers.advance(200ms);
    settle();
    EXPECT_EQ(editor.state().revision, before);
    auto fields = inside<ui::NumberField>(row(u"padding"_s));
    ASSERT_EQ(fields.size(), 2); // H, V
    // fields[1] is V. The written horizontal 3 comes from left, and right's 7 is dropped.
    type(fields[1]->editor(), u"5"_s);
    timers.advance(140ms);
    EXPECT_TRUE(pageText().contains(u"EdgeInsets.symmetric(horizontal: 3, vertical: 5)"_s))
        << pageText().toStdString();
    settle();

    // Clearing a number removes the argument once the focus leaves the row, not after the
    // debounce: typed again meanwhile, the argument would keep its place.
    type(inside<ui::NumberField>(row(u"width"_s)).value(0)->editor(), QString());
    // Typing nothing still selects all, and Backspace then empties the field.
    QTest::keyClick(inside<ui::NumberField>(row(u"width"_s)).value(0)->editor(), Qt::Key_Backspace);
    timers.advance(140ms);
    settle();
    // The emptied field has written nothing once the debounce is past.
    EXPECT_TRUE(pageText().contains(u"Container(width: 10,"_s)) << pageText().toStdString();
    // Moving the focus out of the width row is what removes the argument.
    inside<ui::NumberField>(row(u"padding"_s)).value(0)->editor()->setFocus();
    settle();
    EXPECT_FALSE(pageText().contains(u"width:"_s)) << pageText().toStdString();
    settle();

    // Alignment: an absent value highlights no cell; the centre cell writes Alignment.center.
    PropEditor *alignment = row(u"alignment"_s);
    const auto cells = inside<QAbstractButton>(alignment);
    ASSERT_GE(cells.size(), 9);
    // Index 4 is the middle of the nine cells.
    cells[4]->click();
    EXPECT_TRUE(pageText().contains(u"alignment: Alignment.center"_s));
    settle();

    // Border width on a Container without a border writes a black one at once after 140 ms.
    auto *width = inside<ui::NumberField>(row(u"border"_s)).value(0);
    type(width->editor(), u"2"_s);
    timers.advance(140ms);
    EXPECT_TRUE(pageText().contains(u"Border.all(color: Colors.black, width: 2)"_s))
        << pageText().toStdString();
    settle();

    // A dot shorthand selects its option.
    selectType(u"Column"_s);
    auto *dropdown = inside<QComboBox>(row(u"mainAxisAlignment"_s)).value(0);
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->currentText(), u"center"_s);
    // Qt signals are public member functions, so activated can be called directly. The full enum
    // name is written even though the source used a dot shorthand.
    dropdown->activated(dropdown->findText(u"end"_s));
    EXPECT_TRUE(pageText().contains(u"mainAxisAlignment: MainAxisAlignment.end"_s));
}

TEST_F(PropertiesPanelTest, RequiredPropertiesHaveNoClearButton)
{
    open(u"Padding(padding: EdgeInsets.all(8), child: Text('a', maxLines: 2))"_s);
    EXPECT_EQ(row(u"padding"_s)->fieldRow()->clearButton(), nullptr);
    selectType(u"Text"_s);
    EXPECT_EQ(row(u"#0"_s)->fieldRow()->clearButton(), nullptr);
    // An absent property has nothing to clear, so it shows no button either.
    EXPECT_EQ(row(u"overflow"_s)->fieldRow()->clearButton(), nullptr) << "absent";
    QAbstractButton *clear = row(u"maxLines"_s)->fieldRow()->clearButton();
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_FALSE(pageText().contains(u"maxLines"_s));
}

TEST_F(PropertiesPanelTest, InterpolatedTextIsAnExpressionUntilFixed)
{
    open(u"Text('Oi ${1 + 1}')"_s);
    PropEditor *text = row(u"#0"_s);
    // Interpolated text cannot go into a fixed text field, so the row shows an expression field
    // with a switch to a fixed value.
    ASSERT_NE(text->expressionField(), nullptr);
    ASSERT_NE(text->expressionField()->useFixedButton(), nullptr);
    // Text that does not parse stays in the field with the error.
    auto *field = text->expressionField()->field()->editor();
    // The expression field's editor is taken to be a QPlainTextEdit here.
    static_cast<QPlainTextEdit *>(field)->setPlainText(u"Text(("_s);
    text->expressionField()->submit();
    EXPECT_EQ(text->expressionField()->error(), u"Código Dart inválido"_s);
    static_cast<QAbstractButton *>(text->expressionField()->useFixedButton())->click();
    settle();
    ASSERT_NE(text->valueEditor(), nullptr);
    auto *line = inside<QLineEdit>(text).value(0);
    // Switching to a fixed value starts the text field empty instead of evaluating the old
    // expression.
    EXPECT_EQ(line->text(), QString()) << "nothing was evaluated";
    type(line, u"Oi"_s);
    timers.advance(140ms);
    EXPECT_TRUE(pageText().contains(u"Text('Oi')"_s)) << pageText().toStdString();
}

TEST_F(PropertiesPanelTest, CodeNodeEditorAppliesTrimmedExpressions)
{
    open(u"Column(children: [myWidget])"_s);
    for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
        if (node.kind() == core::TeskNodeKind::opaque) {
            editor.select(node.id());
        }
    }
    settle();
    inspector::CodeNodeEditor *code = panel->codeEditor();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->field()->toPlainText(), u"myWidget"_s);
    code->field()->setPlainText(u"Text(("_s);
    code->apply();
    EXPECT_EQ(code->error(), u"Código Dart inválido"_s);
    // Surrounding blank lines and spaces are trimmed, and the written child gains const.
    code->field()->setPlainText(u"\n\n  Text('novo')  \n"_s);
    code->apply();
    settle();
    EXPECT_TRUE(pageText().contains(u"children: [const Text('novo')]"_s))
        << pageText().toStdString();
}

TEST_F(PropertiesPanelTest, HostedSectionsComeFromInstalledFactories)
{
    open(u"Column(children: [Text('a')])"_s);
    // The lambda reads the titles again on each call, after refresh.
    const auto titles = [&] {
        return panel->sectionTitles();
    };
    EXPECT_EQ(titles(), QStringList{u"Layout"_s}) << "no factory, no actions section";
    int made = 0;
    // The factory gets a context naming the node and returns the widget that the panel hosts.
    panel->installSection(inspector::HostedSection::actions,
                          [&made](const inspector::HostedSectionContext &context) {
                              ++made;
                              return new QLabel(context.node.type());
                          });
    // A factory installed after the panel is built takes effect on the next refresh, which runs it
    // once.
    panel->refresh();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(titles(), (QStringList{u"Layout"_s, u"Ações"_s}))
        << titles().join(u", "_s).toStdString();
}

} // namespace

namespace {

/// Opens the colour picker of a chip and clicks the swatch whose tooltip or text is `swatch`.
void pickFromChip(QWidget *chip, const QString &swatch)
{
    // The chip is taken to be a button that opens its picker when clicked.
    static_cast<QAbstractButton *>(chip)->click();
    QCoreApplication::processEvents();
    pickers::ColorPickerPanel *picker = nullptr;
    // Keeps the last visible picker, since earlier pickers may still exist hidden.
    for (auto *open : chip->window()->findChildren<pickers::ColorPickerPanel *>()) {
        if (open->isVisible()) {
            picker = open;
        }
    }
    ASSERT_NE(picker, nullptr);
    for (QAbstractButton *button : picker->swatches()) {
        // Material swatches may be matched by tooltip and project swatches by text, so both are
        // tried.
        if (button->toolTip() == swatch || button->text() == swatch) {
            button->click();
            // Five passes let the pick's write and the picker's closing run.
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
            }
            return;
        }
    }
    ADD_FAILURE() << "no swatch " << swatch.toStdString();
}

TEST_F(PropertiesPanelTest, PickedColoursOfCompositeEditors)
{
    // Written before the page opens, so the picker can list the project's AppColors.destaque.
    pavlune::testing::writeFile(temp.filePath(u"project/lib/theme/app_colors.dart"_s),
                                "import 'package:flutter/material.dart';\n\nclass AppColors {\n"
                                "  static const Color destaque = Color(0xFF112233);\n}\n");
    open(u"Container(decoration: BoxDecoration(gradient: LinearGradient(colors: [Colors.white, "
         u"Colors.black, Colors.green])))"_s);
    // A gradient of three colours shows two chips; changing the second keeps the third.
    const auto chips = inside<pickers::ColorChip>(row(u"gradient"_s));
    // Three gradient colours give only two chips, yet the third colour survives the edit of the
    // second.
    ASSERT_EQ(chips.size(), 2);
    pickFromChip(chips[1], u"Colors.red"_s);
    EXPECT_TRUE(pageText().contains(u"colors: [Colors.white, Colors.red, Colors.green]"_s))
        << pageText().toStdString();
    settle();

    // A saved colour of the project cannot be told in the inspector: the border stays as it is.
    const QString before = pageText();
    // Even after the debounce time the page is unchanged.
    pickFromChip(inside<pickers::ColorChip>(row(u"border"_s)).value(0), u"AppColors.destaque"_s);
    timers.advance(200ms);
    EXPECT_EQ(pageText(), before);
    // A named colour is written, with the width 1 of a border that had none.
    pickFromChip(inside<pickers::ColorChip>(row(u"border"_s)).value(0), u"Colors.red"_s);
    timers.advance(140ms);
    EXPECT_TRUE(pageText().contains(u"border: Border.all(color: Colors.red, width: 1)"_s))
        << pageText().toStdString();
}

TEST_F(PropertiesPanelTest, HeaderToolsFollowTheNode)
{
    open(u"Column(children: [Text('a')])"_s);
    // The root is selected when the panel opens, and it has no parent or remove action.
    EXPECT_FALSE(panel->selectParentButton()->isEnabled()) << "the root has no parent";
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    selectType(u"Text"_s);
    EXPECT_TRUE(panel->selectParentButton()->isEnabled());
    EXPECT_FALSE(panel->codeButton()->isActive());
    // The code button toggles the editor's showCode flag, and its active state follows that flag.
    panel->codeButton()->click();
    settle();
    EXPECT_TRUE(editor.state().showCode);
    EXPECT_TRUE(panel->codeButton()->isActive());
    panel->selectParentButton()->click();
    settle();
    EXPECT_EQ(editor.state().selected()->type(), u"Column"_s);
}

TEST_F(PropertiesPanelTest, CodeEditorTakesTheNewSourceAfterAnotherChange)
{
    open(u"Column(children: [myWidget, Text('a')])"_s);
    for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
        if (node.kind() == core::TeskNodeKind::opaque) {
            editor.select(node.id());
        }
    }
    settle();
    inspector::CodeNodeEditor *code = panel->codeEditor();
    ASSERT_NE(code, nullptr);
    code->field()->setPlainText(u"outroWidget"_s);
    // Unrelated rebuilds keep the typed text; a change of the file resets it.
    panel->refresh();
    EXPECT_EQ(code->field()->toPlainText(), u"outroWidget"_s);
    // Only the file text changes, to the other child, and the code editor then reloads its node's
    // source.
    editor.view().setFileText(pagePath, pageText().replace(u"Text('a')"_s, u"Text('b')"_s));
    settle();
    EXPECT_EQ(panel->codeEditor()->field()->toPlainText(), u"myWidget"_s);
}

TEST_F(PropertiesPanelTest, RowsTakeTheirFontsFromTheLooksSheetNotOneSheetEach)
{
    // A role the application's sheet does not hold would leave its widget at the body size.
    open(u"Column(children: [Container(color: Colors.red), Icon(Icons.star), "
         u"Text('Oi', style: TextStyle(fontSize: 12)), myWidget])"_s);
    int roles = 0;
    for (const QString &type : {u"Column"_s, u"Container"_s, u"Icon"_s, u"Text"_s}) {
        selectType(type);
        // Every visible descendant must have an empty style sheet, so fonts come only from the
        // application's sheet.
        for (QWidget *widget : inside<QWidget>(panel.get())) {
            if (!widget->isVisible()) {
                continue;
            }
            SCOPED_TRACE(type.toStdString() + ' ' + widget->metaObject()->className());
            EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->styleSheet().toStdString();
            const QString role = widget->property("fontRole").toString();
            if (role.isEmpty()) {
                continue;
            }
            ++roles;
            // Polishing applies the application's sheet before the font is read.
            widget->ensurePolished();
            // The part after the first underscore gives hundredths of a point, so a part of 1300
            // means 13 points.
            const double points = role.section(u'_', 1).toDouble() / 100;
            EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), points) << role.toStdString();
        }
    }
    // The header's title and class name are drawn in their own fonts (cut with an ellipsis),
    // the rows' labels, fields and buttons take roles.
    EXPECT_GT(roles, 5);
}

} // namespace
