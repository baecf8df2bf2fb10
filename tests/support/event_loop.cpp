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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
