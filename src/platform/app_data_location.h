#pragma once

#include "platform/path_rules.h"

#include <QProcessEnvironment>
#include <QString>

namespace pavlune::platform {

// The user's application-data folder, under which the program keeps its own data folder.
//
//   Windows  %APPDATA%, else %HOME%, else the system's temporary folder;
//   Posix    $XDG_DATA_HOME (when it is an absolute path, as the XDG rules require), else
//            $HOME/.local/share, else the system's temporary folder.
//
// A variable that is set but empty counts as unset, so that the data folder never becomes a
// path relative to whatever the current folder happens to be.
QString applicationDataBase(const QProcessEnvironment &environment, PathRules rules,
                            const QString &temporaryFolder);

// The same for this machine: its environment, rules and temporary folder; on Windows the
// user's roaming app-data folder as the system knows it comes first.
QString applicationDataBase();

} // namespace pavlune::platform
