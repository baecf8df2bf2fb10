#pragma once

#include "base/notifier.h"
#include "core/app_config/app_config.h"
#include "core/app_config/ff_splash.h"
#include "core/app_config/native_splash.h"
#include "core/assets/asset_item.h"
#include "core/history/project_version.h"
#include "core/history/version_store.h"
#include "core/project/pubspec_deps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

// The project data that the project pages show and that lives on disk outside the held Dart
// texts: each notifier reads its files once per refresh and keeps what it read as its state.
// The commands that change the files refresh the notifier of their data, and so do opening a
// project and the disk watch; a project that closes empties them.

/// How far the reading of one kind of project data is.
enum class DataStatus {
    /// No project is open.
    none,
    /// The first reading since the project opened has not ended yet.
    loading,
    /// The state holds what the files held at the last reading.
    ready,
    /// The last reading failed; `error` says why.
    failed,
};

/// The text the user reads when reading project data failed with `error`.
QString dataReadError(const std::exception &error);

/// The project's asset files.
struct AssetListState
{
    DataStatus status = DataStatus::none;
    QList<AssetItem> assets;
    std::optional<QString> error;

    friend bool operator==(const AssetListState &, const AssetListState &) = default;
};

class AssetListNotifier final : public Notifier<AssetListState>
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    /// Lists the assets of the project at `root`; none empties the list. A listing that fails
    /// keeps the assets of the last one beside the error.
    void refresh(const std::optional<QString> &root);
};

/// The dependency entries of pubspec.yaml.
struct PubspecDataState
{
    DataStatus status = DataStatus::none;
    /// Empty when the project has no pubspec.yaml.
    QList<PubDep> dependencies;
    std::optional<QString> error;

    friend bool operator==(const PubspecDataState &, const PubspecDataState &) = default;
};

class PubspecDataNotifier final : public Notifier<PubspecDataState>
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    /// Reads pubspec.yaml of the project at `root`; none empties the state. A file that cannot
    /// be read keeps the entries of the last reading beside the error.
    void refresh(const std::optional<QString> &root);
};

/// The identity of the app, its splash screens and its platform folders.
struct AppConfigDataState
{
    DataStatus status = DataStatus::none;
    /// None when the project's files could not be read (`error` says why).
    std::optional<AppConfig> config;
    /// None when there are no settings, or their file cannot be read.
    std::optional<NativeSplash> nativeSplash;
    /// None when the project has no code splash, or its files cannot be read.
    std::optional<FfSplash> ffSplash;
    /// The platform folders present, in the order of `AppConfig::platforms`; read also when
    /// the configuration cannot be.
    QStringList platforms;
    std::optional<QString> error;

    friend bool operator==(const AppConfigDataState &, const AppConfigDataState &) = default;
};

class AppConfigDataNotifier final : public Notifier<AppConfigDataState>
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    /// Reads the configuration of the project at `root`; none empties the state.
    void refresh(const std::optional<QString> &root);
};

/// The project's recorded versions, newest first.
struct VersionListState
{
    DataStatus status = DataStatus::none;
    QList<ProjectVersion> versions;
    std::optional<QString> error;

    friend bool operator==(const VersionListState &, const VersionListState &) = default;
};

class VersionListNotifier final : public Notifier<VersionListState>
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    /// Lists the versions of `store` (none: no version, at once). The first listing after
    /// `clear` shows `loading` while git runs; later ones keep the shown list until theirs
    /// ends, so that each refresh announces one change. A refresh that a newer one or `clear`
    /// overtook announces nothing.
    QCoro::Task<void> refresh(std::optional<VersionStore> store);
    /// Empties the state and drops the listings still running.
    void clear();

private:
    quint64 m_turn = 0;
};

} // namespace pavlune::core
