#pragma once

// Tests that run Qt's event loop: child processes, folder watchers and awaited tasks report
// through it. A fixture that owns the application object, and a loop that runs until a
// condition holds.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace pavlune::testing {

/// A test that runs Qt's event loop, with the application object it needs.
class ProcessTest : public ::testing::Test
{
protected:
    int m_argc = 0;
    QCoreApplication m_app{m_argc, nullptr};
};

/// Runs the event loop until `done` holds; false when `guard` (wall time, only there so that a
/// broken test fails instead of hanging) ran out first. The condition is looked at whenever
/// the loop wakes, and at least every few milliseconds for conditions outside the loop (a
/// process that another one ended).
bool spinUntil(const std::function<bool()> &done,
               std::chrono::milliseconds guard = std::chrono::seconds(30));

} // namespace pavlune::testing
