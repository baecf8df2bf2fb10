/*
 * Builds the two cached values the start screens share: the projects list, scanned from the
 * settings' projects folder and thrown away when that folder changes, and the latest release,
 * fetched with fixed update options.
 */
#include "features/start/start_context.h"

#include "base/select.h"
#include "core/project/project_scanner.h"
#include "ui/providers/settings_controller.h"

namespace pavlune::start {

std::unique_ptr<ProjectsCache> makeProjectsCache(const ui::SettingsController &settings,
                                                 ProjectScan scan)
{
    if (!scan) {
        scan = [](QString root) {
            return core::scanProjects(std::move(root));
        };
    }
    auto cache = std::make_unique<ProjectsCache>(
        [&settings, scan]() -> QCoro::Task<QList<core::ProjectInfo>> {
            // The folder is read at each computation rather than at creation, so a recompute after
            // `invalidate` scans the new folder; an unset or empty folder gives an empty list
            // without scanning.
            const std::optional<QString> root = settings.state().projectsRoot;
            if (!root || root->isEmpty()) {
                co_return QList<core::ProjectInfo>{};
            }
            co_return co_await scan(*root);
        });
    ProjectsCache *cachePtr = cache.get();
    // Only the projects folder is selected, so other settings changes leave the cached list alone.
    select(
        settings, cachePtr, [](const core::Settings &s) { return s.projectsRoot; },
        [cachePtr] { cachePtr->invalidate(); });
    return cache;
}

std::unique_ptr<ReleaseCache> makeReleaseCache(core::UpdateOptions options)
{
    // `options` is copied into the lambda, and every recompute fetches the manifest again.
    return std::make_unique<ReleaseCache>([options]() -> QCoro::Task<std::optional<core::Release>> {
        co_return co_await core::fetchLatestRelease(options);
    });
}

} // namespace pavlune::start
