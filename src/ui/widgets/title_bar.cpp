/*
 * Builds the frameless window's title strip: WindowButton paints one minimise or close button and
 * runs its action, WindowButtons pairs them and asks the window manager to maximise again after
 * each un-maximise signal, and TitleBar places the screen's content layout left of the buttons
 * over a surface fill with a divider line. All colours come from the look at paint time, so a look
 * change shows on the next repaint.
 */
#include "ui/widgets/title_bar.h"

#include "base/fault_report.h"
#include "platform/window_manager.h"
#include "ui/look/tesk_colors.h"

#include <QHBoxLayout>
#include <QPainter>

namespace pavlune::ui {

namespace {

// The icons span the middle 9 of their 15 pixels (the 14 of 24 units of the usual icon grid):
// a horizontal bar for minimise, a cross for close. Drawn on whole pixels, one pixel thick, so
// that they stay crisp at this small size.
void paintIcon(QPainter &painter, WindowButton::Kind kind, QPoint topLeft, const QColor &color)
{
    // Corners sit 3 and 11 px in, so the icon covers pixels 3 through 11 inclusive.
    const QPoint a = topLeft + QPoint(3, 3);
    const QPoint b = topLeft + QPoint(11, 11);
    // The minimise bar sits on row 7 of the 15 (15 / 2 in integers).
    const int middle = topLeft.y() + WindowButton::iconSize / 2;
    // Save and restore keep the caller's antialiasing hint untouched by the switch-off below.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (kind == WindowButton::Kind::Minimise) {
        // A rectangle from a point to another on the same row is one pixel tall, so the bar is 9 ×
        // 1.
        painter.fillRect(QRect(QPoint(a.x(), middle), QPoint(b.x(), middle)), color);
    } else {
        painter.setPen(QPen(color, 1));
        painter.drawLine(a, b);
        // The second diagonal, top-right to bottom-left, completes the cross.
        painter.drawLine(QPoint(b.x(), a.y()), QPoint(a.x(), b.y()));
    }
    painter.restore();
}

} // namespace

WindowButton::WindowButton(Kind kind, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_action(std::move(action))
{
    setFixedWidth(width);
    // Fixed at 46 wide while stretching to the strip's height.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Without focus, keyboard navigation passes over the window buttons.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(kind == Kind::Close ? QStringLiteral("Fechar") : QStringLiteral("Minimizar"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action is not called directly but through runGuarded, tagged with which button was
        // clicked.
        runGuarded(m_kind == Kind::Close ? "window button: close" : "window button: minimise",
                   m_action, {});
    });
}

void WindowButton::enterEvent(QEnterEvent *event)
{
    // The flag picks the background in paintEvent; update schedules the repaint that shows it.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WindowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WindowButton::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    QColor iconColor = colors.icon;
    if (m_hovered) {
        // Close hovers in a fixed red with a white icon whatever the look; minimise uses the
        // look's hover colour.
        if (m_kind == Kind::Close) {
            painter.fillRect(rect(), QColor::fromRgba(closeHoverColor));
            iconColor = Qt::white;
        } else {
            painter.fillRect(rect(), colors.hover);
        }
    }
    // Centred: x = (46 - 15) / 2 = 15, and y likewise from the button's current height.
    paintIcon(painter, m_kind, QPoint((width - iconSize) / 2, (height() - iconSize) / 2),
              iconColor);
}

WindowButtons::WindowButtons(platform::WindowManager &windows, QWidget *parent)
    : QWidget(parent), m_windows(windows)
{
    m_minimise = new WindowButton(
        WindowButton::Kind::Minimise, [this] { m_windows.minimize(); }, this);
    m_close = new WindowButton(
        WindowButton::Kind::Close, [this] { m_windows.close(); }, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_minimise);
    row->addWidget(m_close);
    // Fixed width, the two buttons side by side, with the height following the strip.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The window is kept maximised. The connection ends with this widget.
    connect(&windows, &platform::WindowManager::unmaximized, this, [this] {
        try {
            // A throw from maximize is swallowed inside the signal handler; the window then stays
            // un-maximised until the next such signal.
            m_windows.maximize();
        } catch (...) {
            // Not maximised again this time; the window stays usable as it is.
        }
    });
}

TitleBar::TitleBar(platform::WindowManager &windows, int height, QWidget *parent) : QWidget(parent)
{
    // The caller picks the height, editorHeight 48 or pageHeight 44; the width stretches.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // The bottom border is drawn below the content.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    // The content gets its own widget so that a stretch factor of 1 gives it all the width the
    // buttons leave.
    auto *content = new QWidget(this);
    m_content = new QHBoxLayout(content);
    m_content->setContentsMargins(contentPadding, 0, 0, 0);
    m_content->setSpacing(0);
    // Packs the screen's widgets to the left and centres them vertically instead of spreading them
    // over the width.
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(content, 1);
    m_buttons = new WindowButtons(windows, this);
    row->addWidget(m_buttons);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    const TeskColors &colors = TeskColors::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), colors.surface);
    // The divider fills the last row, the one the layout's bottom margin of 1 keeps free of
    // content.
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
}

} // namespace pavlune::ui
