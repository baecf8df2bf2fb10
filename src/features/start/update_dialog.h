#pragma once

// The editor's update: the silent offer at start-up, the check from the settings dialog, and
// the dialog that downloads a newer release and installs it.

#include "core/update/release.h"
#include "features/start/start_context.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pavlune::start {

/// Whether the start-up offer shows `release`: there is one, it is newer than the running
/// version, and it is not the version the user skipped.
bool offersAtStartup(const std::optional<core::Release> &release,
                     const std::optional<QString> &skippedVersion);

/// "Você está na versão …. Lançada em DD/MM/YYYY[ · N.N MB]."
QString releaseLine(const core::Release &release);
/// "Baixando… N%" with the fraction taken to the nearest whole percent.
QString downloadingText(double fraction);

/// The dialog's content for one release, and the update it runs.
class UpdateForm final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 520;

    /// `close` ends the dialog; `isOpen` says whether it is still shown.
    UpdateForm(StartContext context, core::Release release, std::function<void()> close,
               std::function<bool()> isOpen, QWidget *parent = nullptr);

    std::optional<double> fraction() const { return m_fraction; }
    bool isInstalling() const { return m_installing; }
    bool isBusy() const { return m_fraction.has_value(); }
    QString errorText() const { return m_errorText; }
    /// The line under the progress bar; empty while idle.
    QString progressText() const;
    /// Whether the notes section is shown.
    bool showsNotes() const { return m_notesShown; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *laterButton() const { return m_later; }
    QPushButton *updateButton() const { return m_update; }

    /// "Atualizar agora": downloads, saves, stops the children, releases the lock, starts the
    /// installer and ends the application.
    void startUpdate();

private:
    static QCoro::Task<void> updateTask(UpdateForm *target, StartContext context,
                                        core::Release release);
    void showState();
    void fail(const QString &text);

    StartContext m_context;
    core::Release m_release;
    std::function<void()> m_close;
    std::function<bool()> m_isOpen;
    std::optional<double> m_fraction;
    bool m_installing = false;
    QString m_errorText;
    bool m_notesShown = false;
    QWidget *m_progress;
    QProgressBar *m_bar;
    QLabel *m_progressText;
    QLabel *m_error;
    QPushButton *m_skip;
    QPushButton *m_later;
    QPushButton *m_update;
};

/// Shows the dialog for `release` over `opener`'s window; a click outside does not close it.
QCoro::Task<void> showUpdateDialog(QWidget *opener, StartContext context, core::Release release);

/// The offer three seconds after start: the dialog when `offersAtStartup`, and only while
/// `caller` is still shown; silent otherwise.
QCoro::Task<void> offerUpdateAtStartup(QWidget *caller, StartContext context);

/// The check from the settings dialog: fetches the manifest anew and shows the dialog for a
/// newer release, else a snack bar (no release, or already the newest).
QCoro::Task<void> checkForUpdatesNow(QWidget *caller, StartContext context);

} // namespace pavlune::start
