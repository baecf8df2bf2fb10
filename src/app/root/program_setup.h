#pragma once

// What the program sets on Qt itself at start-up, before the first window: the language of Qt's
// own texts and the window's icon.

#include <QString>

class QCoreApplication;
class QWidget;

namespace pavlune::app {

/// Loads Qt's own Brazilian Portuguese texts (the context menu of a text field, the buttons of
/// the system's dialogs) into the application: from Qt's translations folder (on Windows,
/// `data\translations`, named by qt.conf), or else from the "translations" folder beside the
/// program. Gives the
/// file it loaded, or an empty text when none was found; the texts then stay in English.
QString installQtTranslations(QCoreApplication &application);

/// Gives the window the program's logo as its icon: the title bar, the task bar and the window
/// switcher show it, on Windows too, where the program file's own icon does not reach Qt.
void setProgramIcon(QWidget &window);

} // namespace pavlune::app
