/*
 * Implements the helpers shared by the controller's command areas: each area borrows the
 * controller's services, timers and console at construction and forwards document work to the
 * controller. The helpers guard commands that touch disk. A failed save becomes a refusal, an
 * automatic version's failure is swallowed, and any error while locating the SDK yields none.
 * Import additions to the current class's file are committed as their own undo step.
 */
#include "core/editor/editor_area.h"

#include "base/refusal.h"
#include "core/app_config/app_config_plan.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/edits/renaming.h"
#include "core/edits/widget_ops.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/version_store.h"
#include "platform/path_rules.h"

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

EditorArea::EditorArea(EditorController &editor)
    : m_editor(editor), m_services(editor.m_services), m_timers(editor.m_timers),
      m_console(editor.m_console)
{
}

QString EditorArea::unsavedFilesText()
{
    return u"Não foi possível salvar os arquivos abertos."_s;
}

void EditorArea::ensureImportOf(const std::optional<QString> &targetPath)
{
    const WidgetClassInfo *info = state().current();
    // Nothing is imported without a current class or a target, or when the target is the current
    // file itself, compared under the platform's path rules.
    if (!info || !targetPath ||
        platform::paths::equal(info->path, *targetPath, platform::nativePathRules())) {
        return;
    }
    ensureImportUri(relativeImport(info->path, *targetPath));
}

void EditorArea::ensureImportUri(const QString &uri)
{
    const WidgetClassInfo *info = state().current();
    const QString *text = info ? state().buffers.find(info->path) : nullptr;
    // A buffer holding the deleted-file marker has no source to add an import to.
    if (!text || isDeletedMarker(*text)) {
        return;
    }
    const QString next = ensureImport(*text, uri);
    // An import already present leaves the text unchanged, so no empty undo step is committed.
    if (next == *text) {
        return;
    }
    // The selection is carried through so the commit does not move it.
    commit(FileTexts{{info->path, next}},
           CommitOptions{.coalesceKey = u"import"_s, .selectId = state().selectedId});
}

std::optional<QString> EditorArea::readProjectText(const QString &relativePath) const
{
    const std::optional<QString> &root = state().root;
    if (!root) {
        return std::nullopt;
    }
    return diskTextReader(*root)(relativePath);
}

QCoro::Task<std::optional<FlutterSdk>> EditorArea::locateSdk() const
{
    if (!m_services.sdk) {
        co_return std::nullopt;
    }
    try {
        // Named: GCC 12 may destroy temporaries of a co_await expression twice.
        QCoro::Task<std::optional<FlutterSdk>> locating = m_services.sdk();
        co_return co_await locating;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> EditorArea::saveBeforeChange()
{
    bool saved = false;
    try {
        // Named: GCC 12 may destroy temporaries of a co_await expression twice.
        QCoro::Task<bool> saving = m_editor.save();
        saved = co_await saving;
    } catch (const Refusal &refusal) {
        // The reason of the failed write stays in the console; the command says why it stops.
        m_console.error(refusal.message());
        saved = false;
    }
    // A save that returns false without throwing stops the command the same way as one that threw.
    if (!saved) {
        throw Refusal(unsavedFilesText());
    }
}

QCoro::Task<void> EditorArea::autoVersion(QString label)
{
    VersionStore *const store = versionStore();
    if (!store) {
        co_return;
    }
    try {
        QCoro::Task<std::optional<QString>> saving = store->save(label, true);
        // The saved version's result is not needed; only completion matters before the change
        // proceeds.
        co_await saving;
    } catch (const std::exception &) {
        // The version is a convenience: the change goes on without it.
    }
}

} // namespace pavlune::core
