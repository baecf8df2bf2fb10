#pragma once

#include <QString>

#include <array>

namespace pavlune::core {

/// The main area of the editor page, in the order of the editor's navigation rail.
enum class EditorView {
    build,
    appState,
    theme,
    assets,
    dependencies,
    supabase,
    versions,
    appSettings,
    code,
};

/// Every view, in the order of the navigation rail.
const std::array<EditorView, 9> &editorViews();

/// The name under which the navigation rail offers `view` ("Construir", "Tema", ...).
QString editorViewLabel(EditorView view);

} // namespace pavlune::core
