/*
 * Checks the canvas controller's state: the device it starts on given a name, the clamping of
 * zoom, and how device changes and fit calls bump a counter that asks for a fit. Each test calls
 * the controller and reads state() or counts the changed signal.
 */
#include "features/canvas/canvas_state.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace pavlune::testing {
namespace {

using canvas::CanvasController;
using canvas::DeviceKind;

TEST(CanvasState, StartsOnTheDefaultDeviceOrPhone)
{
    // Only the exact lowercase names match; anything else, empty or capitalised included, falls
    // back to phone.
    const std::pair<QString, DeviceKind> cases[] = {
        {u"tablet"_s, DeviceKind::tablet}, {u"desktop"_s, DeviceKind::desktop},
        {u""_s, DeviceKind::phone},        {u"Tablet"_s, DeviceKind::phone},
        {u"watch"_s, DeviceKind::phone},
    };
    for (const auto &[name, expected] : cases) {
        CanvasController controller(name);
        EXPECT_EQ(controller.state().device, expected) << name.toStdString();
        EXPECT_EQ(controller.state().zoom, 1);
        EXPECT_EQ(controller.state().fitRequest, 0);
    }
}

TEST(CanvasState, ZoomStaysWithinItsBounds)
{
    // The controller holds the zoom to 0.1..4 and keeps the offset as given.
    CanvasController controller;
    controller.setView({10, 20}, 9);
    EXPECT_EQ(controller.state().zoom, 4.0);
    EXPECT_EQ(controller.state().offset, (toolkit::Offset{10, 20}));
    EXPECT_EQ(controller.zoomBy(1.15).zoom, 4.0);
    controller.setView({0, 0}, 0.1);
    EXPECT_EQ(controller.zoomBy(1 / 1.15).zoom, 0.1);
}

TEST(CanvasState, DeviceChangesAndFitsAskForAFit)
{
    // Five calls give five changed signals. setDevice, setCustomSize and fit each add one to
    // fitRequest, even for the device already shown, giving 1, 2, 3 and 4.
    CanvasController controller;
    int announced = 0;
    QObject::connect(&controller, &CanvasController::changed, [&] { ++announced; });
    controller.setView({5, 5}, 2);
    EXPECT_EQ(controller.setDevice(DeviceKind::phone).fitRequest, 1)
        << "the same device fits again";
    controller.setDevice(DeviceKind::tablet);
    EXPECT_EQ(controller.state().screenSize(), (toolkit::Size{820, 1180}));
    const canvas::CanvasState &custom = controller.setCustomSize({500, 500});
    EXPECT_EQ(custom.device, DeviceKind::custom);
    EXPECT_EQ(custom.screenSize(), (toolkit::Size{500, 500}));
    EXPECT_EQ(custom.fitRequest, 3);
    const canvas::CanvasState &fitted = controller.fit();
    EXPECT_EQ(fitted.fitRequest, 4);
    EXPECT_EQ(fitted.zoom, 2) << "a fit request moves nothing by itself";
    EXPECT_EQ(fitted.offset, (toolkit::Offset{5, 5}));
    EXPECT_EQ(announced, 5);
    EXPECT_EQ(canvas::deviceKindName(DeviceKind::desktop), u"desktop"_s);
}

} // namespace
} // namespace pavlune::testing
