#pragma once

// Fonts given to many widgets through one rule of a sheet set once, on the application or on a
// panel, rather than through a sheet of each widget's own: the application's sheet names a font
// for every widget, so a font set on a widget alone does not show; and a sheet per widget costs a
// style object, a parse and a polish for each widget made. A widget takes a role (a key made from
// the font's first family and size); the sheet holds the role's rule. A role that no sheet above
// the widget holds leaves it with the application's font.

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace pavlune::ui {

/// The key of `font`'s role: its first family without blanks and its size in hundredths of a
/// point ("SegoeUI_900").
QString fontRoleOf(const QFont &font);

/// Gives `widget` the font and the role that names it in a sheet (see `fontRoleRules`).
void setFontRole(QWidget *widget, const QFont &font);

/// The sheet rules of the roles of `fonts`: family and size for the widget of each role and for
/// the item views inside it (a combo box's list).
QString fontRoleRules(const QList<QFont> &fonts);

/// The roles the application's sheet holds: the fonts of the inspector's rows and labels (the
/// shared fields' parts have their own rules, by the "fieldFont" property).
QList<QFont> sharedFontRoles();

} // namespace pavlune::ui
