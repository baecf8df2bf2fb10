/*
 * Converts device kinds to and from their names, gives each device its screen size and frame
 * radius, and applies the controller's edits. Each controller method copies the current state,
 * changes the copy, publishes it with set and returns the published state. Zoom is clamped on
 * every path that writes it. Fitting, switching device and setting a custom size raise fitRequest,
 * which the canvas compares with the last value it handled.
 */
#include "features/canvas/canvas_state.h"

#include <algorithm>
#include <array>

namespace pavlune::canvas {

namespace {

// The order must follow DeviceKind's enumerators, since a kind is used directly as an index here
// and an index is cast back to a kind.
constexpr std::array<std::u16string_view, 4> deviceNames = {u"phone", u"tablet", u"desktop",
                                                            u"custom"};

// Keeps any zoom within 0.1..4; for example, 3 × 2 = 6 becomes 4.
double clampZoom(double zoom)
{
    return std::clamp(zoom, CanvasState::minZoom, CanvasState::maxZoom);
}

} // namespace

QString deviceKindName(DeviceKind kind)
{
    const std::u16string_view name = deviceNames[static_cast<std::size_t>(kind)];
    return QString(reinterpret_cast<const QChar *>(name.data()), qsizetype(name.size()));
}

DeviceKind deviceKindNamed(QStringView name)
{
    // A linear search over the four names; an empty or unmatched name falls through to phone.
    for (std::size_t at = 0; at < deviceNames.size(); ++at) {
        if (name == QStringView(deviceNames[at].data(), qsizetype(deviceNames[at].size()))) {
            return static_cast<DeviceKind>(at);
        }
    }
    return DeviceKind::phone;
}

toolkit::Size CanvasState::screenSize() const
{
    switch (device) {
    case DeviceKind::phone:
        return {390, 844};
    case DeviceKind::tablet:
        return {820, 1180};
    case DeviceKind::desktop:
        return {1440, 900};
    case DeviceKind::custom:
        // Only the custom kind breaks out of the switch, to the stored customSize.
        break;
    }
    return customSize;
}

double CanvasState::frameRadius() const
{
    return device == DeviceKind::desktop ? 8 : 28;
}

CanvasController::CanvasController(QStringView defaultDevice)
    : Notifier<CanvasState>(CanvasState{.device = deviceKindNamed(defaultDevice)})
{
}

const CanvasState &CanvasController::zoomBy(double factor)
{
    CanvasState next = state();
    next.zoom = clampZoom(next.zoom * factor);
    set(next);
    return state();
}

const CanvasState &CanvasController::fit()
{
    CanvasState next = state();
    // Only the change matters: the canvas acts once for each new value it sees.
    ++next.fitRequest;
    set(next);
    return state();
}

const CanvasState &CanvasController::setDevice(DeviceKind kind)
{
    CanvasState next = state();
    next.device = kind;
    ++next.fitRequest;
    set(next);
    return state();
}

const CanvasState &CanvasController::setCustomSize(toolkit::Size size)
{
    CanvasState next = state();
    next.customSize = size;
    next.device = DeviceKind::custom;
    ++next.fitRequest;
    set(next);
    return state();
}

const CanvasState &CanvasController::setView(toolkit::Offset offset, double zoom)
{
    CanvasState next = state();
    next.offset = offset;
    next.zoom = clampZoom(zoom);
    set(next);
    return state();
}

} // namespace pavlune::canvas
