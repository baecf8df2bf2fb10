#pragma once

// The building blocks of the inspector and the panels: a collapsible section, a labelled field
// row, a panel header and a tool button. Their colours are read from the applied look each time
// they are drawn, so they follow a switch between dark and light.

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace pavlune::ui {

/// One line of text, or up to `maxLines` wrapped lines, cut with an ellipsis where it does not
/// fit. The colour is a role of the applied colour set, looked up when drawn.
class TextLine : public QWidget
{
    Q_OBJECT

public:
    TextLine(const QString &text, const QFont &font, QColor TeskColors::*color, int maxLines = 1,
             QWidget *parent = nullptr);

    QString text() const { return m_text; }
    /// The font the text is drawn in (the application's style sheet does not replace it).
    QFont textFont() const { return m_font; }
    /// The text as drawn now, one entry a line, the last one cut when it did not fit.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList linesFor(int width) const;

    QString m_text;
    QFont m_font;
    QColor TeskColors::*m_color;
    int m_maxLines;
};

/// A titled group of fields that the user opens and closes by tapping its header. The section
/// starts open or closed as asked and from then on keeps the user's choice.
class Section : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins headerPadding{16, 14, 12, 10};
    static constexpr QMargins bodyPadding{16, 0, 16, 14};
    static constexpr int iconSize = 13;

    Section(const QString &title, bool initiallyOpen, QWidget *parent = nullptr);

    /// Adds a child below the previous ones, stretched to the section's width.
    void addChild(QWidget *child);

    bool isOpen() const { return m_open; }
    void toggle();
    QWidget *header() const { return m_header; }
    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open;
    QWidget *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};

/// A label, the field beside it, and a slot at the end for a button that clears the value.
class FieldRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int inspectorLabelWidth = 92;
    static constexpr int animationLabelWidth = 56;
    static constexpr int clearSlotWidth = 22;
    static constexpr int verticalPadding = 3;

    /// Without `onClear` the slot stays empty.
    FieldRow(const QString &label, QWidget *child, std::function<void()> onClear = {},
             int labelWidth = inspectorLabelWidth, QWidget *parent = nullptr);

    TextLine *label() const { return m_label; }
    /// The clear button, or null when there is no clear action.
    QAbstractButton *clearButton() const { return m_clear; }
    QWidget *clearSlot() const { return m_slot; }

private:
    TextLine *m_label;
    QWidget *m_slot;
    QAbstractButton *m_clear = nullptr;
};

/// The strip at the top of a panel: an optional icon, the title, and the panel's actions.
class PanelHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 40;
    static constexpr int horizontalPadding = 14;
    static constexpr int iconGap = 6;

    PanelHeader(const QString &title, const QList<QWidget *> &actions, QWidget *icon = nullptr,
                QWidget *parent = nullptr);

    TextLine *title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextLine *m_title;
};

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

/// The strip beside a resizable panel: 5 wide with a divider line in its middle. A horizontal
/// drag anywhere on it reports each movement since the previous one, and its end.
class ResizeHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripWidth = 5;

    ResizeHandle(std::function<void(double)> onDrag, std::function<void()> onEnd,
                 QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(double)> m_onDrag;
    std::function<void()> m_onEnd;
    std::optional<double> m_lastX;
};

/// A one-line search box, 32 high, with a magnifier at its start. Every edit is reported.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 32;
    static constexpr int iconBox = 30;
    static constexpr int iconSize = 14;
    static constexpr double fontPixels = 12.5;

    SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                QWidget *parent = nullptr);

    /// Where the magnifier is drawn.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pavlune::ui
