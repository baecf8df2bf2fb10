// The app state: the global variables of lib/app_state.dart (`AppState`, written by this editor,
// or `FFAppState` of a FlutterFlow export). Switching it on creates the file and wires it into
// main.dart; the variable edits rewrite the file through the history, so undo takes them back.

#include "core/editor/app_state_commands.h"
#include "core/editor/state_queries.h"

#include "core/app_state/app_state_exception.h"
#include "core/app_state/app_state_wiring.h"
#include "core/console/console_model.h"
#include "core/editor/dart_names.h"
#include "core/editor/deleted_marker.h"
#include "platform/path_rules.h"

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

/// The common path of the variable edits: `edit` computes the new text of the app-state file
/// from its parse. Nothing happens without an app-state file, and a text that did not change
/// records nothing. A refused edit (a taken name) throws its `AppStateException`.
template <typename Edit>
void editAppState(EditorController &controller, const AppStateCommands &area, const Edit &edit)
{
    const std::optional<QString> path = controller.appStatePath();
    const std::optional<AppStateFile> file = area.appState();
    if (!path || !file) {
        return;
    }
    const QString text = edit(*file);
    if (text != file->source()) {
        controller.commit(FileTexts{{*path, text}});
    }
}

} // namespace

std::optional<AppStateFile> AppStateCommands::appState() const
{
    const std::shared_ptr<const AppStateFile> file = core::appState(state());
    return file ? std::optional(*file) : std::nullopt;
}

bool AppStateCommands::enableAppState()
{
    const Transaction transaction(m_editor);
    const std::optional<QString> &root = state().root;
    if (!root || appStatePath()) {
        return false;
    }
    const platform::PathRules rules = platform::nativePathRules();
    QString path = platform::paths::join({*root, u"lib"_s, u"app_state.dart"_s}, rules);
    for (const auto &[held, text] : state().buffers) {
        if (platform::paths::equal(held, path, rules)) {
            path = held;
            break;
        }
    }
    FileTexts texts{{path, newAppStateText()}};
    if (const std::optional<QString> main = mainPath()) {
        const QString &mainText = *state().buffers.find(*main);
        if (!isDeletedMarker(mainText)) {
            const std::optional<QString> wired = wireAppStateInMain(mainText);
            if (wired && *wired != mainText) {
                texts.insert(*main, *wired);
            }
        }
    }
    commit(texts);
    m_console.success(u"App State ativado: lib/app_state.dart criado."_s);
    return true;
}

void AppStateCommands::appStateAdd(const QString &name, const QString &type, const QString &initial,
                                   bool persisted)
{
    const Transaction transaction(m_editor);
    editAppState(m_editor, *this, [&](const AppStateFile &file) {
        // The name becomes a field, a getter and a setter: it must be one Dart identifier.
        if (!isDartFieldName(name)) {
            throw AppStateException(u"\""_s + name +
                                    u"\" não é um nome de variável válido: use letras sem "
                                    u"acento, números e _, sem começar por número."_s);
        }
        return file.add(name, type, initial, persisted);
    });
}

void AppStateCommands::appStateSetDefault(const QString &name, const QString &initial)
{
    const Transaction transaction(m_editor);
    editAppState(m_editor, *this,
                 [&](const AppStateFile &file) { return file.setDefault(name, initial); });
}

void AppStateCommands::appStateRemove(const QString &name)
{
    const Transaction transaction(m_editor);
    editAppState(m_editor, *this, [&](const AppStateFile &file) { return file.remove(name); });
}

OrderedMap<int> AppStateCommands::appStateUsagesOf(const QString &name) const
{
    std::vector<std::pair<QString, QString>> texts;
    for (const auto &[path, text] : liveBuffers()) {
        texts.emplace_back(path, text);
    }
    const std::vector<std::pair<QString, int>> usages =
        appStateUsages(texts, name, appStateClass().value_or(u"FFAppState"_s));
    OrderedMap<int> relative;
    for (const auto &[path, count] : usages) {
        relative.insert(projectRelative(path), count);
    }
    return relative;
}

} // namespace pavlune::core
