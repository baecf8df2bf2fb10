/*
 * Builds the widget palette. paletteEntriesFor filters the catalogue by a case-insensitive
 * substring. PaletteGrid owns one PaletteTile per entry and places the shown tiles by hand under
 * headers it paints itself. PalettePanel stacks a search field over a scroll area that holds the
 * grid, and each text change calls setQuery, which shows or hides tiles and lays them out again. A
 * single layOut both measures the height for a width and, when given a list, places the tiles, so
 * the two cannot disagree.
 */
#include "features/palette/palette_panel.h"

#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/schema/widget_catalogue.h"
#include "toolkit/material_icons.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::palette {

namespace {

// The list around the groups: 8 at each side, nothing at the top, 12 at the bottom.
constexpr int kListSide = 8;
constexpr int kListBottom = 12;
// A group's header: 2 in from the list's side, 10 above and 6 below its line.
constexpr int kHeaderLeft = 2;
constexpr int kHeaderTop = 10;
constexpr int kHeaderBottom = 6;
constexpr double kHeaderPixels = 10;
constexpr double kHeaderSpacing = 0.6;
// Tiles: three to a row, 6 apart both ways.
constexpr int kColumns = 3;
constexpr int kTileGap = 6;
// The search field's text starts after the magnifier's box.
constexpr int kFieldIconBox = 30;

QFont headerFont()
{
    return ui::uiFont(kHeaderPixels, 700, kHeaderSpacing);
}
QFont nameFont()
{
    return ui::uiFont(PaletteTile::namePixels);
}

} // namespace

// layOut walks only this array, so a category missing from it never gets a group and its tiles are
// never placed.
const std::array<core::WidgetCategory, 6> &paletteGroupOrder()
{
    static const std::array<core::WidgetCategory, 6> order = {
        core::WidgetCategory::layout,    core::WidgetCategory::basic,
        core::WidgetCategory::input,     core::WidgetCategory::scroll,
        core::WidgetCategory::structure, core::WidgetCategory::interaction,
    };
    return order;
}

QString paletteGroupTitle(core::WidgetCategory category)
{
    switch (category) {
    case core::WidgetCategory::layout:
        return u"Layout"_s;
    case core::WidgetCategory::basic:
        return u"Básico"_s;
    case core::WidgetCategory::input:
        return u"Botões e entrada"_s;
    case core::WidgetCategory::scroll:
        return u"Scroll e listas"_s;
    case core::WidgetCategory::structure:
        return u"Estrutura"_s;
    case core::WidgetCategory::interaction:
        return u"Interação"_s;
    }
    // Reached only for a value that none of the cases names.
    return {};
}

QList<const core::WidgetSpec *> paletteEntriesFor(const QString &query)
{
    const QString needle = query.toLower();
    QList<const core::WidgetSpec *> shown;
    for (const core::WidgetSpec *entry : core::paletteSpecs()) {
        // A query "TEX" would match a name "TextField". A trailing space is kept and narrows the
        // match.
        if (needle.isEmpty() || entry->name.toLower().contains(needle)) {
            shown.append(entry);
        }
    }
    return shown;
}

// --- PaletteTile ------------------------------------------------------------------------------

PaletteTile::PaletteTile(const core::WidgetSpec &entry, core::EditorController &editor,
                         QWidget *parent)
    : QWidget(parent), m_entry(entry), m_editor(editor)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_entry.name + u" — clique para inserir, ou arraste"_s);
    setAttribute(Qt::WA_Hover);
}

drag::DragPayload PaletteTile::dragPayload() const
{
    return drag::DragPayload{m_entry.templateSource, std::nullopt};
}

QString PaletteTile::dragLabel() const
{
    return m_entry.name;
}

void PaletteTile::paintEvent(QPaintEvent *)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = colors.divider;
    if (m_hover) {
        border = colors.accent;
        border.setAlphaF(0.6f);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(m_hover ? colors.raised : colors.background);
    // The rectangle is inset by half a pixel so the 1-pixel border falls on pixel centres instead
    // of blurring over two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                            cornerRadius);

    // The icon, a gap and one line of the name, centred as one column.
    const QFont font = nameFont();
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    // Example: with a 13-pixel line, the column is 18 + 4 + 13 = 35 high and starts at (58 − 35) /
    // 2 = 11.5 in a 58-high tile.
    const double top = (height() - (iconSize + iconGap + lineHeight)) / 2;
    const QRectF iconBox((width() - iconSize) / 2.0, top, iconSize, iconSize);
    ui::paintIcon(painter, ui::iconNamed(m_entry.icon), iconBox, colors.icon);

    // The name keeps 2 pixels from each side and is elided at the right when it is too wide.
    const QRectF nameBox(2, top + iconSize + iconGap, width() - 4, lineHeight);
    painter.setFont(font);
    painter.setPen(colors.text);
    painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(m_entry.name, Qt::ElideRight, nameBox.width()));
}

void PaletteTile::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PaletteTile::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void PaletteTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return QWidget::mousePressEvent(event);
    }
    // Only a left press arms a click or a drag; its point is kept to measure the drag distance.
    m_pressed = true;
    m_pressAt = event->position().toPoint();
}

void PaletteTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        return QWidget::mouseMoveEvent(event);
    }
    // Movement under the platform's drag distance is ignored, so a shaky click still inserts.
    if ((event->position().toPoint() - m_pressAt).manhattanLength() <
        QApplication::startDragDistance()) {
        return;
    }
    // A drag, not a click: the release after it inserts nothing.
    m_pressed = false;
    QDrag *drag = drag::makeWidgetDrag(this, dragPayload(), dragLabel());
    // QDrag::exec returns only when the drag ends; copy is the default action.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void PaletteTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press that began on this tile and a release still inside it; releasing
    // outside cancels.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        ui::runGuarded(this, m_editor.console(), "palette insert",
                       [this] { m_editor.widgets().insertSmart(m_entry.templateSource); });
    }
}

// --- PaletteGrid ------------------------------------------------------------------------------

/// The headers and tiles inside the scrolling area, placed by hand: its height follows from its
/// width, and it paints the headers itself.
class PaletteGrid : public QWidget
{
public:
    PaletteGrid(core::EditorController &editor, QWidget *parent) : QWidget(parent)
    {
        // Height-for-width lets the resizable scroll area ask for the grid's height at the
        // viewport's width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Each palette entry gets one tile, owned by the grid. The empty query then shows them all
        // and places them.
        for (const core::WidgetSpec *entry : core::paletteSpecs()) {
            m_tiles.append(new PaletteTile(*entry, editor, this));
        }
        setQuery(QString());
    }

    void setQuery(const QString &query)
    {
        m_query = query;
        const QList<const core::WidgetSpec *> shown = paletteEntriesFor(query);
        for (PaletteTile *tile : std::as_const(m_tiles)) {
            // Entries match by address, since both lists come from paletteSpecs. Visibility is set
            // before placing because layOut skips hidden tiles.
            tile->setVisible(shown.contains(&tile->entry()));
        }
        place(width());
        // updateGeometry makes the scroll area ask heightForWidth again, since the content height
        // has changed.
        updateGeometry();
        update();
    }

    const QString &query() const { return m_query; }
    const QList<PaletteTile *> &tiles() const { return m_tiles; }
    const QList<PalettePanel::Group> &groups() const { return m_groups; }

    bool hasHeightForWidth() const override { return true; }
    // Without a groups list, layOut only measures, so this const query moves no tile.
    int heightForWidth(int width) const override { return layOut(width, nullptr); }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width()); }

    // Only the headers are painted here, upper-cased; the tiles paint themselves.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(headerFont());
        painter.setPen(ui::TeskColors::of(this).textMuted);
        for (const PalettePanel::Group &group : std::as_const(m_groups)) {
            painter.drawText(group.header, Qt::AlignLeft | Qt::AlignTop, group.title.toUpper());
        }
    }

private:
    void place(int width)
    {
        QList<PalettePanel::Group> groups;
        layOut(width, &groups);
        m_groups = std::move(groups);
    }

    /// The height the groups take at `width`; with `groups`, also where every header and shown
    /// tile goes (the tiles are moved there).
    int layOut(int width, QList<PalettePanel::Group> *groups) const
    {
        // Worked example at width 240: inner is 224 and each tile is (224 − 12) / 3 ≈ 70.67 wide,
        // so the columns span 8–79, 85–155 and 161–232. Rounding both edges, not the widths, keeps
        // the last edge 8 from the right.
        const int lineHeight = int(std::ceil(QFontMetricsF(headerFont()).height()));
        const int inner = std::max(0, width - 2 * kListSide);
        const double tileWidth =
            std::max(0.0, (inner - (kColumns - 1) * kTileGap) / double(kColumns));
        int y = 0;
        for (core::WidgetCategory category : paletteGroupOrder()) {
            QList<PaletteTile *> shown;
            for (PaletteTile *tile : m_tiles) {
                // isHidden is used rather than isVisible because it reflects setVisible even
                // before the grid itself is shown.
                if (tile->entry().category == category && !tile->isHidden()) {
                    shown.append(tile);
                }
            }
            if (shown.isEmpty()) {
                continue;
            }
            y += kHeaderTop;
            const QRect header(kListSide + kHeaderLeft, y, std::max(0, inner - kHeaderLeft),
                               lineHeight);
            y += lineHeight + kHeaderBottom;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const int column = int(i % kColumns);
                // Each new row adds a tile height and a gap, and the last row's height is added
                // after the loop. A group of four tiles thus takes 10 + line + 6 + 58 + 6 + 58.
                if (i > 0 && column == 0) {
                    y += PaletteTile::tileHeight + kTileGap;
                }
                const double left = kListSide + column * (tileWidth + kTileGap);
                const int x0 = int(std::lround(left));
                const int x1 = int(std::lround(left + tileWidth));
                if (groups != nullptr) {
                    shown[i]->setGeometry(x0, y, x1 - x0, PaletteTile::tileHeight);
                }
            }
            y += PaletteTile::tileHeight;
            if (groups != nullptr) {
                groups->append({category, paletteGroupTitle(category), header, shown});
            }
        }
        return y + kListBottom;
    }

    QList<PaletteTile *> m_tiles;
    QList<PalettePanel::Group> m_groups;
    QString m_query;
};

// --- PalettePanel -----------------------------------------------------------------------------

PalettePanel::PalettePanel(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_field(new ui::SearchField(u"Buscar widget…  (Ctrl+K)"_s, {},
                                                   {.height = fieldHeight,
                                                    .iconBox = kFieldIconBox,
                                                    .iconSize = searchIconSize,
                                                    .fontPixels = fieldPixels})),
      m_scroll(new QScrollArea), m_grid(new PaletteGrid(editor, nullptr))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(fieldPadding, fieldPadding, fieldPadding, fieldPadding);
    fieldBox->addWidget(m_field);
    column->addLayout(fieldBox);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The horizontal bar stays off because tile widths follow the viewport's width and never need
    // horizontal scrolling.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // setWidget reparents the parentless grid into the scroll area, which then owns it. Being
    // resizable, the grid takes the viewport's width.
    m_scroll->setWidget(m_grid);
    // Both backgrounds are left unfilled so the panel's own background shows behind the tiles.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid->setAutoFillBackground(false);
    // Stretch 1 gives the scroll area all the height the field leaves.
    column->addWidget(m_scroll, 1);

    // Every keystroke filters the tiles and places them again.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_grid->setQuery(text); });
}

QString PalettePanel::query() const
{
    return m_grid->query();
}

QList<PalettePanel::Group> PalettePanel::shownGroups() const
{
    // A copy of the groups from the grid's last placement.
    return m_grid->groups();
}

QList<PaletteTile *> PalettePanel::tiles() const
{
    return m_grid->tiles();
}

QWidget *PalettePanel::content() const
{
    return m_grid;
}

} // namespace pavlune::palette
