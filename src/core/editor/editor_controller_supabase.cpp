// Connecting the open project to a Supabase project, and the personal access tokens and the
// downloaded database schemas that the editor keeps for it in the data folder.
//
// Tokens: the store keeps them protected with the platform's secret store, in a file only the
// user can read. A token goes into the Authorization header of the schema request and nowhere
// else: not into a console line, a message or an address.

#include "core/editor/editor_controller.h"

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
    return form.match(url).hasMatch();
}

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

QString tablesCount(std::size_t count)
{
    return QString::number(qulonglong(count));
}

} // namespace

std::optional<SupabaseConfig> EditorController::supabaseSettings() const
{
    return findSupabaseConfig(liveTexts(state().buffers));
}

std::optional<QString> EditorController::supabaseRef() const
{
    const std::optional<SupabaseConfig> settings = supabaseSettings();
    return projectRef(settings ? settings->url : QString());
}

QCoro::Task<std::optional<QString>> EditorController::connectSupabase(QString url, QString anonKey)
{
    const QPointer<EditorController> self(this);
    const std::optional<QString> root = state().root;
    const std::optional<QString> lib = libDir();
    if (!root || !lib) {
        co_return u"Nenhum projeto aberto."_s;
    }
    url = url.trimmed();
    anonKey = anonKey.trimmed();
    if (!isSupabaseProjectUrl(url)) {
        co_return u"URL inválida (ex.: https://abcdefghijklmnopqrst."_s %
            SupabaseEndpoints::projectDomain() % u")."_s;
    }
    if (anonKey.size() < 20) {
        co_return u"Anon key inválida."_s;
    }

    const platform::PathRules rules = platform::nativePathRules();
    const std::optional<QString> main = mainPath();
    const std::optional<SupabaseConnection> connection = pavlune::core::connectSupabase(
        liveTexts(state().buffers), platform::paths::join(*lib, u"supabase_config.dart"_s, rules),
        main.value_or(QString()), url, anonKey);
    if (!connection) {
        co_return u"Este projeto é do FlutterFlow: a conexão é feita no FlutterFlow."_s;
    }
    FileTexts texts;
    texts.insert(connection->settingsPath, connection->settingsText);
    if (connection->mainPath && connection->mainText) {
        texts.insert(*connection->mainPath, *connection->mainText);
    }
    commit(texts);

    if (!state().pubspec || !state().pubspec->dependencies.contains(supabasePackage)) {
        const quint64 opening = m_opening;
        QCoro::Task<std::optional<FlutterSdk>> locating = locateSdk();
        const bool withSdk = (co_await locating).has_value();
        if (!self || m_opening != opening) {
            co_return std::nullopt;
        }
        if (withSdk) {
            // In the turn of every other "pub add"; the SDK rewrites pubspec.yaml itself.
            QCoro::Task<std::optional<int>> adding = pubAdd(supabasePackage);
            const std::optional<int> code = co_await adding;
            if (!self || m_opening != opening) {
                co_return std::nullopt;
            }
            if (code != 0) {
                co_return u"Configuração gravada, mas \"flutter pub add supabase_flutter\" "
                          u"falhou (veja Saída)."_s;
            }
        } else {
            setDependency(DepSection::dependencies, supabasePackage, u"^2.8.0"_s);
        }
    }
    loadSupabaseSchema();
    co_return std::nullopt;
}

bool EditorController::hasSupabaseToken() const
{
    const std::optional<QString> ref = supabaseRef();
    if (!ref || m_services.appDataDir.isEmpty()) {
        return false;
    }
    return SupabaseStore(DataFolder(m_services.appDataDir)).token(*ref).has_value();
}

void EditorController::forgetSupabaseToken()
{
    const std::optional<QString> ref = supabaseRef();
    if (!ref || m_services.appDataDir.isEmpty()) {
        return;
    }
    SupabaseStore(DataFolder(m_services.appDataDir)).forgetToken(*ref);
}

QCoro::Task<std::optional<QString>>
EditorController::refreshSupabaseSchema(std::optional<QString> token)
{
    const QPointer<EditorController> self(this);
    const std::optional<SupabaseConfig> settings = supabaseSettings();
    const std::optional<QString> ref = settings ? projectRef(settings->url) : std::nullopt;
    if (!settings || !ref || m_services.appDataDir.isEmpty()) {
        co_return u"Projeto sem Supabase configurado."_s;
    }
    const SupabaseStore store{DataFolder(m_services.appDataDir)};
    if (token) {
        token = token->trimmed();
    }
    const QString chosen = token ? *token : store.token(*ref).value_or(QString()).trimmed();
    if (chosen.isEmpty()) {
        co_return u"Informe um token de acesso pessoal do Supabase."_s;
    }

    const quint64 opening = m_opening;
    std::vector<SupaTable> tables;
    try {
        // Named: GCC 12 may destroy temporaries of a co_await expression twice. The service
        // writes the cache, and stores a token given here, only after a successful download.
        QCoro::Task<std::vector<SupaTable>> refreshing = pavlune::core::refreshSupabaseSchema(
            liveTexts(state().buffers), store, *ref,
            token ? std::optional<QString>(chosen) : std::nullopt, supabaseApi);
        tables = co_await refreshing;
    } catch (const SupabaseSchemaException &e) {
        co_return e.message();
    } catch (const SupabaseTransferException &e) {
        co_return e.message();
    }
    if (!self || m_opening != opening) {
        co_return std::nullopt;
    }
    const std::size_t count = tables.size();
    supabaseTables.set(std::move(tables));
    supabaseSchemaNote.set(u"Esquema online ("_s % tablesCount(count) % u" tabelas)"_s);
    m_console.success(u"Supabase: "_s % tablesCount(count) % u" tabelas lidas de "_s %
                      settings->host() % u"."_s);
    co_return std::nullopt;
}

} // namespace pavlune::core
