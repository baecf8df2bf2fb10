/*
 * Builds the picker's content, a search field over a scrolling list of self-drawn rows, and opens
 * it in a modal layer to await the choice. PickerPanel keeps all items and the filtered list; each
 * edit of the field runs setQuery, which refilters, puts the highlight back on the top row and
 * refreshes PickerRows. Up and Down reach the panel through its event filter on the field and move
 * the highlight; Enter in the field or a click on a row calls choose, which passes the row's value
 * to the callback. In pick that callback accepts the Dialog, so the awaited result holds the
 * value.
 */
#include "ui/dialogs/picker_dialog.h"

#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>

namespace pavlune::ui {

namespace {

// The search field: the theme's input box with a magnifier before the text.
constexpr int kFieldHeight = 40;
constexpr int kPrefixBox = 36;

/// The whole pixels a text needs, its fractions rounded up.
int textWidth(const QFontMetricsF &metrics, const QString &text)
{
    // Rounding up keeps a text from being clipped by a fraction of a pixel: an advance of 47.2
    // gives 48.
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

} // namespace

QList<PickItem> filterPickItems(const QList<PickItem> &items, const QString &query)
{
    // An empty query keeps every item in its given order.
    if (query.isEmpty()) {
        return items;
    }
    // Both sides are lowercased so case is ignored; for the query "ta", "Table" lands in the first
    // group and "Data" in the second, and labels with neither are dropped.
    const QString q = query.toLower();
    QList<PickItem> starting;
    QList<PickItem> containing;
    for (const PickItem &item : items) {
        const QString label = item.label.toLower();
        if (label.startsWith(q)) {
            starting.append(item);
        } else if (label.contains(q)) {
            containing.append(item);
        }
    }
    return starting + containing;
}

/// Draws the filtered rows, one `rowHeight` each, and takes clicks on them.
class PickerRows : public QWidget
{
public:
    explicit PickerRows(PickerPanel *picker) : m_picker(picker)
    {
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
        refresh();
    }

    void refresh()
    {
        // The height is exactly the rows' total, so the scroll area scrolls over the list and no
        // further: 5 rows give 170 pixels. Row indices may have changed, so the hover is dropped.
        setFixedHeight(int(m_picker->filtered().size()) * PickerPanel::rowHeight);
        m_hovered = -1;
        update();
    }

    int rowAt(QPoint at) const
    {
        // Points left of, right of or above the widget hit no row; below the last row also gives
        // -1.
        if (at.y() < 0 || at.x() < 0 || at.x() >= width()) {
            return -1;
        }
        // Integer division picks the row band: y = 70 with rows of 34 gives row 2.
        const int row = at.y() / PickerPanel::rowHeight;
        return row < m_picker->filtered().size() ? row : -1;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const TeskColors &colors = TeskColors::of(this);
        const QList<PickItem> &rows = m_picker->filtered();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont labelFont = uiFont(PickerPanel::labelPixels);
        const QFont detailFont = uiFont(PickerPanel::detailPixels);
        // Only rows the exposed rect touches are painted: a rect from y 40 to 110 paints rows 1 to
        // 3. With no rows, last is -1 and nothing is drawn.
        const int first = std::max(0, event->rect().top() / PickerPanel::rowHeight);
        const int last =
            std::min(int(rows.size()) - 1, event->rect().bottom() / PickerPanel::rowHeight);
        for (int index = first; index <= last; ++index) {
            const QRect row = m_picker->rowRect(index);
            // The highlight wins over the hover when both fall on the same row.
            if (index == m_picker->highlight()) {
                painter.fillRect(row, colors.selected);
            } else if (index == m_hovered) {
                painter.fillRect(row, colors.hover);
            }
            const PickRowLayout parts = m_picker->rowLayout(index);
            paintIcon(painter, rows[index].icon, parts.icon, colors.textMuted);
            painter.setFont(labelFont);
            painter.setPen(colors.text);
            painter.drawText(parts.label, Qt::AlignVCenter | Qt::AlignLeft, parts.shownLabel);
            if (!parts.shownDetail.isEmpty()) {
                painter.setFont(detailFont);
                painter.setPen(colors.textMuted);
                painter.drawText(parts.detail, Qt::AlignVCenter | Qt::AlignRight,
                                 parts.shownDetail);
            }
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const int row = rowAt(event->position().toPoint());
        if (row != m_hovered) {
            m_hovered = row;
            update();
        }
    }

    void leaveEvent(QEvent *) override
    {
        m_hovered = -1;
        update();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int row = rowAt(event->position().toPoint());
        // A click counts only when the left button goes down and comes up on the same row;
        // dragging off the row cancels it.
        const bool tapped = event->button() == Qt::LeftButton && row >= 0 && row == m_pressed;
        m_pressed = -1;
        event->accept();
        if (tapped) {
            m_picker->choose(row);
        }
    }

private:
    PickerPanel *m_picker;
    int m_hovered = -1;
    int m_pressed = -1;
};

PickerPanel::PickerPanel(const QString &title, QList<PickItem> items,
                         std::function<void(const QString &)> onChosen, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_filtered(m_items),
      m_onChosen(std::move(onChosen))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    m_field = new SearchField(title, {},
                              {.height = kFieldHeight,
                               .iconBox = kPrefixBox,
                               .iconSize = searchIconSize,
                               .iconShift = 2,
                               .fontPixels = labelPixels});
    fieldBox->addWidget(m_field);
    column->addLayout(fieldBox);

    m_rows = new PickerRows(this);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area never takes the focus, so typing and the arrow keys stay with the search
    // field.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows widget is stretched to the viewport's width, which rowRect uses as the row width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rows);
    // The viewport and the rows widget stay transparent so the dialog panel's colour shows behind
    // the rows.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                           "{ background: transparent; }"));
    column->addWidget(m_scroll, 1);

    connect(m_field, &QLineEdit::textChanged, this, &PickerPanel::setQuery);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Enter chooses the highlighted row, and does nothing when the query left no rows.
        if (!m_filtered.isEmpty()) {
            choose(highlight());
        }
    });
    // The filter sees the field's key presses before the line edit, so Up and Down can be taken
    // from it.
    m_field->installEventFilter(this);
}

int PickerPanel::highlight() const
{
    // The stored index is clamped into the current list: 5 when it is 7 and only 6 rows remain, 0
    // with no rows.
    return std::clamp(m_highlight, 0, std::max(0, int(m_filtered.size()) - 1));
}

QWidget *PickerPanel::rows() const
{
    return m_rows;
}

QRect PickerPanel::rowRect(int index) const
{
    return {0, index * rowHeight, m_rows->width(), rowHeight};
}

PickRowLayout PickerPanel::rowLayout(int index) const
{
    PickRowLayout parts;
    if (index < 0 || index >= m_filtered.size()) {
        return parts;
    }
    const PickItem &item = m_filtered[index];
    const QRect row = rowRect(index);
    // With a row 400 wide the icon spans x 14 to 28, the label starts at 39 and the texts must end
    // by 386, leaving 347 pixels.
    int x = row.left() + rowPadding;
    const int right = row.right() + 1 - rowPadding;
    parts.icon = QRect(x, row.top() + (row.height() - iconSize) / 2, iconSize, iconSize);
    x += iconSize + iconGap;

    // The label keeps the room it needs; the detail takes what is left, at the right end.
    const QFontMetricsF labelMetrics(uiFont(labelPixels), m_rows);
    const int room = std::max(0, right - x);
    const int labelNatural = textWidth(labelMetrics, item.label);
    const int labelWidth = std::min(labelNatural, room);
    parts.label = QRect(x, row.top(), labelWidth, row.height());
    parts.shownLabel = labelNatural <= room
                           ? item.label
                           : labelMetrics.elidedText(item.label, Qt::ElideRight, room);
    // The detail is right-aligned in the space after the label and the gap; when the label fills
    // the row, detailRoom is 0 and the detail gets an empty rect.
    if (item.detail && !item.detail->isEmpty()) {
        const QFontMetricsF detailMetrics(uiFont(detailPixels), m_rows);
        const int detailLeft = x + labelWidth + detailGap;
        const int detailRoom = std::max(0, right - detailLeft);
        const int detailNatural = textWidth(detailMetrics, *item.detail);
        parts.detail = QRect(right - std::min(detailNatural, detailRoom), row.top(),
                             std::min(detailNatural, detailRoom), row.height());
        parts.shownDetail =
            detailNatural <= detailRoom
                ? *item.detail
                : detailMetrics.elidedText(*item.detail, Qt::ElideRight, detailRoom);
    }
    return parts;
}

bool PickerPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses include the repeats of a held key.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain or keypad arrows move the highlight; with Shift or Ctrl the field keeps the
        // key for its own text selection. Returning true keeps the cursor from moving.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Down) {
                moveHighlight(1);
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                moveHighlight(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PickerPanel::setQuery(const QString &query)
{
    m_filtered = filterPickItems(m_items, query);
    // Each edit starts again from the top row, and the list scrolls back to it.
    m_highlight = 0;
    m_rows->refresh();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PickerPanel::moveHighlight(int delta)
{
    // With no rows there is nothing to move to: the highlight stays on the first place.
    const int next = std::clamp(highlight() + delta, 0, std::max(0, int(m_filtered.size()) - 1));
    if (next == m_highlight) {
        return;
    }
    m_highlight = next;
    const QRect row = rowRect(next);
    // The vertical margin of half a row plus one (18 pixels around the centre of a 34-pixel row)
    // brings the whole row into view.
    m_scroll->ensureVisible(row.center().x(), row.center().y(), 0, rowHeight / 2 + 1);
    m_rows->update();
}

void PickerPanel::choose(int index)
{
    // Out-of-range indices and a missing callback choose nothing.
    if (index < 0 || index >= m_filtered.size() || !m_onChosen) {
        return;
    }
    m_onChosen(m_filtered[index].value);
}

QCoro::Task<std::optional<QString>> pick(QWidget *opener, QString title, QList<PickItem> items)
{
    // The dialog lives in this coroutine's frame, and the callback captures it by reference; when
    // the frame is destroyed while the dialog is still open, Dialog's destructor rejects it.
    Dialog<QString> dialog(opener);
    dialog.content()->setContentsMargins(0, 0, 0, 0);
    // The panel's size is fixed, since the layer places the panel by its size hint within the free
    // room.
    dialog.panel()->setFixedSize(PickerPanel::panelWidth, PickerPanel::panelHeight);
    auto *picker = new PickerPanel(title, std::move(items),
                                   [&dialog](const QString &value) { dialog.accept(value); });
    dialog.content()->addWidget(picker);
    // The panel sits a quarter of the free height from the top: with 200 pixels free, 50 above it
    // and 150 below.
    dialog.layer()->setPanelAlignment(QPointF(0, -0.5));
    // focusContent shows the widgets just added so they can take the focus at once; the search
    // field is then focused directly, as the content has no default button.
    dialog.layer()->focusContent();
    picker->searchField()->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

} // namespace pavlune::ui
