#pragma once

// The new-project dialog: `flutter create` with the user's SDK into a folder, optionally with
// the editor's app-state file wired into main.dart; gives the new project's folder.

#include "features/start/start_context.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QAbstractButton;
class QPushButton;

namespace pavlune::ui {
class TextLine;
}

namespace pavlune::start {

/// Why `name` (already trimmed) cannot name a new project; nothing when it can.
std::optional<QString> projectNameRefusal(const QString &name);

/// Writes lib/app_state.dart into `project` and wires it into lib/main.dart when that has a
/// `runApp` call with one argument. Throws `Refusal` with the reason when a file cannot be
/// written or read.
void addAppStateTo(const QString &project);

/// The dialog's content and its creation run.
class NewProjectForm final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 460;

    /// `onCreated` gets the new project's folder once it is made.
    /// `isOpen` says whether the dialog is still shown (a run that ends after a dismissal
    /// writes nothing).
    NewProjectForm(StartContext context, std::function<void(QString)> onCreated,
                   std::function<void()> onCancel, std::function<bool()> isOpen,
                   QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *folderField() const { return m_folder; }
    QAbstractButton *pickButton() const { return m_pick; }
    QCheckBox *appStateBox() const { return m_appState; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *createButton() const { return m_create; }
    bool isBusy() const { return m_busy; }
    /// The error under the fields; empty when none.
    QString errorText() const { return m_errorText; }
    /// The line under the progress bar while busy.
    QString progressText() const;
    const QStringList &outputLines() const { return m_output; }

    /// Runs one creation (the "Criar" button); does nothing while one runs.
    void create();

private:
    static QCoro::Task<void> createTask(NewProjectForm *target, ui::SdkProvider *provider,
                                        core::ConsoleModel *console, QString name, QString folder,
                                        bool appState);
    void setBusy(bool busy);
    void showLastLine(const QString &text);
    void setError(const QString &text);
    void addOutput(const QString &line);

    StartContext m_context;
    std::function<void(QString)> m_onCreated;
    std::function<bool()> m_isOpen;
    QLineEdit *m_name;
    QLineEdit *m_folder;
    QAbstractButton *m_pick;
    QCheckBox *m_appState;
    QLabel *m_error;
    QWidget *m_progress;
    QLabel *m_lastLine;
    QString m_lastText;
    QPushButton *m_cancel;
    QPushButton *m_create;
    bool m_busy = false;
    QString m_errorText;
    QStringList m_output;
};

/// Shows the dialog over `opener`'s window (a click outside dismisses it); the new project's
/// folder once created, nothing otherwise.
QCoro::Task<std::optional<QString>> showNewProjectDialog(QWidget *opener, StartContext context);

} // namespace pavlune::start
