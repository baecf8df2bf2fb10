/*
 * Classifies asset files by the lower-cased extension after their last dot, and maps each kind to
 * its project folder and its own name.
 */
#include "core/assets/asset_kind.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::core {

AssetKind assetKindOf(const QString &fileName)
{
    // Only the last dot counts: "intro.lottie.json" gives ".json", an animation; "README" has no
    // dot and is other.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) {
        return AssetKind::other;
    }
    // mid keeps the dot, matching the lists' entries, and lowering makes "LOGO.PNG" an image.
    const QString extension = fileName.mid(dot).toLower();
    static const QStringList images = {u".png"_s,  u".jpg"_s, u".jpeg"_s, u".gif"_s,
                                       u".webp"_s, u".bmp"_s, u".svg"_s,  u".ico"_s};
    static const QStringList fonts = {u".ttf"_s, u".otf"_s};
    static const QStringList animations = {u".json"_s, u".riv"_s, u".lottie"_s};
    if (images.contains(extension)) {
        return AssetKind::image;
    }
    if (fonts.contains(extension)) {
        return AssetKind::font;
    }
    if (animations.contains(extension)) {
        return AssetKind::animation;
    }
    return AssetKind::other;
}

QString assetFolder(AssetKind kind)
{
    switch (kind) {
    case AssetKind::image:
        return u"assets/images"_s;
    case AssetKind::font:
        return u"assets/fonts"_s;
    case AssetKind::animation:
        return u"assets/animations"_s;
    case AssetKind::other:
        // other breaks to the final return, which also answers any value outside the named cases.
        break;
    }
    return u"assets/files"_s;
}

QString assetKindName(AssetKind kind)
{
    switch (kind) {
    case AssetKind::image:
        return u"image"_s;
    case AssetKind::font:
        return u"font"_s;
    case AssetKind::animation:
        return u"animation"_s;
    case AssetKind::other:
        break;
    }
    return u"other"_s;
}

} // namespace pavlune::core
