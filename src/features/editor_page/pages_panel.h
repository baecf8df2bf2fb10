#pragma once

// The "Páginas" tab of the left panel: the project's pages and components with a search
// field; a click opens one on the canvas, the tile menu renames it, makes a page the app's home
// page or deletes it. It keeps only the query and which groups are collapsed.
//
// A project may hold tens of thousands of classes, so the list is one painted view over a
// vector of rows that draws only the rows on screen. A change of the editor's state reads again
// only the files whose parse changed; the rows are laid out again only when the entries, the
// query, the collapsed groups, the current class or the home page changed.

#include <QAbstractScrollArea>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace pavlune::core {
class EditorController;
struct ParsedFile;
} // namespace pavlune::core

namespace pavlune::editor_page {

/// The search filter: the trimmed, lower-cased query is empty, or the lower-cased label holds
/// it, or failing that the lower-cased class name does.
bool pageMatches(const QString &query, const QString &label, const QString &className);

class PagesPanel;

/// The scrolling list of the panel: group headers, tiles and "Nada encontrado.".
class PagesList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Kind { header, tile, empty };
    struct Row
    {
        Kind kind = Kind::tile;
        /// The group's title for a header, the class name for a tile.
        QString name;
        QString label;
        /// The file's path relative to the project, for a tile.
        QString relative;
        int count = 0;
        bool isPage = false;
        bool collapsed = false;
        bool current = false;
        bool home = false;
        int top = 0;
        int height = 0;
    };

    explicit PagesList(PagesPanel &panel);

    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }
    /// The rows to change in place; `rowsChanged` afterwards, as after `setRows`.
    std::vector<Row> &editRows() { return m_rows; }
    void rowsChanged();
    /// The index of the row at `y` of the viewport, or -1.
    int rowAt(int y) const;
    /// The row's rectangle in the viewport (scrolled), empty when there is no such row.
    QRect rowRect(int index) const;
    QRect menuButtonRect(const QRect &tile) const;
    QRect homeIconRect(const QRect &tile) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateRange();
    void setHover(int index);
    void paintHeader(QPainter &p, const Row &row, const QRect &r) const;
    void paintTile(QPainter &p, const Row &row, const QRect &r, bool hover) const;

    PagesPanel &m_panel;
    std::vector<Row> m_rows;
    int m_height = 0;
    int m_hover = -1;
};

class PagesPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *pagesGroup = "Páginas";
    static constexpr const char *componentsGroup = "Componentes";

    explicit PagesPanel(core::EditorController &editor, QWidget *parent = nullptr);
    ~PagesPanel() override;

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    void toggleGroup(const QString &title);
    bool isCollapsed(const QString &title) const { return m_collapsed.contains(title); }

    /// What the list shows now, top to bottom: "header:<title>:<count>", "tile:<class name>",
    /// "empty" for "Nada encontrado.".
    QStringList shownRows() const;
    /// The list whose viewport receives the clicks.
    PagesList *list() const { return m_list; }
    /// The rectangle of a class's tile in the list's viewport, empty when it is not shown.
    QRect tileRect(const QString &className) const;
    /// The menu of a tile, built as it opens (its rows: "Renomear", "Definir como página
    /// inicial" for a page, "Excluir").
    QMenu *makeMenu(const QString &className, bool isPage);
    /// The menu's choices, as they run.
    QCoro::Task<void> rename(QString className);
    QCoro::Task<void> remove(QString className);
    /// Reads the editor's state again and updates the rows that changed.
    void refresh();

private:
    friend class PagesList;
    struct Entry;
    struct FileEntries;

    /// Reads the parses that changed; true when the pages or the components changed.
    bool readEntries();
    void layoutRows();
    /// Marks the current and the home tile again in the rows shown, which are otherwise as
    /// `layoutRows` would make them.
    void markRows();
    void open(const QString &className);
    void showMenu(const QString &className, bool isPage, QPoint global, bool fromButton);

    core::EditorController &m_editor;
    QString m_query;
    QSet<QString> m_collapsed;
    PagesList *m_list = nullptr;
    /// Per file of the state, in its order: the parse read and its classes.
    std::vector<FileEntries> m_files;
    /// The pages and the components, sorted by class name.
    std::vector<Entry> m_pages;
    std::vector<Entry> m_components;
    std::optional<QString> m_root;
    std::optional<QString> m_current;
    std::optional<QString> m_home;
};

} // namespace pavlune::editor_page
