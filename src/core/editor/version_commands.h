#pragma once

#include "core/editor/editor_area.h"
#include "core/editor/project_data.h"
#include "core/history/project_version.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// Versions: saving and restoring versions of the project, and the SDK's `dart` tool.
class VersionCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// Saves the open files and records them as a version named `message`. True when a version
    /// was recorded, false without a project or when nothing changed since the last version.
    /// Throws `GitException` when the files could not be saved (no version is recorded) and
    /// when git fails.
    QCoro::Task<bool> saveVersion(QString message);
    /// Saves the open files, makes the project's files those of `version` (the store records a
    /// version before and after), reopens the project and shows the versions view. Throws
    /// `GitException` when the files could not be saved, before anything is restored, and
    /// when git fails (the project is then not reopened).
    QCoro::Task<void> restoreVersion(ProjectVersion version);
    /// Runs the SDK's `dart` with `arguments` in the project folder, its output into the
    /// console. True on exit code 0; false without a project, without an SDK (the console says
    /// so) or when it cannot start.
    QCoro::Task<bool> runDart(QStringList arguments);

    /// The project's versions, as last listed.
    VersionListNotifier versionList;
    /// Lists the project's versions into `versionList` again (none without a history).
    QCoro::Task<void> refreshVersions();
};

} // namespace pavlune::core
