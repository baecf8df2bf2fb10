#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

/// An icon button with a tooltip. Without an action it is disabled and its icon is drawn in the
/// disabled colour; an active button sits on the `strong` background with its icon in
/// `textStrong`; otherwise the icon takes the given colour, or the look's icon colour.
class ToolButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 16;
    static constexpr int padding = 6;
    static constexpr int cornerRadius = 7;

    ToolButton(const QIcon &icon, const QString &tooltip, std::function<void()> onPressed = {},
               std::optional<QColor> color = std::nullopt, bool active = false,
               QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    /// The colour the icon is drawn in now.
    QColor iconColor() const;

    QSize sizeHint() const override;
    /// Whether the pointer is over the button, which then has the hover background.
    bool isHovered() const { return m_hovered; }
    /// Whether the focus ring shows: the button has the focus and took it from the keyboard.
    bool showsFocus() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> m_onPressed;
    std::optional<QColor> m_color;
    bool m_active;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

} // namespace pavlune::ui
