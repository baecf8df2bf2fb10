/*
 * Sets a widget's font directly and again through the widget's own style sheet, so the font holds
 * under the application's sheet.
 */
#include "ui/widgets/widget_font.h"

#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pavlune::ui {

void setWidgetFont(QWidget *widget, const QFont &font)
{
    widget->setFont(font);
    // An empty families() list falls back to family().
    widget->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2pt;")
                              .arg(font.families().value(0, font.family()))
                              .arg(font.pointSizeF()));
}

} // namespace pavlune::ui
