#pragma once

// Tests that run Qt's event loop: child processes, folder watchers, workers and awaited tasks
// report through it. The application object it needs (a fixture that owns one, or a scope that
// makes one when no other test did), and a loop that runs until a condition holds.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace pavlune::testing {

/// Delivers what is still posted to the application: objects left for deletion first, then the
/// queued calls and events, among them those the deletions posted. Due before an application of
/// the tests ends: Qt's animation timer outlives it (one per thread), and a stopped animation
/// asks it to stop by a queued call; dropped with the application, that request would leave the
/// timer believing it runs, and no animation of a later application would ever advance.
void deliverPostedEvents();

/// A test that runs Qt's event loop, with the application object it needs.
class ProcessTest : public ::testing::Test
{
protected:
    ~ProcessTest() override { deliverPostedEvents(); }

    int m_argc = 0;
    QCoreApplication m_app{m_argc, nullptr};
};

/// The application object that the event loop, queued calls and futures need, made for the life
/// of the scope when none exists yet.
class ApplicationScope
{
public:
    ApplicationScope();
    /// Objects left for deletion by the event loop (such as the watchers of awaited futures) go
    /// before the application does.
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope &) = delete;
    ApplicationScope &operator=(const ApplicationScope &) = delete;

private:
    int m_argc = 0;
    std::unique_ptr<QCoreApplication> m_app;
};

/// Runs the event loop until `done` holds; false when `guard` (wall time, only there so that a
/// broken test fails instead of hanging) ran out first. The condition is looked at whenever
/// the loop wakes, and at least every few milliseconds for conditions outside the loop (a
/// process that another one ended).
bool spinUntil(const std::function<bool()> &done,
               std::chrono::milliseconds guard = std::chrono::seconds(30));

} // namespace pavlune::testing
