// Each suite of the screens' tests has an application of its own, while Qt keeps one animation
// timer for the thread: an animation that ends with a suite must not stop the animations of the
// suites after it. The two suites run in the order they are written.

#include "support/event_loop.h"
#include "support/widget_application.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace pavlune::ui {
namespace {

using pavlune::testing::spinUntil;

class AnimationEndingWithItsSuiteTest : public pavlune::testing::WidgetApplicationTest
{
};

TEST_F(AnimationEndingWithItsSuiteTest, IsDeletedWhileItRuns)
{
    // As a busy bar's animation goes with its page at the end of a test.
    auto endless = std::make_unique<QVariantAnimation>();
    endless->setStartValue(0.0);
    endless->setEndValue(1.0);
    endless->setDuration(std::chrono::milliseconds(std::chrono::hours(1)).count());
    endless->start();
    ASSERT_TRUE(spinUntil([&] { return endless->currentTime() > 0; }));
}

class AnimationOfTheNextSuiteTest : public pavlune::testing::WidgetApplicationTest
{
};

TEST_F(AnimationOfTheNextSuiteTest, RunsToItsEnd)
{
    QVariantAnimation fade;
    fade.setStartValue(0.0);
    fade.setEndValue(1.0);
    fade.setDuration(50);
    fade.start();
    EXPECT_TRUE(spinUntil([&] { return fade.state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(fade.currentValue().toDouble(), 1.0);
}

} // namespace
} // namespace pavlune::ui
