// Opening and closing a project: reading it on a worker under the loading overlay, choosing the
// page to show, and the services that live exactly as long as the project is open.

#include "core/editor/editor_controller.h"

#include "core/backup/backup_service.h"
#include "core/editor/asset_commands.h"
#include "core/editor/config_commands.h"
#include "core/editor/supabase_commands.h"
#include "core/editor/version_commands.h"
#include "core/history/daily_version.h"
#include "core/history/version_store.h"

#include "base/fault_report.h"
#include "core/app_config/app_config.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/project/project_app_entry.h"
#include "core/project/project_loader.h"
#include "core/settings/data_folder.h"
#include "core/supabase/supa_table.h"
#include "core/supabase/supabase_config.h"
#include "core/supabase/supabase_endpoints.h"
#include "core/supabase/supabase_store.h"
#include "platform/detached_task.h"
#include "platform/path_rules.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace pavlune::core {

using namespace Qt::StringLiterals;

// Maps a loader report to the overlay's text and fraction. Reading fills 0 to 0.1 and analysing
// fills 0.1 to 0.95, leaving room for the 0.97 and 1.0 steps that openProject sets later. For
// example, reading 5 of 10 gives 0.05, and analysing 5 of 10 gives 0.1 + 5 × 0.85 / 10 = 0.525.
LoadingProgress loadingProgressOf(const LoadProgress &report)
{
    // The counts close the parenthesis that each stage's text opens, as in "Lendo arquivos (3 de
    // 10)".
    const QString counts =
        QString::number(report.done) % u" de "_s % QString::number(report.total) % u")"_s;
    LoadingProgress progress;
    if (report.stage == LoadStage::reading) {
        progress.text = u"Lendo arquivos ("_s % counts;
        // A total of zero would divide by zero, so the fraction keeps its default and only the
        // text changes.
        if (report.total != 0) {
            progress.fraction = report.done * 0.1 / report.total;
        }
    } else {
        progress.text = u"Analisando páginas e componentes ("_s % counts;
        if (report.total != 0) {
            progress.fraction = 0.1 + report.done * 0.85 / report.total;
        }
    }
    return progress;
}

namespace {

// The page a freshly opened project shows: the app's home when it is a page, else the first
// page by name, else none. Every class of every file counts here, wherever it is declared.
std::optional<QString> firstPage(const ProjectSnapshot &snapshot)
{
    // The app's home class wins only if it is also among the pages collected below; otherwise the
    // alphabetical fallback applies.
    const AppEntryInfo entry = findAppEntry(snapshot.files());
    QStringList pages;
    for (const auto &file : snapshot.files()) {
        for (const WidgetClassInfo &info : file->classes) {
            if (info.isPage()) {
                pages.append(info.name);
            }
        }
    }
    // Sorting makes the fallback the first page by name, whatever the file order. Duplicate names
    // stay in the list.
    std::sort(pages.begin(), pages.end());
    if (entry.homeClass && pages.contains(*entry.homeClass)) {
        return entry.homeClass;
    }
    if (!pages.isEmpty()) {
        return pages.front();
    }
    return std::nullopt;
}

} // namespace

Settings EditorController::settings() const
{
    // Without a settings service, callers get default-constructed settings.
    return m_services.settings ? m_services.settings() : Settings{};
}

QCoro::Task<bool> EditorController::openProject(QString path)
{
    const QPointer<EditorController> self(this);
    const platform::PathRules rules = platform::nativePathRules();
    // This is computed before closeCurrent, because closeCurrent reads m_reopening to decide
    // whether assets, config and versions survive the close. The new path is normalized before it
    // is compared with the current root.
    m_reopening =
        state().root &&
        platform::paths::equal(*state().root, platform::paths::normalize(path, rules), rules);
    // A reopening comes back to the view it left.
    const EditorView view = m_reopening ? state().view : EditorView::build;
    // closeCurrent increments m_opening, and the increment below gives this opening its own
    // number. Any older opening still reading then finds a different number and gives up.
    closeCurrent();
    if (!self) {
        co_return false;
    }
    const quint64 opening = ++m_opening;

    loadingProgress.set(LoadingProgress{std::nullopt, u"Lendo o projeto…"_s});
    set(EditorState{.root = platform::paths::normalize(path, rules), .loading = true});
    const qint64 started = m_timers.elapsedMs();

    // The text of the failure, when the open fails.
    std::optional<QString> failure;
    try {
        // The task is named: GCC 12 may destroy temporaries of a co_await expression twice.
        QCoro::Task<ProjectSnapshot> reading =
            loadProject(path, [self, opening](const LoadProgress &report) {
                // Progress from an opening that has been superseded or closed is dropped, so it
                // cannot overwrite the newer overlay.
                if (self && self->m_opening == opening) {
                    self->loadingProgress.set(loadingProgressOf(report));
                }
            });
        const ProjectSnapshot snapshot = co_await std::move(reading);
        if (!self) {
            co_return false;
        }
        if (m_opening != opening) {
            // Closed, or another project opened, while this one was read.
            co_return false;
        }
        // Reading succeeded, so this opening is no longer a reopening in progress.
        m_reopening = false;

        loadingProgress.set(LoadingProgress{0.97, u"Preparando o editor…"_s});
        const QString &root = snapshot.root();
        const QString &name = snapshot.pubspec().name;
        // Backups exist only with an app data folder. Otherwise any earlier backup service is
        // dropped.
        if (!m_services.appDataDir.isEmpty()) {
            const DataFolder data(m_services.appDataDir);
            m_backups = std::make_unique<BackupService>(data.backupsRoot(), name, root, m_timers);
        } else {
            m_backups.reset();
        }
        installSnapshot(snapshot, firstPage(snapshot), view);
        m_console.info(u"Projeto aberto: "_s % name % u" ("_s %
                       QString::number(snapshot.files().size()) % u" arquivos .dart em "_s %
                       QString::number(m_timers.elapsedMs() - started) % u" ms)"_s);

        // The scheduler reads the dailyVersion setting through a callback, so each decision uses
        // the current settings. It keeps a reference to *m_versionStore, which is why
        // releaseProject resets it before the store.
        if (!m_services.appDataDir.isEmpty()) {
            const DataFolder data(m_services.appDataDir);
            m_versionStore =
                std::make_unique<VersionStore>(data.historyRoot(), name, root, m_timers);
            m_dailyVersion = std::make_unique<DailyVersionScheduler>(
                *m_versionStore, m_timers, [this] { return settings().dailyVersion; },
                [this](const DailyVersionScheduler::Outcome &outcome) {
                    // An error is reported first. A saved version also refreshes the version list.
                    if (!outcome.error.isEmpty()) {
                        m_console.warn(u"Não foi possível salvar a versão do dia: "_s %
                                       outcome.error);
                    } else if (outcome.savedId) {
                        m_console.info(u"Versão automática do dia salva (Versões)."_s);
                        listVersionsDetached();
                    }
                });
            m_dailyVersion->start();
        }

        assets().refreshAssets();
        assets().refreshPubspec();
        config().refreshAppConfig();
        listVersionsDetached();
        startWatcher(root);
        // Old analyzer problems are cleared before the first analysis runs. That run passes
        // afterSave false, so it never reports errors as caused by an edit.
        m_console.setAnalyzerProblems({});
        startAnalysis(false);
        supabase().loadSupabaseSchema();
        if (m_services.updateSettings) {
            // Records the opened project among the recent ones, through the settings service when
            // there is one.
            m_services.updateSettings(settings().withRecent(root, name, m_timers, rules));
        }
        loadingProgress.set(LoadingProgress{1.0, u"Desenhando a página…"_s});
        // The overlay stays at 1.0 until the opened page has actually been drawn.
        hideLoadingAfterFrames();
        co_return true;
    } catch (...) {
        // The exception's text lands in failure through the callback, and control falls through to
        // the cleanup below.
        reportCaughtException("opening a project",
                              [&failure](const QString &text) { failure = text; });
    }

    if (!self) {
        co_return false;
    }
    // A failure of an opening that was overtaken cleans nothing up, because the newer opening or
    // close now owns the state.
    if (m_opening != opening) {
        co_return false;
    }
    m_reopening = false;
    // Nothing of the failed opening stays behind.
    stopWatcher();
    releaseProject();
    clearProjectData();
    loadingProgress.set(std::nullopt);
    set(EditorState{.loadError = failure});
    m_console.error(u"Falha ao abrir projeto: "_s % failure.value_or(QString()));
    co_return false;
}

QCoro::Task<void> EditorController::closeProject()
{
    // Closing ends a reopening that is still reading: the screens follow the close.
    m_reopening = false;
    closeCurrent();
    co_return;
}

void EditorController::closeCurrent()
{
    // Invalidates any opening still reading, so that opening returns false when its read
    // completes.
    ++m_opening;
    // This check must come before releaseProject, whose cancelHideLoading resets m_hideFrame to 0.
    if (m_hideFrame != 0) {
        // Closed before the opened page was drawn: the overlay would otherwise stay.
        loadingProgress.set(std::nullopt);
    }
    stopWatcher();
    releaseProject();
    hoveredId.set(std::nullopt);
    cancelAnalysis();
    supabase().supabaseTables.set({});
    supabase().supabaseSchemaNote.set(QString());
    // On a reopening, the lists stay visible until the fresh load refreshes them.
    if (!m_reopening) {
        clearProjectData();
    }
    set(EditorState::empty());
}

void EditorController::clearProjectData()
{
    assets().assetList.refresh(std::nullopt);
    assets().pubspecData.refresh(std::nullopt);
    config().appConfig.refresh(std::nullopt);
    versions().versionList.clear();
}

void EditorController::listVersionsDetached()
{
    const QPointer<EditorController> self(this);
    // Refresh failures surface through the reported signal, and only while the controller still
    // exists.
    platform::runDetached(versions().refreshVersions(), "listing versions",
                          [self](const QString &text) {
                              if (self) {
                                  Q_EMIT self->reported(text);
                              }
                          });
}

void EditorController::releaseProject()
{
    for (const platform::TimerId id : std::as_const(m_formatTimers)) {
        m_timers.cancel(id);
    }
    m_formatTimers.clear();
    // A timer id of 0 means no auto-save is pending.
    if (m_autoSaveTimer != 0) {
        m_timers.cancel(m_autoSaveTimer);
        m_autoSaveTimer = 0;
    }
    cancelHideLoading();
    // The scheduler is destroyed before the version store, because it holds a reference to that
    // store.
    m_dailyVersion.reset();
    m_versionStore.reset();
    m_undoStack.clear();
    m_savedTexts.clear();
    m_madeFolders.clear();
}

void EditorController::hideLoadingAfterFrames()
{
    // Without a frame scheduler there is no drawn frame to wait for, so the overlay hides at once.
    platform::FrameScheduler *const frames = m_services.frames;
    if (!frames) {
        loadingProgress.set(std::nullopt);
        return;
    }
    // Drops any earlier pending hide, so only one chain of frame callbacks is live.
    cancelHideLoading();
    // The second frame is the first one drawn with the opened page in place.
    m_hideFrame = frames->postFrameCallback([this, frames] {
        m_hideFrame = frames->postFrameCallback([this] {
            m_hideFrame = 0;
            loadingProgress.set(std::nullopt);
        });
    });
}

void EditorController::cancelHideLoading()
{
    // Cancels only when a callback is pending and a scheduler exists. The id is reset to 0 either
    // way.
    if (m_hideFrame != 0 && m_services.frames) {
        m_services.frames->cancel(m_hideFrame);
    }
    m_hideFrame = 0;
}

} // namespace pavlune::core
