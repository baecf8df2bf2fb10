#pragma once

// How the main window is shaped and shown at start-up. The window exists, hidden, behind the
// host program's splash; the sequence gives it its restore bounds (1440 × 900, centred on the
// display under the pointer), its minimum size, background and title, then maximises, shows and
// focuses it, and removes the splash two frames later.

#include "platform/window_manager.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <qcoro/qcorotask.h>

namespace pavlune::platform {
class FrameScheduler;
class HostChannel;
} // namespace pavlune::platform

namespace pavlune::ui {

namespace startup {
inline constexpr QSize windowSize{1440, 900};
inline constexpr QSize minimumWindowSize{1200, 720};
/// The dark look's background, in both looks: the window is filled with it before the first
/// frame.
inline constexpr quint32 windowBackground = 0xFF0C0D0F;
inline constexpr char16_t windowTitle[] = u"Pavlune";
} // namespace startup

/// The top-left corner that centres a window of `windowSize` on the work area of the first
/// display whose rectangle (the work area's corner, the display's full size) holds `pointer`,
/// or of the primary (first) display when none does. A display without a work area counts
/// with its full size at (0, 0). `displays` must not be empty.
QPoint centredPosition(const QList<platform::Display> &displays, QPoint pointer, QSize windowSize);

/// Runs the start-up window sequence on `window`, each step after the previous one ends. A
/// failing step ends the sequence by throwing: the later steps, removing the splash included,
/// are left undone. The only failure let through is a host without a handler for the splash
/// channel.
QCoro::Task<void> runWindowSequence(platform::WindowManager &window,
                                    platform::FrameScheduler &frames, platform::HostChannel &host);

} // namespace pavlune::ui
