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
//   Windows  runs `where <program>` through the command shell (output in the system code
//            page); the listing counts only when `where` exits with code 0. It finds the
//            program with every executable extension (flutter and flutter.bat).
//   Posix    looks in each folder of PATH for an executable file of that name; an empty
//            entry of PATH (the current folder) is not searched.
QCoro::Task<QStringList> findOnSearchPath(QString program, QProcessEnvironment environment);

} // namespace pavlune::platform
