#pragma once

#include "core/app_config/app_config_plan.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pavlune::core {

/// The identity of the user's app as the project's files hold it.
struct AppConfig
{
    /// The pubspec `name`, or the project folder's name when it has none.
    QString name;
    /// The pubspec `description`, "" when it has none.
    QString description;
    /// The pubspec `version` up to the first "+" ("1.0.0" when there is no version).
    QString versionName;
    /// The part of the version after the first "+", "1" when there is none.
    QString buildNumber;
    /// The first non-blank display name of the display-name slots, trimmed, with the escapes of
    /// its file's format resolved; nothing when no slot holds one.
    std::optional<QString> displayName;
    /// The Android application id.
    std::optional<QString> packageId;
    /// The platform folders present, in the order android, ios, web, macos, windows, linux.
    QStringList platforms;

    /// Reads the project at `projectFolder`. Throws `YamlException` for a pubspec that is not
    /// valid YAML and `ProjectFileException` for a file that is not valid UTF-8.
    static AppConfig read(const QString &projectFolder);
    /// The same through `reader`; `projectFolder` names the platform folders and the fallback
    /// name.
    static AppConfig read(const QString &projectFolder, const ProjectTextReader &reader);
    /// The platform folders that exist below `projectFolder`, in the order of `platforms`.
    static QStringList platformsOf(const QString &projectFolder);

    friend bool operator==(const AppConfig &, const AppConfig &) = default;
};

/// The application id of the first Android Gradle file (Groovy, then Kotlin) that sets one
/// with a double-quoted text.
std::optional<QString> readPackageId(const ProjectTextReader &reader);

/// The project-relative path of the Android main activity source (MainActivity.kt or
/// MainActivity.java under android/app/src/main/kotlin, then java), or nothing. Links are
/// followed only while they stay inside the project's android folder.
std::optional<QString> findMainActivity(const QString &projectFolder);

/// The project-relative paths of the Dart files whose package imports follow a rename of the
/// package: every .dart file under lib, test, integration_test, test_driver and bin, sorted.
QStringList packageRenameFiles(const QString &projectFolder);

} // namespace pavlune::core
