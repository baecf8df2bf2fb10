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
/// `build` method of a top-level class that calls `AppState()` and does not watch it yet. The
/// text unchanged when nothing is to be added. Only code counts: a call or a watch written in a
/// comment or in the literal part of a string does not; `FFAppState()` is not a use either.
QString ensureAppStateWatch(const QString &text);

/// One edited file of a project that has an app-state file: what a new text of the file needs
/// to be wired to the app state. Paths are in the form the editor holds them.
struct AppStateLink
{
    /// The edited file.
    QString filePath;
    /// The project's lib/app_state.dart.
    QString statePath;
    /// The app-state class: "AppState" or "FFAppState".
    QString className;
    /// The project's package name, for imports written as "package:<name>/...".
    QString packageName;
};

/// `text`, a new text of `link.filePath`, wired to the plain app state: when the class is
/// `AppState`, the file is not the app-state file itself and its code calls `AppState()`, every
/// `build` method that calls it watches it (`ensureAppStateWatch`) and the file imports the
/// app-state file by its relative uri, unless an import of that file (relative, "/" or
/// "package:") stands already. Otherwise, and for a FlutterFlow `FFAppState`, unchanged.
QString wireAppStateUse(const QString &text, const AppStateLink &link);

/// For each file of `texts` (path and text, in order) that reads `<className>().<name>`, the
/// number of such reads, in the order of `texts`; white space may stand around the dot. Files
/// without a read are left out.
std::vector<std::pair<QString, int>>
appStateUsages(const std::vector<std::pair<QString, QString>> &texts, const QString &name,
               const QString &className);

} // namespace pavlune::core
