#pragma once

// The strip across the top of every screen of the frameless main window: the screen's own
// content on the left, the window buttons (minimise, close) on the right. There is no maximise
// button: the window is kept maximised, so the buttons watch it and maximise it again whenever
// it leaves that state. The strip is no drag area; pressing, dragging or double-clicking it
// leaves the window alone.

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace pavlune::platform {
class WindowManager;
}

namespace pavlune::ui {

/// One window button: 46 wide, as tall as the strip above its bottom border, with its icon
/// (15 px) centred. A click anywhere on it runs its action.
class WindowButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { Minimise, Close };

    static constexpr int width = 46;
    static constexpr int iconSize = 15;
    /// The background of the hovered close button, the same in both looks.
    static constexpr QRgb closeHoverColor = 0xFFE81123;

    WindowButton(Kind kind, std::function<void()> action, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    /// Whether the pointer is over the button.
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    std::function<void()> m_action;
    bool m_hovered = false;
};

/// The minimise and close buttons, in that order. From construction to destruction it answers
/// every un-maximise of the window with a request to maximise it again (a failure is ignored).
/// Close asks the window manager to close; with prevent-close on that is only a request, which
/// the root answers.
class WindowButtons : public QWidget
{
    Q_OBJECT

public:
    explicit WindowButtons(platform::WindowManager &windows, QWidget *parent = nullptr);

    WindowButton *minimiseButton() const { return m_minimise; }
    WindowButton *closeButton() const { return m_close; }

private:
    platform::WindowManager &m_windows;
    WindowButton *m_minimise;
    WindowButton *m_close;
};

/// The title bar: a strip of a fixed height in the surface colour with a 1-px bottom border in
/// the divider colour. The screen puts its content into `contentLayout` (left padding 10), which
/// takes all the width that the window buttons leave.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    /// The editor page's top bar.
    static constexpr int editorHeight = 48;
    /// The welcome and home pages.
    static constexpr int pageHeight = 44;
    static constexpr int contentPadding = 10;

    TitleBar(platform::WindowManager &windows, int height, QWidget *parent = nullptr);

    /// Where the screen adds its own widgets, left to right.
    QHBoxLayout *contentLayout() const { return m_content; }
    WindowButtons *windowButtons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_content;
    WindowButtons *m_buttons;
};

} // namespace pavlune::ui
