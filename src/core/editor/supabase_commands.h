#pragma once

#include "core/editor/editor_area.h"
#include "core/supabase/supa_table.h"
#include "core/supabase/supabase_config.h"
#include "core/supabase/supabase_schema_fetch.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

/// The Supabase connection of the project and the tables the editor knows.
class SupabaseCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// Where the schema downloads go: the Management API with the system's authorities unless
    /// changed (tests give a local server).
    SupabaseApiOptions supabaseApi;

    /// Writes `url` and `anonKey` (both trimmed) into the project, as one undoable change
    /// written by the next save: the editor's lib/supabase_config.dart (the existing one, or a
    /// new one when the project has none or initialises Supabase inline), and, for a project
    /// without any configuration, the initialisation at the start of `main`. Then adds the
    /// supabase_flutter package when the pubspec lacks it (`flutter pub add`; without an SDK
    /// the dependency "^2.8.0" is written into pubspec.yaml) and publishes the known tables.
    /// Refused without a project, for a URL that is not an https address of a Supabase cloud
    /// project, an anon key shorter than 20 characters, a FlutterFlow project (connected in
    /// FlutterFlow), and after a failed `pub add` (the configuration stays).
    QCoro::Task<void> connectSupabase(QString url, QString anonKey);
    /// A personal access token is stored for the configured project's reference.
    bool hasSupabaseToken() const;
    /// Deletes the stored token of the configured project's reference (the cached schema
    /// stays).
    void forgetSupabaseToken();
    /// Downloads the configured project's schema with `token` (trimmed), else with the stored
    /// one, caches it, stores a given token once it worked, and publishes the tables with the
    /// note "Esquema online (n tabelas)". A failed download is refused and changes nothing. No
    /// token ever appears in a refusal or a console line.
    QCoro::Task<void> refreshSupabaseSchema(std::optional<QString> token = std::nullopt);

    /// Publishes the project's known Supabase tables: FlutterFlow's generated table classes,
    /// else the schema last downloaded for the configured project, else none.
    void loadSupabaseSchema();
    /// The project's Supabase connection as the live buffers hold it.
    std::optional<SupabaseConfig> supabaseConfig() const;

    ValueNotifier<std::vector<SupaTable>> supabaseTables;
    ValueNotifier<QString> supabaseSchemaNote;

private:
    /// The Supabase settings found in the live buffers, and their project reference.
    std::optional<SupabaseConfig> supabaseSettings() const;
    std::optional<QString> supabaseRef() const;
};

} // namespace pavlune::core
