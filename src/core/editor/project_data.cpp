/*
 * Notifiers turn project data read from disk into states for the project pages, and each refresh
 * publishes one new state through set. The three file notifiers take the project root or none;
 * none resets the state to its defaults, whose status is none. A failed reading becomes status
 * failed with a message from dataReadError. The asset and pubspec notifiers also carry the last
 * good list over beside that message. The version notifier is a coroutine that numbers each
 * refresh with m_turn, so only a listing that neither a later refresh nor clear overtook is
 * published.
 */
#include "core/editor/project_data.h"

#include "base/refusal.h"
#include "core/app_config/app_config_plan.h"
#include "core/project/project_file_reader.h"
#include "platform/path_rules.h"
#include "yaml/yaml_document.h"

#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

QString dataReadError(const std::exception &error)
{
    // A Refusal already carries a message written for the user, so it is shown unchanged; any
    // other exception gets the generic Portuguese prefix before its raw what() text.
    if (const auto *refusal = dynamic_cast<const Refusal *>(&error)) {
        return refusal->message();
    }
    return u"Não foi possível ler os arquivos do projeto: "_s % QString::fromUtf8(error.what());
}

void AssetListNotifier::refresh(const std::optional<QString> &root)
{
    if (!root) {
        set({});
        return;
    }
    // On failure the assets of the current state are copied into the new one, so the page keeps
    // the last list beside the error.
    try {
        set({.status = DataStatus::ready, .assets = listAssets(*root)});
    } catch (const std::exception &error) {
        set({.status = DataStatus::failed,
             .assets = state().assets,
             .error = dataReadError(error)});
    }
}

void PubspecDataNotifier::refresh(const std::optional<QString> &root)
{
    if (!root) {
        set({});
        return;
    }
    try {
        const QString path =
            platform::paths::join(*root, u"pubspec.yaml"_s, platform::nativePathRules());
        QList<PubDep> dependencies;
        // A project without pubspec.yaml is not an error: the dependencies stay empty and the
        // status is ready.
        if (QFileInfo::exists(path)) {
            const QString text = readUtf8File(path);
            // The entries of a text that is no YAML would read as none: the page says why
            // instead.
            yaml::YamlDocument::load(text);
            dependencies = readDeps(text);
        }
        set({.status = DataStatus::ready, .dependencies = std::move(dependencies)});
    } catch (const std::exception &error) {
        set({.status = DataStatus::failed,
             .dependencies = state().dependencies,
             .error = dataReadError(error)});
    }
}

void AppConfigDataNotifier::refresh(const std::optional<QString> &root)
{
    if (!root) {
        set({});
        return;
    }
    // Platforms are read outside the try, so they are present even when AppConfig::read fails
    // below.
    AppConfigDataState next{.status = DataStatus::ready,
                            .platforms = AppConfig::platformsOf(*root)};
    const ProjectTextReader reader = diskTextReader(*root);
    try {
        next.config = AppConfig::read(*root, reader);
    } catch (const std::exception &error) {
        // A failed configuration leaves config empty, but the splash readings below still run;
        // only this reading decides the status.
        next.status = DataStatus::failed;
        next.error = dataReadError(error);
    }
    // The splash settings are extras of the page: one that cannot be read is shown as absent.
    try {
        // A missing pubspec.yaml reads as an empty text, which counts as not listing the splash
        // package.
        const bool hasPackage = listsSplashPackage(reader(u"pubspec.yaml"_s).value_or(QString()));
        next.nativeSplash = NativeSplash::read(reader, hasPackage);
    } catch (const std::exception &) {
        next.nativeSplash.reset();
    }
    try {
        next.ffSplash =
            FfSplash::read(reader(u"lib/main.dart"_s), reader(u"lib/flutter_flow/nav/nav.dart"_s));
    } catch (const std::exception &) {
        next.ffSplash.reset();
    }
    set(std::move(next));
}

QCoro::Task<void> VersionListNotifier::refresh(std::optional<VersionStore> store)
{
    // Each refresh takes a new turn number; after the await, only the refresh whose turn is still
    // the latest may publish.
    const quint64 turn = ++m_turn;
    if (!store) {
        // Without a history there is nothing to list.
        set({.status = DataStatus::ready});
        co_return;
    }
    // Only a listing that starts from status none shows loading; a later refresh leaves the shown
    // list in place until its own result arrives, so it causes one change instead of two.
    if (state().status == DataStatus::none) {
        set({.status = DataStatus::loading});
    }
    const QPointer<VersionListNotifier> self(this);
    VersionListState next{.status = DataStatus::ready};
    try {
        QCoro::Task<QList<ProjectVersion>> listing = store->list();
        next.versions = co_await listing;
    } catch (const std::exception &error) {
        // The previous versions are read only while the notifier lives; otherwise the list is left
        // empty, and the result is then dropped below.
        next = {.status = DataStatus::failed,
                .versions = self ? state().versions : QList<ProjectVersion>(),
                .error = dataReadError(error)};
    }
    // Example: refresh A takes turn 1 and refresh B takes turn 2 before A's listing ends; when A
    // resumes, m_turn is 2, so A returns without publishing.
    if (!self || m_turn != turn) {
        co_return;
    }
    set(std::move(next));
}

void VersionListNotifier::clear()
{
    // Raising the turn makes any listing still awaiting see a newer turn when it resumes, so it
    // cannot fill the emptied state again.
    ++m_turn;
    set({});
}

} // namespace pavlune::core
