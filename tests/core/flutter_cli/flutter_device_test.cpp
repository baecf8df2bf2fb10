/*
 * Checks how the device list is read from the tool's machine output. A JSON array, which may
 * follow log lines, becomes the devices in order, and the web-server device is always appended
 * last. Non-object elements are skipped, but a wrongly typed field or invalid JSON or UTF-8 leaves
 * the web server alone. FlutterCli::devices runs the tool without registering a process. It also
 * falls back to the web server when the tool cannot start or the project folder is gone.
 */
#include "core/flutter_cli/flutter_cli.h"
#include "core/flutter_cli/flutter_device.h"
#include "flutter_test_support.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Shared expected device that ends every list below.
const FlutterDevice web = FlutterDevice::webServer();

} // namespace

TEST(FlutterDevice, WebServerConstant)
{
    // The fields are id, display name and target platform.
    EXPECT_EQ(web, (FlutterDevice{u"web-server"_s, u"Web Server"_s, u"web-javascript"_s}));
}

TEST(FlutterDevice, ReadsTheMachineListAndAppendsTheWebServer)
{
    const FlutterDevice linuxDesktop{u"linux"_s, u"Linux"_s, u"linux-x64"_s};
    const FlutterDevice chrome{u"chrome"_s, u"Chrome"_s, u"web-javascript"_s};
    const FlutterDevice emulator{u"emulator-5554"_s, u"sdk gphone64 x86 64"_s, u"android-x64"_s};
    const FlutterDevice windows{u"windows"_s, u"Windows"_s, u"windows-x64"_s};
    const struct
    {
        const char *name;
        QByteArray output;
        QList<FlutterDevice> expected;
    } cases[] = {
        {"the tool's list",
         fixtureBytes(u"flutter_sdk/outputs/devices_machine.txt"_s),
         {linuxDesktop, chrome, emulator, web}},
        {"log lines before the array",
         fixtureBytes(u"flutter_sdk/outputs/devices_after_log.txt"_s),
         {windows, web}},
        {"no array at all", "No devices detected.\n", {web}},
        {"empty output", "", {web}},
        {"empty array", "[]", {web}},
        {"target platform missing or null",
         R"([{"id":"a","name":"A"},{"id":"b","name":"B","targetPlatform":null}])",
         {{u"a"_s, u"A"_s, u""_s}, {u"b"_s, u"B"_s, u""_s}, web}},
        {"elements that are not objects are skipped",
         R"([1, "x", null, {"id":"a","name":"A","targetPlatform":"ios"}, []])",
         {{u"a"_s, u"A"_s, u"ios"_s}, web}},
        {"an id that is a number spoils the list",
         R"([{"id":"a","name":"A"},{"id":5,"name":"B"}])",
         {web}},
        {"a missing name spoils the list", R"([{"id":"a"}])", {web}},
        {"not JSON after the bracket", "[oops", {web}},
        {"an object, not a list", R"({"id":"a"} [)", {web}},
        {"not UTF-8", "[{\"id\":\"a\",\"name\":\"\xff\"}]", {web}},
        {"a target platform of another type spoils the list",
         R"([{"id":"a","name":"A","targetPlatform":7}])",
         {web}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FlutterDevice::listFromMachineOutput(c.output), c.expected) << c.name;
    }
}

using FlutterCliDevices = ProcessTest;

TEST_F(FlutterCliDevices, AsksTheToolWithoutRegisteringIt)
{
    RecordingProcessTree tree;
    ProcessRegistry registry(tree);
    FakeSdk sdk;
    // The fake prints log lines before the array, as in the parser case above.
    sdk.scenario(u"devices.out"_s, fixtureBytes(u"flutter_sdk/outputs/devices_after_log.txt"_s));
    QTemporaryDir project;
    const FlutterCli cli(FlutterSdk(sdk.root()), project.path(), registry);
    EXPECT_EQ(runTask(cli.devices()),
              (QList<FlutterDevice>{{u"windows"_s, u"Windows"_s, u"windows-x64"_s}, web}));
    // Listing devices leaves nothing in the process registry.
    EXPECT_TRUE(registry.pids().isEmpty());

    // A tool that cannot start, or a project folder that is gone: the web server alone.
    FakeSdk noLauncher(false);
    // With no launcher the error is absorbed and the result is the web server alone.
    EXPECT_EQ(
        runTask(FlutterCli(FlutterSdk(noLauncher.root()), project.path(), registry).devices()),
        QList<FlutterDevice>{web});
    // Same fallback when the project folder passed to the CLI does not exist.
    EXPECT_EQ(
        runTask(
            FlutterCli(FlutterSdk(sdk.root()), project.path() + u"/gone"_s, registry).devices()),
        QList<FlutterDevice>{web});
}
