#pragma once

// Small pieces the start screens share: buttons in the look's variants with Material icons
// that follow the look, the alert layout of their dialogs, and a text in one of the look's
// text styles.

#include "ui/look/tesk_colors.h"

#include <QList>
#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace pavlune::ui {
class ModalLayer;
class TextLine;
} // namespace pavlune::ui

namespace pavlune::start {

/// The error colour of the start screens' messages.
inline constexpr QRgb errorColor = 0xFFE5675F;

/// A push button of the look's `variant` ("filled", "outlined", "text"), with the Material
/// icon `icon` (none when empty) of `iconSize` in the variant's text colour.
QPushButton *lookButton(const QString &text, const char *variant, const QString &icon = {},
                        int iconSize = 16);

/// Draws the Material icon `name` on `button` in the colour `role` of the applied look, now and
/// again at every `refreshIcons`.
void setLookIcon(QAbstractButton *button, const QString &name, QColor ui::TeskColors::*role,
                 int size = 16);

/// Redraws the icons set by `setLookIcon` on `root` and its children in the applied look.
void refreshIcons(QWidget *root);

/// Fills an opened layer as an alert of `width` content pixels: the title (none when empty), the
/// content, and the actions at the right end (none: no row).
void fillAlert(ui::ModalLayer *layer, const QString &title, QWidget *content,
               const QList<QPushButton *> &actions, int width);

/// Keeps a click outside the panel and Esc from closing the layer's dialog.
void keepOpenOnOutsideClick(ui::ModalLayer *layer);

} // namespace pavlune::start
