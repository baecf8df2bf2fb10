#pragma once

#include <QString>

#include <cstdint>

namespace pavlune::core {

/// The kind of an asset, by the extension of its file name.
enum class AssetKind : std::uint8_t {
    image,
    font,
    animation,
    other,
};

/// The kind of a file from its extension (the last "." of `fileName` and what follows),
/// compared in lower case: images ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".svg",
/// ".ico"; fonts ".ttf", ".otf"; animations ".json", ".riv", ".lottie"; anything else, or no
/// extension, is `other`.
AssetKind assetKindOf(const QString &fileName);

/// The project-relative folder ("/" separators) that added files of the kind are copied into:
/// "assets/images", "assets/fonts", "assets/animations" or "assets/files".
QString assetFolder(AssetKind kind);

/// The value's own name ("animation").
QString assetKindName(AssetKind kind);

} // namespace pavlune::core
