#pragma once

#include "base/refusal.h"
#include "platform/path_rules.h"

#include <QCoro/QCoroTask>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace pavlune::core {

// The SDK's version file exists but cannot be read.
class FlutterSdkException : public Refusal
{
public:
    using Refusal::Refusal;
};

// A located Flutter SDK, immutable.
class FlutterSdk
{
public:
    explicit FlutterSdk(QString root, std::optional<QString> frameworkVersion = std::nullopt);

    // The SDK folder, the one that holds `bin`.
    const QString &root() const { return m_root; }
    // The framework version as the SDK reports it ("3.27.1"); none until read, and when it
    // cannot be read.
    const std::optional<QString> &frameworkVersion() const { return m_frameworkVersion; }

    FlutterSdk withVersion(const QString &version) const;

    // bin/flutter.bat (bin/flutter on Posix) and bin/dart.bat in the root.
    QString flutterExecutable() const;
    QString dartExecutable() const;

    // Whether the SDK's Row and Column take `spacing` (Flutter 3.27 and later). An unknown
    // version counts as the newest.
    bool supportsFlexSpacing() const;

    friend bool operator==(const FlutterSdk &, const FlutterSdk &) = default;

private:
    QString m_root;
    std::optional<QString> m_frameworkVersion;
};

// Whether `version` ("3.27.1") is one whose Row and Column take `spacing`: each piece between
// dots read as a decimal number (0 when it is not one); true with fewer than two pieces, a
// major above 3, or 3 with a minor of at least 27.
bool versionSupportsFlexSpacing(const QString &version);

// The launcher of `tool` in the SDK's bin folder under the given rules.
QString sdkLauncher(const QString &root, const QString &tool, platform::PathRules rules);

// Finds the installed SDK, without its version. The first of these that holds the launcher
// (bin/flutter.bat, bin/flutter on Posix) as a file wins: `configured` (when not empty), then
// FLUTTER_ROOT (when set and not empty), then the folder two levels above each `flutter` on
// the search path, in the order the search lists them. Nothing when none does; never fails.
QCoro::Task<std::optional<FlutterSdk>>
locateFlutterSdk(std::optional<QString> configured = std::nullopt,
                 QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// The SDK with its framework version, from the first source that gives one: the file
// `version` in the root (trimmed), the `frameworkVersion` string of
// bin/cache/flutter.version.json, the `frameworkVersion` string of the JSON that
// `flutter --version --machine` prints. Unchanged when none does. Throws
// `FlutterSdkException` when the `version` file exists but cannot be read.
QCoro::Task<FlutterSdk> withVersion(FlutterSdk sdk);

} // namespace pavlune::core
