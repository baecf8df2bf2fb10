/*
 * Lists the editor's views in navigation-rail order and gives the label the rail shows for each.
 */
#include "core/editor/editor_view.h"

using namespace Qt::StringLiterals;

namespace pavlune::core {

const std::array<EditorView, 9> &editorViews()
{
    // A function-local static built on the first call, so every caller gets the same array, listed
    // in the enum's declaration order.
    static const std::array<EditorView, 9> views{
        EditorView::build,    EditorView::appState,     EditorView::theme,
        EditorView::assets,   EditorView::dependencies, EditorView::supabase,
        EditorView::versions, EditorView::appSettings,  EditorView::code,
    };
    return views;
}

QString editorViewLabel(EditorView view)
{
    switch (view) {
    case EditorView::build:
        return u"Construir"_s;
    case EditorView::appState:
        return u"App State"_s;
    case EditorView::theme:
        return u"Tema"_s;
    case EditorView::assets:
        return u"Assets"_s;
    case EditorView::dependencies:
        return u"Pacotes"_s;
    case EditorView::supabase:
        return u"Supabase"_s;
    case EditorView::versions:
        return u"Versões"_s;
    case EditorView::appSettings:
        return u"Configurações do app"_s;
    case EditorView::code:
        return u"Código"_s;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, which
    // gets an empty label.
    return QString();
}

} // namespace pavlune::core
