#pragma once

#include "core/supabase/supabase_config.h"

#include <QString>

#include <optional>

namespace pavlune::core {

// The file texts that connect a plain project to Supabase, committed together by the caller,
// which then adds the supabase_flutter package to the project's dependencies.
struct SupabaseConnection
{
    // The settings file (the existing one of this program, else `defaultSettingsPath`).
    QString settingsPath;
    QString settingsText;
    // main.dart wired for Supabase, when the project had no configuration at all and its main
    // could be changed.
    std::optional<QString> mainPath;
    std::optional<QString> mainText;
};

/// The texts that write `url` and `anonKey` into the project given by `files`. Nothing when the
/// project's configuration is FlutterFlow's, which is not rewritten. `defaultSettingsPath` is the
/// project's lib/supabase_config.dart and `mainPath` its lib/main.dart, as keys of `files`.
std::optional<SupabaseConnection> connectSupabase(const ProjectTexts &files,
                                                  const QString &defaultSettingsPath,
                                                  const QString &mainPath, const QString &url,
                                                  const QString &anonKey);

} // namespace pavlune::core
