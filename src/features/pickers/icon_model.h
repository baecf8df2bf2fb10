#pragma once

// The icon picker's model: which icon names it offers for a tab and a search, the names of icon
// values and how an icon is drawn. The grid is a list view over `IconListModel`, so a search
// replaces a list of row numbers, never widgets.

#include "core/eval/eval_value.h"
#include "toolkit/icon_data.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

class QColor;
class QPainter;
class QRectF;

namespace pavlune::pickers {

/// The Material names shown on the Material tab when nothing is searched, in the picker's order
/// (add first, grass last); each is a name of the Material icon table.
const QStringList &commonIconNames();

/// The names one tab offers, with a lower-case copy of each for the search.
class IconNameTable
{
public:
    /// Every name of the Material icon table, in its order.
    static const IconNameTable &material();
    /// The Font Awesome constants, each icon once under its first name in the package's order
    /// (later constants that only repeat an icon, the former names, are left out).
    static const IconNameTable &fontAwesome();

    qsizetype size() const { return qsizetype(m_names.size()); }
    const QString &name(qsizetype row) const { return m_names[std::size_t(row)]; }
    toolkit::IconData icon(qsizetype row) const { return m_icons[std::size_t(row)]; }

    /// The rows whose lower-cased name contains `needle` (already lower-cased), in order.
    std::vector<int> matching(QStringView needle) const;

private:
    IconNameTable() = default;

    std::vector<QString> m_names;
    std::vector<QString> m_lower;
    std::vector<toolkit::IconData> m_icons;
};

/// The rows of the names a tab shows: on the Font Awesome tab every name containing the
/// lower-cased search (all without a search); on the Material tab the same with a search, else
/// the common names. Rows index `IconNameTable::fontAwesome()` or `material()`.
std::vector<int> shownIconRows(bool fontAwesome, QStringView search);

/// The name of an icon value: the first Font Awesome constant with that icon for a Font Awesome
/// icon, the first Material constant with equal icon data for icon data; none otherwise.
std::optional<QString> iconName(const core::EvalValue &value);

/// Draws `icon` centred in `box` (its height is the icon's size) in `color`; a Material or Font
/// Awesome icon the fonts lack draws nothing.
void paintIconGlyph(QPainter &painter, const toolkit::IconData &icon, const QRectF &box,
                    const QColor &color);
/// What the picker and the icon row draw for a value: its icon for icon data or a Font Awesome
/// icon, else the Material help_outline.
toolkit::IconData iconPreview(const core::EvalValue &value);

} // namespace pavlune::pickers
