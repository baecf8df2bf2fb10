/*
 * Maps an editor view to a newly allocated page widget and gives each page the same services. The
 * caller takes ownership of the returned widget, and gets null for a view without a case here.
 */
#include "features/project_pages/make_project_page.h"

#include "features/project_pages/app_settings_page.h"
#include "features/project_pages/app_state_page.h"
#include "features/project_pages/assets_page.h"
#include "features/project_pages/dependencies_page.h"
#include "features/project_pages/supabase_page.h"
#include "features/project_pages/theme_page.h"

namespace pavlune::project_pages {

QWidget *makeProjectPage(core::EditorView view, const PageServices &services)
{
    switch (view) {
    case core::EditorView::appState:
        return new AppStatePage(services);
    case core::EditorView::theme:
        return new ThemePage(services);
    case core::EditorView::assets:
        return new AssetsPage(services);
    case core::EditorView::dependencies:
        return new DependenciesPage(services);
    case core::EditorView::supabase:
        return new SupabasePage(services);
    case core::EditorView::appSettings:
        return new AppSettingsPage(services);
    // Any view not listed ends here, so callers must handle a null result instead of a widget.
    default:
        return nullptr;
    }
}

} // namespace pavlune::project_pages
