#pragma once

// The start screens over real settings in a temporary folder, a real controller, an SDK lookup
// the test chooses, a folder picker the test answers and a projects scan the test controls.

#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/project/project_scanner.h"
#include "features/start/folder_picker.h"
#include "features/start/start_context.h"
#include "platform/manual_timer_source.h"
#include "platform/manual_window_manager.h"
#include "ui/look/editor_look.h"
#include "ui/providers/sdk_provider.h"
#include "ui/providers/settings_controller.h"
#include "ui/widgets/snack_bar.h"

#include "support/event_loop.h"
#include "support/files.h"
#include "support/run_task.h"
#include "support/widget_application.h"

#include <QLabel>
#include <QTemporaryDir>

#include <coroutine>
#include <deque>
#include <memory>
#include <vector>

namespace pavlune::start::testing {

/// Answers the folder picker in the user's place: each call takes the next answer (none when
/// the list is empty: the user cancels) and records its title.
class ScriptedPicker final : public FolderPicker
{
public:
    std::deque<std::optional<QString>> answers;
    QStringList titles;

    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString title) override
    {
        titles.append(title);
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};

/// A point that suspended coroutines wait at until the test opens it.
class Gate
{
public:
    bool await_ready() const noexcept { return m_open; }
    void await_suspend(std::coroutine_handle<> handle) { m_waiting.push_back(handle); }
    void await_resume() const noexcept {}
    void open()
    {
        m_open = true;
        for (const std::coroutine_handle<> handle : std::exchange(m_waiting, {})) {
            handle.resume();
        }
    }
    bool hasWaiters() const { return !m_waiting.empty(); }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

class StartTest : public pavlune::testing::WidgetApplicationTest
{
protected:
    StartTest() { ui::EditorLook::apply(true); }

    /// The SDK the lookup finds: none unless set before the screens are made.
    std::optional<core::FlutterSdk> sdkFound;

    QTemporaryDir temp;
    QTemporaryDir data;
    platform::ManualTimerSource timers;
    core::ConsoleModel console{timers};
    ui::SettingsController settings{core::SettingsStore(data.path())};
    ui::SdkProvider sdk{
        settings, [this](std::optional<QString>) -> QCoro::Task<std::optional<core::FlutterSdk>> {
            co_return sdkFound;
        }};
    core::EditorController editor{core::EditorServices{
        .timers = timers,
        .console = console,
        .settings = [this] { return settings.state(); },
        .appDataDir = data.path(),
    }};
    platform::ManualWindowManager windows;
    ScriptedPicker picker;
    /// The scan: by default the real one; a test may replace it before `projects` is used.
    ProjectScan scan;
    int scans = 0;
    std::unique_ptr<ProjectsCache> projects =
        makeProjectsCache(settings, [this](QString root) -> QCoro::Task<QList<core::ProjectInfo>> {
            ++scans;
            if (scan) {
                co_return co_await scan(root);
            }
            co_return co_await core::scanProjects(root);
        });
    std::unique_ptr<ReleaseCache> latest = makeReleaseCache();

    StartContext context()
    {
        return StartContext{
            .settings = settings,
            .sdk = sdk,
            .editor = editor,
            .console = console,
            .windows = windows,
            .picker = picker,
            .projects = *projects,
            .latestRelease = *latest,
            .update = {},
            .timers = &timers,
        };
    }

    void changeSettings(const std::function<void(core::Settings &)> &change)
    {
        settings.update([&change](const core::Settings &s) {
            core::Settings next = s;
            change(next);
            return next;
        });
    }

    /// The text of the snack bar over `host`; empty when none is shown.
    static QString snackText(QWidget *host)
    {
        ui::SnackBar *bar = ui::SnackBar::current(host);
        return bar ? bar->text() : QString();
    }
};

} // namespace pavlune::start::testing
