#pragma once

#include "core/assets/asset_item.h"
#include "core/editor/editor_area.h"
#include "core/editor/project_data.h"
#include "core/editor/turn_queue.h"
#include "core/project/pubspec_deps.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::platform {
class FolderWatch;
}

namespace pavlune::core {

/// Assets and dependencies: asset files and their declaration in pubspec.yaml, the packages of
/// pubspec.yaml and the "pub" commands.
class AssetCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;
    ~AssetCommands();

    /// Copies each file into the asset folder of its kind under a free name, declares the
    /// folders in pubspec.yaml, and gives the new asset paths ("assets/images/logo.png").
    QCoro::Task<QStringList> addAssets(QStringList files);
    /// Keeps a copy of the asset in the removed-assets folder of the data folder, then deletes
    /// it. An item that does not name a file below the project's assets folder is refused with
    /// `AssetException`.
    QCoro::Task<void> removeAsset(AssetItem asset);
    /// The project-relative paths ("/" separators) of the held files whose text contains
    /// `text`, in the order of the buffers.
    QStringList assetUsages(const QString &text) const;
    /// Puts the image asset `assetPath` ("assets/images/logo.png") into the page: a selected
    /// `Image.asset` takes it as its path (`setProp`), otherwise a new `Image.asset` of it goes
    /// where `insertSmart` puts a widget. Then the build view is shown.
    void useImageAsset(const QString &assetPath);
    /// Sets the package to `constraint` in `section` of pubspec.yaml. False when nothing
    /// changed; a name that is not a package name and a pubspec that cannot be edited are
    /// refused.
    bool setDependency(DepSection section, const QString &name, const QString &constraint);
    /// Removes the package from `section` of pubspec.yaml; false when nothing changed.
    bool removeDependency(DepSection section, const QString &name);
    /// The project's pubspec.yaml; none without a project.
    std::optional<QString> pubspecPath() const;
    /// Runs `flutter pub add` for the package (`--dev` for a development dependency) and
    /// refreshes the pubspec summary. Gives the exit code; none without a project or an SDK, or
    /// when the tool cannot start (said in the console). A name that is not a package name is
    /// refused. One runs at a time: a second waits until the first has ended.
    QCoro::Task<std::optional<int>> pubAdd(QString name, bool dev = false);
    /// Runs `flutter pub get`; the exit code, none as for `pubAdd`.
    QCoro::Task<std::optional<int>> pubGet();

    /// The project's asset files, as last listed.
    AssetListNotifier assetList;
    /// The dependencies of pubspec.yaml, as last read.
    PubspecDataNotifier pubspecData;
    /// Lists the asset files into `assetList` again.
    void refreshAssets();
    /// Reads the pubspec summary into the state and the dependencies into `pubspecData` again.
    void refreshPubspec();
    /// Follows outside changes of the project's assets folder (when it has one) into
    /// `assetList`, until `stopWatching` or the next call.
    void watchAssets(const QString &root);
    void stopWatching();
    /// Runs "pub add" with `arguments` in its turn; none when the tool cannot start.
    QCoro::Task<std::optional<int>> runPubAdd(FlutterSdk sdk, QString root, QStringList arguments);

private:
    bool rewritePubspec(const std::function<QString(const QString &)> &rewrite,
                        const QString &label);

    TurnQueue m_pubAdds;
    std::unique_ptr<platform::FolderWatch> m_assetsWatch;
    quint64 m_assetsDebounce = 0;
};

} // namespace pavlune::core
