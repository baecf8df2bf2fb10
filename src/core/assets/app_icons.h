#pragma once

#include "core/assets/icon_generator.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pavlune::core {

/// Android launcher densities with their icon sides in pixels, in writing order.
struct AndroidDensity
{
    const char16_t *name;
    int size;
};
inline constexpr AndroidDensity kAndroidDensities[] = {
    {u"mdpi", 48}, {u"hdpi", 72}, {u"xhdpi", 96}, {u"xxhdpi", 144}, {u"xxxhdpi", 192},
};

/// The sides of the images in the Windows runner's icon file, in order.
QList<int> windowsIconSizes();

/// Renders the launcher icons from `icons` into every platform folder `projectFolder` has and
/// answers their project-relative paths ("/" separators) in the order written:
///   Android  android/app/src/main/res/mipmap-<density>/<name>.png for each density, <name>
///            from the manifest's android:icon="@mipmap/<name>" (else "ic_launcher"), and
///            <name>_round.png where that file already exists;
///   iOS      every image that ios/Runner/Assets.xcassets/AppIcon.appiconset/Contents.json
///            lists, at its size × scale, on white;
///   macOS    the same for macos/…, transparent;
///   Windows  windows/runner/resources/app_icon.ico with the seven Windows sizes.
/// Files are replaced; their folders are created. Names in Contents.json that are not plain
/// file names are skipped, so nothing is written outside an icon set. Throws `IconException`
/// for an unreadable manifest or Contents.json, a "filename", "size" or "scale" that is not a
/// text, or a file that cannot be written; what was written before stays written.
QStringList writeAppIcons(const IconGenerator &icons, const QString &projectFolder);

/// Rewrites the web app's icons: web/favicon.png and the PNG files directly inside web/icons
/// that web/manifest.json lists as icons (without a manifest that lists icons, those whose
/// names begin with "Icon-"), each at the width its PNG header gives (a missing or non-PNG
/// favicon at 32 pixels; other non-PNG files are left alone). Every other picture in web/icons
/// stays as it is. Answers the project-relative paths in the order written. A project without
/// a web folder gets nothing. Throws `IconException` when a file cannot be read or written.
QStringList writeWebIcons(const IconGenerator &icons, const QString &projectFolder);

} // namespace pavlune::core
