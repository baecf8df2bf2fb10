/*
 * Tests the modal dialog layer through a small text dialog. askText builds a Dialog<QString> over
 * an opener widget, records its widgets in an Opened and suspends on the dialog's result, while
 * each test acts on those widgets and then collects the result with runTask. DialogTest gives
 * every test an active 800×600 window under the dark look, with its field holding the focus, so
 * focus that comes back can be compared against m_field. The tests cover each way of closing, the
 * scrim's size and hit-testing, deleting the opener, window or dialog while it is open, stacking,
 * shortcuts, Tab order and the look's colours. Posted deferred deletions are flushed by hand so
 * the layer's deletion can be observed inside the test.
 */
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"

#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace pavlune::ui {
namespace {

using pavlune::testing::click;
using pavlune::testing::runTask;
using pavlune::testing::spinUntil;

/// The widgets of one open test dialog, for the test to act on.
struct Opened
{
    // QPointer fields become null when their widget is deleted, so a test can check that the layer
    // has gone without touching freed memory.
    QPointer<ModalLayer> layer;
    QPointer<QLineEdit> edit;
    QPointer<QPushButton> ok;
    QPointer<QPushButton> cancel;
};

/// A small text dialog as the editor's screens build theirs: a field, "Cancelar" and "OK".
QCoro::Task<std::optional<QString>> askText(QWidget *opener, Opened *opened)
{
    // The dialog lives in the coroutine's frame, so the lambdas below that capture it by reference
    // stay valid until the coroutine finishes after its result.
    Dialog<QString> dialog(opener);
    auto *title = new QLabel(QStringLiteral("Nome da página"));
    auto *edit = new QLineEdit(QStringLiteral("Inicio"));
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    dialog.content()->addWidget(title);
    dialog.content()->addWidget(edit);
    dialog.content()->addWidget(cancel);
    dialog.content()->addWidget(ok);
    // Using the button itself as the connection's context ties the slot's lifetime to the button,
    // which goes with the layer.
    QObject::connect(ok, &QPushButton::clicked, ok,
                     [&dialog, edit] { dialog.accept(edit->text()); });
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    // Moves the keyboard focus into the panel; tests rely on this, for instance when they press
    // Esc on whatever widget has the focus.
    dialog.layer()->focusContent();
    *opened = {dialog.layer(), edit, ok, cancel};
    // Suspends until the dialog ends: an accepted dialog gives the field's text, and any rejection
    // or dismissal gives std::nullopt.
    co_return co_await dialog.result();
}

/// A key pressed where the keyboard focus is, through the window's shortcuts first as a user's
/// key press goes.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to the focused widget, not to a fixed one, so each test checks where the focus
    // really is.
    QWidget *target = QApplication::focusWidget();
    // A failed ASSERT here returns only from press, not from the test that called it.
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    // keyClick sends both the press and the release.
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

/// A real window under the dark look, with a field that has the focus, as the editor's screens.
class DialogTest : public testing::WidgetApplicationTest
{
protected:
    void SetUp() override
    {
        // The look is applied before the widgets are built, so they start under it.
        EditorLook::apply(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        auto *layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(QStringLiteral("campo da janela"));
        m_button = new QPushButton(QStringLiteral("Abrir"));
        layout->addWidget(m_field);
        layout->addWidget(m_button);
        layout->addStretch();
        m_window->show();
        m_window->activateWindow();
        QApplication::setActiveWindow(m_window.get());
        // Until the window is active, QApplication::focusWidget stays null and press would find no
        // target.
        ASSERT_TRUE(spinUntil([this] { return m_window->isActiveWindow(); }));
        m_field->setFocus();
        // The baseline against which each test checks that the focus came back.
        ASSERT_EQ(QApplication::focusWidget(), m_field.data());
    }

    void TearDown() override
    {
        // Deleting the window also deletes its children, including any layer that is still open.
        m_window.reset();
        // Layers left for deletion go before the next test's window comes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> m_window;
    QPointer<QLineEdit> m_field;
    QPointer<QPushButton> m_button;
};

TEST_F(DialogTest, EachWayOfClosingGivesItsResult)
{
    struct Case
    {
        const char *name;
        std::function<void(const Opened &)> close;
        std::optional<QString> expected;
    };
    // Each case opens a fresh dialog from m_field, closes it one way and expects that result.
    const Case cases[] = {
        {"OK accepts with the field's text",
         [](const Opened &o) {
             o.edit->setText(QStringLiteral("Contato"));
             click(o.ok);
         },
         QStringLiteral("Contato")},
        {"OK accepts an empty text as typed",
         [](const Opened &o) {
             // A cleared field holds an empty string, and QString() compares equal to it, so this
             // checks that empty text is accepted rather than treated as a rejection.
             o.edit->clear();
             click(o.ok);
         },
         QString()},
        {"Cancelar rejects", [](const Opened &o) { click(o.cancel); }, std::nullopt},
        {"Esc in the field rejects", [](const Opened &) { press(Qt::Key_Escape); }, std::nullopt},
        {"a click on the scrim's corner rejects",
         [](const Opened &o) { click(o.layer, QPoint(3, 3)); }, std::nullopt},
        {"a click on the scrim just right of the panel rejects",
         [](const Opened &o) {
             // The panel's rectangle in the layer's coordinates; QRect::right() is the last column
             // inside, so right() + 2 is just outside the panel, on the scrim.
             const QRect panel = o.layer->panel()->geometry();
             click(o.layer, QPoint(panel.right() + 2, panel.center().y()));
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened;
        auto task = askText(m_field, &opened);
        ASSERT_TRUE(opened.layer);
        ASSERT_TRUE(opened.layer->isVisible());
        c.close(opened);
        // Either the layer has already been deleted, or it still exists but is hidden while it
        // waits for deferred deletion.
        EXPECT_TRUE(opened.layer.isNull() || !opened.layer->isVisible())
            << "the dialog stays on screen after it closed";
        // runTask waits until the task completes and returns its value.
        const std::optional<QString> result = runTask(std::move(task));
        EXPECT_EQ(result, c.expected);
        // Left for deletion; the editor's own event loop deletes it on its next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked only after the deferred deletions are flushed.
        EXPECT_TRUE(opened.layer.isNull()) << "the layer is not deleted after it closed";
        // The focus returns to the opener the dialog was asked from.
        EXPECT_EQ(QApplication::focusWidget(), m_field.data()) << "focus did not come back";
    }
}

TEST_F(DialogTest, ClicksAndKeysInsideThePanelDoNotClose)
{
    Opened opened;
    auto task = askText(m_field, &opened);
    // A press on the panel's own padding, on the title and a key the field does not use.
    click(opened.layer->panel(), QPoint(4, 4));
    // The title is the only QLabel in askText's content.
    click(opened.layer->panel()->findChild<QLabel *>());
    // The clicks may have moved the focus, so the field gets it back before F7 is pressed on it.
    opened.edit->setFocus();
    press(Qt::Key_F7);
    ASSERT_TRUE(opened.layer);
    EXPECT_FALSE(opened.layer->isFinished());
    EXPECT_TRUE(opened.layer->isVisible());
    // Esc with a modifier is not a dismissal either.
    press(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(opened.layer->isFinished());

    click(opened.ok);
    // "Inicio" is the field's starting text, left unchanged.
    EXPECT_EQ(runTask(std::move(task)), QStringLiteral("Inicio"));
}

TEST_F(DialogTest, ScrimCoversTheWindowAndFollowsItsSize)
{
    Opened opened;
    auto task = askText(m_button, &opened);
    // The layer covers the whole client area of the window.
    EXPECT_EQ(opened.layer->geometry(), m_window->rect());
    m_window->resize(1000, 700);
    // Lets any posted handling of the resize run before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.layer->geometry(), QRect(0, 0, 1000, 700));
    const QRect panel = opened.layer->panel()->geometry();
    // A tolerance of one pixel allows for rounding when the free space is odd.
    EXPECT_NEAR(panel.center().x(), 500, 1);
    EXPECT_NEAR(panel.center().y(), 350, 1);

    // Nothing under the scrim can be reached by the mouse.
    EXPECT_EQ(m_window->childAt(m_button->geometry().center()), opened.layer.data());
    opened.layer->reject();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(DialogTest, OpenerDeletedWhileOpenEndsTheDialogAsRejected)
{
    Opened opened;
    auto task = askText(m_button, &opened);
    // Deleting through the QPointer also sets m_button to null.
    delete m_button.data();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    EXPECT_TRUE(opened.layer.isNull());
    EXPECT_TRUE(m_field) << "the window's other widgets stay";
}

TEST_F(DialogTest, OpenerThatHadTheFocusDeletedWhileOpenEndsTheDialogSafely)
{
    // The focus cannot go back to the opener that is going away, nor to a widget inside it.
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "the focus was inside the opener" : "the focus was on the opener");
        // A child edit inside the opener, so the focus can be either on the opener or inside it.
        auto *opener = new QWidget(m_window.get());
        auto *edit = new QLineEdit(opener);
        // StrongFocus lets the bare opener take the focus itself in the first case.
        opener->setFocusPolicy(Qt::StrongFocus);
        opener->show();
        if (inside) {
            edit->setFocus();
        } else {
            opener->setFocus();
        }
        Opened opened;
        auto task = askText(opener, &opened);
        delete opener;
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.layer.isNull());
        QWidget *focus = QApplication::focusWidget();
        // The focus is either nowhere or on a widget in the window, never on the deleted opener or
        // its child.
        EXPECT_TRUE(focus == nullptr || m_window->isAncestorOf(focus));
        // The focus still works afterwards, which also readies the next iteration.
        m_field->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), m_field.data());
    }
}

TEST_F(DialogTest, WindowDeletedWhileOpenEndsTheDialogAsRejected)
{
    Opened opened;
    auto task = askText(m_field, &opened);
    // The layer is a child of the window, so resetting the window deletes the layer at once,
    // before the task is collected.
    m_window.reset();
    EXPECT_TRUE(opened.layer.isNull());
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(DialogTest, DestroyingTheDialogClosesItsLayer)
{
    QPointer<ModalLayer> layer;
    {
        // The Dialog is destroyed at the end of this block without ever being accepted or
        // rejected.
        Dialog<int> dialog(m_field);
        layer = dialog.layer();
        dialog.content()->addWidget(new QLineEdit);
        layer->focusContent();
        ASSERT_NE(QApplication::focusWidget(), m_field.data());
    }
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isFinished());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_field.data());
    // The layer's deletion is deferred, so this waits, with a five-second limit, for the event
    // loop to delete it.
    EXPECT_TRUE(spinUntil([&] { return layer.isNull(); }, std::chrono::seconds(5)));
}

TEST_F(DialogTest, AnUnawaitedDialogStillEndsAndResumesItsCoroutine)
{
    // A dropped task goes on running: its dialog stays until it ends, then the coroutine ends.
    bool ended = false;
    Opened opened;
    // The coroutine takes its values as parameters rather than captures: a lambda's captures die
    // with the temporary lambda object, while parameters are copied into the coroutine frame. The
    // returned task is dropped at once.
    [](QWidget *opener, Opened *o, bool *done) -> QCoro::Task<> {
        co_await askText(opener, o);
        *done = true;
    }(m_field, &opened, &ended);
    ASSERT_TRUE(opened.layer);
    // Lets the layer's posted events run before its visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.layer->isVisible());
    click(opened.cancel);
    EXPECT_TRUE(spinUntil([&] { return ended; }, std::chrono::seconds(5)));
}

TEST_F(DialogTest, SecondDialogStacksAboveTheFirst)
{
    Opened first;
    auto firstTask = askText(m_field, &first);
    ASSERT_EQ(QApplication::focusWidget(), first.edit.data());

    Opened second;
    // The second dialog is opened from the first dialog's field, so the focus has to come back
    // there.
    auto secondTask = askText(first.edit, &second);
    ASSERT_EQ(QApplication::focusWidget(), second.edit.data());
    const QWidget *hit =
        m_window->childAt(first.ok->mapTo(m_window.get(), first.ok->rect().center()));
    EXPECT_TRUE(hit == second.layer || second.layer->isAncestorOf(hit))
        << "the first dialog is not under the second one's scrim";

    // Esc and a click on the scrim end only the top dialog.
    press(Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(secondTask)), std::nullopt);
    ASSERT_TRUE(first.layer);
    EXPECT_FALSE(first.layer->isFinished());
    EXPECT_EQ(QApplication::focusWidget(), first.edit.data());

    // The third dialog is opened from OK, so the focus should come back to OK and not to the
    // field.
    first.ok->setFocus();
    Opened third;
    auto thirdTask = askText(first.ok, &third);
    click(third.layer, QPoint(2, 2));
    EXPECT_EQ(runTask(std::move(thirdTask)), std::nullopt);
    EXPECT_FALSE(first.layer->isFinished());
    EXPECT_EQ(QApplication::focusWidget(), first.ok.data());

    click(first.ok);
    EXPECT_EQ(runTask(std::move(firstTask)), QStringLiteral("Inicio"));
    EXPECT_EQ(QApplication::focusWidget(), m_field.data());
}

TEST_F(DialogTest, WindowShortcutsStayQuietWhileADialogHasTheFocus)
{
    int saves = 0;
    int escapes = 0;
    auto *save = new QAction(m_window.get());
    // A window-wide Ctrl+S, standing in for the editor's save.
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_window->addAction(save);
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    auto *selectParent = new QAction(m_window.get());
    // A window action on plain Esc, which would compete with the dialog's own Esc.
    selectParent->setShortcut(QKeySequence(Qt::Key_Escape));
    m_window->addAction(selectParent);
    QObject::connect(selectParent, &QAction::triggered, [&escapes] { ++escapes; });

    // Baseline: without a dialog, both shortcuts fire once.
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_Escape);
    ASSERT_EQ(saves, 1) << "the window's shortcut does not work without a dialog";
    ASSERT_EQ(escapes, 1);

    Opened opened;
    auto task = askText(m_field, &opened);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(opened.layer->isFinished());
    // Esc closes the dialog instead of triggering the window's action, and that closing is a
    // rejection.
    press(Qt::Key_Escape);
    EXPECT_EQ(escapes, 1) << "Esc reached the window instead of the dialog";
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);

    // The window's shortcuts fire again once the dialog has gone.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 2) << "the window's shortcut stays off after the dialog closed";
}

TEST_F(DialogTest, TabCyclesInsideThePanel)
{
    Opened opened;
    auto task = askText(m_field, &opened);
    ASSERT_EQ(QApplication::focusWidget(), opened.edit.data());
    // Tab follows the order the widgets were added, skipping the title label, and wraps from the
    // last, OK, to the first, the edit, without leaving the panel.
    const QList<QWidget *> forward = {opened.cancel, opened.ok, opened.edit, opened.cancel};
    for (QWidget *expected : forward) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // Backtab from Cancelar goes back to the edit, and then wraps backwards to OK.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), opened.edit.data());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), opened.ok.data());
    opened.layer->reject();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(DialogTest, DrawsTheScrimAndThePanelInTheLooksColours)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        // The colours are read after the look is switched, so each pass compares against its own
        // look.
        const TeskColors &colors = TeskColors::of(m_window.get());
        Opened opened;
        auto task = askText(m_field, &opened);
        const QImage image = m_window->grab().toImage();
        if (dark) {
            image.save(QStringLiteral("/tmp/dialog-dark.png"));
        }

        // Outside the panel: the window's background under black at 54 %.
        const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
        // Drawing black with alpha a over a channel c leaves c × (1 − a); with a = 0.5, for
        // instance, a channel of 40 would read 20. The tolerance of 2 allows for rounding.
        const double keep = 1.0 - ModalLayer::scrimColor().alphaF();
        EXPECT_NEAR(corner.red(), colors.background.red() * keep, 2);
        EXPECT_NEAR(corner.green(), colors.background.green() * keep, 2);
        EXPECT_NEAR(corner.blue(), colors.background.blue() * keep, 2);

        // The panel's padding is the background, its edge the border colour.
        const QRect panel = opened.layer->panel()->geometry();
        // Twelve pixels in from the panel's left edge, inside its padding.
        EXPECT_EQ(image.pixelColor(panel.left() + 12, panel.center().y()), colors.background);
        // The panel's top row is its border.
        EXPECT_EQ(image.pixelColor(panel.center().x(), panel.top()), colors.border);
        opened.layer->reject();
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(DialogTest, AnOpenDialogFollowsASwitchOfTheLook)
{
    Opened opened;
    auto task = askText(m_field, &opened);
    // The look is switched while the dialog is open; the open panel has to repaint in the light
    // colours.
    EditorLook::apply(false);
    const QImage image = m_window->grab().toImage();
    const QRect panel = opened.layer->panel()->geometry();
    EXPECT_EQ(image.pixelColor(panel.left() + 12, panel.center().y()),
              TeskColors::light().background);
    EXPECT_EQ(image.pixelColor(panel.center().x(), panel.top()), TeskColors::light().border);
    opened.layer->reject();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

} // namespace
} // namespace pavlune::ui
