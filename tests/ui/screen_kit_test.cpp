// The screen kit: rows kept by key, rebuilds once per turn of the event loop from what a screen
// selects, the lifetime guard, and the guard between the event loop and the commands.

#include "ui/kit/debounced_write.h"
#include "ui/kit/guarded.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/life_guard.h"
#include "ui/kit/screen_rebuild.h"

#include "base/fault_report.h"
#include "base/notifier.h"
#include "core/console/console_model.h"
#include "core/editor/widget_commands.h"
#include "platform/manual_timer_source.h"
#include "support/editor_widget_fixture.h"
#include "support/event_loop.h"
#include "support/fault_log_capture.h"
#include "support/qt_print.h"
#include "support/widget_application.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QLineEdit>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pavlune::ui {
namespace {

using namespace Qt::StringLiterals;

// Each test gets a manual timer source, so time moves only when a test advances it, and a console
// model that records the lines the guards write.
class ScreenKitTest : public testing::WidgetApplicationTest
{
protected:
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
};

TEST_F(ScreenKitTest, KeyedRowsKeepTheFocusedRowThroughAReorderingRebuild)
{
    int made = 0;
    QWidget window;
    // KeyedRows takes a factory that makes the row for a new key and an updater called with each
    // row and its key; made counts the factory's calls.
    auto *list = new KeyedRows(
        [&made](const QString &) {
            ++made;
            return new QLineEdit;
        },
        [](QWidget *row, const QString &key) {
            auto *field = static_cast<QLineEdit *>(row);
            // The focused row keeps what the user types; the others show their key's value.
            if (!field->hasFocus()) {
                field->setText(u"valor de "_s + key);
            }
        },
        &window);
    window.show();
    list->setKeys({u"a"_s, u"b"_s, u"c"_s});
    ASSERT_EQ(made, 3);
    // Activating the window lets setFocus take effect, which the focus checks depend on.
    QApplication::setActiveWindow(&window);
    auto *typing = static_cast<QLineEdit *>(list->row(u"b"_s));
    typing->setFocus();
    typing->setText(u"digitando"_s);
    ASSERT_TRUE(typing->hasFocus());
    QWidget *kept = list->row(u"c"_s);

    // A rebuild that drops a, adds d, doubles c and moves b to the middle.
    list->setKeys({u"c"_s, u"b"_s, u"c"_s, u"d"_s});
    // Only d is new, so one more row is made; the second c is dropped and c keeps its first
    // position.
    EXPECT_EQ(made, 4);
    EXPECT_EQ(list->keys(), (QStringList{u"c"_s, u"b"_s, u"d"_s}));
    EXPECT_EQ(list->row(u"b"_s), typing);
    EXPECT_EQ(list->row(u"c"_s), kept);
    EXPECT_EQ(list->row(u"a"_s), nullptr);
    // rows() follows the new key order and reuses the same widget objects.
    EXPECT_EQ(list->rows(), (QList<QWidget *>{kept, typing, list->row(u"d"_s)}));
    // The focused row moved without losing focus, and the updater left its typed text alone.
    EXPECT_TRUE(typing->hasFocus());
    EXPECT_EQ(typing->text(), u"digitando"_s);
    EXPECT_EQ(static_cast<QLineEdit *>(list->row(u"d"_s))->text(), u"valor de d"_s);
}

// The selector in the rebuild test reads only title, so a change to count alone checks the
// filtering.
struct Shown
{
    QString title;
    int count = 0;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// Makes the notifier's set public so the test can push new states.
struct ShownNotifier : Notifier<Shown>
{
    using Notifier::Notifier;
    using Notifier::set;
};

TEST_F(ScreenKitTest, AScreenRebuildsOncePerTurnAndOnlyForWhatItSelected)
{
    ShownNotifier state{Shown{}};
    int rebuilds = 0;
    auto rebuild = std::make_unique<ScreenRebuild>([&rebuilds] { ++rebuilds; });
    // Follows only the title, so a rebuild is asked for only when the title changes.
    rebuild->follow(state, [](const Shown &s) { return s.title; });

    state.set(Shown{u"Início"_s, 0});
    // Two changes in the same turn still give a single rebuild once events are processed.
    state.set(Shown{u"Loja"_s, 0});
    EXPECT_EQ(rebuilds, 0) << "never from within the change";
    EXPECT_TRUE(rebuild->isPending());
    QApplication::processEvents();
    EXPECT_EQ(rebuilds, 1);

    // A part the screen does not read asks for nothing.
    state.set(Shown{u"Loja"_s, 7});
    QApplication::processEvents();
    EXPECT_EQ(rebuilds, 1);

    // A screen that goes takes its pending rebuild with it.
    state.set(Shown{u"Carrinho"_s, 7});
    ASSERT_TRUE(rebuild->isPending());
    // Destroying the ScreenRebuild drops the rebuild it had queued.
    rebuild.reset();
    QApplication::processEvents();
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(ScreenKitTest, TheLifeGuardSeesTheScreenOrTheControllerGo)
{
    auto screen = std::make_unique<QObject>();
    auto controller = std::make_unique<QObject>();
    // Each guard is true while every object it watches is alive, and turns false once any of them
    // is destroyed.
    const LifeGuard both(screen.get(), controller.get());
    const LifeGuard screenOnly(screen.get());
    EXPECT_TRUE(both);
    controller.reset();
    EXPECT_FALSE(both);
    EXPECT_TRUE(screenOnly);
    screen.reset();
    EXPECT_FALSE(screenOnly);
}

// Sleeps first, so the exception comes only after the coroutine has suspended, after runGuarded
// has already returned.
QCoro::Task<void> throwing(std::exception_ptr error)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    std::rethrow_exception(error);
}

TEST_F(ScreenKitTest, GuardedActionsAndCoroutinesReportRefusalsAndFaults)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    struct Case
    {
        std::exception_ptr error;
        std::optional<QString> snack;
        core::LogLevel level;
        QString line;
        bool faultLogged;
    };
    // A Refusal shows its message in a snack bar and logs a warning. Any other exception, even a
    // non-std one such as an int, logs the generic fault text as an error and is written to the
    // fault log, with no snack bar.
    const Case cases[] = {
        {std::make_exception_ptr(Refusal(u"Nome já usado."_s)), u"Nome já usado."_s,
         core::LogLevel::Warning, u"Nome já usado."_s, false},
        {std::make_exception_ptr(std::logic_error("índice fora")), std::nullopt,
         core::LogLevel::Error, unexpectedFaultText(), true},
        {std::make_exception_ptr(42), std::nullopt, core::LogLevel::Error, unexpectedFaultText(),
         true},
    };
    for (const bool coroutine : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(coroutine ? "coroutine" : "action");
            // Removes any snack bar left by the previous case, so the check sees only this case's
            // bar.
            delete SnackBar::current(&window);
            testing::FaultLogCapture faults;
            const qsizetype before = console.lines().size();
            if (coroutine) {
                runGuarded(&window, console, "teste", throwing(c.error));
                EXPECT_EQ(console.lines().size(), before) << "not before the coroutine ends";
                // spinUntil runs the event loop until the coroutine's failure has been logged.
                EXPECT_TRUE(testing::spinUntil([&] { return console.lines().size() > before; }));
            } else {
                EXPECT_NO_THROW(runGuarded(&window, console, "teste",
                                           [&] { std::rethrow_exception(c.error); }));
            }
            const SnackBar *bar = SnackBar::current(&window);
            EXPECT_EQ(bar ? std::optional(bar->text()) : std::nullopt, c.snack);
            ASSERT_EQ(console.lines().size(), before + 1);
            EXPECT_EQ(console.lines().back().text(), c.line);
            EXPECT_EQ(console.lines().back().level(), c.level);
            EXPECT_EQ(!faults.lines().isEmpty(), c.faultLogged);
        }
    }
}

class ScreenKitEditorTest : public testing::EditorWidgetTest
{
};

TEST_F(ScreenKitEditorTest, ASaveRunsTheHeldWritesFirstInTheOrderOfTheirLastChange)
{
    openPage(
        testing::pageClassSource(u"HomePage"_s, u"Column(children: [Text('a'), Text('b')])"_s));
    const QString first = u"HomePage/children.0"_s;
    const QString second = u"HomePage/children.1"_s;
    QStringList ran;
    // Builds a write that captures name, node and source by value, and ran by reference, to record
    // the order in which writes really run.
    const auto write = [&](const QString &name, const QString &node, const QString &source) {
        return [&, name, node, source] {
            ran.append(name);
            editor.widgets().setProp(node, u"#0"_s, source);
        };
    };
    // Two debounced writers on the same editor, timed by the manual source, so nothing runs until
    // the test advances time or saves.
    DebouncedWrite one(editor, timers);
    DebouncedWrite two(editor, timers);
    one.call(write(u"one"_s, first, u"'x'"_s));
    two.call(write(u"two"_s, second, u"'y'"_s));
    // The first field's newer value replaces its pending one and is now the newest change.
    one.call(write(u"one again"_s, first, u"'z'"_s));
    // Each field holds one write; the second call on one replaced its first write.
    EXPECT_EQ(editor.heldWrites(), 2u);

    // Saved before the debounce ran out: the file holds the last keys of both fields.
    ASSERT_TRUE(testing::runTask(editor.save()));
    // two runs before "one again" because the replacement made the first field the newest change.
    EXPECT_EQ(ran, (QStringList{u"two"_s, u"one again"_s}));
    const QString saved = QString::fromUtf8(testing::fileBytes(pagePath));
    EXPECT_TRUE(saved.contains(u"Text('z')"_s) && saved.contains(u"Text('y')"_s))
        << saved.toStdString();
    EXPECT_FALSE(one.isPending() || two.isPending());
    EXPECT_EQ(editor.heldWrites(), 0u);
    // Going past the delay after the save must not run the writes that the save already ran.
    timers.advance(DebouncedWrite::typingDelay);
    EXPECT_EQ(ran.size(), 2) << "a write runs once";

    // A write that ran by its delay is no longer held.
    one.call(write(u"late"_s, first, u"'w'"_s));
    timers.advance(DebouncedWrite::typingDelay);
    EXPECT_EQ(ran.last(), u"late"_s);
    EXPECT_EQ(editor.heldWrites(), 0u);
}

} // namespace
} // namespace pavlune::ui
