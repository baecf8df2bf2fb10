/*
 * Drives the flow editor window and the widgets around it through real clicks, key events and menu
 * actions, then checks the flows, the page text and the visible state that result. A test opens
 * the editor either through an ActionsPanel or ShortcutsPanel, or by running the showFlowEditor
 * coroutine detached. It then calls settle() so queued rebuilds and dialogs finish before
 * editorWindow() looks the editor up. Fixture tests share one shown window that holds the panels
 * and the editor overlay. Entries are FlowEntry objects whose dirty and isNew flags, together with
 * the page text, show whether a save or delete went through.
 */
#include "features/flows/action_panels.h"
#include "features/flows/condition_editor.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/flow_editor.h"
#include "features/flows/form_parts.h"
#include "features/flows/key_recorder.h"

#include "base/refusal.h"
#include "core/editor/editor_state.h"
#include "core/editor/flow_commands.h"
#include "core/editor/view_commands.h"
#include "platform/detached_task.h"
#include "support/editor_widget_fixture.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/widgets/synced_text_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace pavlune::flows {
namespace {

using namespace Qt::StringLiterals;

// Returns the first button whose text matches exactly and that is visible, or null. Hidden buttons
// are skipped, so a button with the same text inside a hidden layer is not returned.
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// Matches action text exactly and returns null when nothing matches; callers assert on the result.
QAction *actionWithText(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

/// Settles queued deletions, rebuilds and dialog results.
void settle()
{
    // Each round first delivers pending deferred deletions and then the other queued events. A
    // deletion or rebuild can post more events, so several rounds are run; the fixed count keeps
    // the loop bounded.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Sets *ended only after showFlowEditor returns, which lets a test tell whether the editor has
// really closed.
QCoro::Task<void> runUntilClosed(QWidget *window, core::EditorController &editor,
                                 std::vector<FlowEntryPtr> entries, bool *ended)
{
    co_await showFlowEditor(window, editor, std::move(entries), u"Text"_s);
    *ended = true;
}

class FlowEditorTest : public testing::EditorWidgetTest
{
protected:
    FlowEditorTest()
    {
        // The window is given a layout and shown, so panels added later are laid out, and the
        // isVisible checks reflect what is on screen.
        window.resize(1500, 950);
        window.setLayout(new QVBoxLayout);
        window.show();
    }

    void openHome()
    {
        openPage(testing::pageClassSource(
            u"HomePage"_s,
            u"Scaffold(body: Center(child: Column(children: [Text('Olá'), Text('Tchau')])))"_s));
    }

    // Returns null when no flow editor is open; the shortcut test relies on that after a close.
    FlowEditor *editorWindow() { return openFlowEditor(&window); }

    /// Inserts a step of `label` at the end of the root list of the open editor's flow.
    void insertStep(const QString &label)
    {
        // Every list in the diagram has its own add buttons. The one kept is the last button whose
        // list is the root list of the open entry's flow, which is the button at the end of that
        // list.
        FlowCanvas *canvas = editorWindow()->canvas();
        const auto buttons = canvas->layout().itemsOf(ItemKind::addButton);
        const LayoutItem *last = nullptr;
        for (const LayoutItem *button : buttons) {
            if (button->list == &editorWindow()->entry()->flow->nodes) {
                last = button;
            }
        }
        ASSERT_NE(last, nullptr);
        // Opens the insert menu from that button, triggers the matching action and closes the
        // menu. The settle() after it lets the new block and its property form be built before the
        // caller inspects them.
        canvas->openInsertMenu(*last, QPoint(10, 10));
        QMenu *menu = canvas->openMenu();
        ASSERT_NE(menu, nullptr);
        QAction *action = actionWithText(menu, label);
        ASSERT_NE(action, nullptr) << label.toStdString();
        action->trigger();
        menu->close();
        settle();
    }

    QWidget window;
};

TEST_F(FlowEditorTest, ATapFlowAddedToAWidgetAndSavedIsWrittenIntoThePage)
{
    openHome();
    const QString textId = u"HomePage/body/child/children.0"_s;
    editor.select(textId);
    auto *panel = new ActionsPanel(editor, textId);
    window.layout()->addWidget(panel);
    // A Text widget offers three triggers it does not use yet. Opening the tap one leaves the
    // other two as addable titles.
    EXPECT_EQ(panel->missingTriggers().size(), 3U);
    panel->open(0, core::ActionTrigger::tap);
    settle();
    FlowEditor *flowEditor = editorWindow();
    ASSERT_NE(flowEditor, nullptr);
    EXPECT_EQ(flowEditor->entry()->title, u"Ao clicar"_s);
    EXPECT_TRUE(flowEditor->entry()->isNew);
    EXPECT_EQ(flowEditor->addableTitles(), (QStringList{u"Duplo clique"_s, u"Clique longo"_s}));
    // A new flow with no blocks has nothing to save, so the save button stays hidden.
    EXPECT_FALSE(flowEditor->saveButton()->isVisible()) << "nothing to save before a block";

    insertStep(u"Mostrar SnackBar"_s);
    ASSERT_NE(flowEditor->selectedBlock(), nullptr) << "the new block is selected";
    auto *message = flowEditor->properties()->findChild<ui::SyncedTextField *>();
    ASSERT_NE(message, nullptr);
    auto *line = qobject_cast<QLineEdit *>(message->editor());
    line->setFocus();
    QTest::keyClicks(line, u"Salvo!"_s);
    settle();
    // Typing updates the flow in place. The same line edit survives, so a rebuild on each key,
    // which would drop focus mid-word, is ruled out.
    EXPECT_EQ(message->editor(), line) << "typing does not rebuild the form";
    EXPECT_TRUE(flowEditor->entry()->dirty);
    EXPECT_TRUE(flowEditor->saveButton()->isVisible());

    QTest::mouseClick(flowEditor->saveButton(), Qt::LeftButton);
    settle();
    // A save that goes through clears both flags: the entry is written and no longer new.
    EXPECT_FALSE(flowEditor->entry()->dirty);
    EXPECT_FALSE(flowEditor->entry()->isNew);
    EXPECT_EQ(flowEditor->error(), QString());
    // The text wrapped in a gesture widget under the Scaffold, the closure as the flow writer
    // puts it, the rest of the file as it was.
    EXPECT_EQ(pageText(),
              testing::pageClassSource(
                  u"HomePage"_s,
                  u"Scaffold(body: Center(child: Column(children: [InkWell(onTap: () {\n"
                  "      ScaffoldMessenger.of(context).showSnackBar(const SnackBar(content: "
                  "Text('Salvo!')));\n"
                  "    }, child: const Text('Olá')), Text('Tchau')])))"_s));
    // The written page still parses, so the controller keeps a parsed model for it.
    EXPECT_TRUE(editor.state().parsed.find(pagePath) != nullptr);
}

TEST_F(FlowEditorTest, AFlutterFlowButtonsConditionFlowIsDrawnInBothLooks)
{
    // A FlutterFlow page: the theme file makes the project one.
    const QString folder = temp.filePath(u"project"_s);
    // A theme file at this path marks the temporary project as a FlutterFlow export, which makes
    // the FFButtonWidget page below load as one.
    testing::writeFile(
        folder + u"/lib/flutter_flow/flutter_flow_theme.dart"_s,
        QByteArrayLiteral(
            "import 'package:flutter/material.dart';\n\n"
            "abstract class FlutterFlowTheme {\n"
            "  static FlutterFlowTheme of(BuildContext context) => LightModeTheme();\n"
            "  late Color primary;\n}\n\n"
            "class LightModeTheme extends FlutterFlowTheme {\n"
            "  late Color primary = const Color(0xFF4B39EF);\n}\n"));
    openPage(testing::pageClassSource(
        u"HomePage"_s, u"Scaffold(body: Center(child: FFButtonWidget(\n"
                       "      onPressed: () async {\n"
                       "        if (FFAppState().cartCount > 0) {\n"
                       "          context.pushNamed('Checkout');\n"
                       "        } else {\n"
                       "          ScaffoldMessenger.of(context).showSnackBar(SnackBar(content: "
                       "Text('Carrinho vazio')));\n"
                       "          return;\n"
                       "        }\n"
                       "        await Future.delayed(const Duration(milliseconds: 500));\n"
                       "      },\n"
                       "      text: 'Comprar',\n"
                       "      options: FFButtonOptions(height: 40),\n"
                       "    )))"_s));
    const QString buttonId = u"HomePage/body/child"_s;
    auto *panel = new ActionsPanel(editor, buttonId);
    window.layout()->addWidget(panel);
    // Without a trigger argument, entry 0 is opened, which here is the button's onPressed flow.
    panel->open(0);
    settle();
    FlowEditor *flowEditor = editorWindow();
    ASSERT_NE(flowEditor, nullptr);
    const core::FlowNodes &nodes = flowEditor->entry()->flow->nodes;
    // At the root there are only two nodes: the if/else condition and the delay after it. The
    // branch steps sit inside the condition.
    ASSERT_EQ(nodes.size(), 2U);
    auto *condition = nodes[0]->as<core::FlowCondition>();
    ASSERT_NE(condition, nullptr);
    flowEditor->selectBlock(condition);
    settle();
    const LayoutItem *card = flowEditor->canvas()->layout().cardOf(condition);
    ASSERT_NE(card, nullptr);
    // The card title drops the FFAppState() prefix and shows only the compared field and operator.
    EXPECT_EQ(card->title, u"cartCount > 0"_s);
    EXPECT_TRUE(card->selected);
    QStringList titles;
    for (const LayoutItem *item : flowEditor->canvas()->layout().itemsOf(ItemKind::card)) {
        titles << item->title;
    }
    // Cards appear in source order: the condition, the step of each branch including the return,
    // then the delay.
    EXPECT_EQ(titles, (QStringList{u"cartCount > 0"_s, u"Código personalizado"_s,
                                   u"Mostrar SnackBar"_s, u"Parar fluxo"_s, u"Esperar (delay)"_s}));
    const QString shots = qEnvironmentVariable("PAVLUNE_FLOW_SHOTS");
    for (const bool dark : {true, false}) {
        // Each look is applied in turn, dark first, and the block is selected again so the canvas
        // repaints in that look before it is grabbed.
        ui::EditorLook::apply(dark);
        flowEditor->selectBlock(condition);
        settle();
        FlowCanvas *canvas = flowEditor->canvas();
        const QImage image = flowEditor->grab().toImage();
        // Inside the selected card, left of its texts: the card's ground of this look. The
        // card is looked up again: a new look lays the diagram out anew.
        const LayoutItem *shown = canvas->layout().cardOf(condition);
        ASSERT_NE(shown, nullptr);
        // The sample point is 4 pixels inside the card's left edge and 4 above its bottom. It is
        // mapped through the view transform into canvas coordinates and then into the editor's own
        // coordinates.
        const QPointF inCard = canvas->view().transform().map(shown->rect.topLeft() +
                                                              QPointF(4, shown->rect.height() - 4));
        const QPoint at = canvas->mapTo(flowEditor, inCard.toPoint());
        // The grabbed image is in device pixels, so the logical point is scaled by its pixel ratio
        // before the colour is read.
        const QColor ground = image.pixelColor(at * image.devicePixelRatio());
        EXPECT_EQ(ground.rgb(), ui::TeskColors::of(flowEditor).surface.rgb()) << dark;
        if (!shots.isEmpty()) {
            image.save(shots + (dark ? u"/flow_editor_dark.png"_s : u"/flow_editor_light.png"_s));
        }
    }
    // The dark look is applied again after the loop, which ended on the light one.
    ui::EditorLook::apply(true);
    flowEditor->onClose();
}

TEST_F(FlowEditorTest, ARefusedSaveStaysDirtyAndNewWithTheControllersMessage)
{
    openHome();
    const QString textId = u"HomePage/body/child/children.0"_s;
    editor.select(textId);
    auto *panel = new ActionsPanel(editor, textId);
    window.layout()->addWidget(panel);
    panel->open(0, core::ActionTrigger::tap);
    settle();
    FlowEditor *flowEditor = editorWindow();
    insertStep(u"Voltar"_s);
    // The page no longer parses: the controller refuses every visual edit.
    editor.view().setFileText(pagePath, pageText() + u"\nclass {"_s);
    const QString broken = pageText();
    flowEditor->save();
    settle();
    EXPECT_TRUE(flowEditor->entry()->dirty);
    EXPECT_TRUE(flowEditor->entry()->isNew);
    // The message shown is the controller's refusal text, placed in the editor's error label.
    EXPECT_EQ(flowEditor->errorLabel()->text(),
              u"Este arquivo tem erros de sintaxe. A edição visual fica bloqueada até corrigir."_s);
    EXPECT_TRUE(flowEditor->errorLabel()->isVisible());
    EXPECT_TRUE(flowEditor->saveButton()->isVisible());
    EXPECT_EQ(pageText(), broken);
    // The removal button appears only after a save that went through.
    EXPECT_EQ(flowEditor->triggers()->findChild<QToolButton *>(u"removeTrigger"_s), nullptr);
}

TEST_F(FlowEditorTest, ADeleteLeavesTheListOnlyWhenItWasDone)
{
    openHome();
    // This entry's delete asks the controller to remove a tap action from a node id the page
    // lacks. The refusal must keep the entry listed.
    auto refused = std::make_shared<FlowEntry>();
    refused->title = u"Ao clicar"_s;
    refused->onDelete = [this] {
        editor.flows().removeAction(u"HomePage/nothing"_s, core::ActionTrigger::tap);
    };
    int deleted = 0;
    auto done = std::make_shared<FlowEntry>();
    done->title = u"Clique longo"_s;
    // This delete only counts calls and refuses nothing, so it counts as done.
    done->onDelete = [&deleted] {
        ++deleted;
    };
    platform::runDetached(showFlowEditor(&window, editor, {refused, done}, u"Text"_s), "test",
                          [](const QString &) {});
    settle();
    FlowEditor *flowEditor = editorWindow();
    flowEditor->deleteEntry(0);
    // The refused delete leaves both entries and sets an error.
    ASSERT_EQ(flowEditor->entries().size(), 2U);
    EXPECT_FALSE(flowEditor->error().isEmpty());
    flowEditor->deleteEntry(1);
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(flowEditor->entries().size(), 1U);
    // After the delete that went through, only the refused entry is left.
    EXPECT_EQ(flowEditor->entries()[0], refused);
    flowEditor->onClose();
}

TEST_F(FlowEditorTest, ClosingWithTwoDirtyEntriesAsksOnceAndEscapeNeverCloses)
{
    openHome();
    auto first = std::make_shared<FlowEntry>();
    first->title = u"Ao clicar"_s;
    auto second = std::make_shared<FlowEntry>();
    second->title = u"Duplo clique"_s;
    bool ended = false;
    platform::runDetached(runUntilClosed(&window, editor, {first, second}, &ended), "test",
                          [](const QString &) {});
    settle();
    FlowEditor *flowEditor = editorWindow();
    // One step is added to each entry, selected in turn, so that both are dirty before the close.
    insertStep(u"Voltar"_s);
    flowEditor->selectEntry(1);
    insertStep(u"Fechar teclado"_s);
    EXPECT_TRUE(first->dirty);
    EXPECT_TRUE(second->dirty);

    // Escape and a click on the scrim leave the editor open.
    QTest::keyClick(flowEditor->canvas(), Qt::Key_Escape);
    // The modal layer that hosts the editor is its grandparent. Its own dialogs are told apart
    // from that layer below.
    auto *layer = qobject_cast<ui::ModalLayer *>(flowEditor->parentWidget()->parentWidget());
    ASSERT_NE(layer, nullptr);
    // The point (3, 3) is at the layer's corner, on the scrim outside the editor panel.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
    settle();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(flowEditor->isVisible());

    QTest::mouseClick(flowEditor->closeButton(), Qt::LeftButton);
    settle();
    int asks = 0;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        // One visible question for both dirty entries: the close asks once and not once per entry.
        asks += label->text() == u"Descartar alterações?" && label->isVisible();
    }
    EXPECT_EQ(asks, 1);
    QPushButton *cancel = nullptr;
    // The confirmation is a second modal layer. The editor's own layer and layers already finished
    // are skipped.
    for (ui::ModalLayer *open : window.findChildren<ui::ModalLayer *>()) {
        if (open != layer && !open->isFinished()) {
            cancel = buttonWithText(open, u"Cancelar"_s);
        }
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_FALSE(ended);
    // Cancel keeps the editor open and both entries unsaved.
    EXPECT_TRUE(first->dirty);
    EXPECT_TRUE(second->dirty);

    QTest::mouseClick(flowEditor->closeButton(), Qt::LeftButton);
    settle();
    QPushButton *discard = nullptr;
    for (ui::ModalLayer *open : window.findChildren<ui::ModalLayer *>()) {
        if (open != layer && !open->isFinished()) {
            discard = buttonWithText(open, u"Descartar"_s);
        }
    }
    ASSERT_NE(discard, nullptr);
    QTest::mouseClick(discard, Qt::LeftButton);
    // The coroutine resumes through the event loop after Discard, so the test spins until ended is
    // set or five seconds pass.
    EXPECT_TRUE(testing::spinUntil([&] { return ended; }, std::chrono::seconds(5)));
}

TEST_F(FlowEditorTest, ChangingABlocksKindResetsItsValues)
{
    openHome();
    auto entry = std::make_shared<FlowEntry>();
    entry->title = u"Ao clicar"_s;
    entry->flow->nodes.push_back(core::makeAction(
        core::ActionStep{.kind = core::StepKind::wait, .title = u"seconds"_s, .value = u"3"_s}));
    // The initial index 7 is past the single entry, so it tests the clamping checked on the next
    // line.
    platform::runDetached(showFlowEditor(&window, editor, {entry}, u"Text"_s, 7), "test",
                          [](const QString &) {});
    settle();
    FlowEditor *flowEditor = editorWindow();
    EXPECT_EQ(flowEditor->index(), 0) << "an initial index beyond the end selects the last entry";
    flowEditor->selectBlock(entry->flow->nodes[0].get());
    auto *kinds = flowEditor->properties()->findChild<QComboBox *>(u"kindField"_s);
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->currentText(), u"Esperar (delay)"_s);
    const int navigate = kinds->findText(u"Navegar para"_s);
    ASSERT_GE(navigate, 0);
    // activated is the signal a user pick emits; emitting it runs the same path as choosing from
    // the list.
    Q_EMIT kinds->activated(navigate);
    settle();
    const auto *action = entry->flow->nodes[0]->as<core::FlowAction>();
    // The step equals a bare navigate step: the wait's title and value are cleared and not carried
    // over.
    EXPECT_EQ(action->step, (core::ActionStep{.kind = core::StepKind::navigate}));
    EXPECT_TRUE(entry->dirty);
    flowEditor->onClose();
}

TEST_F(FlowEditorTest, AnEditorWithoutEntriesAsksForATrigger)
{
    openHome();
    platform::runDetached(showFlowEditor(&window, editor, {}, u"Text"_s), "test",
                          [](const QString &) {});
    settle();
    FlowEditor *flowEditor = editorWindow();
    ASSERT_NE(flowEditor, nullptr);
    // With no entries there is no canvas, only a hint asking for a trigger.
    EXPECT_EQ(flowEditor->canvas(), nullptr);
    auto *hint = flowEditor->findChild<QLabel *>(u"noEntry"_s);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), u"Adicione um gatilho para começar."_s);
    flowEditor->save();
    // Saving an editor with no entries is a no-op and sets no error.
    EXPECT_EQ(flowEditor->error(), QString());
    flowEditor->onClose();
}

TEST_F(FlowEditorTest, TheRecorderTakesKeysBeforeTheWindowsShortcuts)
{
    int windowShortcuts = 0;
    // The window binds the same keys that are recorded below. Any that leaked past the recorder
    // would raise windowShortcuts.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Delete),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)}) {
        auto *shortcut = new QShortcut(key, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&] { ++windowShortcuts; });
    }
    std::vector<QString> recorded;
    auto *recorder =
        new KeyRecorder([&](const core::KeyCombo &combo) { recorded.push_back(combo.label()); });
    window.layout()->addWidget(recorder);
    window.activateWindow();
    settle();

    // Before recording starts, Delete reaches the window's shortcut.
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(windowShortcuts, 1) << "the key map works while nothing records";
    windowShortcuts = 0;

    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString label;
    };
    for (const Case &c :
         {Case{Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, u"Ctrl+Shift+K"_s},
          Case{Qt::Key_Escape, Qt::NoModifier, u"Esc"_s},
          Case{Qt::Key_Delete, Qt::NoModifier, u"Delete"_s}}) {
        QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        // A modifier alone and a key outside the table keep it waiting.
        QTest::keyClick(recorder, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(recorder, Qt::Key_F13);
        QTest::keyRelease(recorder, Qt::Key_A);
        EXPECT_TRUE(recorder->isRecording());
        // The first key in the table, with its modifiers, ends the recording and reports its
        // label.
        QTest::keyClick(recorder, c.key, c.modifiers);
        EXPECT_FALSE(recorder->isRecording()) << c.label.toStdString();
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(recorded.back(), c.label);
    }
    EXPECT_EQ(recorded.size(), 3U);
    // All three keys went to the recorder while it recorded; none fired a window shortcut.
    EXPECT_EQ(windowShortcuts, 0);
}

TEST_F(FlowEditorTest, TheValueDialogStaysOpenOnCodeThatDoesNotParse)
{
    openHome();
    std::vector<QString> reported;
    auto *picker = new ValuePicker(u"1"_s, {}, u"Escolher valor"_s, {},
                                   [&](const QString &value) { reported.push_back(value); });
    window.layout()->addWidget(picker);
    platform::runDetached(picker->askAndReport(), "test", [](const QString &) {});
    settle();
    auto *field = window.findChild<ui::SyncedTextField *>(u"valueField"_s);
    ASSERT_NE(field, nullptr);
    auto *edit = qobject_cast<QPlainTextEdit *>(field->editor());
    ASSERT_NE(edit, nullptr);
    // An unclosed call is invalid Dart, so OK must keep the dialog open with an error and report
    // nothing.
    edit->setPlainText(u"foo("_s);
    QWidget *dialogPanel = field->window();
    QPushButton *ok = buttonWithText(dialogPanel, u"OK"_s);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    settle();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->errorLabel()->text(), u"Código Dart inválido"_s);
    EXPECT_TRUE(reported.empty());
    edit->setPlainText(u" 2 + 3 "_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(testing::spinUntil([&] { return !reported.empty(); }, std::chrono::seconds(5)));
    // The reported value is trimmed of the surrounding spaces.
    EXPECT_EQ(reported, (std::vector<QString>{u"2 + 3"_s}));
}

TEST_F(FlowEditorTest, TheInspectorsConditionReloadsOnlyForAnotherNode)
{
    std::vector<QString> reported;
    // The builder starts from a simple comparison it can show as one clause.
    ConditionBuilder builder(u"a > 1"_s, [&](const QString &text) { reported.push_back(text); },
                             u"P/a"_s, {});
    ASSERT_TRUE(builder.logic().model());
    EXPECT_EQ(builder.logic().model()->clauses[0].right, u"1"_s);
    // An undo brings a new text for the same node: the editor keeps what it shows.
    builder.setSource(u"b < 2"_s, u"P/a"_s);
    EXPECT_EQ(builder.logic().model()->clauses[0].left, u"a"_s);
    // Another node reloads. Mixed && and || cannot be shown as clauses, so the builder falls back
    // to code mode with the text unchanged.
    builder.setSource(u"x && y || z"_s, u"P/b"_s);
    EXPECT_TRUE(builder.logic().codeMode());
    EXPECT_EQ(builder.logic().codeText(), u"x && y || z"_s);
    // Loading a source never goes through the report callback.
    EXPECT_TRUE(reported.empty());
}

TEST_F(FlowEditorTest, RecordingKeysThatABindingUsesOpensThatBinding)
{
    // The page already binds Ctrl+S and Ctrl+Shift+K, so it has two shortcut entries.
    openPage(testing::pageClassSource(
        u"HomePage"_s,
        u"CallbackShortcuts(bindings: {SingleActivator(LogicalKeyboardKey.keyS, control: true): "
        u"() { print('salvar'); }, SingleActivator(LogicalKeyboardKey.keyK, control: true, "
        u"shift: true): () { print('buscar'); }}, child: Scaffold(body: Text('Olá')))"_s));
    const QString before = pageText();
    auto *panel = new ShortcutsPanel(editor);
    window.layout()->addWidget(panel);
    window.activateWindow();
    settle();
    struct Case
    {
        Qt::Key key;
        QString title;
        int index;
        std::size_t entries;
        bool isNew;
    };
    // Ctrl+Shift+K matches the second binding, so the editor opens it at index 1 with two entries.
    // Ctrl+Shift+J matches none, so a new entry is added at index 2, making three.
    for (const Case &c : {Case{Qt::Key_K, u"⌨ Ctrl+Shift+K"_s, 1, 2, false},
                          Case{Qt::Key_J, u"⌨ Ctrl+Shift+J"_s, 2, 3, true}}) {
        SCOPED_TRACE(c.title.toStdString());
        KeyRecorder *recorder = panel->recorder();
        ASSERT_NE(recorder, nullptr);
        QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        QTest::keyClick(recorder, c.key, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        FlowEditor *flowEditor = editorWindow();
        ASSERT_NE(flowEditor, nullptr);
        EXPECT_EQ(flowEditor->entries().size(), c.entries) << "no second entry for the same keys";
        EXPECT_EQ(flowEditor->index(), c.index);
        EXPECT_EQ(flowEditor->entry()->title, c.title);
        EXPECT_EQ(flowEditor->entry()->isNew, c.isNew);
        // An untouched entry, new or not, closes with one click and no question, so the editor is
        // gone after settle().
        QTest::mouseClick(flowEditor->closeButton(), Qt::LeftButton);
        settle();
        ASSERT_EQ(editorWindow(), nullptr);
    }
    // Recording and closing without saving leaves the page text exactly as it was.
    EXPECT_EQ(pageText(), before);
}

} // namespace
} // namespace pavlune::flows
