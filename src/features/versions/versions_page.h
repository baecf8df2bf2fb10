#pragma once

// The versions page: saves described versions of the open project into its private history,
// lists and restores them, and keeps the project's own git repository in step with GitHub
// (status, connect, commit and push, pull).

#include "core/editor/project_data.h"
#include "core/history/project_version.h"
#include "core/history/repo_status.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::platform {
class TimerSource;
}

namespace pavlune::ui {
class SettingsController;
}

namespace pavlune::versions {

/// How the page asks the user: a yes/no confirmation, and the choice about unsaved edits
/// (true save, false discard, none cancel). Tests answer in the user's place.
struct VersionsDialogs
{
    std::function<QCoro::Task<bool>(QWidget *opener, QString title, QString body)> confirm;
    std::function<QCoro::Task<std::optional<bool>>(QWidget *opener)> unsavedChoice;
    /// The repository address to connect (none: cancelled).
    std::function<QCoro::Task<std::optional<QString>>(QWidget *opener, QString initial)>
        connectAddress;
    /// The commit message (none: cancelled).
    std::function<QCoro::Task<std::optional<QString>>(QWidget *opener)> commitMessage;
};

/// The page's own dialogs, on the in-window modal layer.
VersionsDialogs standardVersionsDialogs();

/// DD/MM/YYYY HH:mm in local time.
QString versionDate(const QDateTime &date);
/// A changed-files line ("A lib/a.dart") as the page shows it ("+ lib/a.dart").
QString fileLabel(const QString &line);
/// The "Situação" value of a connected repository.
QString situationText(const core::RepoStatus &status);

class VersionsPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int filesShown = 60;

    VersionsPage(core::EditorController &editor, ui::SettingsController &settings,
                 VersionsDialogs dialogs = standardVersionsDialogs(),
                 platform::TimerSource *timers = nullptr, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    const std::optional<QList<core::ProjectVersion>> &versions() const { return m_versions; }
    const std::optional<core::RepoStatus> &status() const { return m_status; }
    const std::optional<QString> &expanded() const { return m_expanded; }
    /// The lines shown under the expanded version.
    QStringList expandedLines() const;
    /// The history's rows' texts (subject and detail line) as shown.
    QStringList historyTexts() const;
    /// The GitHub card's texts as shown.
    QStringList cardTexts() const;

    QLineEdit *descriptionField() const { return m_description; }
    QPushButton *saveButton() const { return m_save; }
    QCheckBox *dailySwitch() const { return m_daily; }
    /// The restore button of row `index` (null on the first row).
    QPushButton *restoreButton(int index) const;
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *pushButton() const { return m_push; }
    QPushButton *pullButton() const { return m_pull; }

    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> toggle(core::ProjectVersion version);
    QCoro::Task<void> restore(core::ProjectVersion version);
    QCoro::Task<void> connectRepository();
    QCoro::Task<void> push();
    QCoro::Task<void> pull();

private:
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
    void snack(const QString &text);
    void start(QCoro::Task<void> task, const char *where);
    void rebuild();
    void takeVersions(const core::VersionListState &list);
    QWidget *historyView();
    QWidget *githubCard();
    void setBusy(bool busy);

    core::EditorController &m_editor;
    ui::SettingsController &m_settings;
    VersionsDialogs m_dialogs;
    platform::TimerSource *m_timers;
    std::optional<QList<core::ProjectVersion>> m_versions;
    std::optional<QString> m_versionsError;
    std::optional<core::RepoStatus> m_status;
    std::optional<QString> m_expanded;
    QStringList m_changes;
    bool m_busy = false;

    QLineEdit *m_description;
    QPushButton *m_save;
    QCheckBox *m_daily;
    QWidget *m_spinner;
    QVBoxLayout *m_lower;
    QPointer<QWidget> m_history;
    QPointer<QWidget> m_card;
    QList<QPointer<QPushButton>> m_restoreButtons;
    QPointer<QPushButton> m_connect;
    QPointer<QPushButton> m_push;
    QPointer<QPushButton> m_pull;
    QStringList m_historyTexts;
    QStringList m_cardTexts;
    QStringList m_expandedLines;
};

} // namespace pavlune::versions
