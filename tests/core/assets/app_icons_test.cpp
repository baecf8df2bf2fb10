/*
 * Tests writeAppIcons and writeWebIcons, which redraw one IconGenerator picture as each launcher
 * icon that a temporary Flutter project has a place for. The Android mipmap folders, the iOS and
 * macOS icon sets described by their Contents.json, the Windows app_icon.ico and the web icons are
 * written only when their folder or description is there. The returned list gives the written
 * paths relative to the project, Android first, then iOS, macOS and Windows. The checks read the
 * images back to compare their size, the picture colour at the centre and the band colour at the
 * top, and list every file to show that nothing else was written.
 */
#include "core/assets/app_icons.h"
#include "core/assets/icon_exception.h"
#include "core/assets/icon_generator.h"
#include "support/files.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Opaque colour that the picture is filled with. Finding it at an icon's centre shows the picture
// was drawn there.
constexpr QRgb kPictureColour = 0xff20a060;

// Encodes image as PNG bytes; a failed save fails the current test through EXPECT_TRUE.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "png"));
    return bytes;
}

// The default colour is the picture's own. Pre-existing project files use black or blue, so a
// redrawn file can be told from an untouched one.
QByteArray solidPng(int width, int height, QRgb colour = kPictureColour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(colour));
    return pngOf(image);
}

// A 200 × 100 picture: drawn 2:1 into every square, with bands above and below.
IconGenerator widePicture()
{
    return IconGenerator::fromBytes(solidPng(200, 100));
}

// The format is read from the bytes, so an unreadable file gives a null image, whose size then
// fails the size checks.
QImage imageAt(const QString &path)
{
    return QImage::fromData(fileBytes(path));
}

// Every file below `root`, relative, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList out;
    // Hidden files are listed too, so a stray dot file written by the functions would show up in
    // the comparisons.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        out << QDir(root).relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

// Mixes usable entries with ones that must be skipped: names that climb out of the set, hold a
// subfolder or are .., a missing file name, an unreadable or missing size, and a bare number in
// the list. The 83.5 point size at 2x gives 167 pixels, a missing scale counts as 1x, and
// odd-scale.png is expected at 30 pixels.
const char kIosContents[] = R"({
  "images" : [
    { "size" : "20x20", "idiom" : "iphone", "filename" : "Icon-App-20x20@2x.png", "scale" : "2x" },
    { "size" : "83.5x83.5", "idiom" : "ipad", "filename" : "Icon-App-83.5x83.5@2x.png", "scale" : "2x" },
    { "size" : "60x60", "idiom" : "iphone", "filename" : "../../escape.png", "scale" : "3x" },
    { "size" : "60x60", "idiom" : "iphone", "filename" : "sub/dir.png", "scale" : "3x" },
    { "size" : "60x60", "idiom" : "iphone", "filename" : "..", "scale" : "3x" },
    { "size" : "29x29", "idiom" : "iphone", "scale" : "1x" },
    { "size" : "abc", "idiom" : "iphone", "filename" : "bad-size.png", "scale" : "1x" },
    { "idiom" : "iphone", "filename" : "no-size.png" },
    { "size" : "40x40", "idiom" : "iphone", "filename" : "Icon-App-40x40@1x.png" },
    { "size" : "30x30", "idiom" : "iphone", "filename" : "odd-scale.png", "scale" : "1.5x" },
    17
  ],
  "info" : { "version" : 1, "author" : "xcode" }
})";

// app_icon_32.png is named twice, by 16x16 at 2x and by 32x32 at 1x, both 32 pixels, and it is
// written and listed once. 64x64 at 2x gives 128 pixels.
const char kMacContents[] = R"({
  "images" : [
    { "size" : "16x16", "idiom" : "mac", "filename" : "app_icon_16.png", "scale" : "1x" },
    { "size" : "16x16", "idiom" : "mac", "filename" : "app_icon_32.png", "scale" : "2x" },
    { "size" : "32x32", "idiom" : "mac", "filename" : "app_icon_32.png", "scale" : "1x" },
    { "size" : "64x64", "idiom" : "mac", "filename" : "app_icon_128.png", "scale" : "2x" }
  ]
})";

// Paths relative to the project root.
const QString kRes = u"android/app/src/main/res"_s;
const QString kIosSet = u"ios/Runner/Assets.xcassets/AppIcon.appiconset"_s;
const QString kMacSet = u"macos/Runner/Assets.xcassets/AppIcon.appiconset"_s;

} // namespace

// The manifest names launcher_icon, so that name is written at all five densities, 48 pixels times
// 1, 1.5, 2, 3 and 4. The _round variant is rewritten only where a file of that name already
// stood, in hdpi and xxxhdpi, and the old mdpi file is overwritten.
TEST(WriteAppIcons, EveryPlatformFolderOfTheProject)
{
    QTemporaryDir project;
    const auto at = [&](const QString &relative) {
        return project.filePath(relative);
    };
    writeFile(at(u"android/app/src/main/AndroidManifest.xml"_s),
              "<manifest>\n  <application android:label=\"loja\"\n"
              "      android:icon=\"@mipmap/launcher_icon\">\n  </application>\n</manifest>\n");
    writeFile(at(kRes + u"/mipmap-hdpi/launcher_icon_round.png"_s), "old");
    writeFile(at(kRes + u"/mipmap-xxxhdpi/launcher_icon_round.png"_s), "old");
    writeFile(at(kRes + u"/mipmap-mdpi/launcher_icon.png"_s), "old");
    writeFile(at(kIosSet + u"/Contents.json"_s), kIosContents);
    writeFile(at(kMacSet + u"/Contents.json"_s), kMacContents);
    // The Windows resources folder exists without an app_icon.ico, and the icon file is still
    // created there.
    ASSERT_TRUE(QDir().mkpath(at(u"windows/runner/resources"_s)));

    const QStringList written = writeAppIcons(widePicture(), project.path());

    // Listed in the order writeAppIcons returns: Android by density with the round icon after the
    // plain one, then iOS and macOS in their Contents.json order, then Windows. Size 0 marks the
    // .ico, whose content the next test checks.
    const struct
    {
        QString path;
        int size;
    } expected[] = {
        {kRes + u"/mipmap-mdpi/launcher_icon.png"_s, 48},
        {kRes + u"/mipmap-hdpi/launcher_icon.png"_s, 72},
        {kRes + u"/mipmap-hdpi/launcher_icon_round.png"_s, 72},
        {kRes + u"/mipmap-xhdpi/launcher_icon.png"_s, 96},
        {kRes + u"/mipmap-xxhdpi/launcher_icon.png"_s, 144},
        {kRes + u"/mipmap-xxxhdpi/launcher_icon.png"_s, 192},
        {kRes + u"/mipmap-xxxhdpi/launcher_icon_round.png"_s, 192},
        {kIosSet + u"/Icon-App-20x20@2x.png"_s, 40},
        {kIosSet + u"/Icon-App-83.5x83.5@2x.png"_s, 167},
        {kIosSet + u"/Icon-App-40x40@1x.png"_s, 40},
        {kIosSet + u"/odd-scale.png"_s, 30},
        {kMacSet + u"/app_icon_16.png"_s, 16},
        {kMacSet + u"/app_icon_32.png"_s, 32},
        {kMacSet + u"/app_icon_128.png"_s, 128},
        {u"windows/runner/resources/app_icon.ico"_s, 0},
    };
    QStringList expectedPaths;
    for (const auto &e : expected) {
        expectedPaths << e.path;
    }
    ASSERT_EQ(written, expectedPaths);

    for (const auto &e : expected) {
        if (e.size == 0) {
            continue;
        }
        SCOPED_TRACE(e.path.toStdString());
        const QImage image = imageAt(at(e.path));
        ASSERT_EQ(image.size(), QSize(e.size, e.size));
        // The picture fills the middle; the bands above it are white on iOS only.
        EXPECT_EQ(image.pixel(e.size / 2, e.size / 2), kPictureColour);
        const QRgb band = image.pixel(e.size / 2, 0);
        if (e.path.startsWith(u"ios/"_s)) {
            EXPECT_EQ(band, 0xffffffffu);
        } else {
            EXPECT_EQ(qAlpha(band), 0);
        }
    }

    // Only the listed files and the inputs are there: nothing escaped an icon set.
    QStringList all = expectedPaths;
    all << u"android/app/src/main/AndroidManifest.xml"_s << kIosSet + u"/Contents.json"_s
        << kMacSet + u"/Contents.json"_s;
    all.sort();
    EXPECT_EQ(filesBelow(project.path()), all);
}

// The old file is replaced by a full icon file. Only the Windows path is returned because no other
// platform folder exists.
TEST(WriteAppIcons, WindowsIconFileHoldsSevenPngs)
{
    QTemporaryDir project;
    ASSERT_TRUE(QDir().mkpath(project.filePath(u"windows/runner/resources"_s)));
    writeFile(project.filePath(u"windows/runner/resources/app_icon.ico"_s), "old icon");
    ASSERT_EQ(writeAppIcons(widePicture(), project.path()),
              QStringList{u"windows/runner/resources/app_icon.ico"_s});

    const QByteArray ico = fileBytes(project.filePath(u"windows/runner/resources/app_icon.ico"_s));
    // A 6-byte header plus one 16-byte directory entry for each of the seven images, 118 bytes in
    // all, must come before any image data.
    ASSERT_GE(ico.size(), 6 + 7 * 16);
    const auto u16 = [&](int at) {
        return qFromLittleEndian<quint16>(ico.constData() + at);
    };
    const auto u32 = [&](int at) {
        return qFromLittleEndian<quint32>(ico.constData() + at);
    };
    // Header: reserved zero, type 1 for an icon, then the image count.
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1);
    EXPECT_EQ(u16(4), 7);
    // The first PNG starts right after the directory, and each later one right after the previous,
    // so offset advances by each entry's length.
    quint32 offset = 6 + 7 * 16;
    const QList<int> sizes = windowsIconSizes();
    ASSERT_EQ(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(sizes[i]);
        const int entry = 6 + 16 * i;
        // Width and height take one byte each, so 256 is stored as 0.
        const int side = sizes[i] == 256 ? 0 : sizes[i];
        EXPECT_EQ(quint8(ico[entry]), side);
        EXPECT_EQ(quint8(ico[entry + 1]), side);
        // Each entry gives one colour plane and 32 bits per pixel, then the PNG length at +8 and
        // its offset at +12.
        EXPECT_EQ(u16(entry + 4), 1);
        EXPECT_EQ(u16(entry + 6), 32);
        EXPECT_EQ(u32(entry + 12), offset);
        const quint32 length = u32(entry + 8);
        const QImage image = QImage::fromData(ico.mid(offset, length), "png");
        ASSERT_EQ(image.size(), QSize(sizes[i], sizes[i]));
        EXPECT_EQ(image.pixel(sizes[i] / 2, sizes[i] / 2), kPictureColour);
        offset += length;
    }
    // The last image ends the file, so no bytes follow the images.
    EXPECT_EQ(offset, quint32(ico.size()));
}

// Only an android:icon value starting with @mipmap/ sets the file name. Without a manifest, or
// with a @drawable value, the name falls back to ic_launcher, and android:roundIcon is not read.
// Only the res folder exists, so the five density folders are created by the call.
TEST(WriteAppIcons, AndroidIconNameFromTheManifest)
{
    const struct
    {
        const char *manifest; // nullptr: no manifest
        const char16_t *name;
    } cases[] = {
        {nullptr, u"ic_launcher"},
        {"<application android:icon=\"@mipmap/app_icon\"/>", u"app_icon"},
        {"<application android:icon=\"@drawable/app_icon\"/>", u"ic_launcher"},
        {"<application android:roundIcon=\"@mipmap/redondo\" android:icon=\"@mipmap/ic_2\"/>",
         u"ic_2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.manifest ? c.manifest : "no manifest");
        QTemporaryDir project;
        ASSERT_TRUE(QDir().mkpath(project.filePath(kRes)));
        if (c.manifest != nullptr) {
            writeFile(project.filePath(u"android/app/src/main/AndroidManifest.xml"_s), c.manifest);
        }
        const QString name = QString::fromUtf16(c.name);
        QStringList expected;
        for (const char16_t *density : {u"mdpi", u"hdpi", u"xhdpi", u"xxhdpi", u"xxxhdpi"}) {
            expected << kRes + u"/mipmap-"_s + QString::fromUtf16(density) + u'/' + name +
                            u".png"_s;
        }
        EXPECT_EQ(writeAppIcons(widePicture(), project.path()), expected);
    }
}

// Partial folder trees are not enough. Android needs the res folder, Windows the resources folder
// and iOS a Contents.json inside the set, and without a web folder the web icons are skipped too.
// Nothing is written and no folder is created.
TEST(WriteAppIcons, ProjectWithoutPlatformFoldersGetsNothing)
{
    QTemporaryDir project;
    writeFile(project.filePath(u"lib/main.dart"_s), "void main() {}");
    ASSERT_TRUE(QDir().mkpath(project.filePath(u"android/app"_s)));
    ASSERT_TRUE(QDir().mkpath(project.filePath(u"windows/runner"_s)));
    ASSERT_TRUE(
        QDir().mkpath(project.filePath(u"ios/Runner/Assets.xcassets/AppIcon.appiconset"_s)));
    EXPECT_TRUE(writeAppIcons(widePicture(), project.path()).isEmpty());
    EXPECT_TRUE(writeWebIcons(widePicture(), project.path()).isEmpty());
    EXPECT_EQ(filesBelow(project.path()), QStringList{u"lib/main.dart"_s});
}

TEST(WriteAppIcons, IconSetDescriptions)
{
    // Android's res folder is present in each case, so its five ic_launcher icons are written
    // before the iOS set is read. They stay even when the description is refused. Text that is not
    // JSON or not UTF-8, and a present key of the wrong type, throw IconException. Missing or null
    // keys and a wrong overall shape only skip entries or the whole set. Entries are handled in
    // order, so a.png is written before b.png's numeric size throws. The first entry with a file
    // name claims that name, even when its size is unusable.
    const struct
    {
        const char *name;
        QByteArray contents;
        bool fails;
        QStringList iosFiles; // written inside the iOS icon set
    } cases[] = {
        {"not JSON", "{ images: ", true, {}},
        {"not UTF-8",
         "{\"images\": [{\"filename\": \"\xff.png\", \"size\": \"20x20\"}]}",
         true,
         {}},
        {"a file name that is a number",
         R"({"images": [{"filename": 12, "size": "20x20"}]})",
         true,
         {}},
        {"a size that is a number",
         R"({"images": [{"filename": "a.png", "size": "20x20"}, {"filename": "b.png", "size": 20}]})",
         true,
         {u"a.png"_s}},
        {"a scale that is a number",
         R"({"images": [{"filename": "a.png", "size": "20x20", "scale": 2}]})",
         true,
         {}},
        {"null values count as absent",
         R"({"images": [{"filename": null, "size": "20x20"}, {"filename": "a.png", "size": "20x20", "scale": null}]})",
         false,
         {u"a.png"_s}},
        {"a list at the top", R"([{"filename": "a.png", "size": "20x20"}])", false, {}},
        {"images that are no list", R"({"images": {"filename": "a.png"}})", false, {}},
        {"a size of nothing", R"({"images": [{"filename": "a.png", "size": "0x0"}]})", false, {}},
        {"the first of a name decides even when unusable",
         R"({"images": [{"filename": "a.png", "size": "?"}, {"filename": "a.png", "size": "20x20"}]})",
         false,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir project;
        ASSERT_TRUE(QDir().mkpath(project.filePath(kRes)));
        writeFile(project.filePath(kIosSet + u"/Contents.json"_s), c.contents);
        QStringList expected;
        for (const char16_t *density : {u"mdpi", u"hdpi", u"xhdpi", u"xxhdpi", u"xxxhdpi"}) {
            expected << kRes + u"/mipmap-"_s + QString::fromUtf16(density) + u"/ic_launcher.png"_s;
        }
        for (const QString &file : c.iosFiles) {
            expected << kIosSet + u'/' + file;
        }
        if (c.fails) {
            EXPECT_THROW(writeAppIcons(widePicture(), project.path()), IconException);
        } else {
            EXPECT_EQ(writeAppIcons(widePicture(), project.path()), expected);
        }
        // What was written before a failure stays written, and nothing else is there.
        expected << kIosSet + u"/Contents.json"_s;
        expected.sort();
        EXPECT_EQ(filesBelow(project.path()), expected);
    }
}

// The favicon keeps the side of an existing PNG, as read from its header, here 16. It falls back
// to 32 when the file is missing, is no PNG, or ends before the size. With no manifest, the Icon-
// files directly in web/icons are redrawn at their own sizes, whatever the case of the extension.
TEST(WriteWebIcons, SizesFromThePngHeaders)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> favicon;
        int faviconSize;
    } cases[] = {
        {"missing favicon", std::nullopt, 32},
        {"favicon that is no PNG", QByteArray("GIF89a") + QByteArray(40, 'x'), 32},
        {"favicon shorter than a header", QByteArray("\x89PNG\r\n\x1a\n", 8), 32},
        {"favicon of 16 pixels", solidPng(16, 16, 0xff000000), 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir project;
        const auto at = [&](const QString &relative) {
            return project.filePath(relative);
        };
        if (c.favicon) {
            writeFile(at(u"web/favicon.png"_s), *c.favicon);
        }
        writeFile(at(u"web/index.html"_s), "<html></html>");
        writeFile(at(u"web/icons/Icon-512.png"_s), solidPng(512, 512, 0xff000000));
        writeFile(at(u"web/icons/Icon-maskable-192.PNG"_s), solidPng(192, 192, 0xff000000));
        writeFile(at(u"web/icons/notas.png"_s), "texto, nao PNG");
        writeFile(at(u"web/icons/leia.txt"_s), "texto");
        writeFile(at(u"web/icons/antigos/Icon-64.png"_s), solidPng(64, 64, 0xff000000));

        const QStringList written = writeWebIcons(widePicture(), project.path());
        EXPECT_EQ(written, QStringList({u"web/favicon.png"_s, u"web/icons/Icon-512.png"_s,
                                        u"web/icons/Icon-maskable-192.PNG"_s}));
        const struct
        {
            QString path;
            int size;
        } images[] = {{u"web/favicon.png"_s, c.faviconSize},
                      {u"web/icons/Icon-512.png"_s, 512},
                      {u"web/icons/Icon-maskable-192.PNG"_s, 192}};
        for (const auto &image : images) {
            const QImage read = imageAt(at(image.path));
            ASSERT_EQ(read.size(), QSize(image.size, image.size)) << image.path.toStdString();
            EXPECT_EQ(read.pixel(image.size / 2, image.size / 2), kPictureColour);
            // The wide picture leaves its top band transparent on the web icons, unlike the white
            // band on iOS.
            EXPECT_EQ(qAlpha(read.pixel(image.size / 2, 0)), 0);
        }
        // Files that are no PNG, or lie deeper, are left alone.
        EXPECT_EQ(fileBytes(at(u"web/icons/notas.png"_s)), "texto, nao PNG");
        EXPECT_EQ(imageAt(at(u"web/icons/antigos/Icon-64.png"_s)).pixel(32, 32), 0xff000000);
    }
}

// web/icons holds an export's own pictures beside the icons (its error image, a launcher
// picture): only the web app's icons are rewritten, the rest stays byte for byte.
TEST(WriteWebIcons, OnlyTheWebAppsIconsAreRewritten)
{
    // Without a readable manifest, or with one lacking an icons key, the Icon- files are redrawn.
    // With an icons list, only the entries that resolve from web into web/icons and name an
    // existing file are redrawn. A missing file, a path that leaves web/icons and a non-string src
    // are skipped. An empty list leaves only the favicon.
    const struct
    {
        const char *name;
        std::optional<QByteArray> manifest;
        QStringList icons; // rewritten inside web/icons
    } cases[] = {
        {"no manifest: the Icon- files",
         std::nullopt,
         {u"Icon-192.png"_s, u"Icon-maskable-512.PNG"_s}},
        {"the files the manifest lists",
         R"({"icons": [{"src": "icons/Icon-192.png"}, {"src": "./icons/launcher.png"},
                       {"src": "icons/sumiu.png"}, {"src": "../error_image.png"}, {"src": 7}]})",
         {u"Icon-192.png"_s, u"launcher.png"_s}},
        {"a manifest without icons",
         R"({"name": "loja"})",
         {u"Icon-192.png"_s, u"Icon-maskable-512.PNG"_s}},
        {"a manifest that is no JSON",
         "{ icons: ",
         {u"Icon-192.png"_s, u"Icon-maskable-512.PNG"_s}},
        {"an empty list of icons", R"({"icons": []})", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir project;
        const auto at = [&](const QString &relative) {
            return project.filePath(relative);
        };
        if (c.manifest) {
            writeFile(at(u"web/manifest.json"_s), *c.manifest);
        }
        // Each input has its own bytes, so comparing files after the call shows which ones were
        // left exactly as written.
        const QByteArray errorImage = solidPng(318, 158, 0xff000000);
        const QByteArray launcher = solidPng(64, 64, 0xff0000ff);
        const QByteArray icon192 = solidPng(192, 192, 0xff000000);
        writeFile(at(u"web/icons/error_image.png"_s), errorImage);
        writeFile(at(u"web/icons/launcher.png"_s), launcher);
        writeFile(at(u"web/icons/Icon-192.png"_s), icon192);
        writeFile(at(u"web/icons/Icon-maskable-512.PNG"_s), solidPng(512, 512, 0xff000000));

        QStringList expected{u"web/favicon.png"_s};
        for (const QString &icon : c.icons) {
            expected.append(u"web/icons/"_s + icon);
        }
        // The favicon is written in every case and comes first, followed by the rewritten icons in
        // manifest order, or in the Icon- order when there is no usable list.
        EXPECT_EQ(writeWebIcons(widePicture(), project.path()), expected);
        for (const QString &icon : c.icons) {
            // The wide picture leaves a transparent band at the top of each icon.
            EXPECT_EQ(qAlpha(imageAt(at(u"web/icons/"_s + icon)).pixel(2, 2)), 0)
                << icon.toStdString();
        }
        EXPECT_EQ(fileBytes(at(u"web/icons/error_image.png"_s)), errorImage);
        if (!c.icons.contains(u"launcher.png"_s)) {
            EXPECT_EQ(fileBytes(at(u"web/icons/launcher.png"_s)), launcher);
        }
        if (!c.icons.contains(u"Icon-192.png"_s)) {
            EXPECT_EQ(fileBytes(at(u"web/icons/Icon-192.png"_s)), icon192);
        }
    }
}
