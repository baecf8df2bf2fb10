#pragma once

// Taking the user to a place of the open project named by a problem or an output line.

#include "core/console/problem.h"

#include <QString>

#include <utility>
#include <vector>

namespace pavlune::core {
class ConsoleModel;
class EditorController;
} // namespace pavlune::core

namespace pavlune::console {

/// The editor's syntax problems followed by the code analysis' problems, split into errors and
/// warnings (each in that order); problems of any other severity are left out.
std::pair<std::vector<core::Problem>, std::vector<core::Problem>>
splitProblems(const core::EditorController &editor, const core::ConsoleModel &console);

/// Goes to `line` (1-based) of `file` (absolute, or relative to the project folder): to the
/// innermost widget whose source holds the line's first character when the line lies in a page
/// or component (the build view, the class shown, the code view opened), else to the file in
/// the code workspace. Nothing without a project or when no parsed file matches.
void revealLocation(core::EditorController &editor, const QString &file, int line);

} // namespace pavlune::console
