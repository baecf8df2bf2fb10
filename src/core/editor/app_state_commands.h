#pragma once

#include "core/app_state/app_state_file.h"
#include "core/editor/editor_area.h"
#include "core/editor/ordered_map.h"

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

/// The app state: the app-state file, its variables and their uses.
class AppStateCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// The parse of the app-state file's held text; none without one.
    std::optional<AppStateFile> appState() const;
    /// Creates lib/app_state.dart from the editor's template and puts its scope around the app
    /// in lib/main.dart, as one undo step. False without a project or when the project already
    /// has an app-state file.
    bool enableAppState();
    /// Adds the app-state variable `name`; a taken name, or one that cannot name a Dart field,
    /// is refused.
    void appStateAdd(const QString &name, const QString &type, const QString &initial,
                     bool persisted);
    /// Changes the initial value of the variable `name`; an unknown name changes nothing.
    void appStateSetDefault(const QString &name, const QString &initial);
    /// Removes the variable `name` and its helper members; its uses in pages stay.
    void appStateRemove(const QString &name);
    /// Per file (relative to the project folder) with a read of the app-state variable `name`,
    /// the number of reads, in the order of the buffers.
    OrderedMap<int> appStateUsagesOf(const QString &name) const;
};

} // namespace pavlune::core
