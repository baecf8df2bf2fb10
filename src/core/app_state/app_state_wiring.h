#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

/// The whole text of a new lib/app_state.dart: the `AppState` class of global variables and the
/// `AppStateScope` that main.dart puts above the app.
const QString &newAppStateText();

/// `main.dart` with the argument of its first target-less `runApp` call wrapped in
/// `AppStateScope(child: ...)` and "import 'app_state.dart';" added after the last import line
/// (or first, without imports). The text unchanged when it already holds "AppStateScope(";
/// nothing when it has no `runApp` call with exactly one argument.
std::optional<QString> wireAppStateInMain(const QString &mainText);

/// The text with "AppState.watch(context);" as the first statement of every block-bodied
/// `build` method of a top-level class that uses `AppState()` and does not watch it yet. The
/// text unchanged when nothing is to be added; `FFAppState()` does not count as a use.
QString ensureAppStateWatch(const QString &text);

/// For each file of `texts` (path and text, in order) that reads `<className>().<name>`, the
/// number of such reads, in the order of `texts`; white space may stand around the dot. Files
/// without a read are left out.
std::vector<std::pair<QString, int>>
appStateUsages(const std::vector<std::pair<QString, QString>> &texts, const QString &name,
               const QString &className);

} // namespace pavlune::core
