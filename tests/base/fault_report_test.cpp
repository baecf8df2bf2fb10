/*
 * Tests runGuarded, which runs a body and turns whatever it throws into a report. A Refusal passes
 * its own message to the report callback and writes nothing to the fault log. Any other thrown
 * value, including a thrown int, writes one fault line beginning with the action name and reports
 * the generic unexpectedFaultText.
 */
#include "base/fault_report.h"
#include "base/refusal.h"
#include "support/fault_log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pavlune;
using namespace Qt::StringLiterals;

TEST(RunGuarded, RefusalsBecomeTheirMessageAndFaultsAreLoggedAndReportedGenerically)
{
    struct Case
    {
        const char *name;
        std::function<void()> body;
        QStringList reports;
        qsizetype faultLines;
    };
    const std::vector<Case> cases = {
        {"nothing thrown", [] {}, {}, 0},
        {"refusal",
         [] { throw Refusal(u"Não foi possível salvar o arquivo."_s); },
         {u"Não foi possível salvar o arquivo."_s},
         0},
        {"runtime error",
         [] { throw std::runtime_error("index out of range"); },
         {unexpectedFaultText()},
         1},
        {"not an exception", [] { throw 42; }, {unexpectedFaultText()}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the line count covers only that case.
        pavlune::testing::FaultLogCapture faults;
        QStringList reports;
        runGuarded("saving", c.body, [&](const QString &text) { reports.append(text); });
        EXPECT_EQ(reports, c.reports);
        ASSERT_EQ(faults.lines().size(), c.faultLines);
        if (c.faultLines > 0) {
            EXPECT_TRUE(faults.lines().first().startsWith(u"saving"_s))
                << faults.lines().first().toStdString();
        }
    }
}

TEST(RunGuarded, FaultLineNamesWhatWasThrown)
{
    pavlune::testing::FaultLogCapture faults;
    // An empty report callback is allowed; the fault line is still written and ends with the
    // exception's what() text.
    runGuarded("opening", [] { throw std::runtime_error("index out of range"); }, {});
    ASSERT_EQ(faults.lines().size(), 1);
    EXPECT_TRUE(faults.lines().first().startsWith(u"opening"_s));
    EXPECT_TRUE(faults.lines().first().endsWith(u"index out of range"_s));
}
