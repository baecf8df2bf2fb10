/*
 * Makes font role keys and the sheet rules that match them. setFontRole and fontRoleRules both
 * derive the key through fontRoleOf, so a tagged widget and its rule always agree.
 */
#include "ui/look/font_roles.h"

#include "ui/look/tesk_theme.h"

#include <QWidget>

#include <cmath>

namespace pavlune::ui {

namespace {

QString firstFamily(const QFont &font)
{
    // Falls back to family() when families() is empty, so a font set only by family still gives a
    // name.
    return font.families().value(0, font.family());
}

} // namespace

QString fontRoleOf(const QFont &font)
{
    QString family = firstFamily(font);
    family.remove(QLatin1Char(' '));
    // Quotes are dropped because the key is written inside a quoted attribute selector.
    family.remove(QLatin1Char('"'));
    // For example, 11.5 logical pixels give 8.625 pt, which lround turns into the size part 863.
    return family + QLatin1Char('_') + QString::number(std::lround(font.pointSizeF() * 100));
}

void setFontRole(QWidget *widget, const QFont &font)
{
    widget->setFont(font);
    widget->setProperty("fontRole", fontRoleOf(font));
}

QString fontRoleRules(const QList<QFont> &fonts)
{
    QString rules;
    for (const QFont &font : fonts) {
        const QString selector = QStringLiteral("*[fontRole=\"%1\"]").arg(fontRoleOf(font));
        rules +=
            QStringLiteral("%1, %1 QAbstractItemView { font-family: \"%2\"; font-size: %3pt; }\n")
                .arg(selector, firstFamily(font))
                .arg(font.pointSizeF());
    }
    return rules;
}

QList<QFont> sharedFontRoles()
{
    return {uiFont(11),           uiFont(11.5),       uiFont(12),        uiFont(14),
            monoStyle(10.5).font, monoStyle(11).font, monoStyle(12).font};
}

} // namespace pavlune::ui
