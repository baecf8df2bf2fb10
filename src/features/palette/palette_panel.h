#pragma once
// The widget palette: a search field above the catalogue's insertable entries, in six titled
// groups of tiles three to a row. A click on a tile inserts its widget where the controller's
// smart insertion point is; a drag carries its insertion template to a drop site.

#include "core/schema/widget_spec.h"
#include "features/drag/drag_payload.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>

class QLineEdit;
class QScrollArea;

namespace pavlune::core {
class EditorController;
}

namespace pavlune::palette {

/// The groups in the order the palette shows them.
const std::array<core::WidgetCategory, 6> &paletteGroupOrder();
/// A group's title as written (the panel shows it in upper case).
QString paletteGroupTitle(core::WidgetCategory category);
/// The palette entries whose name, lower-cased, contains `query` lower-cased (not trimmed), in
/// catalogue order; every entry for an empty query.
QList<const core::WidgetSpec *> paletteEntriesFor(const QString &query);

/// One entry's tile: its icon over its name on a rounded box that lights up under the mouse.
class PaletteTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileHeight = 58;
    static constexpr double cornerRadius = 6;
    static constexpr int iconSize = 18;
    static constexpr int iconGap = 4;
    static constexpr double namePixels = 10.5;

    PaletteTile(const core::WidgetSpec &entry, core::EditorController &editor,
                QWidget *parent = nullptr);

    const core::WidgetSpec &entry() const { return m_entry; }
    bool isHovered() const { return m_hover; }

    /// What a drag of this tile carries: the entry's insertion template, nothing to move.
    drag::DragPayload dragPayload() const;
    /// The label of the chip that follows the pointer: the entry's name.
    QString dragLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const core::WidgetSpec &m_entry;
    core::EditorController &m_editor;
    bool m_hover = false;
    bool m_pressed = false;
    QPoint m_pressAt;
};

class PaletteGrid;

/// The palette: the search field and, below it, the scrolling groups of tiles. A change of the
/// search text shows and hides the tiles and headers in place.
class PalettePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fieldPadding = 8;
    static constexpr int fieldHeight = 32;
    static constexpr int searchIconSize = 15;
    static constexpr double fieldPixels = 12;

    explicit PalettePanel(core::EditorController &editor, QWidget *parent = nullptr);

    /// A shown group: its category, its header's place and its shown tiles in order, all in
    /// the coordinates of `content()`.
    struct Group
    {
        core::WidgetCategory category;
        QString title;
        QRect header;
        QList<PaletteTile *> tiles;
    };

    QLineEdit *searchField() const { return m_field; }
    QString query() const;
    /// The groups with at least one shown entry, in order.
    QList<Group> shownGroups() const;
    /// Every tile, one per palette entry, in catalogue order (hidden ones included).
    QList<PaletteTile *> tiles() const;
    /// The widget inside the scrolling area that holds the headers and tiles.
    QWidget *content() const;

private:
    QLineEdit *m_field;
    QScrollArea *m_scroll;
    PaletteGrid *m_grid;
};

} // namespace pavlune::palette
