#include "ui/widgets/window_sequence.h"

#include "platform/frame_scheduler.h"
#include "platform/host_channel.h"

#include <QString>

#include <stdexcept>

namespace pavlune::ui {

namespace {

/// The work area of a display, or its full extent at (0, 0) when it has none.
QRect workArea(const platform::Display &display)
{
    const QPoint corner = display.available.isNull() ? QPoint() : display.available.topLeft();
    const QSize size =
        display.available.isNull() ? display.geometry.size() : display.available.size();
    return {corner, size};
}

/// The rectangle that decides whether the pointer is on a display: the work area's corner with
/// the display's full size.
QRect pointerArea(const platform::Display &display)
{
    const QPoint corner = display.available.isNull() ? QPoint() : display.available.topLeft();
    return {corner, display.geometry.size()};
}

} // namespace

QPoint centredPosition(const QList<platform::Display> &displays, QPoint pointer, QSize windowSize)
{
    if (displays.isEmpty()) {
        throw std::runtime_error("no display to centre the window on");
    }
    const platform::Display *chosen = &displays.front();
    for (const platform::Display &display : displays) {
        if (pointerArea(display).contains(pointer)) {
            chosen = &display;
            break;
        }
    }
    const QRect area = workArea(*chosen);
    const double x = area.x() + area.width() / 2.0 - windowSize.width() / 2.0;
    const double y = area.y() + area.height() / 2.0 - windowSize.height() / 2.0;
    return {qRound(x), qRound(y)};
}

QCoro::Task<void> runWindowSequence(platform::WindowManager &window,
                                    platform::FrameScheduler &frames, platform::HostChannel &host)
{
    co_await window.waitUntilReady();
    window.hideTitleBar();

    // Back to the normal state first, so that the size and the centring shape the restore
    // bounds.
    if (window.isFullScreen()) {
        window.setFullScreen(false);
    }
    if (window.isMaximized()) {
        window.unmaximize();
    }
    if (window.isMinimized()) {
        window.restore();
    }

    window.setSize(startup::windowSize);
    const QSize size = window.bounds().size();
    window.setPosition(centredPosition(window.displays(), window.pointerPosition(), size));
    window.setMinimumSize(startup::minimumWindowSize);
    window.setBackgroundColor(startup::windowBackground);
    window.setTitle(QString::fromUtf16(startup::windowTitle));

    window.maximize();
    window.setResizable(false);
    window.show();
    window.focus();
    co_await platform::NextFrame{frames};
    co_await platform::NextFrame{frames};
    // A reply of NotImplemented (no host, or no handler on its side) is the one failure let
    // through; any other failure throws out of the call.
    co_await host.invoke(platform::HostChannel::closeMethod.toString());
}

} // namespace pavlune::ui
