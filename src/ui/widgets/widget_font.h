#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

/// Gives the widget that font (family and size) over the application's style sheet, which
/// otherwise sets the body font on every widget and wins over QWidget::setFont.
void setWidgetFont(QWidget *widget, const QFont &font);

} // namespace pavlune::ui
