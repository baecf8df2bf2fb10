#pragma once

#include "core/project/project_info.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace pavlune::core {

/// Walks `root` on a thread of the global pool (see `scanProjectsSync`) and completes with the
/// projects found, newest first. The worker shares nothing with the caller but the path.
QCoro::Task<QList<ProjectInfo>> scanProjects(QString root);

/// The Flutter projects at `root` and up to three folders below it, newest first. A project
/// folder is listed and not looked into; below depth 3 nothing is listed. Folders whose name
/// begins with "." or is one of `skippedFolderNames` are not entered, nor are links to
/// folders. A missing `root` gives an empty list.
QList<ProjectInfo> scanProjectsSync(const QString &root);

/// What the look at a folder found: the project, or, when the folder's `pubspec.yaml` names the
/// Flutter SDK but cannot be read as YAML, the Portuguese sentence that says so and where.
/// Both empty for a folder that is simply no Flutter project.
struct ProjectFolderCheck
{
    std::optional<ProjectInfo> project;
    QString problem;
};
ProjectFolderCheck checkProjectFolder(const QString &folder);

/// The summary of `folder` when it is a Flutter project: its `pubspec.yaml` loads as a YAML
/// map whose `dependencies` → `flutter` → `sdk` is the text "flutter". Nothing when it is not
/// one, and nothing when anything fails while reading or examining it (no exception escapes).
std::optional<ProjectInfo> readProjectInfo(const QString &folder);

/// The folder names that a scan never enters (exact, case-sensitive).
const QStringList &skippedFolderNames();

} // namespace pavlune::core
