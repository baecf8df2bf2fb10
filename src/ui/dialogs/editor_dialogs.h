#pragma once

// The editor's small dialogs: a confirmation, the unsaved-changes question, a one-line text input,
// the list of the editor's shortcuts, the node-code editor, and the three pickers (find a page or
// widget, insert a widget, wrap the selection). Each opens as an in-window dialog over the window
// of the widget it is given and ends when the dialog closes; Esc or a click outside dismisses it
// with no result. The pickers and the code editor act on the editor themselves through its
// controller, reading its state once when they open. UI thread only.

#include "ui/dialogs/picker_dialog.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {
class EditorController;
}

namespace pavlune::ui {

/// "Cancelar" and "OK": true for OK, false otherwise.
QCoro::Task<bool> confirm(QWidget *opener, QString title, QString body);

/// "Alterações não salvas" with `body`: "Salvar" (the main action, also Enter) gives true,
/// "Descartar" false, "Cancelar" or dismissal none.
QCoro::Task<std::optional<bool>> askUnsaved(QWidget *opener, QString body);

/// A 380-wide field that starts with `initial` and takes the focus; Enter or the `action`
/// button give its text as typed (spaces kept), "Cancelar" or dismissal none.
QCoro::Task<std::optional<QString>> showTextInput(QWidget *opener, QString title,
                                                  QString initial = {},
                                                  std::optional<QString> hint = std::nullopt,
                                                  QString action = QStringLiteral("OK"));

/// One line of the shortcuts list.
struct ShortcutEntry
{
    QString keys;
    QString description;
};

/// The editor's shortcuts as the list shows them, in its order. Text only: the bindings
/// belong to the editor's keyboard map.
const QList<ShortcutEntry> &editorShortcuts();

/// "Atalhos do editor": the shortcuts, closed with "Fechar".
QCoro::Task<void> showShortcutsList(QWidget *opener);

/// The code of the selected node in an editable box; "Aplicar" replaces the node's code when
/// the text is one Dart expression, and otherwise says "Código Dart inválido" and stays open.
/// Opens nothing without a selection.
QCoro::Task<void> showEditNodeCodeDialog(QWidget *opener, core::EditorController &editor);

/// Finds a page, a component or a node of the shown class: a page or component is opened, a
/// node selected.
QCoro::Task<void> showQuickFind(QWidget *opener, core::EditorController &editor);

/// The names of the wrappers the wrap picker offers, in its order.
const QStringList &wrapperNames();

/// Inserts a widget of the palette where a palette tap puts it.
QCoro::Task<void> showQuickInsert(QWidget *opener, core::EditorController &editor);

/// Wraps the selected node in the chosen wrapper.
QCoro::Task<void> showWrapDialog(QWidget *opener, core::EditorController &editor);

} // namespace pavlune::ui
