#pragma once

// A QGuiApplication for the suites that lay out and paint text and images without widgets.

#include "support/event_loop.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace pavlune::testing {

/// A fixture whose suite has a QGuiApplication (made when the suite starts unless one exists,
/// ended with it), over the GoogleTest fixture `Base`.
template <class Base = ::testing::Test> class GuiApplicationFixture : public Base
{
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() == nullptr) {
            s_app = std::make_unique<QGuiApplication>(s_argc, s_argv);
        }
    }
    static void TearDownTestSuite()
    {
        if (QCoreApplication::instance() != nullptr) {
            deliverPostedEvents();
        }
        s_app.reset();
    }

private:
    static inline int s_argc = 1;
    static inline char s_name[] = "gui_tests";
    static inline char *s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QGuiApplication> s_app;
};

using GuiApplicationTest = GuiApplicationFixture<>;
/// The same for a suite of parameterised cases.
template <class Param>
using GuiApplicationParamTest = GuiApplicationFixture<::testing::TestWithParam<Param>>;

} // namespace pavlune::testing
