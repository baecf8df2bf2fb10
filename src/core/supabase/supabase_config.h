#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pavlune::core {

// The current texts of a project's files as (path, text) pairs, in the caller's order.
using ProjectTexts = std::vector<std::pair<QString, QString>>;

// Where a project's Supabase settings were found.
enum class SupabaseConfigKind {
    flutterFlow, // FlutterFlow's generated lib/backend/supabase/supabase.dart
    pavlune,     // the settings file this program writes, lib/supabase_config.dart
    inline_,     // literal arguments of a Supabase.initialize call
};

// The Supabase connection found in a project.
struct SupabaseConfig
{
    QString url;
    QString anonKey;
    // The path of the file it was found in, exactly as the caller gave it.
    QString file;
    SupabaseConfigKind kind = SupabaseConfigKind::inline_;

    // The host of `url` when it parses as a URI (empty when it has none), else `url` itself.
    QString host() const;
    // The key for display: "••••" for a key shorter than 13 characters, else its first 6
    // characters, "••••" and its last 4.
    QString maskedKey() const;

    friend bool operator==(const SupabaseConfig &, const SupabaseConfig &) = default;
};

/// The project's Supabase connection: the first FlutterFlow or settings file that holds both
/// values, else the first file with a Supabase.initialize call with literal url and anonKey,
/// else nothing.
std::optional<SupabaseConfig> findSupabaseConfig(const ProjectTexts &files);

/// The text of lib/supabase_config.dart for a plain project. Single quotes are dropped from both
/// values; everything else is written as a Dart string literal holds it.
QString supabaseConfigSource(const QString &url, const QString &anonKey);

} // namespace pavlune::core
