#include "support/event_loop.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace pavlune::testing {

ApplicationScope::ApplicationScope()
{
    if (!QCoreApplication::instance()) {
        m_app = std::make_unique<QCoreApplication>(m_argc, nullptr);
    }
}

ApplicationScope::~ApplicationScope()
{
    deliverPostedEvents();
}

void deliverPostedEvents()
{
    // What a round delivers may post again, for the next round: a deleted running animation
    // asks the thread's timer of animations to stop, and that timer asks the unified one.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
}

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds guard)
{
    const QDeadlineTimer deadline(guard);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(std::chrono::milliseconds(2));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    if (done()) {
        return true;
    }
    poll.start();
    loop.exec();
    return done();
}

} // namespace pavlune::testing
