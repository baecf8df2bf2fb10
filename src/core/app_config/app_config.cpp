/*
 * Reads the app's identity from project files: the pubspec's name, description and version, the
 * display name from the display-name slots, the Android application id from Gradle files, and the
 * platform folders present. It also finds the Android main activity source by a directory walk
 * that stays inside the android folder, and lists the Dart files that a package rename touches.
 * File text comes through a ProjectTextReader; the one-argument read uses the disk reader.
 */
#include "core/app_config/app_config.h"

#include "core/project/project_file_reader.h"

#include "yaml/yaml_document.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// A key whose value is YAML null counts as absent, so a bare `version:` falls back to the default.
const yaml::YamlNode *presentValue(const yaml::YamlNode &root, const char16_t *key)
{
    const yaml::YamlNode *node = root.value(QStringView(key));
    return node && !node->isNull() ? node : nullptr;
}

// Depth-first search: a folder's files are checked before any of its subfolders, entries in name
// order.
bool findIn(const QString &folder, const QString &androidRoot, QSet<QString> &visited,
            QString &found)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Canonical paths resolve links: a folder that resolves outside the android root, or was
    // already reached through another link, is skipped, which also ends link cycles.
    if (canonical.isEmpty() || visited.contains(canonical) ||
        !(canonical == androidRoot || canonical.startsWith(androidRoot + u'/'))) {
        return false;
    }
    visited.insert(canonical);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && (entry.fileName() == u"MainActivity.kt"_s ||
                               entry.fileName() == u"MainActivity.java"_s)) {
            const QString target = entry.canonicalFilePath();
            // A matching file may itself be a link; it is accepted only when it resolves inside
            // the android root, and the path returned is the one as found, not the resolved one.
            if (target == androidRoot || target.startsWith(androidRoot + u'/')) {
                found = entry.filePath();
                return true;
            }
        }
    }
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && findIn(entry.filePath(), androidRoot, visited, found)) {
            return true;
        }
    }
    return false;
}

} // namespace

AppConfig AppConfig::read(const QString &projectFolder)
{
    return read(projectFolder, diskTextReader(projectFolder));
}

AppConfig AppConfig::read(const QString &projectFolder, const ProjectTextReader &reader)
{
    AppConfig config;
    const yaml::YamlDocument pubspec =
        yaml::YamlDocument::load(reader(u"pubspec.yaml"_s).value_or(QString()));
    // Built once: a pubspec that is missing or whose root is not a map reads as an empty map, so
    // every key lookup finds nothing.
    static const yaml::YamlNode emptyMap = [] {
        return yaml::YamlDocument::load(u"{}"_s).root();
    }();
    const yaml::YamlNode &root = pubspec.root().isMap() ? pubspec.root() : emptyMap;

    const yaml::YamlNode *version = presentValue(root, u"version");
    // "2.3.0+17" gives versionName "2.3.0" and buildNumber "17"; "2.3.0" alone gives build "1";
    // for "2.3.0+17+x" the build is still "17".
    const QStringList parts = (version ? version->toText() : u"1.0.0+1"_s).split(u'+');
    config.versionName = parts.first();
    config.buildNumber = parts.size() >= 2 ? parts.at(1) : u"1"_s;

    for (const ConfigSlot &slot : displayNameSlots()) {
        const QString text = reader(slot.file).value_or(QString());
        const QRegularExpressionMatch m = slot.pattern.match(text);
        // Group 2 of a slot pattern holds the value; the order of the slots decides which file
        // wins.
        const QString value = m.hasMatch() ? m.captured(2).trimmed() : QString();
        if (!value.isEmpty()) {
            config.displayName = unescapeFromFile(slot.file, value);
            break;
        }
    }

    const yaml::YamlNode *name = presentValue(root, u"name");
    // cleanPath drops a trailing slash, so fileName still gives the folder's own name.
    config.name = name ? name->toText() : QFileInfo(QDir::cleanPath(projectFolder)).fileName();
    const yaml::YamlNode *description = presentValue(root, u"description");
    config.description = description ? description->toText() : QString();
    config.packageId = readPackageId(reader);
    config.platforms = platformsOf(projectFolder);
    return config;
}

QStringList AppConfig::platformsOf(const QString &projectFolder)
{
    static const QStringList names = {u"android"_s, u"ios"_s,     u"web"_s,
                                      u"macos"_s,   u"windows"_s, u"linux"_s};
    QStringList present;
    for (const QString &name : names) {
        if (QFileInfo(QDir(projectFolder).filePath(name)).isDir()) {
            present.append(name);
        }
    }
    return present;
}

std::optional<QString> readPackageId(const ProjectTextReader &reader)
{
    // Matches both `applicationId "x"` and `applicationId = "x"`; a single-quoted id does not
    // match.
    static const QRegularExpression pattern(uR"re(applicationId\s*=?\s*"([^"]+)")re"_s);
    for (const QString &file : {u"android/app/build.gradle"_s, u"android/app/build.gradle.kts"_s}) {
        const QRegularExpressionMatch m = pattern.match(reader(file).value_or(QString()));
        if (m.hasMatch()) {
            return m.captured(1);
        }
    }
    return std::nullopt;
}

std::optional<QString> findMainActivity(const QString &projectFolder)
{
    const QDir project(projectFolder);
    const QString androidRoot = QFileInfo(project.filePath(u"android"_s)).canonicalFilePath();
    // The canonical path is empty when there is no android folder, and then there is nothing to
    // search.
    if (androidRoot.isEmpty()) {
        return std::nullopt;
    }
    for (const QString &language : {u"kotlin"_s, u"java"_s}) {
        const QString folder = project.filePath(u"android/app/src/main/"_s + language);
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        // Each language folder gets a fresh visited set.
        QSet<QString> visited;
        QString found;
        if (findIn(folder, androidRoot, visited, found)) {
            return project.relativeFilePath(found).replace(u'\\', u'/');
        }
    }
    return std::nullopt;
}

QStringList packageRenameFiles(const QString &projectFolder)
{
    const QDir project(projectFolder);
    QStringList files;
    for (const QString &top :
         {u"lib"_s, u"test"_s, u"integration_test"_s, u"test_driver"_s, u"bin"_s}) {
        const QString folder = project.filePath(top);
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        for (const QString &file : listFilesFollowingLinks(folder)) {
            if (file.endsWith(u".dart"_s)) {
                files.append(project.relativeFilePath(file).replace(u'\\', u'/'));
            }
        }
    }
    files.sort();
    return files;
}

} // namespace pavlune::core
