/*
 * Tests the editor's ready-made dialogs (confirm, askUnsaved, showTextInput, showShortcutsList and
 * pick) and the dialogs that act on an EditorController: editing a node's code, quick find,
 * wrapping and quick insert. EditorDialogsTest gives each test an active 1000×700 window under the
 * dark look and finds the topmost unfinished ModalLayer, its buttons, its picker and its title by
 * searching the window's children, so the tests reach widgets that the dialogs do not hand out.
 * DismissingTest supplies the two dismissals, Esc and a click on the scrim, which each case table
 * appends and expects to give no result. EditorActionsTest writes a small project to disk and
 * installs it into a controller driven by a manual timer source, with Home open.
 */
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/schema/widget_catalogue.h"
#include "platform/manual_timer_source.h"
#include "toolkit/material_icons.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/look/editor_icons.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/widgets/text_line.h"

#include "core/editor/temporary_project.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace pavlune::ui::editor_dialogs_test {
namespace {

using namespace Qt::StringLiterals;
using pavlune::testing::click;
using pavlune::testing::runTask;

// Sends one key to whatever has the focus; a failed ASSERT returns only from this helper.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// keyClicks sends each character of the text as its own key click to the focused widget.
void type(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QTest::keyClicks(target, text);
}

// Keeps the items' order, so the filtered lists can be compared whole.
QStringList labelsOf(const QList<PickItem> &items)
{
    QStringList labels;
    for (const PickItem &item : items) {
        labels.append(item.label);
    }
    return labels;
}

// The values are what a picker gives back when a row is chosen.
QStringList valuesOf(const QList<PickItem> &items)
{
    QStringList values;
    for (const PickItem &item : items) {
        values.append(item.value);
    }
    return values;
}

/// A window under the dark look with a field that has the focus, as the editor's screens.
class EditorDialogsTest : public testing::WidgetApplicationTest
{
protected:
    void SetUp() override
    {
        EditorLook::apply(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        auto *layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(u"campo da janela"_s);
        layout->addWidget(m_field);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get());
        // Until the window is active there is no focus widget for press and type to target.
        ASSERT_TRUE(testing::spinUntil([this] { return m_window->isActiveWindow(); }));
        m_field->setFocus();
    }

    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The dialog open on top, or null.
    ModalLayer *openLayer() const
    {
        // Direct children come in the order they were added, so the last unfinished one is the
        // dialog opened most recently. Finished layers that wait for deferred deletion are
        // skipped, so this becomes null as soon as a dialog ends.
        ModalLayer *top = nullptr;
        for (ModalLayer *layer : m_window->findChildren<ModalLayer *>(Qt::FindDirectChildrenOnly)) {
            if (!layer->isFinished()) {
                top = layer;
            }
        }
        return top;
    }

    QPushButton *button(const QString &text) const
    {
        ModalLayer *layer = openLayer();
        if (layer == nullptr) {
            return nullptr;
        }
        // Searches the whole top layer for the exact text and gives the first match, or null.
        for (QPushButton *candidate : layer->findChildren<QPushButton *>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    PickerPanel *picker() const
    {
        ModalLayer *layer = openLayer();
        // Null both when no dialog is open and when the top dialog is not a picker.
        return layer ? layer->findChild<PickerPanel *>() : nullptr;
    }

    QString titleOf(ModalLayer *layer) const
    {
        // The title is found by its object name; an empty string comes back when there is none.
        auto *title = layer->findChild<TextLine *>(u"dialogTitle"_s);
        return title ? title->text() : QString();
    }

    std::unique_ptr<QWidget> m_window;
    QPointer<QLineEdit> m_field;
};

/// The ways of dismissing a dialog, which all end it with no result.
struct Dismissal
{
    const char *name;
    std::function<void(EditorDialogsTest &)> act;
};

class DismissingTest : public EditorDialogsTest
{
protected:
    // Esc goes to the focused widget; the click lands on the scrim at (3, 3), outside the panel.
    std::vector<Dismissal> dismissals()
    {
        return {
            {"Esc",
             [](EditorDialogsTest &) {
                 press(Qt::Key_Escape);
             }},
            {"a click outside",
             [this](EditorDialogsTest &) {
                 click(openLayer(), QPoint(3, 3));
             }},
        };
    }
};

TEST_F(DismissingTest, ConfirmIsTrueOnlyForOk)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        bool expected;
    };
    std::vector<Case> cases = {
        {"OK", [this] { click(button(u"OK"_s)); }, true},
        {"Cancelar", [this] { click(button(u"Cancelar"_s)); }, false},
    };
    for (const Dismissal &dismissal : dismissals()) {
        // The dismissal is copied into the lambda because the vector returned by dismissals() dies
        // once this loop ends, while the cases run later.
        cases.push_back({dismissal.name, [this, dismissal] { dismissal.act(*this); }, false});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // confirm gives true only when it is accepted.
        auto task = confirm(m_field, u"Excluir página?"_s, u"A página Home será excluída."_s);
        ModalLayer *layer = openLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(titleOf(layer), u"Excluir página?"_s);
        // The body text is the only QLabel in the dialog.
        ASSERT_NE(layer->findChild<QLabel *>(), nullptr);
        EXPECT_EQ(layer->findChild<QLabel *>()->text(), u"A página Home será excluída."_s);
        c.act();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
        // The layer counts as gone as soon as it is finished, even before it is deleted.
        EXPECT_EQ(openLayer(), nullptr);
    }
}

TEST_F(DismissingTest, UnsavedChoiceIsAnAlertWhoseMainActionIsSalvar)
{
    // The title as `confirm` draws it, for comparison.
    auto asking = confirm(m_field, u"Excluir página?"_s, u"A página Home será excluída."_s);
    // confirm's title font, kept to check that askUnsaved draws its title the same way.
    const QFont confirmTitle = openLayer()->findChild<TextLine *>(u"dialogTitle"_s)->font();
    press(Qt::Key_Escape);
    EXPECT_FALSE(runTask(std::move(asking)));

    struct Case
    {
        const char *name;
        std::function<void()> act;
        // Three outcomes: true saves, false discards, and std::nullopt cancels the action that
        // asked.
        std::optional<bool> expected;
    };
    std::vector<Case> cases = {
        {"Salvar", [this] { click(button(u"Salvar"_s)); }, true},
        {"Enter", [] { press(Qt::Key_Return); }, true},
        {"Descartar", [this] { click(button(u"Descartar"_s)); }, false},
        {"Enter on Descartar after Tab",
         [] {
             // The focus starts on Salvar, so Shift+Tab reaches Descartar; a failed ASSERT here
             // leaves only this lambda.
             press(Qt::Key_Tab, Qt::ShiftModifier);
             ASSERT_EQ(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(),
                       u"Descartar"_s);
             // Enter on a focused button chooses that button rather than the main action.
             press(Qt::Key_Return);
         },
         false},
        {"Cancelar", [this] { click(button(u"Cancelar"_s)); }, std::nullopt},
    };
    for (const Dismissal &dismissal : dismissals()) {
        cases.push_back(
            {dismissal.name, [this, dismissal] { dismissal.act(*this); }, std::nullopt});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto task = askUnsaved(m_field, u"Salvar as alterações antes de sair do projeto?"_s);
        ModalLayer *layer = openLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(titleOf(layer), u"Alterações não salvas"_s);
        EXPECT_EQ(layer->findChild<TextLine *>(u"dialogTitle"_s)->font(), confirmTitle);
        QPushButton *save = button(u"Salvar"_s);
        ASSERT_NE(save, nullptr);
        // Salvar is drawn as the filled main action and Descartar as a text button.
        EXPECT_EQ(save->property("variant").toString(), u"filled"_s);
        EXPECT_EQ(button(u"Descartar"_s)->property("variant").toString(), u"text"_s);
        EXPECT_EQ(QApplication::focusWidget(), save);
        // Title, text and actions stand apart, in that order.
        const QRect title = layer->findChild<TextLine *>(u"dialogTitle"_s)->geometry();
        const QRect body = layer->findChild<QLabel *>()->geometry();
        // At least 16 pixels between the title and the text, and 24 between the text and the
        // buttons.
        EXPECT_GE(body.top() - title.bottom(), 16);
        EXPECT_GE(save->geometry().top() - body.bottom(), 24);
        c.act();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
        EXPECT_EQ(openLayer(), nullptr);
    }
}

TEST_F(EditorDialogsTest, ConfirmsMainActionHasTheFocusShowsItAndTakesEnter)
{
    auto task = confirm(m_field, u"Excluir página?"_s, u"A página Home será excluída."_s);
    QPushButton *ok = button(u"OK"_s);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    // The focused button wears an accent edge; the other one does not.
    const QColor accent = TeskColors::dark().accent;
    const QImage focused = ok->grab().toImage();
    // The top-middle pixel of the focused OK is the accent colour; rgb() ignores alpha.
    EXPECT_EQ(focused.pixelColor(focused.width() / 2, 0).rgb(), accent.rgb());
    const QImage other = button(u"Cancelar"_s)->grab().toImage();
    EXPECT_NE(other.pixelColor(other.width() / 2, 0).rgb(), accent.rgb());
    // Keypad Enter accepts as well as Return.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(runTask(std::move(task)));
}

TEST_F(DismissingTest, TextInputGivesTheTextAsTypedOrNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::optional<QString> expected;
    };
    std::vector<Case> cases = {
        {"the action button", [this] { click(button(u"Criar"_s)); }, u"  Nova pagina "_s},
        {"Enter in the field", [] { press(Qt::Key_Return); }, u"  Nova pagina "_s},
        {"Cancelar", [this] { click(button(u"Cancelar"_s)); }, std::nullopt},
    };
    for (const Dismissal &dismissal : dismissals()) {
        cases.push_back(
            {dismissal.name, [this, dismissal] { dismissal.act(*this); }, std::nullopt});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto task =
            showTextInput(m_field, u"Nova página"_s, u"  Nova"_s, u"Nome da página"_s, u"Criar"_s);
        ModalLayer *layer = openLayer();
        ASSERT_NE(layer, nullptr);
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "the field does not take the focus at once";
        ASSERT_TRUE(layer->isAncestorOf(field));
        EXPECT_EQ(field->text(), u"  Nova"_s);
        EXPECT_EQ(field->placeholderText(), u"Nome da página"_s);
        // The field has a fixed width of 380.
        EXPECT_EQ(field->width(), 380);
        // Moves the cursor to the end without selecting, so the typed text is appended: "  Nova" +
        // " pagina " gives "  Nova pagina ", with no trimming on either side.
        field->end(false);
        type(u" pagina "_s);
        c.act();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
    }

    // Without an action label the button says "OK".
    auto task = showTextInput(m_field, u"Renomear"_s);
    ASSERT_NE(button(u"OK"_s), nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text().isEmpty());
    click(button(u"OK"_s));
    // Accepting an empty field gives an empty string, not std::nullopt.
    EXPECT_EQ(runTask(std::move(task)), QString());
}

TEST_F(DismissingTest, ShortcutsListShowsTheFixedListAndCloses)
{
    std::vector<Dismissal> closings = dismissals();
    // The list's own Fechar button is a third way to close it.
    closings.push_back({"Fechar", [this](EditorDialogsTest &) {
                            click(button(u"Fechar"_s));
                        }});
    for (const Dismissal &closing : closings) {
        SCOPED_TRACE(closing.name);
        auto task = showShortcutsList(m_field);
        ModalLayer *layer = openLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(titleOf(layer), u"Atalhos do editor"_s);
        QWidget *list = layer->findChild<QWidget *>(u"shortcutsList"_s);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->width(), 440);
        const QList<TextLine *> lines = list->findChildren<TextLine *>();
        ASSERT_EQ(lines.size(), 2 * editorShortcuts().size());
        for (qsizetype i = 0; i < editorShortcuts().size(); ++i) {
            EXPECT_EQ(lines[2 * i]->text(), editorShortcuts()[i].keys);
            // The keys column is 190 wide, so the descriptions line up.
            EXPECT_EQ(lines[2 * i]->width(), 190);
            EXPECT_EQ(lines[2 * i + 1]->text(), editorShortcuts()[i].description);
        }
        closing.act(*this);
        // The list has no result; the task is only awaited until it ends.
        runTask(std::move(task));
        EXPECT_EQ(openLayer(), nullptr);
    }
    // The list is fixed: 20 entries, from Ctrl+S to Ctrl+/.
    ASSERT_EQ(editorShortcuts().size(), 20);
    EXPECT_EQ(editorShortcuts().front().keys, u"Ctrl+S"_s);
    EXPECT_EQ(editorShortcuts()[7].description, u"Selecionar pai (de novo: limpar seleção)"_s);
    EXPECT_EQ(editorShortcuts().back().keys, u"Ctrl+/"_s);
}

// --- The picker --------------------------------------------------------------------------------

QList<PickItem> layoutItems()
{
    // Each item has a label, an icon, a value and an optional detail; the details and values
    // differ from the labels, so the filter test can show that only labels are searched.
    return {
        {u"Row"_s, iconNamed(u"view_column"_s), u"row"_s, u"container"_s},
        {u"Column"_s, iconNamed(u"view_agenda"_s), u"column"_s, std::nullopt},
        {u"Container"_s, iconNamed(u"crop_square"_s), u"container"_s, u"layout"_s},
        {u"Center"_s, iconNamed(u"filter_center_focus"_s), u"center"_s, std::nullopt},
    };
}

TEST(PickerFilterTest, PrefixMatchesFirstThenOtherMatchesInGivenOrder)
{
    // The matching ignores case, as "CO" shows. Tracing "r": Row starts with it and comes first,
    // then Container and Center, which contain it, in the given order; Column has no "r".
    const struct
    {
        QString query;
        QStringList expected;
    } cases[] = {
        {u""_s, {u"Row"_s, u"Column"_s, u"Container"_s, u"Center"_s}},
        {u"co"_s, {u"Column"_s, u"Container"_s}},
        {u"CO"_s, {u"Column"_s, u"Container"_s}},
        {u"n"_s, {u"Column"_s, u"Container"_s, u"Center"_s}},
        {u"e"_s, {u"Container"_s, u"Center"_s}},
        {u"r"_s, {u"Row"_s, u"Container"_s, u"Center"_s}},
        {u"ce"_s, {u"Center"_s}},
        // Only labels count, not details or values.
        {u"tai"_s, {u"Container"_s}},
        {u"layout"_s, {}},
        {u"xyz"_s, {}},
    };
    for (const auto &c : cases) {
        // Names the failing query in the test output.
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(labelsOf(filterPickItems(layoutItems(), c.query)), c.expected);
    }
}

TEST_F(DismissingTest, PickerGivesTheChosenValueOrNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::optional<QString> expected;
    };
    std::vector<Case> cases = {
        {"Enter on the first row", [] { press(Qt::Key_Return); }, u"row"_s},
        {"Enter after moving down",
         [] {
             // Two steps down from 0 reach row 2, Container.
             press(Qt::Key_Down);
             press(Qt::Key_Down);
             press(Qt::Key_Enter, Qt::KeypadModifier);
         },
         u"container"_s},
        {"Enter on a filtered row",
         [] {
             // "n" leaves Column, Container and Center; one step down reaches Container.
             type(u"n"_s);
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         },
         u"container"_s},
        {"a click on a row", [this] { click(picker()->rows(), picker()->rowRect(3).center()); },
         u"center"_s},
    };
    for (const Dismissal &dismissal : dismissals()) {
        cases.push_back(
            {dismissal.name, [this, dismissal] { dismissal.act(*this); }, std::nullopt});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto task = pick(m_field, u"Inserir widget (Ctrl+K)"_s, layoutItems());
        ASSERT_NE(picker(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), picker()->searchField())
            << "the search field does not take the focus at once";
        EXPECT_EQ(picker()->searchField()->placeholderText(), u"Inserir widget (Ctrl+K)"_s);
        c.act();
        EXPECT_EQ(runTask(std::move(task)), c.expected);
        // Whatever the outcome, the focus returns to the opener.
        EXPECT_EQ(QApplication::focusWidget(), m_field.data());
    }
}

TEST_F(EditorDialogsTest, PickerHighlightMovesWithinTheRowsAndResetsOnTyping)
{
    auto task = pick(m_field, u"Buscar"_s, layoutItems());
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->highlight(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(panel->highlight(), 0) << "Arrow Up on the first row leaves it";
    // Down from 0 goes to 1, 2 and 3, then stays on 3, the last of four rows, rather than
    // wrapping.
    for (int expected : {1, 2, 3, 3, 3}) {
        press(Qt::Key_Down);
        EXPECT_EQ(panel->highlight(), expected);
    }
    press(Qt::Key_Up);
    EXPECT_EQ(panel->highlight(), 2);
    // A held key repeats as key presses.
    QTest::simulateEvent(panel->searchField(), true, Qt::Key_Up, Qt::NoModifier, QString(), true);
    EXPECT_EQ(panel->highlight(), 1);

    // "c" keeps Column, Container and Center, since Row has no "c", and the highlight goes back to
    // row 0.
    type(u"c"_s);
    EXPECT_EQ(panel->highlight(), 0) << "typing does not return the highlight to the first row";
    EXPECT_EQ(labelsOf(panel->filtered()), (QStringList{u"Column"_s, u"Container"_s, u"Center"_s}));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Backspace empties the query, so all four rows come back and the highlight resets.
    press(Qt::Key_Backspace);
    EXPECT_EQ(panel->highlight(), 0) << "deleting is a change of the query too";
    EXPECT_EQ(panel->filtered().size(), 4);

    // No rows: Enter does nothing and the dialog stays; the arrows keep the highlight at 0.
    type(u"zz"_s);
    EXPECT_TRUE(panel->filtered().isEmpty());
    press(Qt::Key_Down);
    EXPECT_EQ(panel->highlight(), 0);
    press(Qt::Key_Return);
    ASSERT_NE(openLayer(), nullptr) << "Enter on no rows closed the dialog";
    EXPECT_FALSE(openLayer()->isFinished());
    EXPECT_EQ(QApplication::focusWidget(), panel->searchField());

    // Two Backspaces empty the query again; Down then reaches row 1, Column.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), u"column"_s);
}

TEST_F(EditorDialogsTest, PickerSitsInTheUpperPartWithItsSizesAndColours)
{
    QList<PickItem> many;
    for (int i = 0; i < 30; ++i) {
        many.append(
            {u"Item %1"_s.arg(i), iconNamed(u"widgets"_s), QString::number(i), u"detalhe"_s});
    }
    auto task = pick(m_field, u"Buscar"_s, many);
    ModalLayer *layer = openLayer();
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();

    // 460 × 420, centred across, a quarter of the free height above it (inside the inset).
    const QRect box = layer->panel()->geometry();
    // The panel is 460 × 420 in the 1000 × 700 window.
    EXPECT_EQ(box.size(), QSize(460, 420));
    EXPECT_EQ(box.left(), (1000 - 460) / 2);
    // The 24 inset is on each side, 48 in all, which leaves 700 − 48 − 420 = 232 free; a quarter
    // of that is 58, so the top is 24 + 58 = 82, and the left is (1000 − 460) / 2 = 270.
    EXPECT_EQ(box.top(), 24 + (700 - 48 - 420) / 4);
    m_window->resize(800, 900);
    QCoreApplication::processEvents();
    // At 800 × 900 the same rules give a left of 170 and a top of 24 + 432 / 4 = 132.
    EXPECT_EQ(layer->panel()->geometry().topLeft(),
              QPoint((800 - 460) / 2, 24 + (900 - 48 - 420) / 4));

    // The field has 10 around it; each row is 34 high across the whole list.
    const QRect field = panel->searchField()->geometry();
    EXPECT_EQ(field.left(), 10);
    EXPECT_EQ(field.top(), 10);
    EXPECT_EQ(field.width(), panel->width() - 20);
    // Row 2 starts at 2 × 34 = 68.
    EXPECT_EQ(panel->rowRect(2), QRect(0, 68, panel->rows()->width(), 34));
    // Thirty rows make 1020 pixels, taller than the panel, so the list has to scroll.
    EXPECT_EQ(panel->rows()->height(), 30 * 34);

    // The highlighted row on the selected colour; moving past the bottom scrolls it into view.
    const TeskColors &colors = TeskColors::of(panel);
    // Twenty steps down from row 0 leave row 20 highlighted, below the first view.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(panel->highlight(), 20);
    QCoreApplication::processEvents();
    const QImage image = m_window->grab().toImage();
    const QPoint inRow =
        panel->rows()->mapTo(m_window.get(), panel->rowRect(20).topLeft()) + QPoint(6, 17);
    ASSERT_TRUE(panel->scrollArea()->viewport()->rect().contains(
        panel->rows()->mapTo(panel->scrollArea()->viewport(), panel->rowRect(20).center())))
        << "the highlighted row is out of view";
    EXPECT_EQ(image.pixelColor(inRow), colors.selected);
    const QPoint otherRow =
        panel->rows()->mapTo(m_window.get(), panel->rowRect(19).topLeft()) + QPoint(6, 17);
    // The row above, not highlighted, is not painted in the selected colour.
    EXPECT_NE(image.pixelColor(otherRow), colors.selected);

    press(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(EditorDialogsTest, PickerRowsPlaceIconLabelAndDetailAndCutOnlyWhatDoesNotFit)
{
    // Repeated until it is far wider than the row, so it has to be cut.
    const QString longLabel = u"RotuloMuitoLongo"_s.repeated(12);
    const QString longDetail = u"Home/body/children.0"_s.repeated(8);
    const QList<PickItem> items = {
        {u"Container"_s, iconNamed(u"crop_square"_s), u"a"_s, u"layout"_s},
        {u"Row"_s, iconNamed(u"view_column"_s), u"b"_s, std::nullopt},
        {u"Text"_s, iconNamed(u"format_color_text"_s), u"c"_s, longDetail},
        {longLabel, iconNamed(u"widgets"_s), u"d"_s, u"x"_s},
    };
    auto task = pick(m_field, u"Buscar"_s, items);
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    const int width = panel->rows()->width();
    // U+2026, the one-character ellipsis.
    const QString ellipsis(QChar(0x2026));

    const PickRowLayout container = panel->rowLayout(0);
    // A 15 × 15 icon, 14 in from the left and 9 down from the row's top.
    EXPECT_EQ(container.icon, QRect(14, 9, 15, 15));
    // The label starts after the icon and a gap of 10: 14 + 15 + 10 = 39.
    EXPECT_EQ(container.label.left(), 14 + 15 + 10);
    EXPECT_EQ(container.label.height(), 34);
    EXPECT_EQ(container.shownLabel, u"Container"_s) << "a label that fits is cut";
    EXPECT_EQ(container.shownDetail, u"layout"_s);
    // right() + 1 is the detail's outer edge, which ends 14 from the right, matching the left
    // inset.
    EXPECT_EQ(container.detail.right() + 1, width - 14) << "the detail does not end at the right";

    const PickRowLayout row = panel->rowLayout(1);
    // The second row's icon sits one row height, 34, lower.
    EXPECT_EQ(row.icon.top(), 34 + 9);
    EXPECT_EQ(row.shownLabel, u"Row"_s);
    // An item without a detail shows none.
    EXPECT_TRUE(row.shownDetail.isEmpty());

    const PickRowLayout text = panel->rowLayout(2);
    EXPECT_EQ(text.shownLabel, u"Text"_s);
    EXPECT_TRUE(text.shownDetail.endsWith(ellipsis)) << text.shownDetail.toStdString();
    // A detail that is cut still keeps a gap of at least 8 after the label.
    EXPECT_GE(text.detail.left(), text.label.right() + 1 + 8);
    EXPECT_EQ(text.detail.right() + 1, width - 14);

    const PickRowLayout tooLong = panel->rowLayout(3);
    EXPECT_TRUE(tooLong.shownLabel.endsWith(ellipsis)) << tooLong.shownLabel.toStdString();
    // A cut label still stays inside the right inset.
    EXPECT_LE(tooLong.label.right() + 1, width - 14);

    press(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// --- The dialogs that act on the editor ----------------------------------------------------------

const QString homeExpression = u"Column(children: [Text('a'), Text('b')])"_s;

/// A real controller over a small project on disk: pages Home and About, the component
/// BadgeWidget, and the app's main file; Home is shown.
class EditorActionsTest : public EditorDialogsTest
{
protected:
    void SetUp() override
    {
        // The window and field come first, as in every dialog test.
        EditorDialogsTest::SetUp();
        project.write(u"lib/main.dart"_s,
                      testing::widgetSource(u"App"_s, u"MaterialApp(home: Home())"_s));
        project.write(u"lib/home.dart"_s, testing::pageSource(u"Home"_s, homeExpression));
        project.write(u"lib/about.dart"_s, testing::pageSource(u"About"_s, u"Text('x')"_s));
        project.write(u"lib/badge_widget.dart"_s,
                      testing::widgetSource(u"BadgeWidget"_s, u"Text('novo')"_s));
        // The controller edits the project as it is loaded, and Home is opened so its tree is the
        // current one.
        controller.installProject(project.load());
        controller.view().openClass(u"Home"_s);
        ASSERT_EQ(controller.state().currentClass, u"Home"_s);
    }

    QString homeText() const
    {
        // The text the controller holds for lib/home.dart, looked up by its full path, which is
        // where edits appear.
        return *controller.state().buffers.find(project.path(u"lib/home.dart"_s));
    }

    testing::TemporaryProject project;
    platform::ManualTimerSource timers;
    // Members are built in the order they are declared, so timers exists before console and
    // controller take it.
    core::ConsoleModel console{timers};
    core::EditorController controller{timers, console};
};

TEST_F(EditorActionsTest, NodeCodeRefusesWhatIsNotAnExpressionAndAppliesWhatIs)
{
    // Home/body is the Column given by homeExpression.
    controller.select(u"Home/body"_s);
    const QString before = homeText();
    auto task = showEditNodeCodeDialog(m_field, controller);
    ModalLayer *layer = openLayer();
    ASSERT_NE(layer, nullptr);
    // The title names the selected widget's type.
    EXPECT_EQ(titleOf(layer), u"Editar código deste widget: Column"_s);
    auto *edit = layer->findChild<QPlainTextEdit *>(u"nodeCode"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), homeExpression);
    EXPECT_EQ(edit->size(), QSize(640, 380));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    auto *error = layer->findChild<QLabel *>(u"nodeCodeError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());

    // An unclosed list, two statements, and empty text: none of them is a single expression.
    for (const QString &invalid : {u"Column(children: ["_s, u"Text('a'); Text('b')"_s, u""_s}) {
        SCOPED_TRACE(invalid.toStdString());
        edit->setPlainText(invalid);
        click(button(u"Aplicar"_s));
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), u"Código Dart inválido"_s);
        EXPECT_FALSE(layer->isFinished()) << "the dialog closed on invalid code";
        // Invalid code leaves the page's text as it was.
        EXPECT_EQ(homeText(), before);
    }

    edit->setPlainText(u"Center(child: Text('c'))"_s);
    click(button(u"Aplicar"_s));
    runTask(std::move(task));
    EXPECT_EQ(openLayer(), nullptr);
    // The edit may add what the project's style asks (a const) around the new code.
    EXPECT_TRUE(homeText().contains(u"body: const Center(child: Text('c'))"_s))
        << homeText().toStdString();
    EXPECT_FALSE(homeText().contains(u"Column"_s));
    // One applied edit raises the revision from 0 to 1.
    EXPECT_EQ(controller.state().revision, 1);
}

TEST_F(EditorActionsTest, NodeCodeDismissedOrWithoutSelectionChangesNothing)
{
    // children.1 is Text('b'), the second child of the Column.
    controller.select(u"Home/body/children.1"_s);
    const QString before = homeText();
    const std::vector<std::pair<const char *, std::function<void()>>> closings = {
        {"Cancelar",
         [this] {
             click(button(u"Cancelar"_s));
         }},
        {"Esc",
         [] {
             press(Qt::Key_Escape);
         }},
        {"a click outside",
         [this] {
             click(openLayer(), QPoint(2, 2));
         }},
    };
    for (const auto &[name, close] : closings) {
        SCOPED_TRACE(name);
        auto task = showEditNodeCodeDialog(m_field, controller);
        auto *edit = openLayer()->findChild<QPlainTextEdit *>(u"nodeCode"_s);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), u"Text('b')"_s);
        edit->setPlainText(u"Text('z')"_s);
        close();
        runTask(std::move(task));
        EXPECT_EQ(homeText(), before);
        // A dismissed dialog leaves the revision at 0 even though its text was edited.
        EXPECT_EQ(controller.state().revision, 0);
    }

    // With no selection the dialog does not open at all, and the task is still awaited to its end.
    controller.select(std::nullopt);
    auto task = showEditNodeCodeDialog(m_field, controller);
    EXPECT_EQ(openLayer(), nullptr) << "a dialog opened without a selection";
    runTask(std::move(task));
}

TEST_F(EditorActionsTest, QuickFindListsPagesComponentsThenNodesAndActsOnTheChoice)
{
    auto task = showQuickFind(m_field, controller);
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->searchField()->placeholderText(), u"Buscar página ou widget (Ctrl+P)"_s);
    const QList<PickItem> &items = panel->filtered();
    // Pages come first, then components, then the current page's nodes in tree order: the Scaffold
    // at Home, the Column at Home/body and its two Text children.
    EXPECT_EQ(labelsOf(items), (QStringList{u"About"_s, u"Home"_s, u"badge"_s, u"Scaffold"_s,
                                            u"Column"_s, u"Text"_s, u"Text"_s}));
    EXPECT_EQ(valuesOf(items),
              (QStringList{u"class:About"_s, u"class:Home"_s, u"class:BadgeWidget"_s,
                           u"node:Home"_s, u"node:Home/body"_s, u"node:Home/body/children.0"_s,
                           u"node:Home/body/children.1"_s}));
    // Checked before the items are indexed by position below.
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0].detail, u"Página"_s);
    EXPECT_EQ(items[2].detail, u"Componentes"_s);
    EXPECT_EQ(items[5].detail, u"Home/body/children.0"_s);
    EXPECT_EQ(items[0].icon, toolkit::materialIcon(u"web_asset"));
    EXPECT_EQ(items[2].icon, toolkit::materialIcon(u"extension"));
    EXPECT_EQ(items[4].icon, iconNamed(core::specFor(u"Column"_s)->icon));
    // A node's icon is the one its type's spec gives.
    EXPECT_EQ(items[4].icon,
              iconForNode(*controller.state().currentFile()->findNode(u"Home/body")));

    // A node is selected on the canvas.
    type(u"tex"_s);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    runTask(std::move(task));
    EXPECT_EQ(controller.state().selectedId, u"Home/body/children.1"_s);
    EXPECT_EQ(controller.state().currentClass, u"Home"_s);

    // A page is opened, and without a selection nodes are still listed from its tree.
    task = showQuickFind(m_field, controller);
    ASSERT_NE(picker(), nullptr);
    // "abo" leaves About; choosing it opens that page, and the selection becomes its root node.
    type(u"abo"_s);
    press(Qt::Key_Return);
    runTask(std::move(task));
    EXPECT_EQ(controller.state().currentClass, u"About"_s);
    EXPECT_EQ(controller.state().selectedId, u"About"_s);

    // Dismissed: nothing changes.
    task = showQuickFind(m_field, controller);
    // Moving the highlight before Esc still acts on nothing.
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    runTask(std::move(task));
    EXPECT_EQ(controller.state().currentClass, u"About"_s);
    EXPECT_EQ(controller.state().selectedId, u"About"_s);
}

TEST_F(EditorActionsTest, APickerWhoseOpenerIsDeletedEndsWithoutActing)
{
    auto *opener = new QLineEdit(m_window.get());
    opener->show();
    opener->setFocus();
    auto task = showQuickFind(opener, controller);
    ASSERT_NE(picker(), nullptr);
    // Deleting the opener ends the picker without acting on a choice, so Home stays open.
    delete opener;
    runTask(std::move(task));
    EXPECT_EQ(openLayer(), nullptr);
    EXPECT_EQ(controller.state().currentClass, u"Home"_s);
}

TEST_F(EditorActionsTest, WrapPickerOffersTheFifteenWrappersInOrderAndWrapsTheSelection)
{
    const QStringList expected = {
        u"Padding"_s,    u"Center"_s,
        u"Align"_s,      u"Container"_s,
        u"SizedBox"_s,   u"Expanded"_s,
        u"Flexible"_s,   u"GestureDetector"_s,
        u"InkWell"_s,    u"SingleChildScrollView"_s,
        u"Row"_s,        u"Column"_s,
        u"Stack"_s,      u"Card"_s,
        u"Visibility"_s,
    };
    controller.select(u"Home/body/children.0"_s);

    // Dismissed: nothing is wrapped.
    auto task = showWrapDialog(m_field, controller);
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->searchField()->placeholderText(), u"Envolver com…"_s);
    EXPECT_EQ(labelsOf(panel->filtered()), expected);
    // Each wrapper's value is its own name.
    EXPECT_EQ(valuesOf(panel->filtered()), expected);
    for (const PickItem &item : panel->filtered()) {
        SCOPED_TRACE(item.label.toStdString());
        EXPECT_EQ(item.detail, std::nullopt);
        const core::WidgetSpec *entry = core::specFor(item.label);
        // Wrappers without a spec fall back to the "widgets" icon.
        EXPECT_EQ(item.icon, iconNamed(entry ? entry->icon : u"widgets"_s));
    }
    press(Qt::Key_Escape);
    runTask(std::move(task));
    EXPECT_EQ(controller.state().revision, 0) << "a dismissed picker wrapped";

    // A row takes the node as the only child of its children list.
    task = showWrapDialog(m_field, controller);
    // "row" matches only Row, ignoring case.
    type(u"row"_s);
    ASSERT_EQ(labelsOf(picker()->filtered()), QStringList{u"Row"_s});
    press(Qt::Key_Return);
    runTask(std::move(task));
    const auto file = controller.state().currentFile();
    ASSERT_NE(file, nullptr);
    // The Row takes the Text's place and id, and the Text moves into the Row's children.
    const core::TeskNode *row = file->findNode(u"Home/body/children.0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->type(), u"Row"_s);
    const core::TeskSlot *children = row->slot(u"children");
    ASSERT_NE(children, nullptr);
    EXPECT_TRUE(children->isList);
    ASSERT_EQ(children->nodes.size(), 1U);
    EXPECT_EQ(children->nodes[0]->source(), u"Text('a')"_s);
    // The selection keeps its id, which now names the Row.
    EXPECT_EQ(controller.state().selectedId, u"Home/body/children.0"_s);
}

TEST_F(EditorActionsTest, QuickInsertOffersThePaletteAndInsertsTheTemplate)
{
    controller.select(u"Home/body"_s);
    auto task = showQuickInsert(m_field, controller);
    PickerPanel *panel = picker();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->searchField()->placeholderText(), u"Inserir widget (Ctrl+K)"_s);
    // The picker lists the palette in the palette's own order.
    const QList<const core::WidgetSpec *> specs = core::paletteSpecs();
    ASSERT_EQ(panel->filtered().size(), specs.size());
    for (qsizetype i = 0; i < specs.size(); ++i) {
        EXPECT_EQ(panel->filtered()[i].label, specs[i]->name);
        EXPECT_EQ(panel->filtered()[i].value, specs[i]->name);
        EXPECT_EQ(panel->filtered()[i].icon, iconNamed(specs[i]->icon));
    }
    EXPECT_EQ(panel->filtered()[0].detail, u"layout"_s);

    // Matching ignores case and takes the dot literally, leaving only ListView.builder.
    type(u"listview.b"_s);
    ASSERT_EQ(labelsOf(panel->filtered()), QStringList{u"ListView.builder"_s});
    EXPECT_EQ(panel->filtered()[0].detail, u"scroll"_s);
    press(Qt::Key_Return);
    runTask(std::move(task));

    // Into the selected column, after its children.
    const auto file = controller.state().currentFile();
    ASSERT_NE(file, nullptr);
    const core::TeskNode *column = file->findNode(u"Home/body");
    ASSERT_NE(column, nullptr);
    const core::TeskSlot *children = column->slot(u"children");
    ASSERT_NE(children, nullptr);
    // Two Texts and the new node appended after them at index 2.
    ASSERT_EQ(children->nodes.size(), 3U);
    EXPECT_EQ(children->nodes[2]->type(), u"ListView.builder"_s);
    EXPECT_EQ(controller.state().revision, 1);

    // Dismissed: nothing is inserted.
    task = showQuickInsert(m_field, controller);
    // A click on the scrim dismisses the picker, so the revision stays at 1.
    click(openLayer(), QPoint(2, 2));
    runTask(std::move(task));
    EXPECT_EQ(controller.state().revision, 1);
}

} // namespace
} // namespace pavlune::ui::editor_dialogs_test
