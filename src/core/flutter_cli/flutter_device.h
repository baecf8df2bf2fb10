#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pavlune::core {

// A device that the SDK can run on, immutable.
struct FlutterDevice
{
    QString id;             // passed to `run -d`
    QString name;           // shown to the user
    QString targetPlatform; // empty when the SDK gives none

    // The web server that every SDK offers; also the device when none is chosen.
    static FlutterDevice webServer();

    // The devices in the standard output of `flutter devices --machine`, followed by the web
    // server. The JSON array starts at the first "[" (the SDK may print log lines before it);
    // elements that are not objects are skipped. The web server alone when the output is not
    // UTF-8, holds no "[" or no JSON array there, or a device's id or name is not a string.
    static QList<FlutterDevice> listFromMachineOutput(const QByteArray &output);

    friend bool operator==(const FlutterDevice &, const FlutterDevice &) = default;
};

} // namespace pavlune::core
