/*
 * Reconciles a column of row widgets with a key list. Rows live both in a key map and in a
 * vertical layout. `setKeys` drops the rows of missing keys, creates rows for new keys through the
 * maker, refreshes every remaining row through the updater and moves rows into the new order.
 */
#include "ui/kit/keyed_rows.h"

#include <QVBoxLayout>

#include <set>

namespace pavlune::ui {

KeyedRows::KeyedRows(MakeRow make, UpdateRow update, QWidget *parent)
    : QWidget(parent), m_make(std::move(make)), m_update(std::move(update)),
      m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void KeyedRows::setKeys(const QStringList &keys)
{
    // Removes duplicates while keeping each key's first position: the keys "a", "b", "a" give the
    // order "a", "b".
    QStringList order;
    std::set<QString> wanted;
    for (const QString &key : keys) {
        if (wanted.insert(key).second) {
            order.append(key);
        }
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        QWidget *gone = it->second;
        m_layout->removeWidget(gone);
        // Hidden at once, because `deleteLater` frees the widget only when control returns to the
        // event loop.
        gone->hide();
        gone->deleteLater();
        it = m_rows.erase(it);
    }
    for (int at = 0; at < order.size(); ++at) {
        const QString &key = order[at];
        // `operator[]` inserts a null entry for a new key, which the maker then fills.
        QWidget *&row = m_rows[key];
        if (row == nullptr) {
            row = m_make(key);
            row->setParent(this);
        }
        m_update(row, key);
        // Moving a row within the layout keeps its parent, so its focus stays where it is.
        if (m_layout->indexOf(row) != at) {
            m_layout->removeWidget(row);
            m_layout->insertWidget(at, row);
        }
        // A newly made row is hidden after `setParent` until it is shown here.
        row->show();
    }
    m_order = order;
}

QWidget *KeyedRows::row(const QString &key) const
{
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? nullptr : found->second;
}

QList<QWidget *> KeyedRows::rows() const
{
    QList<QWidget *> result;
    // Reads the layout rather than the map, whose order is by key, not by position.
    for (int at = 0; at < m_layout->count(); ++at) {
        if (QWidget *widget = m_layout->itemAt(at)->widget()) {
            result.append(widget);
        }
    }
    return result;
}

void KeyedRows::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

} // namespace pavlune::ui
