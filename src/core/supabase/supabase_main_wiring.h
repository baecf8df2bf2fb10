#pragma once

#include <QString>

#include <optional>

namespace pavlune::core {

/// main.dart with Supabase initialised at the start of `main` (the last top-level function of
/// that name): the binding is ensured unless the body already does it, the initialize call is
/// awaited with the settings of supabase_config.dart, the body made `async`, a `void` or missing
/// return type made `Future<void>`, and the two imports added when missing. The text unchanged
/// when it already calls Supabase.initialize; nothing when there is no block-bodied `main`.
std::optional<QString> wireSupabaseInMain(const QString &text);

} // namespace pavlune::core
