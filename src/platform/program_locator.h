#pragma once

#include "platform/path_rules.h"

#include <QCoro/QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace pavlune::platform {

// The file name of a command-line tool's launcher in an SDK's `bin` folder: the batch file
// "flutter.bat" under Windows rules, the shell script "flutter" under Posix rules.
QString launcherFileName(const QString &tool, PathRules rules);

// The paths that a search-path listing names, one a line, each trimmed, empty lines left out.
QStringList searchPathListing(QStringView text);

// Every file named `program` in the folders of the search path of `environment`, in the order
// of the search path; empty when there is none or the search fails.
//
//   Windows  looks the way `where <program>` does, in the folders of PATH only: in each, the
//            name as given, then with each extension of PATHEXT (flutter and flutter.bat);
//            see win/search_path.h.
//   Posix    looks in each folder of PATH for an executable file of that name; an empty
//            entry of PATH (the current folder) is not searched.
QCoro::Task<QStringList> findOnSearchPath(QString program, QProcessEnvironment environment);

} // namespace pavlune::platform
