/*
 * Produces the table lists for a project from its files, the local store and the schema download.
 * `listSupabaseTables` works offline: it prefers FlutterFlow's generated tables and otherwise
 * reads the cached schema of the project named by the configured URL. `refreshSupabaseSchema`
 * picks a token, downloads the schema, marks the generated class names, and only then writes the
 * cache and a token the user gave.
 */
#include "core/supabase/supabase_schema_service.h"

#include "core/supabase/supabase_endpoints.h"
#include "core/supabase/supabase_schema_exception.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

std::vector<SupaTable> listSupabaseTables(const ProjectTexts &files, const SupabaseStore &store)
{
    // Generated tables win even when a cached schema exists.
    std::vector<SupaTable> generated = tablesFromFlutterFlow(files);
    if (!generated.empty()) {
        return generated;
    }
    const std::optional<SupabaseConfig> config = findSupabaseConfig(files);
    // A missing config, a URL without a reference, or no cache for that reference all lead to an
    // empty list.
    const std::optional<QString> ref = config ? projectRef(config->url) : std::nullopt;
    const std::optional<QString> cached = ref ? store.readSchema(*ref) : std::nullopt;
    if (!cached) {
        return {};
    }
    return tablesFromSqlRows(*cached);
}

QCoro::Task<std::vector<SupaTable>> refreshSupabaseSchema(ProjectTexts files, SupabaseStore store,
                                                          QString ref,
                                                          std::optional<QString> userToken,
                                                          SupabaseApiOptions options)
{
    // An empty token counts as not given, so the stored token is used instead.
    const bool given = userToken && !userToken->isEmpty();
    const std::optional<QString> token = given ? userToken : store.token(ref);
    if (!token) {
        throw SupabaseSchemaException(u"Informe um token de acesso pessoal do Supabase."_s);
    }
    // A failed download throws here, before anything is written to the store.
    const QString body = co_await fetchSchemaWithToken(ref, *token, options);

    // Collects the class names FlutterFlow generated, so the parsed rows can carry them.
    QSet<QString> generated;
    for (const SupaTable &table : tablesFromFlutterFlow(files)) {
        if (table.className) {
            generated.insert(*table.className);
        }
    }
    std::vector<SupaTable> tables = tablesFromSqlRows(body, generated);
    store.writeSchema(ref, body);
    if (given) {
        store.storeToken(ref, *token);
    }
    co_return tables;
}

} // namespace pavlune::core
