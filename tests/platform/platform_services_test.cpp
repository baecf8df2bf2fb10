/*
 * Tests the platform services registered in an AppScope: the defaults from definePlatformServices
 * for a program without a window, and ManualPlatformServices, which replaces them with test
 * doubles. It also checks the manual host channel and window manager, which record the calls they
 * get, answer or throw on demand, and emit the same signals as the real window layer.
 */
#include "platform/platform_services.h"
#include "platform/qt_timer_source.h"
#include "platform/queued_frame_scheduler.h"

#include "support/run_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pavlune;
using namespace pavlune::platform;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using pavlune::testing::runTask;

TEST(PlatformServices, DefaultsServeAProgramWithoutAWindow)
{
    int argc = 0;
    // The default services are defined with an application object present.
    QCoreApplication app(argc, nullptr);
    AppScope scope;
    definePlatformServices(scope);

    EXPECT_NE(dynamic_cast<QtTimerSource *>(&scope.get<TimerSource>()), nullptr);
    // One object serves both as the clock and as the timer source.
    EXPECT_EQ(&scope.get<Clock>(), static_cast<Clock *>(&scope.get<TimerSource>()));
    EXPECT_EQ(&scope.get<FolderWatcher>(), &systemFolderWatcher());
    EXPECT_NE(dynamic_cast<QueuedFrameScheduler *>(&scope.get<FrameScheduler>()), nullptr);
    scope.get<Clipboard>().setText(u"Text(\"a\")"_s);
    EXPECT_EQ(scope.get<Clipboard>().text(), u"Text(\"a\")"_s);
    // The default host channel answers NotImplemented even for the close method.
    EXPECT_EQ(runTask(scope.get<HostChannel>().invoke(HostChannel::closeMethod.toString())),
              HostReply::NotImplemented);
    // The window layer defines the window manager.
    EXPECT_THROW(scope.get<WindowManager>(), std::logic_error);
}

TEST(PlatformServices, ManualServicesReplaceTheDefaultsAndTheClockFollowsTheTimers)
{
    AppScope scope;
    definePlatformServices(scope);
    // Registers the fakes over the defaults already defined in scope; the test reaches them
    // through the public members.
    ManualPlatformServices fakes(scope);

    EXPECT_EQ(&scope.get<TimerSource>(), &fakes.timers);
    EXPECT_EQ(&scope.get<FrameScheduler>(), &fakes.frames);
    EXPECT_EQ(&scope.get<WindowManager>(), &fakes.window);
    const QDateTime before = scope.get<Clock>().now();
    fakes.timers.advance(1500ms);
    // Advancing the manual timers moves the clock by exactly the same 1500 ms.
    EXPECT_EQ(before.msecsTo(scope.get<Clock>().now()), 1500);
}

TEST(ManualHostChannel, AnswersAsTheHostAndRecordsTheCalls)
{
    ManualHostChannel host;
    struct Case
    {
        QString method;
        HostReply reply;
    };
    // Only the exact names "close" and "releaseInstance" answer Done; the check is case-sensitive.
    const std::vector<Case> cases = {
        {u"close"_s, HostReply::Done},
        {u"releaseInstance"_s, HostReply::Done},
        {u"Close"_s, HostReply::NotImplemented},
        {u"maximize"_s, HostReply::NotImplemented},
    };
    QStringList methods;
    for (const Case &c : cases) {
        EXPECT_EQ(runTask(host.invoke(c.method)), c.reply) << c.method.toStdString();
        methods.append(c.method);
    }
    EXPECT_EQ(host.calls(), methods);

    // An exception thrown by the answer function comes out of the awaited invoke.
    host.setAnswer([](const QString &) -> HostReply { throw std::runtime_error("pipe closed"); });
    EXPECT_THROW(runTask(host.invoke(u"close"_s)), std::runtime_error);
}

TEST(ManualWindowManager, CloseWaitsForTheProgramWhilePreventCloseIsOn)
{
    ManualWindowManager window;
    int requests = 0;
    QObject::connect(&window, &WindowManager::closeRequested, &window, [&] { ++requests; });
    window.setPreventClose(true);
    // While preventClose is on, close() and a close requested by the system both emit
    // closeRequested instead of closing.
    window.close();
    window.requestCloseBySystem();
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(window.isClosed());

    window.setPreventClose(false);
    // With preventClose off the window closes without emitting closeRequested.
    window.close();
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(window.isClosed());
    // The system's close request is not recorded, only the program's own calls.
    EXPECT_EQ(window.calls(), (QStringList{u"setPreventClose(true)"_s, u"close()"_s,
                                           u"setPreventClose(false)"_s, u"close()"_s}));
}

TEST(ManualWindowManager, KeepsTheWindowStateAndAnnouncesUnmaximizing)
{
    ManualWindowManager window;
    int unmaximized = 0;
    QObject::connect(&window, &WindowManager::unmaximized, &window, [&] { ++unmaximized; });
    window.setWindowState(false, false, true);
    window.show(); // restores a minimised window
    EXPECT_FALSE(window.isMinimized());
    // unmaximized is announced only when the window was maximised: once by the system and once by
    // the final unmaximize, giving 2.
    window.unmaximize(); // not maximised: nothing to announce
    window.maximize();
    window.unmaximizeBySystem();
    window.maximize();
    window.unmaximize();
    EXPECT_EQ(unmaximized, 2);
    window.setSize({1440, 900});
    window.setPosition({240, 70});
    window.setBackgroundColor(0xFF0C0D0Fu);
    EXPECT_EQ(window.bounds(), QRect(240, 70, 1440, 900));
    // The five entries skipped are show, unmaximize, maximize, maximize and unmaximize;
    // setWindowState and unmaximizeBySystem add none. The colour is printed as lower-case hex in
    // ARGB order.
    EXPECT_EQ(window.calls().mid(5), (QStringList{u"setSize(1440x900)"_s, u"setPosition(240,70)"_s,
                                                  u"setBackgroundColor(#ff0c0d0f)"_s}));

    // Makes that named operation throw; the title stays empty because the failing call changes
    // nothing.
    window.setFailingOperation(u"setTitle"_s);
    EXPECT_THROW(window.setTitle(u"Pavlune"_s), std::runtime_error);
    EXPECT_TRUE(window.title().isEmpty());
}

TEST(ManualWindowManager, WaitUntilReadyWaitsForTheWindow)
{
    ManualWindowManager window;
    window.setReady(false);
    QCoro::Task<void> waiting = window.waitUntilReady();
    EXPECT_FALSE(waiting.isReady());
    // The waiting task finishes within setReady(true), with no event loop turn in between.
    window.setReady(true);
    EXPECT_TRUE(waiting.isReady());
}
