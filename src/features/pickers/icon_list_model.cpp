/*
 * Lists icon names from one table at a time, Material or Font Awesome. m_rows holds indices into
 * that IconNameTable as shownIconRows gives them. show swaps the table and rows inside a model
 * reset so that views query everything again. The accessors and data() map a view row through
 * m_rows to a name, an icon or Dart source.
 */
#include "features/pickers/icon_list_model.h"

#include "features/pickers/icon_model.h"

using namespace Qt::StringLiterals;

namespace pavlune::pickers {

IconListModel::IconListModel(QObject *parent) : QAbstractListModel(parent)
{
    m_rows = shownIconRows(false, {});
}

void IconListModel::show(bool fontAwesome, const QString &search)
{
    beginResetModel();
    m_fontAwesome = fontAwesome;
    m_rows = shownIconRows(fontAwesome, search);
    endResetModel();
}

const IconNameTable &IconListModel::table() const
{
    return m_fontAwesome ? IconNameTable::fontAwesome() : IconNameTable::material();
}

QString IconListModel::nameAt(int row) const
{
    // Rows out of range and negative entries give an empty result.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)] < 0) {
        return {};
    }
    return table().name(m_rows[std::size_t(row)]);
}

toolkit::IconData IconListModel::iconAt(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)] < 0) {
        return {};
    }
    return table().icon(m_rows[std::size_t(row)]);
}

QString IconListModel::sourceAt(int row) const
{
    const QString name = nameAt(row);
    if (name.isEmpty()) {
        return {};
    }
    // The prefix follows the current table, so a Material name "add" becomes "Icons.add".
    return (m_fontAwesome ? u"FontAwesomeIcons."_s : u"Icons."_s) + name;
}

int IconListModel::rowCount(const QModelIndex &parent) const
{
    // As a flat list, only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant IconListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const int row = m_rows[std::size_t(index.row())];
    if (row < 0) {
        return {};
    }
    // The display text and the tooltip are both the icon's name; other roles give nothing.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return table().name(row);
    }
    return {};
}

} // namespace pavlune::pickers
