#pragma once

// The widget toolkit for the tests of the editor's screens: one QApplication per test suite,
// and clicks sent as the window system sends them.

#include "support/event_loop.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::testing {

/// A fixture whose suite has a QApplication: made when the suite starts (unless one exists) and
/// ended with it, together with the style sheet an applied look left on it.
class WidgetApplicationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            s_app = std::make_unique<QApplication>(s_argc, s_argv);
        }
    }
    static void TearDownTestSuite()
    {
        if (qApp != nullptr) {
            qApp->setStyleSheet(QString());
            deliverPostedEvents();
        }
        s_app.reset();
    }

private:
    static inline int s_argc = 1;
    static inline char s_name[] = "app_tests";
    static inline char *s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QApplication> s_app;
};

/// A left click at `at` in the widget: a press and a release.
inline void click(QWidget *widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

/// A left click in the middle of the widget.
inline void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

} // namespace pavlune::testing
