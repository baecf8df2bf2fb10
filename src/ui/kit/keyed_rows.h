#pragma once

// A column of rows kept by key: the inspector keys its rows by node id and argument, the
// app-state page by variable name. Each `setKeys` reuses the row of every key that stays and
// updates it in place, makes rows for new keys, drops the rows of gone keys and puts the rows in
// the new order. A row that stays is never replaced, so the one holding the focus keeps it and
// what the user is typing.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>

class QVBoxLayout;

namespace pavlune::ui {

class KeyedRows : public QWidget
{
    Q_OBJECT

public:
    using MakeRow = std::function<QWidget *(const QString &key)>;
    using UpdateRow = std::function<void(QWidget *row, const QString &key)>;

    KeyedRows(MakeRow make, UpdateRow update, QWidget *parent = nullptr);

    /// Shows one row per key, in this order (a key given twice counts once).
    void setKeys(const QStringList &keys);

    QStringList keys() const { return m_order; }
    /// The row of `key`; none for a key not shown.
    QWidget *row(const QString &key) const;
    /// The rows in their order on screen.
    QList<QWidget *> rows() const;

    void setSpacing(int spacing);

private:
    MakeRow m_make;
    UpdateRow m_update;
    QVBoxLayout *m_layout;
    std::map<QString, QWidget *> m_rows;
    QStringList m_order;
};

} // namespace pavlune::ui
