#pragma once

// The "Páginas" tab of the left panel: the project's pages and components with a search
// field; a click opens one on the canvas, the tile menu renames it, makes a page the app's home
// page or deletes it. It keeps only the query and which groups are collapsed.

#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QMenu;
class QVBoxLayout;

namespace pavlune::core {
class EditorController;
struct WidgetClassInfo;
} // namespace pavlune::core

namespace pavlune::editor_page {

/// The search filter: the trimmed, lower-cased query is empty, or the lower-cased label holds
/// it, or failing that the lower-cased class name does.
bool pageMatches(const QString &query, const QString &label, const QString &className);

class PagesPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *pagesGroup = "Páginas";
    static constexpr const char *componentsGroup = "Componentes";

    explicit PagesPanel(core::EditorController &editor, QWidget *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    void toggleGroup(const QString &title);
    bool isCollapsed(const QString &title) const { return m_collapsed.contains(title); }

    /// What the list shows now, top to bottom: "header:<title>:<count>", "tile:<class name>",
    /// "empty" for "Nada encontrado.".
    QStringList shownRows() const { return m_shown; }
    /// The tile of a class, or null when it is not shown.
    QWidget *tile(const QString &className) const;
    /// The menu of a tile, built as it opens (its rows: "Renomear", "Definir como página
    /// inicial" for a page, "Excluir").
    QMenu *makeMenu(const QString &className, bool isPage);
    /// The menu's choices, as they run.
    QCoro::Task<void> rename(QString className);
    QCoro::Task<void> remove(QString className);
    void rebuild();

private:
    core::EditorController &m_editor;
    QString m_query;
    QSet<QString> m_collapsed;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_shown;
};

} // namespace pavlune::editor_page
