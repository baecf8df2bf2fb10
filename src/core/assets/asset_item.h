#pragma once

#include "core/assets/asset_kind.h"
#include "platform/path_rules.h"

#include <QList>
#include <QString>

namespace pavlune::core {

/// One file under the project's `assets` folder, as it stood when the folder was listed.
struct AssetItem
{
    /// The full path: the project folder, "assets" and the path below it, with the separators
    /// of the rules it was listed with.
    QString path;
    /// Relative to the project folder, with "/" separators ("assets/images/logo.png").
    QString relativePath;
    AssetKind kind = AssetKind::other;
    /// Length in bytes.
    qint64 size = 0;

    /// The file name with its extension: the last component of `path`.
    QString name() const;

    friend bool operator==(const AssetItem &, const AssetItem &) = default;
};

/// Every file below `projectFolder`/assets, at any depth, except files whose own name begins
/// with "." (files inside such folders are kept), sorted by the lower-cased relative path
/// compared by character codes. No `assets` folder gives an empty list. A folder below it that
/// cannot be read, or a file whose length cannot be read, throws `AssetException`.
QList<AssetItem> listAssets(const QString &projectFolder,
                            platform::PathRules rules = platform::nativePathRules());

} // namespace pavlune::core
