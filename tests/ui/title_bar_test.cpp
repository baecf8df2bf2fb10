/*
 * Tests TitleBar and its two WindowButtons against a ManualWindowManager that logs every call as
 * text and starts out maximised. Bars are built at the two fixed heights, shown, and grabbed to
 * images. Their pixels are compared as hex ARGB strings with the colours of the applied
 * EditorLook. Mouse and hover events are sent straight to widgets as the window system would send
 * them. The manager's call log and state then show which window actions a bar asked for. They also
 * show that failures thrown by the manager stay inside the click, and that each live bar maximises
 * the window again after the system un-maximises it.
 */
#include "ui/widgets/title_bar.h"

#include "platform/manual_window_manager.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"

#include "support/qt_print.h"
#include "support/widget_application.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::ui::title_bar_test {
namespace {

using platform::ManualWindowManager;
using testing::click;

QString hex(const QColor &color)
{
    // Formats the colour as eight upper-case hex digits with alpha first, zero-padded, so a failed
    // comparison prints readably; opaque black gives FF000000.
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

/// A mouse event of that type at `at` in the widget, sent as the window system would.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The local and window positions are the same point because the event goes straight to the
    // widget; only the global position is mapped.
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    // A move has no triggering button and every other type is a left-button event. The buttons
    // argument holds what remains pressed after the event, so a release passes NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

/// Title bars drawn offscreen under the applied look, against a window manager of a maximised
/// window.
class TitleBarTest : public testing::WidgetApplicationTest
{
protected:
    void SetUp() override
    {
        // The look is applied before any bar is built so that bars draw its colours. The arguments
        // make the window maximised only, neither full screen nor minimised.
        EditorLook::apply(true);
        m_windows.setWindowState(false, true, false);
    }

    std::unique_ptr<TitleBar> makeBar(int height, int width = 600)
    {
        auto bar = std::make_unique<TitleBar>(m_windows, height);
        bar->resize(width, height);
        bar->show();
        // Lets the pending show and layout events run, so the bar has its final geometry before a
        // test measures or grabs it.
        QCoreApplication::processEvents();
        return bar;
    }

    /// The pointer enters (true) or leaves (false) the button, as the window system reports it.
    static void hover(WindowButton *button, bool inside)
    {
        if (inside) {
            // The enter event takes local, scene and global positions, and the button's centre
            // stands for where the pointer came in.
            const QPointF centre = QRectF(button->rect()).center();
            QEnterEvent enter(centre, button->mapToGlobal(centre), button->mapToGlobal(centre));
            QCoreApplication::sendEvent(button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
        }
    }

    /// The colours that a button's grab shows: its background (a corner) and whether some pixel
    /// carries the expected icon colour exactly.
    struct ButtonPixels
    {
        QColor background;
        bool iconColourSeen = false;
    };
    static ButtonPixels sample(WindowButton *button, const QColor &iconColour)
    {
        const QImage image = button->grab().toImage();
        // The pixel at (2, 2) sits in a corner away from the icon, so it reads the background
        // alone.
        ButtonPixels pixels{image.pixelColor(2, 2), false};
        // The scan stops at the first exact match. Anti-aliased edges in other shades do not
        // count, so the icon needs at least one pixel of its pure colour.
        for (int y = 0; y < image.height() && !pixels.iconColourSeen; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).rgba() == iconColour.rgba()) {
                    pixels.iconColourSeen = true;
                    break;
                }
            }
        }
        return pixels;
    }

    ManualWindowManager m_windows;
};

TEST_F(TitleBarTest, GeometryOfTheBarAndItsButtons)
{
    // The button layout is the same at both heights, so every expectation is written in terms of
    // height.
    for (int height : {TitleBar::editorHeight, TitleBar::pageHeight}) {
        SCOPED_TRACE(height);
        const auto bar = makeBar(height, 600);
        auto *label = new QLabel(QStringLiteral("Projeto"));
        bar->contentLayout()->addWidget(label);
        QCoreApplication::processEvents();
        bar->layout()->activate();

        EXPECT_EQ(bar->height(), height);
        WindowButton *minimise = bar->windowButtons()->minimiseButton();
        WindowButton *close = bar->windowButtons()->closeButton();
        EXPECT_EQ(minimise->kind(), WindowButton::Kind::Minimise);
        EXPECT_EQ(close->kind(), WindowButton::Kind::Close);
        // Minimise then close, flush with the right edge, filling the strip above its border.
        const QRect minimiseRect(minimise->mapTo(bar.get(), QPoint()), minimise->size());
        const QRect closeRect(close->mapTo(bar.get(), QPoint()), close->size());
        // Buttons are 46 pixels wide and stop one row short of the bottom, leaving that row for
        // the border. At width 600, minimise spans x 508 to 553 and close spans 554 to 599.
        EXPECT_EQ(minimiseRect, QRect(600 - 2 * 46, 0, 46, height - 1));
        EXPECT_EQ(closeRect, QRect(600 - 46, 0, 46, height - 1));
        // The content starts after the left padding and is centred vertically.
        const QRect labelRect(label->mapTo(bar.get(), QPoint()), label->size());
        EXPECT_EQ(labelRect.left(), TitleBar::contentPadding);
        EXPECT_LE(labelRect.right(), minimiseRect.left());
        // The label is centred in the strip above the border, with one pixel of slack for rounding
        // at odd heights.
        EXPECT_NEAR(labelRect.center().y(), (height - 1) / 2, 1);
    }
}

TEST_F(TitleBarTest, BarAndButtonsDrawTheColoursOfTheLook)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();
        const auto bar = makeBar(TitleBar::editorHeight, 400);
        const QImage image = bar->grab().toImage();
        ASSERT_EQ(image.height(), TitleBar::editorHeight);
        // Every row above the last shows the surface colour, and the last row, at height minus
        // one, is the divider.
        EXPECT_EQ(hex(image.pixelColor(5, 5)), hex(set.surface));
        EXPECT_EQ(hex(image.pixelColor(200, TitleBar::editorHeight - 2)), hex(set.surface));
        EXPECT_EQ(hex(image.pixelColor(200, TitleBar::editorHeight - 1)), hex(set.divider));
        // Under the buttons too: the border runs across the whole width.
        EXPECT_EQ(hex(image.pixelColor(399, TitleBar::editorHeight - 1)), hex(set.divider));
        for (WindowButton *button :
             {bar->windowButtons()->minimiseButton(), bar->windowButtons()->closeButton()}) {
            const ButtonPixels pixels = sample(button, set.icon);
            // An idle button draws no fill of its own, so its corner shows the bar's surface
            // behind it.
            EXPECT_EQ(hex(pixels.background), hex(set.surface)) << "no background when idle";
            EXPECT_TRUE(pixels.iconColourSeen) << "icon in the icon colour";
        }
        const QImage minimise = bar->windowButtons()->minimiseButton()->grab().toImage();
        // The minimise bar runs through the middle row; above it there is only background.
        const int middle =
            (minimise.height() - WindowButton::iconSize) / 2 + WindowButton::iconSize / 2;
        // The row is the icon's vertical centre when the icon box is centred in the button, and x
        // 23 is the middle column of a 46-pixel button.
        EXPECT_EQ(hex(minimise.pixelColor(23, middle)), hex(set.icon));
        EXPECT_EQ(hex(minimise.pixelColor(23, 5)), hex(set.surface));
    }
}

TEST_F(TitleBarTest, HoverGivesCloseRedWithAWhiteIconAndMinimiseTheHoverColour)
{
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        EditorLook::apply(dark);
        const TeskColors &set = dark ? TeskColors::dark() : TeskColors::light();
        const auto bar = makeBar(TitleBar::pageHeight);
        WindowButton *minimise = bar->windowButtons()->minimiseButton();
        WindowButton *close = bar->windowButtons()->closeButton();

        // Hover is tracked per button, so entering close must leave minimise unhovered.
        hover(close, true);
        EXPECT_TRUE(close->isHovered());
        EXPECT_FALSE(minimise->isHovered());
        ButtonPixels pixels = sample(close, QColor(Qt::white));
        // The close hover fill is the same fixed value in both looks, unlike the look-dependent
        // colours checked elsewhere.
        EXPECT_EQ(hex(pixels.background), QStringLiteral("FFE81123"));
        EXPECT_TRUE(pixels.iconColourSeen);
        // On hover the icon turns white, so no pixel keeps the look's icon colour.
        EXPECT_FALSE(sample(close, set.icon).iconColourSeen);

        hover(close, false);
        EXPECT_FALSE(close->isHovered());
        // After the pointer leaves, the button falls back to its idle drawing.
        pixels = sample(close, set.icon);
        EXPECT_EQ(hex(pixels.background), hex(set.surface));
        EXPECT_TRUE(pixels.iconColourSeen);

        hover(minimise, true);
        pixels = sample(minimise, set.icon);
        EXPECT_EQ(hex(pixels.background), hex(set.hover));
        EXPECT_TRUE(pixels.iconColourSeen) << "the icon keeps its colour";
        hover(minimise, false);
        EXPECT_EQ(hex(sample(minimise, set.icon).background), hex(set.surface));
    }
}

TEST_F(TitleBarTest, ClicksAskTheWindowManager)
{
    const auto bar = makeBar(TitleBar::editorHeight);
    click(bar->windowButtons()->minimiseButton());
    // Clicking minimise logs exactly one call and nothing else.
    EXPECT_EQ(m_windows.calls(), QStringList{QStringLiteral("minimize()")});
    EXPECT_TRUE(m_windows.isMinimized());

    // With prevent-close on, close is only a request that the root answers.
    m_windows.setPreventClose(true);
    int requests = 0;
    QObject::connect(&m_windows, &platform::WindowManager::closeRequested,
                     [&requests] { ++requests; });
    // A click at (3, 3), far from the icon, still counts as a click on the button.
    click(bar->windowButtons()->closeButton(), QPoint(3, 3));
    // With prevent-close on, close() is logged but only the closeRequested signal fires, and the
    // window stays open.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(m_windows.isClosed());
    EXPECT_EQ(m_windows.calls().back(), QStringLiteral("close()"));

    m_windows.setPreventClose(false);
    click(bar->windowButtons()->closeButton());
    EXPECT_TRUE(m_windows.isClosed());
}

TEST_F(TitleBarTest, FailingActionDoesNotEscapeTheClick)
{
    const auto bar = makeBar(TitleBar::editorHeight);
    // The manual manager now throws on minimize. The click has to absorb that, or the exception
    // would surface in the test.
    m_windows.setFailingOperation(QStringLiteral("minimize"));
    click(bar->windowButtons()->minimiseButton());
    EXPECT_FALSE(m_windows.isMinimized());
}

TEST_F(TitleBarTest, StripIsNoDragAreaAndDoubleClickLeavesTheWindowAlone)
{
    const auto bar = makeBar(TitleBar::editorHeight, 600);
    // The pointer is placed over the strip, so a bar that started a system move from the manager's
    // pointer position would show it in the call log.
    m_windows.setPointerPosition(QPoint(100, 10));
    // childAt returns the innermost widget under the point, so the events go to the same widget
    // the window system would deliver them to.
    QWidget *strip = bar->childAt(100, 10);
    ASSERT_NE(strip, nullptr);
    const QPoint at = strip->mapFrom(bar.get(), QPoint(100, 10));
    // The sequence is a press and release, then a double click with its release, then a press
    // dragged 200 pixels; none of these may reach the manager.
    sendMouse(strip, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(strip, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(strip, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, at + QPoint(200, 10), Qt::LeftButton);
    sendMouse(strip, QEvent::MouseButtonRelease, at + QPoint(200, 10), Qt::NoButton);
    // On failure, the message lists whatever calls were made, joined with spaces.
    EXPECT_TRUE(m_windows.calls().isEmpty())
        << m_windows.calls().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m_windows.isMaximized());
}

TEST_F(TitleBarTest, EveryBarMaximisesTheWindowAgainWhileItLives)
{
    auto first = makeBar(TitleBar::editorHeight);
    auto second = makeBar(TitleBar::pageHeight);

    // Both live bars react to the same un-maximise, so maximize() is logged twice.
    m_windows.unmaximizeBySystem();
    EXPECT_TRUE(m_windows.isMaximized());
    EXPECT_EQ(m_windows.calls(),
              (QStringList{QStringLiteral("maximize()"), QStringLiteral("maximize()")}));

    // A failing maximise is ignored: the window stays un-maximised, nothing escapes.
    m_windows.setFailingOperation(QStringLiteral("maximize"));
    // With maximize failing, both attempts are absorbed and the window stays un-maximised.
    m_windows.unmaximizeBySystem();
    EXPECT_FALSE(m_windows.isMaximized());
    m_windows.setFailingOperation(QString());
    // Puts the window back to maximised so that the next un-maximise is a real change.
    m_windows.setWindowState(false, true, false);

    // Removed bars no longer listen.
    first.reset();
    second.reset();
    // Counting from here shows that the destroyed bars add no call when the window is un-maximised
    // again.
    const qsizetype before = m_windows.calls().size();
    m_windows.unmaximizeBySystem();
    EXPECT_FALSE(m_windows.isMaximized());
    EXPECT_EQ(m_windows.calls().size(), before);
}

} // namespace
} // namespace pavlune::ui::title_bar_test
