#pragma once

#include "core/app_config/app_config.h"
#include "core/app_config/ff_splash.h"
#include "core/app_config/native_splash.h"
#include "core/editor/editor_area.h"
#include "core/editor/project_data.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

class AppConfigPlan;

/// Why a FlutterFlow loading screen's picture cannot be replaced: it shows none (a spinner).
QString ffSplashWithoutImageText();
/// Why a FlutterFlow loading screen's background cannot be changed: it has no coloured box.
QString ffSplashWithoutColorText();
/// Why a FlutterFlow loading screen's duration cannot be changed: lib/main.dart has no delay
/// that ends it.
QString ffSplashWithoutDurationText();

/// App configuration: the identity of the app, splash screens, icons and platform folders. The
/// commands change files on disk outside the edit path: they save first, take an automatic
/// version, and reopen the project.
class ConfigCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// The platform folders a project may have, in the order of `AppConfig::platforms`:
    /// android, ios, web, macos, windows, linux.
    static const QStringList &platformFolders();

    /// The native splash settings on disk, with the package flag from pubspec.yaml; none
    /// without a project or without either settings file.
    std::optional<NativeSplash> readNativeSplash() const;
    /// The project has platform folder `name`.
    bool hasPlatform(const QString &name) const;

    /// Saves, then calls `stage` with a plan reading the files on disk; a plan that changes
    /// nothing gives 0 and nothing else happens. Otherwise takes an automatic version "Antes
    /// de: <label>" (its failure is ignored), backs up every file the plan writes or moves,
    /// applies the plan, reopens the project keeping the view (which reads `appConfig` again) and
    /// gives the number of changed files. A failed save stops everything with the refusal
    /// `unsavedFilesText`: reopening would drop the unsaved edits. Refusals of `stage` and of
    /// the plan reach the caller.
    QCoro::Task<int> applyAppConfig(QString label, std::function<void(AppConfigPlan &)> stage);
    /// Sets the native splash's colour (and image: copied into assets/splash under a free
    /// name), adding the generator package first when the pubspec lacks it, and runs the
    /// generator. False without a project or settings, when adding the package fails or when the
    /// generator fails; refused without an SDK when the package is missing and when the save
    /// fails.
    QCoro::Task<bool> setNativeSplash(QString colour,
                                      std::optional<QString> imageFile = std::nullopt);
    /// Sets FlutterFlow's code splash: the colour (Dart source), the delay and the image (added
    /// as an asset first). Gives the number of changed files. Refused, before anything is
    /// copied or written, for a value the loading screen does not have (a spinner has no image
    /// and no colour: `ffSplashWithoutImageText`, `ffSplashWithoutColorText`; a main file
    /// without its delay has no duration: `ffSplashWithoutDurationText`).
    QCoro::Task<int> setFfSplash(std::optional<QString> color = std::nullopt,
                                 std::optional<qint64> durationMs = std::nullopt,
                                 std::optional<QString> imageFile = std::nullopt);
    /// Writes the app icons of the platforms present (or the web icons) from the picture at
    /// `imagePath`, after an automatic version. Gives the number of images written. Errors of
    /// reading, decoding and writing reach the caller.
    QCoro::Task<int> generateIcons(QString imagePath, bool web);
    /// Runs `flutter create` for one of `platformFolders`, removes the files it added beside
    /// the platform folder, keeps the app's package id on a new Android folder, and reopens the
    /// project on the app settings view. True when the tool succeeded; false, with the reason
    /// in the console, without an SDK. Refused for a name that is not a platform folder, a
    /// project name that is no package name, and a failed save.
    QCoro::Task<bool> addPlatform(QString platform);
    /// Moves the platform folder (one of `platformFolders`) into the backups and refreshes
    /// the platforms of `appConfig`. True when it was moved; false when there is no such folder.
    /// Refused for a name that is not a platform folder, without a data folder, after a failed
    /// save, and when the folder cannot be moved.
    QCoro::Task<bool> removePlatform(QString platform);

    /// The identity of the app, its splash settings and its platform folders, as last read.
    AppConfigDataNotifier appConfig;
    /// Reads the project's configuration into `appConfig` again.
    void refreshAppConfig();

    /// After a change of the pubspec's name, moves the project's history and backup folders of
    /// the data folder to the new name's (unless it has them already).
    void followRenamedProject(const QString &root);
};

} // namespace pavlune::core
