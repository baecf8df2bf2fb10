#pragma once

// The view state of the canvas: the previewed device, the custom device's size, the zoom and
// pan of the device frame, and a counter of requests to fit the frame into the viewport.

#include "base/notifier.h"
#include "toolkit/offset.h"
#include "toolkit/size.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace pavlune::canvas {

enum class DeviceKind : std::uint8_t { phone, tablet, desktop, custom };

/// "phone", "tablet", "desktop", "custom".
QString deviceKindName(DeviceKind kind);
/// The device named `name`; phone for an empty or unknown name.
DeviceKind deviceKindNamed(QStringView name);

struct CanvasState
{
    DeviceKind device = DeviceKind::phone;
    toolkit::Size customSize{600, 800};
    /// Always within minZoom..maxZoom.
    double zoom = 1;
    /// The frame's top-left corner in the canvas area's pixels.
    toolkit::Offset offset;
    /// Grows by one with every request to fit the frame into the viewport.
    int fitRequest = 0;

    static constexpr double minZoom = 0.1;
    static constexpr double maxZoom = 4.0;

    /// The logical size of the previewed screen.
    toolkit::Size screenSize() const;
    /// The corner radius of the device frame.
    double frameRadius() const;

    friend bool operator==(const CanvasState &, const CanvasState &) = default;
};

/// Owns the canvas state; lives as long as the application, so device, zoom and pan survive
/// closing one project and opening another.
class CanvasController : public Notifier<CanvasState>
{
public:
    /// Starts on the device named by the default-device setting (phone when none matches).
    explicit CanvasController(QStringView defaultDevice = {});

    /// Scales the frame about its top-left corner.
    const CanvasState &zoomBy(double factor);
    const CanvasState &fit();
    /// Switches device and asks for a fit, also when the device is the current one.
    const CanvasState &setDevice(DeviceKind kind);
    /// The custom device of `size`, shown and fitted.
    const CanvasState &setCustomSize(toolkit::Size size);
    /// Where the canvas placed the frame after a fit, a pan or a wheel zoom.
    const CanvasState &setView(toolkit::Offset offset, double zoom);

    /// Requests to start editing the selected text in place: the editor's key command raises
    /// it by one, and each change is one request to the canvas shown (its value means nothing).
    ValueNotifier<int> inlineEditRequest{0};
};

} // namespace pavlune::canvas
