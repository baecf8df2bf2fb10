#pragma once

// The icon picker's grid is a list view over this model, so a search replaces a list of row
// numbers, never widgets.

#include "toolkit/icon_data.h"

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace pavlune::pickers {

class IconNameTable;

/// The names a tab shows, as a list model: DisplayRole and ToolTipRole give the name.
class IconListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit IconListModel(QObject *parent = nullptr);

    /// Shows the names of a tab for a search; the view is reset once.
    void show(bool fontAwesome, const QString &search);
    bool fontAwesome() const { return m_fontAwesome; }
    /// "Icons.<name>" or "FontAwesomeIcons.<name>" of a row.
    QString sourceAt(int row) const;
    QString nameAt(int row) const;
    toolkit::IconData iconAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const IconNameTable &table() const;

    bool m_fontAwesome = false;
    std::vector<int> m_rows;
};

} // namespace pavlune::pickers
