#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pavlune::core {

/// The message shown under the version fields, or nothing when the version name has three
/// numbers ("1.0.0") and the build number is a whole number.
std::optional<QString> validateVersion(const QString &versionName, const QString &buildNumber);

/// The message shown under the application id field, or nothing for a dotted id of at least
/// two segments, each a letter followed by letters, digits and "_".
std::optional<QString> validatePackageId(const QString &id);

/// The message shown under the package name field, or nothing for a lower-case Dart
/// identifier that is not one of `reservedPackageNames`.
std::optional<QString> validatePackageName(const QString &name);

/// The message for a display name that holds a line break or another control character, which
/// no platform file can keep inside its quoted value; nothing otherwise.
std::optional<QString> validateDisplayName(const QString &name);

/// The Dart words and package names that a project's package cannot be named.
const QStringList &reservedPackageNames();

/// The platform folder that a device with this target platform needs ("android-arm64" gives
/// "android", "web-javascript" and "chrome" give "web", "darwin" gives "macos"), or nothing.
std::optional<QString> platformOfDevice(const QString &targetPlatform);

/// The platform folder that a build target needs ("apk" gives "android"), or nothing. The
/// target is compared exactly.
std::optional<QString> platformOfBuild(const QString &target);

} // namespace pavlune::core
