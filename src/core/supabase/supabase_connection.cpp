/*
 * Works out the file texts that store a Supabase URL and anon key in a plain project. It does this
 * from the project's existing configuration, as found by `findSupabaseConfig`, and only wires
 * main.dart when there was none.
 */
#include "core/supabase/supabase_connection.h"

#include "core/supabase/supabase_main_wiring.h"

#include <algorithm>

namespace pavlune::core {

std::optional<SupabaseConnection> connectSupabase(const ProjectTexts &files,
                                                  const QString &defaultSettingsPath,
                                                  const QString &mainPath, const QString &url,
                                                  const QString &anonKey)
{
    const std::optional<SupabaseConfig> existing = findSupabaseConfig(files);
    // FlutterFlow's configuration is left alone, so nothing is returned.
    if (existing && existing->kind == SupabaseConfigKind::flutterFlow) {
        return std::nullopt;
    }
    SupabaseConnection connection;
    // An existing settings file of this program is rewritten in place; otherwise the default path
    // is used.
    connection.settingsPath = existing && existing->kind == SupabaseConfigKind::pavlune
                                  ? existing->file
                                  : defaultSettingsPath;
    connection.settingsText = supabaseConfigSource(url, anonKey);
    // With an inline configuration or an existing settings file, main.dart is not touched.
    if (existing) {
        return connection;
    }
    // main.dart is found by exact path equality with the keys of `files`.
    const auto main = std::find_if(files.begin(), files.end(),
                                   [&](const auto &entry) { return entry.first == mainPath; });
    if (main == files.end()) {
        return connection;
    }
    if (std::optional<QString> wired = wireSupabaseInMain(main->second)) {
        // A wiring that leaves the text unchanged gives no main change.
        if (*wired != main->second) {
            connection.mainPath = mainPath;
            connection.mainText = std::move(wired);
        }
    }
    return connection;
}

} // namespace pavlune::core
