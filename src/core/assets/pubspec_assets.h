#pragma once

#include <QString>

namespace pavlune::core {

/// The text of `pubspec.yaml` with the asset folder `folder` (relative to the project, with or
/// without a trailing "/") declared under `flutter:` `assets:`, written as inserted lines; every
/// line of the result then ends with the text's line ending ("\r\n" when the text contains one,
/// else "\n"). The text comes back unchanged when the folder or a folder enclosing it is
/// already declared. Never fails: a text without a `flutter:` block gets one at its end.
QString ensurePubspecAssetDir(const QString &text, const QString &folder);

} // namespace pavlune::core
