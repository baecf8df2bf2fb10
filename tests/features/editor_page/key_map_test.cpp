/*
 * Checks the editor page's keyboard map. Each bound key combination must reach the map's command
 * runner under its own name. Text fields keep most keys for themselves. Keys with extra modifiers,
 * or keys pressed outside the page, run nothing. The first two tests drive a bare EditorKeyMap
 * over a plain page that sits beside an unmapped field, and they record every command name the
 * runner gets. The third goes through a full EditorPage over a real project: the same keys must
 * leave a field's own editing alone, save still acts, and Delete and undo act once focus is back
 * on the page.
 */
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "features/editor_page/editor_key_map.h"

#include "features/editor_page/page_fixture.h"
#include "features/editor_page/pages_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace pavlune::editor_page {
namespace {

using namespace Qt::StringLiterals;
using testing::EditorPageTest;
using testing::spinUntil;

/// A page with a text field and a button; the map's runner records what it runs.
class KeyMapTest : public testing::WidgetApplicationTest
{
protected:
    // The whole layout is built before the map is made, so the page already holds the field and
    // the button when EditorKeyMap gets it. The window is shown and activated so that setFocus in
    // the tests can take effect; the tests wait for that before sending keys.
    KeyMapTest()
    {
        // The page and, beside it in the same window, a field that is not on the page.
        auto *outer = new QVBoxLayout(&window);
        page = new QWidget;
        outside = new QLineEdit;
        outer->addWidget(page);
        outer->addWidget(outside);
        auto *layout = new QVBoxLayout(page);
        field = new QLineEdit(u"abc"_s);
        button = new QPushButton(u"b"_s);
        // The button serves as the focused widget that is not a text field, the target where every
        // binding must act.
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        // The runner only appends each command name to ran, so a test sees exactly which commands
        // fired and in what order.
        map = new EditorKeyMap(page, [this](const QString &command) { ran << command; });
    }
    ~KeyMapTest() override { QApplication::setActiveWindow(nullptr); }

    // The window is a value member that holds page, outside and their children; the raw pointers
    // below point into it.
    QWidget window;
    QWidget *page;
    QLineEdit *outside;
    QLineEdit *field;
    QPushButton *button;
    EditorKeyMap *map;
    // Command names in the order the runner received them; cleared before each key press in the
    // table test.
    QStringList ran;
};

TEST_F(KeyMapTest, EveryCombinationNamesItsCommandAndOnlyNineActInATextField)
{
    // One key combination, the command it must run, and whether it must still act while an
    // editable text field has focus.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *command;
        bool inField;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Case cases[] = {
        {Qt::Key_S, ctrl, "save", true},
        {Qt::Key_Z, ctrl, "undo", false},
        {Qt::Key_Y, ctrl, "redo", false},
        {Qt::Key_Z, ctrl | shift, "redo", false},
        {Qt::Key_Delete, Qt::NoModifier, "delete", false},
        {Qt::Key_D, ctrl, "duplicate", false},
        {Qt::Key_C, ctrl, "copy", false},
        {Qt::Key_X, ctrl, "cut", false},
        {Qt::Key_V, ctrl, "paste", false},
        {Qt::Key_Up, ctrl, "up", false},
        {Qt::Key_Down, ctrl, "down", false},
        {Qt::Key_Escape, Qt::NoModifier, "escape", false},
        {Qt::Key_F2, Qt::NoModifier, "inline", false},
        {Qt::Key_W, ctrl | shift, "wrap", false},
        {Qt::Key_K, ctrl, "quickInsert", true},
        {Qt::Key_P, ctrl, "quickFind", true},
        {Qt::Key_F5, Qt::NoModifier, "run", true},
        {Qt::Key_F5, shift, "stop", true},
        {Qt::Key_R, ctrl, "reload", true},
        {Qt::Key_R, ctrl | shift, "restart", true},
        {Qt::Key_0, ctrl, "fit", true},
        {Qt::Key_Slash, ctrl, "help", true},
    };
    // The table must list every binding: a binding added to editorBindings without a row here
    // fails this count of 22.
    EXPECT_EQ(editorBindings().size(), std::size(cases));
    for (const Case &c : cases) {
        // Each combination is pressed twice, first with the button focused and then with the field
        // focused.
        for (const bool inField : {false, true}) {
            ran.clear();
            QWidget *target = inField ? static_cast<QWidget *>(field) : button;
            target->setFocus();
            // Focus can change through the event loop; the test spins until the target holds focus
            // so the key is not judged against the previous focus.
            ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == target; }));
            QTest::keyClick(target, c.key, c.mods);
            // On the button every command runs. In the field only rows marked true run, nine of
            // them: Ctrl+Z in the field expects an empty list, while Ctrl+S expects the list
            // holding save.
            const QStringList expected =
                !inField || c.inField ? QStringList{QString::fromLatin1(c.command)} : QStringList{};
            EXPECT_EQ(ran, expected) << c.command << (inField ? " in a field" : "");
        }
    }
}

TEST_F(KeyMapTest, ExtraModifiersTheKeypadZeroAndKeysOutsideThePageDoNothing)
{
    button->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == button; }));
    // Ctrl+Alt+S, Ctrl with keypad 0, Shift+Delete and a bare S each differ from a binding only by
    // an extra or missing modifier, so none may match.
    QTest::keyClick(button, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(button, Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(button, Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(u',').toStdString();

    // outside is in the same window but not under page, so even keys that act in text fields, such
    // as Ctrl+S and F5, must run nothing there.
    outside->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == outside; }));
    QTest::keyClick(outside, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(outside, Qt::Key_F5);
    EXPECT_TRUE(ran.isEmpty());

    // A field that is read-only is no text field: the page's keys act there.
    field->setReadOnly(true);
    field->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == field; }));
    // Ctrl+Z is one of the keys that are held back in editable fields, so its running here shows
    // that read-only fields are treated as the page.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{u"undo"_s});
}

TEST_F(EditorPageTest, InAFieldUndoAndDeleteStayWithTheFieldWhileSaveActsAndDeleteOnThePageRemoves)
{
    openProject();
    EditorPage &p = showPage();
    // The second Text is selected and then edited. This leaves a dirty buffer for Ctrl+S to save
    // and a selected widget for Delete to remove later.
    editor.select(u"HomePage/body/children.1"_s);
    editor.widgets().setProp(u"HomePage/body/children.1"_s, u"#0"_s, u"'três'"_s);
    ASSERT_TRUE(editor.state().isDirty());
    // The page source after the edit; later checks compare against it to show that keys in the
    // field left the project alone.
    const QString edited = pageText();

    p.showLeftTab(u"Páginas"_s);
    auto *search = p.leftPanel()->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    search->setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == search; }));
    // Typing gives the field its own undo history for Ctrl+Z to act on.
    QTest::keyClicks(search, u"hom"_s);
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(search->text(), u"hom"_s) << "the field's own undo";
    EXPECT_EQ(pageText(), edited) << "the project's history is untouched";
    search->setText(u"ab"_s);
    // With the cursor at the start, Delete removes the character after it, so ab becomes b.
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_Delete);
    EXPECT_EQ(search->text(), u"b"_s);
    EXPECT_EQ(pageText(), edited);

    // Ctrl+S acts in the field.
    QTest::keyClick(search, Qt::Key_S, Qt::ControlModifier);
    // The save can finish later through the event loop, so the test waits for the dirty flag to
    // clear.
    ASSERT_TRUE(spinUntil([&] { return !editor.state().isDirty(); }));

    // Back on the page (a click on the canvas or a tree row focuses it), Delete removes.
    p.setFocus();
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == &p; }));
    // Delete removes the selected child, which now holds 'três', while the first child with 'um'
    // stays.
    QTest::keyClick(&p, Qt::Key_Delete);
    EXPECT_FALSE(pageText().contains(u"três"_s));
    EXPECT_TRUE(pageText().contains(u"'um'"_s));
    // Ctrl+Z there undoes the project's last edit, in any view.
    editor.view().setView(core::EditorView::theme);
    // After the theme view is chosen, Ctrl+Z still brings back the deleted child.
    QTest::keyClick(&p, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pageText().contains(u"três"_s));
}

} // namespace
} // namespace pavlune::editor_page
