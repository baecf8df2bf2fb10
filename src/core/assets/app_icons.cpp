/*
 * Renders launcher and web icons from an `IconGenerator` and writes them into a Flutter project's
 * platform folders. `ProjectWriter` performs all file access relative to the project folder. It
 * throws `IconException` on read, decode or write failure and records each path it writes; both
 * public functions return that record. `writeAppIcons` runs the Android, iOS, macOS and Windows
 * writers in that order, and each returns silently when its folder or file is absent.
 * `writeWebIcons` gathers candidate PNGs and rewrites each at the width its header gives. A throw
 * midway leaves earlier files written.
 */
#include "core/assets/app_icons.h"

#include "core/assets/asset_exception.h"
#include "core/assets/asset_files.h"
#include "core/assets/ico_file.h"
#include "core/assets/icon_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QList<int> windowsIconSizes()
{
    // The same order is used for the images passed to `buildIco`.
    return {16, 24, 32, 48, 64, 128, 256};
}

namespace {

// Writes the project's own files: `relative` is "/"-separated below the project folder.
class ProjectWriter
{
public:
    explicit ProjectWriter(const QString &projectFolder) : m_project(projectFolder) {}

    QString path(const QString &relative) const { return QDir(m_project).filePath(relative); }
    bool isDir(const QString &relative) const { return QFileInfo(path(relative)).isDir(); }
    bool isFile(const QString &relative) const { return QFileInfo(path(relative)).isFile(); }

    QByteArray read(const QString &relative, qint64 maxBytes = -1) const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::ReadOnly)) {
            throw IconException(u"Não foi possível ler \""_s + relative + u"\": "_s +
                                file.errorString() + u'.');
        }
        // A negative `maxBytes` reads the whole file; otherwise at most that many bytes, which
        // `pngWidth` uses to read only the header.
        return maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    }

    QString readUtf8(const QString &relative) const
    {
        const QByteArray bytes = read(relative);
        // Stateless decoding of the whole buffer at once; `hasError` reports invalid UTF-8 rather
        // than letting replacement characters pass silently.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            throw IconException(u"O arquivo \""_s + relative + u"\" não está em UTF-8."_s);
        }
        return text;
    }

    // Creates the file's folder and replaces the file; the path joins `written`.
    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString full = path(relative);
        // `mkpath` also succeeds when the folder already exists.
        if (!QDir().mkpath(QFileInfo(full).path())) {
            throw IconException(u"Não foi possível criar a pasta de \""_s + relative + u"\"."_s);
        }
        // `QSaveFile` writes to a temporary file and `commit` replaces the target, so a failed
        // write leaves the old file in place.
        QSaveFile file(full);
        // A short write counts as failure, as does a failed open or commit.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            throw IconException(u"Não foi possível gravar \""_s + relative + u"\": "_s +
                                file.errorString() + u'.');
        }
        // Recorded only after the commit has succeeded.
        m_written.append(relative);
    }

    const QStringList &written() const { return m_written; }

private:
    QString m_project;
    QStringList m_written;
};

void writeAndroid(const IconGenerator &icons, ProjectWriter &project)
{
    const QString res = u"android/app/src/main/res"_s;
    // Without the res folder the project has no Android part and nothing is written.
    if (!project.isDir(res)) {
        return;
    }
    QString name = u"ic_launcher"_s;
    const QString manifest = u"android/app/src/main/AndroidManifest.xml"_s;
    if (project.isFile(manifest)) {
        // Only the first `@mipmap` icon attribute in the manifest decides the name.
        static const QRegularExpression icon(uR"re(android:icon="@mipmap/(\w+)")re"_s);
        const QRegularExpressionMatch match = icon.match(project.readUtf8(manifest));
        if (match.hasMatch()) {
            name = match.captured(1);
        }
    }
    // Example: for xhdpi the writer produces android/app/src/main/res/mipmap-xhdpi/ic_launcher.png
    // at 96 pixels.
    for (const AndroidDensity &density : kAndroidDensities) {
        const QString folder = res + u"/mipmap-"_s + QString::fromUtf16(density.name) + u'/';
        const QByteArray png = icons.png(density.size);
        project.write(folder + name + u".png"_s, png);
        // The round variant is only replaced, never created; it gets the same PNG bytes.
        if (project.isFile(folder + name + u"_round.png"_s)) {
            project.write(folder + name + u"_round.png"_s, png);
        }
    }
}

// A member of an icon set entry that must be a text when present; nothing when absent (or null).
std::optional<QString> textMember(const QJsonObject &entry, const QString &key, const QString &file)
{
    const QJsonValue value = entry.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    // A member of the wrong type throws and aborts the whole call instead of skipping the entry.
    if (!value.isString()) {
        throw IconException(u"Em \""_s + file + u"\", o valor de \""_s + key +
                            u"\" não é um texto."_s);
    }
    return value.toString();
}

bool isPlainFileName(const QString &name)
{
    try {
        // `checkAssetFileName` signals a rejected name by throwing `AssetException`, turned here
        // into false.
        checkAssetFileName(name);
        return true;
    } catch (const AssetException &) {
        return false;
    }
}

void writeIconSet(const IconGenerator &icons, ProjectWriter &project, const QString &platform,
                  std::optional<QColor> background)
{
    const QString set = platform + u"/Runner/Assets.xcassets/AppIcon.appiconset"_s;
    const QString contents = set + u"/Contents.json"_s;
    if (!project.isFile(contents)) {
        return;
    }
    QJsonParseError error;
    // The UTF-8 check in `readUtf8` rejects an undecodable file before the JSON parse.
    const QJsonDocument doc = QJsonDocument::fromJson(project.readUtf8(contents).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw IconException(u"O arquivo \""_s + contents + u"\" não é um JSON válido: "_s +
                            error.errorString() + u'.');
    }
    // Valid JSON of another shape writes nothing and raises no error.
    if (!doc.isObject() || !doc.object().value(u"images"_s).isArray()) {
        return;
    }
    QSet<QString> seen;
    const QJsonArray images = doc.object().value(u"images"_s).toArray();
    for (const QJsonValue &element : images) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject entry = element.toObject();
        const std::optional<QString> fileName = textMember(entry, u"filename"_s, contents);
        // Only plain names inside the icon set folder; the first entry of a name decides it.
        if (!fileName || !isPlainFileName(*fileName) || seen.contains(*fileName)) {
            continue;
        }
        seen.insert(*fileName);
        const QString sizeText = textMember(entry, u"size"_s, contents).value_or(QString());
        bool isNumber = false;
        // The part before the first "x": "20x20" gives 20, "83.5x83.5" gives 83.5.
        const double side = sizeText.section(u'x', 0, 0).trimmed().toDouble(&isNumber);
        if (!isNumber || !std::isfinite(side)) {
            continue;
        }
        // A missing scale means "1x"; "3x" gives 3, and an unparseable scale falls back to 1.
        QString scaleText = textMember(entry, u"scale"_s, contents).value_or(u"1x"_s);
        scaleText.remove(u'x');
        bool isInt = false;
        int scale = scaleText.trimmed().toInt(&isInt);
        if (!isInt) {
            scale = 1;
        }
        // Example: 83.5 at scale 2 gives 167 pixels; 20 at scale 3 gives 60.
        const double pixels = std::round(side * scale);
        if (pixels < 1 || pixels > IconGenerator::maxSize) {
            continue;
        }
        // iOS passes white as the background and macOS passes none, so its icons stay transparent.
        project.write(set + u'/' + *fileName, icons.png(int(pixels), background));
    }
}

void writeWindows(const IconGenerator &icons, ProjectWriter &project)
{
    const QString resources = u"windows/runner/resources"_s;
    if (!project.isDir(resources)) {
        return;
    }
    // One PNG per size, in the order of `sizes`.
    const QList<int> sizes = windowsIconSizes();
    QList<QByteArray> images;
    for (const int size : sizes) {
        images.append(icons.png(size));
    }
    project.write(resources + u"/app_icon.ico"_s, buildIco(sizes, images));
}

// The width that a PNG file's header gives, or nothing when the file is missing, shorter than
// a header or not a PNG.
std::optional<quint32> pngWidth(const ProjectWriter &project, const QString &relative)
{
    if (!project.isFile(relative)) {
        return std::nullopt;
    }
    // The width sits big-endian at byte 16 of a PNG, after the 8-byte signature and the IHDR
    // length and type; only the first two signature bytes are checked.
    const QByteArray head = project.read(relative, 24);
    if (head.size() < 24 || quint8(head[0]) != 0x89 || quint8(head[1]) != 0x50) {
        return std::nullopt;
    }
    return qFromBigEndian<quint32>(head.constData() + 16);
}

// The file names inside web/icons that web/manifest.json lists among the app's icons ("src"
// as "icons/<name>", "./icons/<name>" or "/icons/<name>"), lower-cased; none when the project
// has no manifest or it holds no list of icons.
std::optional<QSet<QString>> manifestIconNames(const ProjectWriter &project)
{
    const QString manifest = u"web/manifest.json"_s;
    if (!project.isFile(manifest)) {
        return std::nullopt;
    }
    // A parse error yields an empty document, so an invalid manifest is treated like a missing
    // one.
    const QJsonDocument document = QJsonDocument::fromJson(project.read(manifest));
    const QJsonValue icons = document.object().value(u"icons"_s);
    if (!icons.isArray()) {
        return std::nullopt;
    }
    QSet<QString> names;
    for (const QJsonValue &entry : icons.toArray()) {
        // A non-object entry or a non-text "src" gives an empty text, which matches no prefix.
        QString source = entry.toObject().value(u"src"_s).toString();
        // Example: "./icons/Icon-192.png" becomes "icons/Icon-192.png", then the name
        // "icon-192.png".
        if (source.startsWith(u"./"_s)) {
            source.remove(0, 2);
        } else if (source.startsWith(u'/')) {
            source.remove(0, 1);
        }
        if (source.startsWith(u"icons/"_s, Qt::CaseInsensitive)) {
            const QString name = source.mid(6);
            // Names in subfolders are excluded, so only files directly inside web/icons match.
            if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')) {
                names.insert(name.toLower());
            }
        }
    }
    return names;
}

} // namespace

QStringList writeAppIcons(const IconGenerator &icons, const QString &projectFolder)
{
    ProjectWriter project(projectFolder);
    writeAndroid(icons, project);
    // The order of these writers is the order of the returned paths.
    writeIconSet(icons, project, u"ios"_s, QColor(Qt::white));
    writeIconSet(icons, project, u"macos"_s, std::nullopt);
    writeWindows(icons, project);
    return project.written();
}

QStringList writeWebIcons(const IconGenerator &icons, const QString &projectFolder)
{
    ProjectWriter project(projectFolder);
    if (!project.isDir(u"web"_s)) {
        return {};
    }
    const QString favicon = u"web/favicon.png"_s;
    // The favicon is always a candidate, even when missing, so it is then created at 32 pixels.
    QStringList candidates{favicon};
    if (project.isDir(u"web/icons"_s)) {
        // The folder holds the app's own pictures as well (an export keeps its error image
        // there): only the icons the manifest names are the web app's, or, without a manifest,
        // the Icon-<size> files that a new web folder has.
        const std::optional<QSet<QString>> named = manifestIconNames(project);
        const QStringList files =
            QDir(project.path(u"web/icons"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &file : files) {
            // A manifest whose icon list is empty gives an empty set, so no file in web/icons is
            // chosen; only without a list does the "Icon-" prefix decide.
            const bool icon = named ? named->contains(file.toLower())
                                    : file.startsWith(u"Icon-"_s, Qt::CaseInsensitive);
            if (icon && file.endsWith(u".png"_s, Qt::CaseInsensitive)) {
                candidates.append(u"web/icons/"_s + file);
            }
        }
    }
    for (const QString &candidate : std::as_const(candidates)) {
        const std::optional<quint32> width = pngWidth(project, candidate);
        int size = 0;
        // A width of 0 or above `maxSize` counts as unreadable: the favicon falls back to 32,
        // other files are skipped.
        if (width && *width >= 1 && *width <= quint32(IconGenerator::maxSize)) {
            size = int(*width);
        } else if (candidate == favicon) {
            size = 32;
        } else {
            continue;
        }
        project.write(candidate, icons.png(size));
    }
    return project.written();
}

} // namespace pavlune::core
