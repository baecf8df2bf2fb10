#pragma once

#include "core/supabase/supa_table.h"
#include "core/supabase/supabase_config.h"
#include "core/supabase/supabase_schema_fetch.h"
#include "core/supabase/supabase_store.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace pavlune::core {

/// The project's tables for the step forms and the schema browser: FlutterFlow's generated
/// tables when there are any; else, when the configured URL has a project reference with a
/// cached schema, the tables of that cache; else none.
std::vector<SupaTable> listSupabaseTables(const ProjectTexts &files, const SupabaseStore &store);

/// Downloads the schema of project `ref` with `userToken` when one is given (not empty), else
/// with the stored token, and answers its tables (FlutterFlow's class names set for the tables
/// the project generated). Only after a successful download is the body written as the cache
/// and a token given by the user stored; a failure leaves cache and tokens as they were. Fails
/// as `fetchSchemaWithToken` does, and with `SupabaseSchemaException` when there is no token.
QCoro::Task<std::vector<SupaTable>> refreshSupabaseSchema(ProjectTexts files, SupabaseStore store,
                                                          QString ref,
                                                          std::optional<QString> userToken,
                                                          SupabaseApiOptions options = {});

} // namespace pavlune::core
