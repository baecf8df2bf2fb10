/*
 * Finds Flutter projects in a folder tree and summarises each. scanProjects runs scanProjectsSync
 * on a pool thread; it walks depth-first from the root and asks readProjectInfo at every folder,
 * which goes through checkProjectFolder to examine. examine accepts a folder whose pubspec.yaml
 * depends on the Flutter SDK and builds its ProjectInfo: name, platform folders, and the newest
 * modification time of the pubspec, lib and the Dart files below it. The found list is then sorted
 * newest first. checkProjectFolder turns a Refusal into a problem sentence only when the raw
 * pubspec seems to name the Flutter SDK, and it logs other exceptions.
 */
#include "core/project/project_scanner.h"

#include "base/fault_log.h"
#include "base/refusal.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_worker.h"
#include "platform/path_rules.h"
#include "yaml/yaml_document.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace paths = platform::paths;

namespace {

// walk starts at depth 0 for the root, so a folder at depth 3 is still examined but its subfolders
// are not entered.
constexpr int maxScanDepth = 3;

// The standard dependency on the Flutter SDK: dependencies → flutter → sdk: flutter.
bool dependsOnFlutterSdk(const yaml::YamlNode &root)
{
    const yaml::YamlNode *dependencies = root.value(u"dependencies");
    if (!dependencies || !dependencies->isMap()) {
        return false;
    }
    const yaml::YamlNode *flutter = dependencies->value(u"flutter");
    if (!flutter || !flutter->isMap()) {
        return false;
    }
    const yaml::YamlNode *sdk = flutter->value(u"sdk");
    // Only the exact, case-sensitive text "flutter" counts; any other value or type means the
    // folder is no project.
    return sdk && sdk->isString() && sdk->scalarText() == u"flutter"_s;
}

QDateTime modificationTime(const QString &path)
{
    const QDateTime time = QFileInfo(path).lastModified();
    if (!time.isValid()) {
        // A file that is gone by now has no valid time; the std::runtime_error ends up in
        // checkProjectFolder's std::exception branch, which logs it and reports no project.
        throw std::runtime_error("no modification time");
    }
    return time;
}

// The newest of the pubspec, the lib folder itself and every ".dart" file below it (generated
// ".g.dart" ones included): pubspec 10:00, lib 11:00, main.dart 12:00 gives 12:00.
QDateTime newestModification(const QString &pubspec, const QString &lib)
{
    QDateTime newest = modificationTime(pubspec);
    if (!QFileInfo(lib).isDir()) {
        return newest;
    }
    newest = std::max(newest, modificationTime(lib));
    for (const QString &file : listFilesFollowingLinks(lib)) {
        if (file.endsWith(u".dart"_s)) {
            newest = std::max(newest, modificationTime(file));
        }
    }
    return newest;
}

std::optional<ProjectInfo> examine(const QString &folder)
{
    const platform::PathRules rules = platform::nativePathRules();
    const QString pubspec = paths::join(folder, u"pubspec.yaml"_s, rules);
    if (!QFileInfo(pubspec).isFile()) {
        return std::nullopt;
    }
    const yaml::YamlDocument document = yaml::YamlDocument::load(readUtf8File(pubspec));
    const yaml::YamlNode &root = document.root();
    // A pubspec that loads but is no map, or lacks the SDK dependency, is simply no project, not a
    // problem.
    if (!root.isMap() || !dependsOnFlutterSdk(root)) {
        return std::nullopt;
    }

    ProjectInfo info;
    info.path = paths::normalize(folder, rules);
    info.lastModified = newestModification(pubspec, paths::join(folder, u"lib"_s, rules));
    // The name of the folder itself, also for a path written as "app/." or "app/sub/..".
    info.name = paths::basename(info.path, rules);
    // Unlike PubspecInfo::parse, a non-text name makes the folder no project instead of throwing.
    if (const yaml::YamlNode *name = root.value(u"name"); name && !name->isNull()) {
        if (!name->isString()) {
            return std::nullopt;
        }
        info.name = name->scalarText();
    }
    // Kept in platformOrder's order, and listed only when a folder of that name exists.
    for (const QString &platform : ProjectInfo::platformOrder()) {
        if (QFileInfo(paths::join(folder, platform, rules)).isDir()) {
            info.platforms.append(platform);
        }
    }
    return info;
}

bool isSkipped(const QString &name)
{
    // Built once, on the first call; the leading-dot rule already covers the names in the list
    // that begin with ".".
    static const QSet<QString> skipped(skippedFolderNames().cbegin(), skippedFolderNames().cend());
    return name.startsWith(u'.') || skipped.contains(name);
}

void walk(const QString &folder, int depth, QList<ProjectInfo> &found)
{
    // A project ends the descent, so projects nested inside it are not found.
    if (std::optional<ProjectInfo> project = readProjectInfo(folder)) {
        found.append(std::move(*project));
        return;
    }
    if (depth >= maxScanDepth) {
        return;
    }
    // Direct entries only, links not followed; an unreadable folder lists nothing.
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList subfolders;
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // QDir::Dirs also lists links to folders, so symbolic links and Windows junctions are
        // dropped here.
        if (entry.isSymLink() || entry.isJunction() || !entry.isDir()) {
            continue;
        }
        if (!isSkipped(entry.fileName())) {
            subfolders.append(entry.filePath());
        }
    }
    for (const QString &subfolder : subfolders) {
        walk(subfolder, depth + 1, found);
    }
}

} // namespace

const QStringList &skippedFolderNames()
{
    static const QStringList names = {
        u"build"_s, u".dart_tool"_s, u"android"_s, u"ios"_s,          u"windows"_s,
        u"linux"_s, u"macos"_s,      u"web"_s,     u"node_modules"_s, u".git"_s,
        u".idea"_s, u".vscode"_s,    u".fvm"_s,
    };
    return names;
}

ProjectFolderCheck checkProjectFolder(const QString &folder)
{
    try {
        return {.project = examine(folder)};
    } catch (const Refusal &refusal) {
        // A pubspec that cannot be read or is not valid YAML is no project, but one that names
        // the Flutter SDK was meant to be: the user is told what is wrong with it.
        const QString pubspec = paths::join(folder, u"pubspec.yaml"_s, platform::nativePathRules());
        QFile file(pubspec);
        // Matches "sdk", a colon and "flutter" with optional spacing and an opening quote; "sdk:
        // 'flutter'" matches, while "sdk: flutterx" fails at the word boundary. Only the first 1
        // MiB is read, as Latin-1.
        static const QRegularExpression namesSdk(uR"(\bsdk\s*:\s*["']?flutter\b)"_s);
        if (file.open(QIODevice::ReadOnly) &&
            namesSdk.match(QString::fromLatin1(file.read(1 << 20))).hasMatch()) {
            return {.problem = u"Não foi possível ler o pubspec.yaml em %1: %2"_s.arg(
                        QDir::toNativeSeparators(pubspec), refusal.message())};
        }
        // A broken pubspec that does not name the Flutter SDK, or cannot be opened, is quietly no
        // project.
        return {};
    } catch (const std::exception &) {
        logCaughtFault("readProjectInfo");
        return {};
    }
}

std::optional<ProjectInfo> readProjectInfo(const QString &folder)
{
    // The problem sentence is dropped; callers that need it call checkProjectFolder.
    return checkProjectFolder(folder).project;
}

QList<ProjectInfo> scanProjectsSync(const QString &root)
{
    QList<ProjectInfo> found;
    // A missing root, or a path to a file, gives an empty list without walking.
    if (!QFileInfo(root).isDir()) {
        return found;
    }
    walk(root, 0, found);
    // Newest first; the sort is stable, so projects with equal times keep the order the walk found
    // them in.
    std::stable_sort(found.begin(), found.end(), [](const ProjectInfo &a, const ProjectInfo &b) {
        return a.lastModified > b.lastModified;
    });
    return found;
}

// root is taken by value, so the coroutine frame keeps its own copy across the suspension, and the
// lambda copies it again for the worker.
QCoro::Task<QList<ProjectInfo>> scanProjects(QString root)
{
    auto work = [root] {
        return scanProjectsSync(root);
    };
    // The task is named: GCC 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<QList<ProjectInfo>> task = runOnWorker(std::move(work));
    QList<ProjectInfo> found = co_await task;
    co_return found;
}

} // namespace pavlune::core
