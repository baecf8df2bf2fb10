#pragma once

#include "core/app_config/app_config_plan.h"

#include <QString>

#include <optional>

namespace pavlune::core {

/// The settings of the project's native splash generator: the `flutter_native_splash` map of
/// "flutter_native_splash.yaml" or of "pubspec.yaml".
struct NativeSplash
{
    /// The project-relative file that holds, or is to hold, the settings.
    QString file;
    /// True when the pubspec lists the generator package (see `listsSplashPackage`).
    bool hasPackage = false;
    /// The `color` setting as text.
    std::optional<QString> color;
    /// The `image` setting as text (a project-relative asset path).
    std::optional<QString> image;

    /// Reads "flutter_native_splash.yaml", or "pubspec.yaml" when that file is missing; nothing
    /// when neither exists. Settings that are not there read as a new "flutter_native_splash.yaml"
    /// without colour and image. Throws `YamlException` for a file that is not valid YAML.
    static std::optional<NativeSplash> read(const ProjectTextReader &reader, bool hasPackage);

    /// The complete new text of `file` with the colour and the image (none removes it) set:
    /// edited in place when `current` holds a `flutter_native_splash` map, else a new section
    /// appended to `current` (or making up the whole text). Throws `YamlException` when
    /// `current` is not valid YAML.
    QString write(const std::optional<QString> &current, const QString &colour,
                  const std::optional<QString> &image) const;

    friend bool operator==(const NativeSplash &, const NativeSplash &) = default;
};

/// True when a line of `pubspec` holds an indented "flutter_native_splash:" key with a value on
/// the same line, as a dependency entry does.
bool listsSplashPackage(const QString &pubspec);

} // namespace pavlune::core
