#pragma once

#include "core/project/project_snapshot.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace pavlune::core {

/// A progress report of `loadProjectSync`: stage, files done in it, files in it.
using LoadProgressFunction = std::function<void(LoadStage stage, int done, int total)>;

/// Reads a whole project folder on a thread of the global pool: see `loadProjectSync`.
/// `onProgress` gets each report on the calling thread, from its event loop, in the order the
/// reports were made; reports not yet delivered when the read ends are dropped. Completes with
/// the snapshot, or fails with the exception the read failed with (after which no more
/// reports arrive). The worker shares nothing with the caller but the folder path, copied.
QCoro::Task<ProjectSnapshot> loadProject(QString projectFolder,
                                         std::function<void(const LoadProgress &)> onProgress);

/// Reads a whole project folder: its `pubspec.yaml`, then every source of `listDartFiles` in
/// order (reporting `reading`, n, total after each), then the widget class names of all the
/// texts, then the parse and formatter check of each text (reporting `parsing`, n, total after
/// each). Each file is read once. The names and the parses are spread over the calling thread
/// and helper threads started for them; the result is the same as one thread's, in file order.
/// `progress` is called on the calling thread while reading and on any of those threads while
/// parsing, never by two at once, with `done` counting up by one. Throws
/// `ProjectFileException` for a folder that does not exist or is no folder, what
/// `PubspecInfo::read` throws, and
/// `ProjectFileException` for a source that cannot be read or is not valid UTF-8; a source
/// with syntax errors is no failure (its parse lists them). No `lib` folder gives a snapshot
/// without files and no reports.
ProjectSnapshot loadProjectSync(const QString &projectFolder,
                                const LoadProgressFunction &progress = {});

/// A Dart file the project reads: a ".dart" file that is not generated (".g.dart").
bool isProjectDartFile(const QString &path);

/// The Dart sources of a project: every file below `<projectFolder>/lib` (following links)
/// whose path ends with ".dart" but not with ".g.dart" (both case-sensitive), as canonical
/// paths (`platform::canonicalPath`: absolute and normalised) sorted by UTF-16 code units.
/// Empty when there is no `lib` folder.
QStringList listDartFiles(const QString &projectFolder);

} // namespace pavlune::core
