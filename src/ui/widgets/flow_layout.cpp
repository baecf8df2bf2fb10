/*
 * A layout that places visible items left to right at their size hints, starts a new row when the
 * next item would pass the right edge, and reports the height this takes at a given width. A
 * single routine, arrange, does both jobs: it always measures the rows, and it moves the items
 * only when asked.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace pavlune::ui {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const
{
    // The minimum is the largest single item, since any width that fits it can hold every item on
    // some row.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    // Rows first, then each row's items placed centred on its height.
    struct Row
    {
        qsizetype first = 0;
        qsizetype end = 0;
        int height = 0;
    };
    QList<Row> rows;
    int x = rect.x();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty()) {
            continue;
        }
        const QSize size = m_items[i]->sizeHint();
        // A new row starts only when the current row already holds an item, so an item wider than
        // the rect gets a row of its own and overflows, and no row is ever left empty.
        if (rows.isEmpty() || (x > rect.x() && x + size.width() > rect.right() + 1)) {
            rows.append({i, i, 0});
            x = rect.x();
        }
        rows.back().end = i + 1;
        rows.back().height = std::max(rows.back().height, size.height());
        x += size.width() + m_gap;
    }
    int y = rect.y();
    for (const Row &row : rows) {
        if (place) {
            int at = rect.x();
            for (qsizetype i = row.first; i < row.end; ++i) {
                if (m_items[i]->isEmpty()) {
                    continue;
                }
                const QSize size = m_items[i]->sizeHint();
                m_items[i]->setGeometry(
                    QRect(QPoint(at, y + (row.height - size.height()) / 2), size));
                at += size.width() + m_gap;
            }
        }
        y += row.height + m_gap;
    }
    // The gap after the last row is taken back: two rows 20 and 24 high with a gap of 6 give 20 +
    // 6 + 24 = 50.
    return rows.isEmpty() ? 0 : y - m_gap - rect.y();
}

} // namespace pavlune::ui
