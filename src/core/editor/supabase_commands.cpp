// Connecting the open project to a Supabase project, and the personal access tokens and the
// downloaded database schemas that the editor keeps for it in the data folder.
//
// Tokens: the store keeps them protected with the platform's secret store, in a file only the
// user can read. A token goes into the Authorization header of the schema request and nowhere
// else: not into a console line, a message or an address.

#include "core/editor/supabase_commands.h"

#include "base/refusal.h"
#include "core/editor/asset_commands.h"
#include "core/flutter_cli/flutter_sdk.h"

#include "base/refusal.h"
#include "core/console/console_model.h"
#include "core/editor/deleted_marker.h"
#include "core/flutter_cli/flutter_cli.h"
#include "core/project/project_pubspec_info.h"
#include "core/project/pubspec_deps.h"
#include "core/settings/data_folder.h"
#include "core/supabase/supabase_connection.h"
#include "core/supabase/supabase_endpoints.h"
#include "core/supabase/supabase_schema_exception.h"
#include "core/supabase/supabase_schema_service.h"
#include "core/supabase/supabase_store.h"
#include "platform/path_rules.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

using namespace Qt::StringLiterals;

namespace {

const QString supabasePackage = u"supabase_flutter"_s;

// Whether `url` is the address of a project of the Supabase cloud: https, one label of letters,
// digits, "_" or "-" before the cloud's project domain, and at most a "/" after it.
bool isSupabaseProjectUrl(const QString &url)
{
    static const QRegularExpression form(
        u"^https://[A-Za-z0-9_-]+\\."_s %
        QRegularExpression::escape(SupabaseEndpoints::projectDomain()) % u"/?$"_s);
    // The ^ and $ anchors make the whole string match the pattern, so an address with a path or a
    // query after the domain is rejected.
    return form.match(url).hasMatch();
}

// Keeps the buffers, unsaved edits included, that are not deleted-file markers, in buffer order,
// so that configuration lookups see only files that still exist in the editor.
ProjectTexts liveTexts(const OrderedMap<QString> &buffers)
{
    ProjectTexts files;
    for (const auto &[path, text] : buffers) {
        if (!isDeletedMarker(text)) {
            files.emplace_back(path, text);
        }
    }
    return files;
}

// The count is widened to qulonglong so that one QString::number overload is picked whatever type
// std::size_t is.
QString tablesCount(std::size_t count)
{
    return QString::number(qulonglong(count));
}

} // namespace

std::optional<SupabaseConfig> SupabaseCommands::supabaseSettings() const
{
    return findSupabaseConfig(liveTexts(state().buffers));
}

// When there are no settings, an empty URL goes to projectRef, so one call handles both cases; the
// reference is the key the store uses for tokens and schemas.
std::optional<QString> SupabaseCommands::supabaseRef() const
{
    const std::optional<SupabaseConfig> settings = supabaseSettings();
    return projectRef(settings ? settings->url : QString());
}

QCoro::Task<void> SupabaseCommands::connectSupabase(QString url, QString anonKey)
{
    // Checked after each co_await: if the controller is destroyed while a task runs, the coroutine
    // returns before it touches any member.
    const QPointer<EditorController> self(&m_editor);
    const std::optional<QString> root = state().root;
    const std::optional<QString> lib = libDir();
    if (!root || !lib) {
        throw Refusal(u"Nenhum projeto aberto."_s);
    }
    url = url.trimmed();
    anonKey = anonKey.trimmed();
    // The URL is checked after trimming, so spaces pasted around it do not cause a refusal.
    if (!isSupabaseProjectUrl(url)) {
        throw Refusal(u"URL inválida (ex.: https://abcdefghijklmnopqrst."_s %
                      SupabaseEndpoints::projectDomain() % u")."_s);
    }
    if (anonKey.size() < 20) {
        throw Refusal(u"Anon key inválida."_s);
    }

    // The settings path is joined with the platform's separator rules under the project's lib
    // folder.
    const platform::PathRules rules = platform::nativePathRules();
    const std::optional<QString> main = mainPath();
    const std::optional<SupabaseConnection> connection = pavlune::core::connectSupabase(
        liveTexts(state().buffers), platform::paths::join(*lib, u"supabase_config.dart"_s, rules),
        main.value_or(QString()), url, anonKey);
    // The connection code returns nothing where the refusal names a FlutterFlow project, and in
    // that case no file is written.
    if (!connection) {
        throw Refusal(u"Este projeto é do FlutterFlow: a conexão é feita no FlutterFlow."_s);
    }
    // The settings file and the optional change to main go into one map, so commit records them as
    // a single change.
    FileTexts texts;
    texts.insert(connection->settingsPath, connection->settingsText);
    if (connection->mainPath && connection->mainText) {
        texts.insert(*connection->mainPath, *connection->mainText);
    }
    commit(texts);

    // A project without a parsed pubspec counts as lacking the package.
    if (!state().pubspec || !state().pubspec->dependencies.contains(supabasePackage)) {
        // The opening counter is captured here. If it differs after an await, another project has
        // been opened in the meantime, and the coroutine stops without touching that project.
        const quint64 opening = m_editor.opening();
        QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
        const bool withSdk = (co_await locating).has_value();
        if (!self || m_editor.opening() != opening) {
            co_return;
        }
        if (withSdk) {
            // In the turn of every other "pub add"; the SDK rewrites pubspec.yaml itself.
            QCoro::Task<std::optional<int>> adding = m_editor.assets().pubAdd(supabasePackage);
            const std::optional<int> code = co_await adding;
            if (!self || m_editor.opening() != opening) {
                co_return;
            }
            // A std::nullopt code also compares unequal to 0, so a pub add that reports no exit
            // code is refused like a failing one.
            if (code != 0) {
                throw Refusal(u"Configuração gravada, mas \"flutter pub add supabase_flutter\" "
                              u"falhou (veja Saída)."_s);
            }
        } else {
            // Without an SDK, the dependency is written into the pubspec through the asset
            // commands and nothing is run.
            m_editor.assets().setDependency(DepSection::dependencies, supabasePackage, u"^2.8.0"_s);
        }
    }
    // This runs after commit, so the new configuration is in the buffers and its reference picks
    // the cached schema.
    loadSupabaseSchema();
    co_return;
}

bool SupabaseCommands::hasSupabaseToken() const
{
    const std::optional<QString> ref = supabaseRef();
    // With no reference or no data folder there is nowhere to look, so the answer is false.
    if (!ref || m_services.appDataDir.isEmpty()) {
        return false;
    }
    return SupabaseStore(DataFolder(m_services.appDataDir)).token(*ref).has_value();
}

void SupabaseCommands::forgetSupabaseToken()
{
    const std::optional<QString> ref = supabaseRef();
    if (!ref || m_services.appDataDir.isEmpty()) {
        return;
    }
    SupabaseStore(DataFolder(m_services.appDataDir)).forgetToken(*ref);
}

QCoro::Task<void> SupabaseCommands::refreshSupabaseSchema(std::optional<QString> token)
{
    const QPointer<EditorController> self(&m_editor);
    const std::optional<SupabaseConfig> settings = supabaseSettings();
    const std::optional<QString> ref = settings ? projectRef(settings->url) : std::nullopt;
    if (!settings || !ref || m_services.appDataDir.isEmpty()) {
        throw Refusal(u"Projeto sem Supabase configurado."_s);
    }
    const SupabaseStore store{DataFolder(m_services.appDataDir)};
    if (token) {
        token = token->trimmed();
    }
    // A token that is given is trimmed and used with no fallback: "  " becomes "" and is refused
    // even when a token is stored. Only a call without a token reads the stored one.
    const QString chosen = token ? *token : store.token(*ref).value_or(QString()).trimmed();
    if (chosen.isEmpty()) {
        throw Refusal(u"Informe um token de acesso pessoal do Supabase."_s);
    }

    const quint64 opening = m_editor.opening();
    std::vector<SupaTable> tables;
    try {
        // Named: GCC 12 may destroy temporaries of a co_await expression twice. The service
        // writes the cache, and stores a token given here, only after a successful download.
        QCoro::Task<std::vector<SupaTable>> refreshing = pavlune::core::refreshSupabaseSchema(
            liveTexts(state().buffers), store, *ref,
            token ? std::optional<QString>(chosen) : std::nullopt, supabaseApi);
        tables = co_await refreshing;
    } catch (const Refusal &) {
        // A failed download changes nothing; its message is the refusal.
        throw;
    }
    // Tables downloaded for a project that has since been closed are dropped without being
    // published.
    if (!self || m_editor.opening() != opening) {
        co_return;
    }
    // The count is taken before tables is moved from.
    const std::size_t count = tables.size();
    supabaseTables.set(std::move(tables));
    supabaseSchemaNote.set(u"Esquema online ("_s % tablesCount(count) % u" tabelas)"_s);
    // Only the host and the count reach the console, never the token.
    m_console.success(u"Supabase: "_s % tablesCount(count) % u" tabelas lidas de "_s %
                      settings->host() % u"."_s);
    co_return;
}

void SupabaseCommands::loadSupabaseSchema()
{
    ProjectTexts files;
    for (const auto &[path, text] : state().buffers) {
        if (!isDeletedMarker(text)) {
            files.emplace_back(path, text);
        }
    }
    // FlutterFlow's generated table classes take precedence over any downloaded schema.
    std::vector<SupaTable> generated = tablesFromFlutterFlow(files);
    if (!generated.empty()) {
        supabaseTables.set(std::move(generated));
        supabaseSchemaNote.set(u"Tabelas geradas pelo FlutterFlow (lib/backend/supabase)"_s);
        return;
    }
    // Without a data folder there is no cache, so the tables fall through to none.
    if (!m_services.appDataDir.isEmpty()) {
        const std::optional<SupabaseConfig> config = findSupabaseConfig(files);
        const std::optional<QString> ref = config ? projectRef(config->url) : std::nullopt;
        const SupabaseStore store{DataFolder(m_services.appDataDir)};
        const std::optional<QString> cached = ref ? store.readSchema(*ref) : std::nullopt;
        const std::optional<QDateTime> time = ref ? store.schemaTime(*ref) : std::nullopt;
        // A cached schema is used only when both its text and its time are present.
        if (cached && time) {
            supabaseTables.set(tablesFromSqlRows(*cached));
            supabaseSchemaNote.set(u"Último esquema baixado ("_s %
                                   time->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s) % u")"_s);
            return;
        }
    }
    // Both notifiers are cleared, so tables from an earlier project or configuration do not stay
    // on show.
    supabaseTables.set({});
    supabaseSchemaNote.set(QString());
}

// Searches the same live texts as supabaseSettings again on each call.
std::optional<SupabaseConfig> SupabaseCommands::supabaseConfig() const
{
    return findSupabaseConfig(liveTexts(state().buffers));
}

} // namespace pavlune::core
