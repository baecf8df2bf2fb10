// The project's version history (named versions and restoring one; the daily automatic version
// runs by itself while a project is open, see editor_controller_project.cpp), and the SDK's dart
// command for the other commands.

#include "core/editor/version_commands.h"

#include "base/refusal.h"
#include "core/editor/config_commands.h"
#include "core/editor/view_commands.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/git_runner.h"
#include "core/history/version_store.h"

#include "core/console/console_model.h"
#include "core/flutter_cli/flutter_cli.h"
#include "platform/child_process.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

QCoro::Task<bool> VersionCommands::saveVersion(QString message)
{
    const QPointer<EditorController> self(&m_editor);
    if (!versionStore()) {
        co_return false;
    }
    const quint64 opening = m_editor.opening();
    bool saved = false;
    try {
        QCoro::Task<bool> saving = m_editor.save();
        saved = co_await saving;
    } catch (const Refusal &refusal) {
        // Why the write failed stays in the console; the command says what it means.
        m_console.error(refusal.message());
    }
    if (!self || m_editor.opening() != opening || !versionStore()) {
        co_return false;
    }
    if (!saved) {
        throw GitException(u"Não foi possível salvar os arquivos abertos."_s);
    }
    // A copy: the store is a value, and the project may close while git runs.
    VersionStore store = *versionStore();
    QCoro::Task<std::optional<QString>> recording = store.save(message, false);
    const std::optional<QString> id = co_await recording;
    if (!self || m_editor.opening() != opening) {
        co_return id.has_value();
    }
    QCoro::Task<void> listing = refreshVersions();
    co_await listing;
    if (!self) {
        co_return id.has_value();
    }
    if (!id) {
        co_return false;
    }
    m_console.success(u"Versão salva: "_s % message.trimmed());
    co_return true;
}

QCoro::Task<void> VersionCommands::restoreVersion(ProjectVersion version)
{
    const QPointer<EditorController> self(&m_editor);
    const std::optional<QString> root = state().root;
    if (!versionStore() || !root) {
        co_return;
    }
    const quint64 opening = m_editor.opening();
    bool saved = false;
    try {
        QCoro::Task<bool> saving = m_editor.save();
        saved = co_await saving;
    } catch (const Refusal &refusal) {
        // Why the write failed stays in the console; the command says what it means.
        m_console.error(refusal.message());
    }
    if (!self || m_editor.opening() != opening || !versionStore()) {
        co_return;
    }
    if (!saved) {
        // Restoring now would put the version's files over edits that never reached the disk,
        // and reopening would drop them from the editor as well.
        throw GitException(
            u"Não foi possível salvar os arquivos abertos: a versão não foi restaurada."_s);
    }
    VersionStore store = *versionStore();
    QCoro::Task<> restoring = store.restore(version.hash, version.subject);
    co_await restoring;
    if (!self || m_editor.opening() != opening) {
        co_return;
    }
    m_console.success(u"Projeto restaurado para \""_s % version.subject % u"\"."_s);
    // A version from before a rename of the package brings the old name back.
    m_editor.config().followRenamedProject(*root);
    QCoro::Task<bool> reopening = m_editor.openProject(*root);
    co_await reopening;
    if (!self) {
        co_return;
    }
    m_editor.view().setView(EditorView::versions);
    QCoro::Task<void> listing = refreshVersions();
    co_await listing;
}

QCoro::Task<void> VersionCommands::refreshVersions()
{
    const VersionStore *store = versionStore();
    return versionList.refresh(store ? std::optional<VersionStore>(*store) : std::nullopt);
}

QCoro::Task<bool> VersionCommands::runDart(QStringList arguments)
{
    const QPointer<EditorController> self(&m_editor);
    QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
    const std::optional<FlutterSdk> sdk = co_await locating;
    if (!self) {
        co_return false;
    }
    const std::optional<QString> root = state().root;
    if (!root) {
        co_return false;
    }
    if (!sdk) {
        throw Refusal(u"Flutter SDK não encontrado. Indique o caminho nas configurações para "
                      u"rodar e compilar."_s);
    }
    const FlutterCli cli(*sdk, *root);
    ConsoleModel &console = m_console;
    try {
        QCoro::Task<int> running = cli.run(
            std::move(arguments), [&console](const LogLine &line) { console.add(line); },
            std::nullopt, true);
        co_return co_await running == 0;
    } catch (const platform::ProcessStartException &e) {
        // The command line is in the console already; say why it did not start.
        console.error(e.message());
        co_return false;
    }
}

} // namespace pavlune::core
