/*
 * Tests runWindowSequence, the startup coroutine for the main window, on manual window, frame and
 * host parts that log their calls as text. It also covers centredPosition, StartupWatch and
 * QtWindowManager on a real widget. The sequence waits until the window is ready, hides the title
 * bar, and undoes any full screen, maximised or minimised state. It then makes the fixed shaping
 * calls, waits two frames and sends close to the host. Tests compare call logs and final state,
 * and they inject failures to check that a failing step ends the sequence early and nothing
 * reaches the host.
 */
#include "ui/widgets/qt_window_manager.h"
#include "ui/widgets/startup_watch.h"
#include "ui/widgets/window_sequence.h"

#include "platform/manual_frame_scheduler.h"
#include "platform/manual_host_channel.h"
#include "platform/manual_window_manager.h"

#include "support/qt_print.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pavlune::ui {
namespace {

using platform::Display;
using platform::HostReply;
using platform::ManualFrameScheduler;
using platform::ManualHostChannel;
using platform::ManualWindowManager;

class WindowSequenceTest : public testing::WidgetApplicationTest
{
};
class StartupWatchTest : public testing::WidgetApplicationTest
{
};
class QtWindowManagerTest : public testing::WidgetApplicationTest
{
};

/// A sequence under way on manual parts: it runs up to its first frame wait on construction.
struct Sequence
{
    ManualWindowManager window;
    ManualFrameScheduler frames;
    ManualHostChannel host;
    // Kept in an optional so a test can configure the manual parts before start creates the task,
    // and can move the task out once it is ready.
    std::optional<QCoro::Task<void>> task;

    void start() { task.emplace(runWindowSequence(window, frames, host)); }
    /// Runs the frames the sequence waits for, then its end (rethrowing its failure).
    void finish()
    {
        // Two frames are what the sequence waits for before the host call, so the task must be
        // done after them.
        frames.runFrame();
        frames.runFrame();
        ASSERT_TRUE(task->isReady());
        // runTask consumes the task and rethrows its failure, which an EXPECT_THROW around finish
        // then catches.
        testing::runTask(std::move(*task));
    }
};

// Every successful run makes these calls in this order after undoing the start state. The size and
// position are the restore bounds, and maximize comes before show.
const QStringList shapingCalls{
    QStringLiteral("setSize(1440x900)"),
    QStringLiteral("setPosition(240,70)"),
    QStringLiteral("setMinimumSize(1200x720)"),
    QStringLiteral("setBackgroundColor(#ff0c0d0f)"),
    QStringLiteral("setTitle(Pavlune)"),
    QStringLiteral("maximize()"),
    QStringLiteral("setResizable(false)"),
    QStringLiteral("show()"),
    QStringLiteral("focus()"),
};

TEST_F(WindowSequenceTest, ShapesShowsAndClosesTheSplashTwoFramesAfterShowing)
{
    Sequence run;
    // While the window is not ready, the sequence makes only the wait call and stops there.
    run.window.setReady(false);
    run.start();
    EXPECT_EQ(run.window.calls(), QStringList{QStringLiteral("waitUntilReady()")});

    // Marking the window ready resumes the coroutine at once, so the whole shaping run is logged
    // by the time setReady returns.
    run.window.setReady(true);
    EXPECT_EQ(run.window.calls(),
              (QStringList{QStringLiteral("waitUntilReady()"), QStringLiteral("hideTitleBar()")} +
               shapingCalls));
    EXPECT_TRUE(run.window.isVisible());
    EXPECT_TRUE(run.window.isMaximized());
    // The restore bounds: 1440 × 900 centred in the work area 1920 × 1040.
    EXPECT_EQ(run.window.bounds(), QRect(240, 70, 1440, 900));

    run.frames.runFrame();
    // After one frame the host has seen nothing; the close comes only on the second.
    EXPECT_TRUE(run.host.calls().isEmpty()) << "the splash went after one frame";
    run.frames.runFrame();
    EXPECT_EQ(run.host.calls(), QStringList{QStringLiteral("close")});
    ASSERT_TRUE(run.task->isReady());
    testing::runTask(std::move(*run.task));
}

TEST_F(WindowSequenceTest, BringsAnyStartStateToNormalBeforeShapingAndMaximisesAtTheEnd)
{
    struct Case
    {
        const char *name;
        bool fullScreen, maximized, minimized;
        QStringList backToNormal;
    };
    // Undo calls come in a fixed order: full screen first, then maximised, then minimised, for
    // whichever of these states apply.
    const QList<Case> cases{
        {"normal", false, false, false, {}},
        {"minimised", false, false, true, {QStringLiteral("restore()")}},
        {"maximised", false, true, false, {QStringLiteral("unmaximize()")}},
        {"full screen", true, false, false, {QStringLiteral("setFullScreen(false)")}},
        {"maximised and minimised",
         false,
         true,
         true,
         {QStringLiteral("unmaximize()"), QStringLiteral("restore()")}},
        {"all three",
         true,
         true,
         true,
         {QStringLiteral("setFullScreen(false)"), QStringLiteral("unmaximize()"),
          QStringLiteral("restore()")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sequence run;
        run.window.setWindowState(c.fullScreen, c.maximized, c.minimized);
        run.start();
        run.finish();
        // After its undo calls, every case makes the same shaping calls and ends maximised,
        // neither minimised nor full screen.
        EXPECT_EQ(run.window.calls(), (QStringList{QStringLiteral("waitUntilReady()"),
                                                   QStringLiteral("hideTitleBar()")} +
                                       c.backToNormal + shapingCalls));
        EXPECT_FALSE(run.window.isFullScreen());
        EXPECT_TRUE(run.window.isMaximized());
        EXPECT_FALSE(run.window.isMinimized());
        EXPECT_EQ(run.window.bounds(), QRect(240, 70, 1440, 900));
    }
}

TEST_F(WindowSequenceTest, CentresOnTheWorkAreaOfTheDisplayUnderThePointer)
{
    // The primary display on the right of a second one that has its task bar on the left.
    const Display primary{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    // The second display's work area starts 60 pixels right of its left edge, where its task bar
    // is.
    const Display left{QRect(-2560, 0, 2560, 1440), QRect(-2500, 0, 2500, 1440)};
    // This display reports an empty work area.
    const Display noWorkArea{QRect(1920, 0, 1600, 1000), QRect()};
    struct Case
    {
        const char *name;
        QPoint pointer;
        QPoint expected;
    };
    // Each expected position is for a 1440 × 900 window. On the left display, the work area centre
    // (-2500 + 1250, 720) minus half the window gives (-1970, 270). On the primary, (1920 - 1440)
    // / 2 and (1040 - 900) / 2 give (240, 70), which every pointer that lands on no display also
    // gets.
    const QList<Case> cases{
        {"on the primary display", {100, 100}, {240, 70}},
        {"on the left display", {-1000, 700}, {-2500 + 1250 - 720, 720 - 450}},
        // A display's rectangle runs from its work area's corner with its full size: the left
        // display's task bar columns lie outside it.
        {"on the left display's task bar", {-2530, 10}, {240, 70}},
        {"outside every display", {5000, 5000}, {240, 70}},
        {"below the displays", {100, 1500}, {240, 70}},
        // Without a work area the display counts as its full size at (0, 0), which is the
        // primary's place: the pointer there lands on the primary, listed first.
        {"right of the primary, no work area", {2000, 10}, {240, 70}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sequence run;
        // The primary is listed first, which decides the case where the empty-work-area display
        // overlaps it.
        run.window.setDisplays({primary, left, noWorkArea});
        run.window.setPointerPosition(c.pointer);
        run.start();
        run.finish();
        EXPECT_EQ(run.window.bounds(), QRect(c.expected, QSize(1440, 900)));
    }
}

TEST_F(WindowSequenceTest, CentredPositionOfADisplayWithoutWorkArea)
{
    // Here (1366 - 1440) / 2 gives -37 and (768 - 900) / 2 gives -66: the window is larger than
    // the display, so it starts above and to the left of it.
    const QList<Display> displays{{QRect(0, 0, 1366, 768), QRect()}};
    // Centred in the full size at (0, 0); the half pixel rounds.
    EXPECT_EQ(centredPosition(displays, QPoint(10, 10), QSize(1440, 900)), QPoint(-37, -66));
    // With an empty display list there is nothing to centre on, and centredPosition throws
    // runtime_error.
    EXPECT_THROW(centredPosition({}, QPoint(), QSize(10, 10)), std::runtime_error);
}

TEST_F(WindowSequenceTest, AHostWithoutSplashHandlerStillCompletes)
{
    Sequence run;
    // The host answers NotImplemented to every call, yet the sequence still completes with the
    // window shown and focused.
    run.host.setAnswer([](const QString &) { return HostReply::NotImplemented; });
    run.start();
    run.finish();
    EXPECT_EQ(run.host.calls(), QStringList{QStringLiteral("close")});
    EXPECT_TRUE(run.window.isVisible());
    EXPECT_TRUE(run.window.isFocused());
}

TEST_F(WindowSequenceTest, ASplashCallThatFailsOtherwiseEndsTheSequenceWithTheFailure)
{
    Sequence run;
    // An exception from the host is carried out of the task and rethrown by finish.
    run.host.setAnswer([](const QString &) -> HostReply { throw std::runtime_error("broken"); });
    run.start();
    EXPECT_THROW(run.finish(), std::runtime_error);
}

TEST_F(WindowSequenceTest, AFailingStepEndsTheSequenceWithoutClosingTheSplash)
{
    const QStringList steps{QStringLiteral("hideTitleBar"), QStringLiteral("setSize"),
                            QStringLiteral("setTitle"),     QStringLiteral("maximize"),
                            QStringLiteral("show"),         QStringLiteral("focus")};
    // Each listed window step fails in turn, in a fresh sequence.
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        Sequence run;
        run.window.setFailingOperation(step);
        run.start();
        // The failing step throws before the first frame wait, so the task is already finished
        // when start returns.
        ASSERT_TRUE(run.task->isReady()) << "the sequence went on to wait for frames";
        EXPECT_THROW(testing::runTask(std::move(*run.task)), std::runtime_error);
        // The last logged call is the failing one, so no later step ran.
        EXPECT_TRUE(run.window.calls().last().startsWith(step + u'('));
        // Even after two frames the host receives no close.
        run.frames.runFrame();
        run.frames.runFrame();
        EXPECT_TRUE(run.host.calls().isEmpty());
    }
}

TEST_F(StartupWatchTest, StartsOnceAndIsNeverReset)
{
    StartupWatch watch;
    EXPECT_FALSE(watch.isStarted());
    // Before start, the elapsed time reads zero.
    EXPECT_EQ(watch.elapsedMilliseconds(), 0);
    watch.start();
    ASSERT_TRUE(watch.isStarted());
    const qint64 startedAt = watch.startedAt();
    EXPECT_GE(watch.elapsedMilliseconds(), 0);
    // A second start leaves the first start time in place.
    watch.start();
    EXPECT_EQ(watch.startedAt(), startedAt);
    // startupWatch returns the same instance on every call.
    EXPECT_EQ(&startupWatch(), &startupWatch());
}

TEST_F(QtWindowManagerTest, PreventCloseTurnsACloseIntoARequestAndTheWindowStays)
{
    QWidget window;
    QtWindowManager manager(window);
    QSignalSpy requests(&manager, &platform::WindowManager::closeRequested);
    manager.show();
    ASSERT_TRUE(window.isVisible());

    manager.setPreventClose(true);
    EXPECT_TRUE(manager.isPreventClose());
    manager.close();
    // The close is carried out on the next turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count(), 1);
    // Only the request signal fired; the window is still shown.
    EXPECT_TRUE(window.isVisible());
    // The system's close goes the same way.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(requests.count(), 2);
    EXPECT_TRUE(window.isVisible());

    manager.setPreventClose(false);
    manager.close();
    QCoreApplication::processEvents();
    // With prevention off, no request is emitted and the window really closes.
    EXPECT_EQ(requests.count(), 2);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(QtWindowManagerTest, MaximiseAndUnmaximiseKeepTheRestoreBounds)
{
    QWidget window;
    QtWindowManager manager(window);
    QSignalSpy unmaximized(&manager, &platform::WindowManager::unmaximized);
    // While the window is normal, bounds reports its own geometry.
    manager.setSize(QSize(640, 480));
    manager.setPosition(QPoint(30, 40));
    EXPECT_EQ(manager.bounds(), QRect(30, 40, 640, 480));

    manager.maximize();
    EXPECT_TRUE(manager.isMaximized());
    EXPECT_EQ(unmaximized.count(), 0);
    // Shaping while maximised shapes the restore bounds.
    manager.setSize(QSize(700, 500));
    EXPECT_EQ(manager.bounds(), QRect(30, 40, 700, 500));

    manager.unmaximize();
    EXPECT_FALSE(manager.isMaximized());
    EXPECT_EQ(unmaximized.count(), 1);
    // Un-maximising puts the widget at the bounds that were shaped while it was maximised.
    EXPECT_EQ(window.geometry(), QRect(30, 40, 700, 500));
    // Calling unmaximize on a window that is already normal emits nothing.
    manager.unmaximize();
    EXPECT_EQ(unmaximized.count(), 1) << "a normal window was un-maximised again";

    // Maximising and leaving the maximised state by other means: announced, and the restore
    // bounds are those of the window before.
    window.setGeometry(50, 60, 800, 600);
    // A state change made on the widget directly reaches the manager, which keeps the geometry
    // from before the change as the restore bounds.
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(manager.isMaximized());
    EXPECT_EQ(manager.bounds(), QRect(50, 60, 800, 600));
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(unmaximized.count(), 2);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 800, 600));

    manager.minimize();
    EXPECT_TRUE(manager.isMinimized());
    manager.restore();
    EXPECT_FALSE(manager.isMinimized());
    manager.setFullScreen(true);
    EXPECT_TRUE(manager.isFullScreen());
    manager.setFullScreen(false);
    EXPECT_FALSE(manager.isFullScreen());
}

TEST_F(QtWindowManagerTest, RunsTheStartupSequenceOnARealWidget)
{
    QWidget window;
    QtWindowManager manager(window);
    ManualFrameScheduler frames;
    ManualHostChannel host;
    QCoro::Task<void> task = runWindowSequence(manager, frames, host);
    // Only the two frames are driven by hand; the real manager's steps finish without help, so the
    // task is ready after them.
    frames.runFrame();
    frames.runFrame();
    ASSERT_TRUE(task.isReady());
    testing::runTask(std::move(task));

    // The shaping calls are visible as Qt widget state: frameless flag, title, minimum size and
    // window palette.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pavlune"));
    EXPECT_EQ(window.minimumSize(), QSize(1200, 720));
    EXPECT_EQ(window.palette().color(QPalette::Window).rgba(), 0xFF0C0D0Fu);
    // Background filling is turned on along with the palette colour, so the colour is actually
    // painted.
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_TRUE(manager.isMaximized());
    EXPECT_FALSE(manager.isResizable());
    EXPECT_TRUE(window.isVisible());
    // Even while maximised, bounds still gives the restore size that was set by setSize.
    EXPECT_EQ(manager.bounds().size(), QSize(1440, 900));
    EXPECT_EQ(host.calls(), QStringList{QStringLiteral("close")});
}

TEST_F(QtWindowManagerTest, ListsThePrimaryDisplayFirst)
{
    QWidget window;
    QtWindowManager manager(window);
    const QList<Display> displays = manager.displays();
    ASSERT_FALSE(displays.isEmpty());
    // The first entry's geometry is the primary screen's, and there is one entry for each screen
    // Qt reports.
    EXPECT_EQ(displays.front().geometry, QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(displays.size(), QGuiApplication::screens().size());
}

} // namespace
} // namespace pavlune::ui
