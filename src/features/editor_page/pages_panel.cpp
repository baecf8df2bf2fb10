/*
 * Lists a project's pages and components in a searchable side panel with collapsible groups.
 * PagesPanel follows the editor state, rebuilds per-file class entries only for files whose parse
 * changed, merges them by class name into sorted page and component lists, and lays those out as
 * rows: a header per group, a tile per matching class, and an empty-result row. PagesList is a
 * scroll area that paints the rows itself, finds a row by binary search on the row tops, and sends
 * clicks back to the panel to open a class, toggle a group or show a menu for renaming, setting
 * the home page or deleting. A page switch with unchanged entries only marks the rows again
 * instead of rebuilding them.
 */
#include "features/editor_page/pages_panel.h"

#include "base/fault_report.h"
#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/editor/page_commands.h"
#include "core/editor/view_commands.h"
#include "core/model/widget_display_name.h"
#include "features/editor_page/page_widgets.h"
#include "platform/detached_task.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace pavlune::editor_page {

using ui::TeskColors;

/// A listed class: a page or a component.
struct PagesPanel::Entry
{
    QString name;
    // The file the class was parsed from, used for the current tile's relative path.
    QString path;
    // The display name from widgetDisplayName, filled only for listed classes and empty for the
    // rest.
    QString label;
    bool isPage = false;
};

/// The classes of one parse, in the file's order, each with whether the panel lists it.
struct PagesPanel::FileEntries
{
    // Pages are listed from design files and the main file; components only from design files.
    enum class Listed : unsigned char { no, page, component };
    QString path;
    // Kept to tell whether the next state holds the very same parse, compared by pointer.
    std::shared_ptr<const core::ParsedFile> parse;
    // One pair per class of the parse, in its order, so a new parse can be compared index by
    // index.
    std::vector<std::pair<Entry, Listed>> classes;
};

namespace {

// A header: 10 above, an 18-high label line and 4 below, 32 in all.
constexpr int headerHeight = 10 + 18 + 4;
// A tile: one 18-high line with 7 above and below, 32 in all.
constexpr int tileHeight = 7 + 18 + 7;
// The current tile adds a 2-pixel gap and a 14-high path line, 48 in all.
constexpr int currentTileHeight = 7 + 18 + 2 + 14 + 7;
// Room left below the last row in the scroll range.
constexpr int bottomMargin = 16;

// The path relative to the project root, with forward slashes. Example: root C:\proj and path
// C:\proj\lib\a.dart give lib/a.dart; a path that does not start with the root is only normalised.
QString relativePath(const std::optional<QString> &root, const QString &path)
{
    QString shown = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (root) {
        const QString prefix = QString(*root).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (shown.startsWith(prefix)) {
            shown = shown.mid(prefix.size());
            while (shown.startsWith(QLatin1Char('/'))) {
                shown.remove(0, 1);
            }
        }
    }
    return shown;
}

bool isMainFile(const QString &path)
{
    // Separators are normalised first so a Windows path matches too; the leading slash means a
    // bare lib/main.dart with nothing before it does not match.
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).endsWith(u"/lib/main.dart");
}

int emptyHeight()
{
    // One 13-point line with 16 above and below, matching the box that paintEvent shrinks by 16 on
    // each side.
    return 16 + QFontMetrics(ui::uiFont(13)).height() + 16;
}

} // namespace

// A case-insensitive substring match on the label or the class name; a blank or whitespace-only
// query matches everything. Example: the query " home " matches the class HomePage.
bool pageMatches(const QString &query, const QString &label, const QString &className)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    return label.toLower().contains(q) || className.toLower().contains(q);
}

// The list.

PagesList::PagesList(PagesPanel &panel) : m_panel(panel)
{
    setFrameShape(QFrame::NoFrame);
    // No horizontal scrolling: tiles elide their text to the viewport's width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Mouse tracking lets the hover follow the pointer with no button held.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(20);
}

void PagesList::setRows(std::vector<Row> rows)
{
    m_rows = std::move(rows);
    rowsChanged();
}

void PagesList::rowsChanged()
{
    // The content height is the last row's bottom plus the bottom margin; the panel lays the rows
    // out top to bottom with no gaps.
    m_height = m_rows.empty() ? 0 : m_rows.back().top + m_rows.back().height;
    m_height += bottomMargin;
    // Hover is reset because the old index may now name a different row.
    m_hover = -1;
    updateRange();
    viewport()->update();
}

int PagesList::rowAt(int y) const
{
    const int at = y + verticalScrollBar()->value();
    // Rows are sorted by top, so upper_bound finds the first row starting below the content y; the
    // one before it holds y if y is above its bottom. Example: tops 0, 32, 64 with heights 32, 32,
    // 48 and content y 70 give row 2.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), at,
                                     [](int value, const Row &row) { return value < row.top; });
    if (it == m_rows.begin()) {
        return -1;
    }
    const auto index = static_cast<int>(it - m_rows.begin()) - 1;
    const Row &row = m_rows[static_cast<size_t>(index)];
    // A point below the last row's bottom gives -1.
    return at < row.top + row.height ? index : -1;
}

QRect PagesList::rowRect(int index) const
{
    // An invalid index, such as a hover of -1, gives an empty rectangle, which viewport()->update
    // ignores.
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const Row &row = m_rows[static_cast<size_t>(index)];
    return QRect(0, row.top - verticalScrollBar()->value(), viewport()->width(), row.height);
}

QRect PagesList::menuButtonRect(const QRect &tile) const
{
    // The menu button: 22 × 18, 7 down, its right edge 12 inside the tile (the 8 tile margin plus
    // 4).
    return QRect(tile.right() + 1 - 8 - 4 - 22, tile.top() + 7, 22, 18);
}

QRect PagesList::homeIconRect(const QRect &tile) const
{
    // The home icon: 13 square, 4 left of the menu button.
    return QRect(menuButtonRect(tile).left() - 4 - 13, tile.top() + 9, 13, 13);
}

void PagesList::updateRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range lets the content's bottom reach the viewport's bottom; content shorter than the
    // viewport gives a range of 0.
    verticalScrollBar()->setRange(0, std::max(0, m_height - viewport()->height()));
}

void PagesList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport height changes the page step and the range.
    updateRange();
}

void PagesList::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    // Starts at the row under the dirty top (row 0 when that is a gap or below the rows) and stops
    // at the first row below the dirty bottom, so only rows in the dirty area are painted.
    for (int index = std::max(0, rowAt(dirty.top())); index < static_cast<int>(m_rows.size());
         ++index) {
        const QRect r = rowRect(index);
        if (r.top() > dirty.bottom()) {
            break;
        }
        const Row &row = m_rows[static_cast<size_t>(index)];
        switch (row.kind) {
        case Kind::header:
            paintHeader(p, row, r);
            break;
        case Kind::tile:
            paintTile(p, row, r, index == m_hover);
            break;
        case Kind::empty: {
            const TeskColors &c = TeskColors::of(this);
            const QFont font = ui::uiFont(13);
            p.setFont(font);
            p.setPen(c.textMuted);
            const QRect box = r.adjusted(16, 16, -16, -16);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(font).elidedText(QStringLiteral("Nada encontrado."),
                                                     Qt::ElideRight, box.width()));
            break;
        }
        }
    }
}

void PagesList::paintHeader(QPainter &p, const Row &row, const QRect &r) const
{
    const TeskColors &c = TeskColors::of(this);
    // The header's box: 16 in from the left, 14 from the right, 18 high.
    const QRect box(r.left() + 16, r.top() + 10, std::max(0, r.width() - 16 - 14), 18);
    const QString label = row.name.toUpper();
    const ui::TeskTextStyle style = ui::sectionHeaderStyle(c);
    p.setFont(style.font);
    p.setPen(c.textMuted);
    // The count and collapse mark follow the upper-case title, 6 pixels after its measured width.
    const int labelWidth = QFontMetrics(style.font).horizontalAdvance(label) + 1;
    p.drawText(QRect(box.left(), box.top(), labelWidth, box.height()), Qt::AlignVCenter, label);
    p.setFont(ui::monoStyle(11).font);
    // A tail such as "3  −", or "3  +" when the group is collapsed.
    const QString tail = QString::number(row.count) + QStringLiteral("  ") +
                         (row.collapsed ? QStringLiteral("+") : QStringLiteral("−"));
    p.drawText(
        QRect(box.left() + labelWidth + 6, box.top(), box.width() - labelWidth - 6, box.height()),
        Qt::AlignVCenter, tail);
}

void PagesList::paintTile(QPainter &p, const Row &row, const QRect &r, bool hover) const
{
    const TeskColors &c = TeskColors::of(this);
    const QRect box = r.adjusted(8, 0, -8, 0);
    // A background only for the current tile or the hovered one; the current colour wins when both
    // hold.
    if (row.current || hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(row.current ? c.selected : c.hover);
        p.drawRoundedRect(box, 7, 7);
    }
    // The dot: a circle for a page, a square for a component, the accent when current.
    const QRectF dot(box.left() + 10, r.top() + 7 + 6, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(row.current ? c.accent : row.isPage ? c.dot : c.dotSquare);
    if (row.isPage) {
        p.drawEllipse(dot);
    } else {
        p.drawRoundedRect(dot, 1, 1);
    }
    const int x = box.left() + 10 + 6 + 9;
    // The label's room ends 4 left of the menu button, or of the home icon when that is shown.
    int right = menuButtonRect(r).left() - 4;
    if (row.home) {
        drawIcon(p, QStringLiteral("home"), homeIconRect(r), 13, c.hint);
        right = homeIconRect(r).left() - 4;
    }
    const QFont font = ui::uiFont(13);
    p.setFont(font);
    p.setPen(row.current ? c.textStrong : c.textTertiary);
    const int width = std::max(0, right - x);
    p.drawText(QRect(x, r.top() + 7, width, 18), Qt::AlignVCenter,
               QFontMetrics(font).elidedText(row.label, Qt::ElideRight, width));
    drawIcon(p, QStringLiteral("more_horiz"), menuButtonRect(r), 14, c.hint);
    if (row.current) {
        const QFont mono = ui::monoStyle(10.5).font;
        p.setFont(mono);
        p.setPen(c.hint);
        // The path line starts at the label's x: box left plus 25, as 10 + 15 equals 10 + 6 + 9.
        const int px = box.left() + 10 + 15;
        const int pathWidth = std::max(0, box.right() - 4 - px);
        p.drawText(QRect(px, r.top() + 7 + 18 + 2, pathWidth, 14), Qt::AlignVCenter,
                   QFontMetrics(mono).elidedText(row.relative, Qt::ElideRight, pathWidth));
    }
}

void PagesList::setHover(int index)
{
    if (index == m_hover) {
        return;
    }
    // The old rectangle is taken before the index changes so both the old and the new row repaint.
    const QRect old = rowRect(m_hover);
    m_hover = index;
    viewport()->update(old);
    viewport()->update(rowRect(m_hover));
    // A pointing cursor over headers and tiles; an arrow over the empty row and past the rows.
    const bool pointing = index >= 0 && m_rows[static_cast<size_t>(index)].kind != Kind::empty;
    viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PagesList::mouseMoveEvent(QMouseEvent *event)
{
    setHover(rowAt(event->position().toPoint().y()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PagesList::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at.y());
    // A right press on a tile opens its menu at the pointer; left-button actions wait for the
    // release.
    if (event->button() == Qt::RightButton && index >= 0 &&
        m_rows[static_cast<size_t>(index)].kind == Kind::tile) {
        const Row &row = m_rows[static_cast<size_t>(index)];
        m_panel.showMenu(row.name, row.isPage, event->globalPosition().toPoint(), false);
    }
}

void PagesList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at.y());
    // A release outside the viewport, as after dragging off it, does nothing.
    if (event->button() != Qt::LeftButton || index < 0 || !viewport()->rect().contains(at)) {
        return;
    }
    // The row's fields are copied: the action changes the rows.
    const Row row = m_rows[static_cast<size_t>(index)];
    if (row.kind == Kind::header) {
        m_panel.toggleGroup(row.name);
    } else if (row.kind == Kind::tile) {
        // A click in the menu button opens the menu at the panel's fixed spot; anywhere else on
        // the tile opens the class.
        if (menuButtonRect(rowRect(index)).contains(at)) {
            m_panel.showMenu(row.name, row.isPage, QPoint(), true);
        } else {
            m_panel.open(row.name);
        }
    }
}

bool PagesList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        // Leaving the viewport clears the hover so no tile stays highlighted.
        setHover(-1);
    } else if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = rowAt(help->pos().y());
        // Only a tile marked as the home page has a tooltip; elsewhere a shown tooltip is hidden
        // and the event ignored.
        if (index >= 0 && m_rows[static_cast<size_t>(index)].home) {
            // Passing the row's rectangle keeps the tooltip up only while the pointer stays over
            // that row.
            QToolTip::showText(help->globalPos(), QStringLiteral("Página inicial"), viewport(),
                               rowRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The panel.

PagesPanel::PagesPanel(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fieldWrap = new QWidget;
    auto *fieldLayout = new QHBoxLayout(fieldWrap);
    fieldLayout->setContentsMargins(14, 0, 14, 4);
    // Each edit of the search text lays the rows out again through setQuery.
    auto *field = new ui::SearchField(QStringLiteral("Buscar"),
                                      [this](const QString &text) { setQuery(text); });
    fieldLayout->addWidget(field);
    layout->addWidget(fieldWrap);
    m_list = new PagesList(*this);
    layout->addWidget(m_list, 1);
    // Ties refresh to the editor state through the tuple of revision, current class, root and
    // number of parsed files.
    select(
        editor, this,
        [](const core::EditorState &s) {
            return std::tuple(s.revision, s.currentClass, s.root, s.parsed.size());
        },
        [this] { refresh(); });
    // A first refresh fills the list before any state change arrives.
    refresh();
}

PagesPanel::~PagesPanel() = default;

void PagesPanel::setQuery(const QString &query)
{
    m_query = query;
    layoutRows();
}

void PagesPanel::toggleGroup(const QString &title)
{
    // Groups are remembered as collapsed by title; a toggle lays the rows out from the current
    // entries without rereading them.
    if (m_collapsed.contains(title)) {
        m_collapsed.remove(title);
    } else {
        m_collapsed.insert(title);
    }
    layoutRows();
}

// A text form of the rows, such as header:<title>:<count>, tile:<class> and empty.
QStringList PagesPanel::shownRows() const
{
    QStringList shown;
    for (const PagesList::Row &row : m_list->rows()) {
        switch (row.kind) {
        case PagesList::Kind::header:
            shown << QStringLiteral("header:%1:%2").arg(row.name).arg(row.count);
            break;
        case PagesList::Kind::tile:
            shown << QStringLiteral("tile:") + row.name;
            break;
        case PagesList::Kind::empty:
            shown << QStringLiteral("empty");
            break;
        }
    }
    return shown;
}

// The viewport rectangle of the class's tile; empty when it is collapsed, filtered out or not
// listed.
QRect PagesPanel::tileRect(const QString &className) const
{
    const std::vector<PagesList::Row> &rows = m_list->rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == PagesList::Kind::tile && rows[i].name == className) {
            return m_list->rowRect(static_cast<int>(i));
        }
    }
    return {};
}

void PagesPanel::refresh()
{
    const core::EditorState &state = m_editor.state();
    // The entries are read first, so the lists are current before choosing between a full layout
    // and a remark.
    bool changed = readEntries();
    const std::optional<QString> home = m_editor.pages().homeClass();
    // New entries or a new root rebuild every row; the root also feeds the current tile's relative
    // path.
    if (changed || state.root != m_root) {
        m_root = state.root;
        m_current = state.currentClass;
        m_home = home;
        layoutRows();
    } else if (state.currentClass != m_current || home != m_home) {
        // A page switch: the same rows, two of them marked otherwise.
        m_current = state.currentClass;
        m_home = home;
        markRows();
    }
}

// Rebuilds m_files from the state's parsed files, reusing a file's old entries when its parse is
// the same pointer or lists the same class names with the same listing, and returns whether the
// page and component lists were rebuilt. A change in the file count, order or paths, or any file
// needing new entries, counts as changed.
bool PagesPanel::readEntries()
{
    using Listed = FileEntries::Listed;
    const core::EditorState &state = m_editor.state();
    // Old files by path, so each parsed file finds its previous entries without a scan.
    QHash<QString, size_t> before;
    before.reserve(static_cast<qsizetype>(m_files.size()));
    for (size_t i = 0; i < m_files.size(); ++i) {
        before.insert(m_files[i].path, i);
    }
    bool changed = state.parsed.size() != static_cast<qsizetype>(m_files.size());
    std::vector<FileEntries> files;
    files.reserve(static_cast<size_t>(state.parsed.size()));
    size_t position = 0;
    for (const auto &[path, parse] : state.parsed) {
        const auto found = before.constFind(path);
        FileEntries *old = found == before.constEnd() ? nullptr : &m_files[*found];
        // A file found at another position also counts as changed, as the order decides which
        // class of a repeated name wins below.
        changed = changed || old == nullptr || *found != position;
        ++position;
        // The same parse object: the entries move over untouched.
        if (old != nullptr && old->parse == parse) {
            files.push_back(std::move(*old));
            continue;
        }
        const bool design = core::EditorState::isDesignFile(path);
        const bool main = isMainFile(path);
        const auto listedOf = [&](const core::WidgetClassInfo &info) {
            // Classes outside design files and the main file are never listed; from the main file
            // only pages are.
            if (!design && !main) {
                return Listed::no;
            }
            return info.isPage() ? Listed::page : design ? Listed::component : Listed::no;
        };
        // A new parse of the same classes keeps its entries and their labels. The classes are
        // compared in place (a file may hold thousands); a class whose tree the new parse
        // shares with the one read before is listed as it was.
        if (old != nullptr && parse && old->classes.size() == parse->classes.size()) {
            // sameFile only when the old parse exists and has as many classes, so
            // old->parse->classes[i] stays in range.
            const bool sameFile = old->parse && old->parse->classes.size() == parse->classes.size();
            bool same = true;
            for (size_t i = 0; same && i < parse->classes.size(); ++i) {
                const core::WidgetClassInfo &info = parse->classes[i];
                const auto &[entry, listed] = old->classes[i];
                const bool sharedTree = sameFile && info.root &&
                                        old->parse->classes[i].root == info.root &&
                                        old->parse->classes[i].name == info.name;
                // Same name at the same place, and the same listing; a shared tree counts as the
                // same listing without calling listedOf.
                same = entry.name == info.name && (sharedTree || listed == listedOf(info));
            }
            if (same) {
                // Only the parse pointer is replaced; the labels are kept and changed stays as it
                // was.
                old->parse = parse;
                files.push_back(std::move(*old));
                continue;
            }
        }
        FileEntries next{path, parse, {}};
        if (parse) {
            next.classes.reserve(parse->classes.size());
            for (const core::WidgetClassInfo &info : parse->classes) {
                const Listed listed = listedOf(info);
                next.classes.emplace_back(Entry{info.name, path, {}, listed == Listed::page},
                                          listed);
            }
        }
        // An old file with no classes and a new null parse list nothing either way, so the old one
        // is kept and next is dropped.
        const bool same = old != nullptr && !parse && old->classes.empty();
        if (same) {
            old->parse = parse;
            files.push_back(std::move(*old));
            continue;
        }
        changed = true;
        for (auto &[entry, listed] : next.classes) {
            if (listed != Listed::no) {
                // Labels only for listed classes, the only ones shown as tiles.
                entry.label = core::widgetDisplayName(entry.name, entry.path);
            }
        }
        files.push_back(std::move(next));
    }
    m_files = std::move(files);
    // Nothing moved or changed: the page and component lists stay as they are.
    if (!changed) {
        return false;
    }
    // A later class of a name already seen takes that name's place, as in the state's classes.
    QHash<QString, const std::pair<Entry, Listed> *> byName;
    for (const FileEntries &file : m_files) {
        for (const auto &pair : file.classes) {
            byName.insert(pair.first.name, &pair);
        }
    }
    m_pages.clear();
    m_components.clear();
    // Each name contributes once, with the entry of the last file holding it; QHash order is
    // arbitrary, hence the sorts below.
    for (const auto *pair : std::as_const(byName)) {
        if (pair->second == Listed::page) {
            m_pages.push_back(pair->first);
        } else if (pair->second == Listed::component) {
            m_components.push_back(pair->first);
        }
    }
    const auto byClassName = [](const Entry &a, const Entry &b) {
        return a.name < b.name;
    };
    // Sorted by class name, which markRows relies on for its binary search.
    std::sort(m_pages.begin(), m_pages.end(), byClassName);
    std::sort(m_components.begin(), m_components.end(), byClassName);
    return true;
}

void PagesPanel::layoutRows()
{
    std::vector<PagesList::Row> rows;
    rows.reserve(m_pages.size() + m_components.size() + 3);
    int top = 0;
    // Each top is the running sum of the heights before it, keeping rows contiguous for rowAt's
    // search.
    const auto add = [&](PagesList::Row row) {
        row.top = top;
        top += row.height;
        rows.push_back(std::move(row));
    };
    const QString query = m_query.trimmed().toLower();
    const auto matching = [&](const std::vector<Entry> &entries) {
        std::vector<const Entry *> result;
        // All entries are reserved only when every one will pass, with no query.
        result.reserve(query.isEmpty() ? entries.size() : 0);
        for (const Entry &entry : entries) {
            if (query.isEmpty() || pageMatches(query, entry.label, entry.name)) {
                result.push_back(&entry);
            }
        }
        return result;
    };
    const std::vector<const Entry *> pages = matching(m_pages);
    const std::vector<const Entry *> components = matching(m_components);
    const auto addGroup = [&](const QString &title, const std::vector<const Entry *> &entries) {
        const bool collapsed = m_collapsed.contains(title);
        // The header counts the matching entries, and shows that count even when collapsed.
        add({.kind = PagesList::Kind::header,
             .name = title,
             .count = static_cast<int>(entries.size()),
             .collapsed = collapsed,
             .height = headerHeight});
        if (collapsed) {
            return;
        }
        for (const Entry *entry : entries) {
            const bool current = m_current == entry->name;
            add({.kind = PagesList::Kind::tile,
                 .name = entry->name,
                 .label = entry->label,
                 .relative = current ? relativePath(m_root, entry->path) : QString(),
                 .isPage = entry->isPage,
                 .current = current,
                 .home = m_home == entry->name,
                 .height = current ? currentTileHeight : tileHeight});
        }
    };
    addGroup(QString::fromUtf8(pagesGroup), pages);
    // The pages header always shows, even with no match; the components group only when some
    // component matches.
    if (!components.empty()) {
        addGroup(QString::fromUtf8(componentsGroup), components);
    }
    // The empty row appears only for a non-blank query that matched nothing; with no query an
    // empty project shows just the pages header.
    if (!query.isEmpty() && pages.empty() && components.empty()) {
        add({.kind = PagesList::Kind::empty, .height = emptyHeight()});
    }
    m_list->setRows(std::move(rows));
}

// Updates the current flag, home flag, path and height of the existing tiles in place and
// recomputes every top, as the current tile is taller. Example: moving current from the first tile
// to the third shrinks the first from 48 to 32, moves the second and third up by 16, and grows the
// third to 48.
void PagesPanel::markRows()
{
    const auto pathOf = [this](const QString &name) {
        for (const std::vector<Entry> *entries : {&m_pages, &m_components}) {
            // The binary search relies on m_pages and m_components being sorted by name in
            // readEntries.
            const auto found = std::lower_bound(
                entries->begin(), entries->end(), name,
                [](const Entry &entry, const QString &wanted) { return entry.name < wanted; });
            if (found != entries->end() && found->name == name) {
                return found->path;
            }
        }
        // A name in neither list gives an empty path and so an empty relative path.
        return QString();
    };
    int top = 0;
    for (PagesList::Row &row : m_list->editRows()) {
        if (row.kind == PagesList::Kind::tile) {
            const bool current = m_current == row.name;
            if (current != row.current) {
                row.current = current;
                row.relative = current ? relativePath(m_root, pathOf(row.name)) : QString();
                row.height = current ? currentTileHeight : tileHeight;
            }
            row.home = m_home == row.name;
        }
        row.top = top;
        top += row.height;
    }
    // rowsChanged recomputes the content height and scroll range, resets the hover and repaints.
    m_list->rowsChanged();
}

void PagesPanel::open(const QString &className)
{
    runGuarded(
        "open class", [this, &className] { m_editor.view().openClass(className); },
        [this](const QString &t) { Q_EMIT m_editor.reported(t); });
}

void PagesPanel::showMenu(const QString &className, bool isPage, QPoint global, bool fromButton)
{
    QMenu *menu = makeMenu(className, isPage);
    // The button opens every tile's menu at the same place: the panel's top edge, 20 from its
    // right edge.
    menu->popup(fromButton ? mapToGlobal(QPoint(width() - 20, 0)) : global);
}

QMenu *PagesPanel::makeMenu(const QString &className, bool isPage)
{
    // Deleted on close, so each popup builds and frees its own menu.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The report callback holds a QPointer, so a detached rename or delete that ends after the
    // panel is gone emits nothing.
    QPointer<PagesPanel> self(this);
    const auto report = [self](const QString &text) {
        if (self) {
            Q_EMIT self->m_editor.reported(text);
        }
    };
    connect(menu->addAction(QStringLiteral("Renomear")), &QAction::triggered, this,
            [this, className, report] {
                // Rename and delete await dialogs, so they run as detached coroutines and the menu
                // action returns at once.
                platform::runDetached(rename(className), "rename page", report);
            });
    // Only pages can be made the home page.
    if (isPage) {
        connect(menu->addAction(QStringLiteral("Definir como página inicial")), &QAction::triggered,
                this, [this, className, report] {
                    runGuarded(
                        "home page",
                        [this, &className] { m_editor.pages().setHomePage(className); }, report);
                });
    }
    connect(menu->addAction(QStringLiteral("Excluir")), &QAction::triggered, this,
            [this, className, report] {
                platform::runDetached(remove(className), "delete page", report);
            });
    return menu;
}

QCoro::Task<void> PagesPanel::rename(QString className)
{
    // The panel may be destroyed while the dialog is open; self is checked after the await before
    // m_editor is used.
    QPointer<PagesPanel> self(this);
    const std::optional<QString> text =
        co_await ui::showTextInput(this, QStringLiteral("Renomear"), className);
    // A cancel or a blank name does nothing; the text is passed on as typed, untrimmed.
    if (!self || !text || text->trimmed().isEmpty()) {
        co_return;
    }
    m_editor.pages().renamePage(className, *text);
}

QCoro::Task<void> PagesPanel::remove(QString className)
{
    QPointer<PagesPanel> self(this);
    const bool confirmed = co_await ui::confirm(
        this, QStringLiteral("Excluir ") + className + QStringLiteral("?"),
        QStringLiteral("Excluir a página e o arquivo? Esta ação pode ser desfeita com Ctrl+Z "
                       "enquanto o projeto estiver aberto."));
    // Only a confirmed dialog over a live panel deletes the page.
    if (!self || !confirmed) {
        co_return;
    }
    m_editor.pages().deletePage(className);
}

} // namespace pavlune::editor_page
