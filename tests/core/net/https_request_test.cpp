#include "core/net/https_request.h"
#include "platform/manual_timer_source.h"
#include "support/loopback_https_server.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace pavlune;
using namespace pavlune::core;
using namespace pavlune::core::testing;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// A caller may look at a request long after it finished, and ask for news again: the wait
// must end at once instead of waiting for a change that can no longer come.
TEST(HttpsRequest, WaitingAfterTheEndGoesOnAtOnce)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const TestCertificate &certificate = TestCertificate::shared();
    ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
    LoopbackHttpsServer server(certificate);
    ASSERT_TRUE(server.isListening());
    server.route(u"/manifest.json"_s, Response{200, "{}"});
    platform::ManualTimerSource timers;

    const auto request =
        HttpsRequest::get(QUrl(server.url(u"/manifest.json"_s)), {certificate.certificate}, timers);
    const int waits = runTask([](HttpsRequest &r) -> QCoro::Task<int> {
        int count = 0;
        while (!r.finished()) {
            co_await r.nextChange();
            ++count;
        }
        // Twice more after the end: neither may hang.
        co_await r.nextChange();
        co_await r.nextChange();
        co_return count;
    }(*request));
    EXPECT_GE(waits, 1);
    EXPECT_TRUE(request->finished());
    EXPECT_EQ(request->status(), 200);
}

} // namespace
