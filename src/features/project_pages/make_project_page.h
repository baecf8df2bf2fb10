#pragma once

// The project page of an editor view, for the editor page's main area: made anew each time the
// view is shown.

#include "core/editor/editor_view.h"
#include "features/project_pages/page_kit.h"

class QWidget;

namespace pavlune::project_pages {

/// The page of `view` (app state, theme, assets, dependencies, Supabase, app settings); null for
/// the views whose pages live elsewhere.
QWidget *makeProjectPage(core::EditorView view, const PageServices &services);

} // namespace pavlune::project_pages
