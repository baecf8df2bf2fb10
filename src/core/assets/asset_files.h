#pragma once

#include <QString>

namespace pavlune::core {

/// Throws `AssetException` ("Nome de arquivo inválido: …") unless `name` is a plain file name
/// that stays inside the folder it is joined to: not empty, not "." or "..", without "/", "\",
/// ":" (a drive letter or a Windows stream) or control characters.
void checkAssetFileName(const QString &name);

/// `wanted`, or the first of stem + "_1" + extension, stem + "_2" + extension, … (the extension
/// is the last "." of the name and what follows) for which `folder` holds no file. A folder of
/// that name does not make a name taken. A `wanted` name that `checkAssetFileName` refuses
/// throws `AssetException`.
QString freeName(const QString &folder, const QString &wanted);

/// Copies the file `source` into the project's folder for its kind (`assetFolder`), created
/// when missing, under the free name of its own file name; no existing file is overwritten.
/// Answers the copy's path relative to the project folder ("/" separators). Throws
/// `AssetException` when the source is not a file, its name is refused or the copy fails.
QString importAsset(const QString &projectFolder, const QString &source);

} // namespace pavlune::core
