#pragma once

// The settings dialog "Configurações": SDK and projects folders, the four switches, the canvas's
// default device, the update check and the About box.

#include "core/flutter_cli/flutter_sdk.h"
#include "features/start/start_context.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QPushButton;

namespace pavlune::start {

/// The status line of the SDK as the settings dialog shows it, with whether it is an error.
struct SdkStatusLine
{
    QString text;
    enum class Tone { Muted, Error, Plain } tone = Tone::Plain;
};

/// The line for the provider's state: searching, found (with its version or "?") or not found.
SdkStatusLine sdkStatusLine(bool settled, const std::optional<core::FlutterSdk> &sdk);

class SettingsForm final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 560;

    SettingsForm(StartContext context, std::function<void()> onClose, QWidget *parent = nullptr);

    QLineEdit *sdkField() const { return m_sdk; }
    QLineEdit *rootField() const { return m_root; }
    QPushButton *detectButton() const { return m_detect; }
    QAbstractButton *sdkPickButton() const { return m_sdkPick; }
    QAbstractButton *rootPickButton() const { return m_rootPick; }
    QLabel *sdkStatus() const { return m_status; }
    /// The switches, in the order autoSave, dailyVersion, formatOnSave, darkTheme.
    QList<QCheckBox *> switches() const { return m_switches; }
    QComboBox *deviceBox() const { return m_device; }
    QPushButton *updateButton() const { return m_updateButton; }
    QPushButton *aboutButton() const { return m_aboutButton; }
    QPushButton *closeButton() const { return m_close; }

    /// Stores both fields in one settings update (the "Fechar" button's work, before closing).
    void storeFields();

private:
    void storeSdk(const QString &text);
    void storeRoot(const QString &text);
    void showStatus();
    void showLine(const SdkStatusLine &line);
    void showSettings();

    StartContext m_context;
    QLineEdit *m_sdk;
    QLineEdit *m_root;
    QPushButton *m_detect;
    QAbstractButton *m_sdkPick;
    QAbstractButton *m_rootPick;
    QLabel *m_status;
    QList<QCheckBox *> m_switches;
    QComboBox *m_device;
    QPushButton *m_updateButton;
    QPushButton *m_aboutButton;
    QPushButton *m_close;
};

/// Shows the dialog over `opener`'s window; ends when it closes.
QCoro::Task<void> showSettingsDialog(QWidget *opener, StartContext context);

/// The About box: icon, name, version and legal line, with "Ver licenças" opening the licences
/// of the libraries the program ships with (`showLicences`).
QCoro::Task<void> showPavluneAbout(QWidget *opener);

/// The licences list over `opener`'s window (see `LicencesView`); ends when it closes.
QCoro::Task<void> showLicences(QWidget *opener);

} // namespace pavlune::start
