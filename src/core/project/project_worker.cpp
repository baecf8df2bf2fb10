#include "core/project/project_worker.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>

#include <array>

namespace pavlune::core {

QThreadPool &workerPool(WorkerLane lane)
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (lane == WorkerLane::Pool || application == nullptr) {
        return *QThreadPool::globalInstance();
    }
    // Owned by the application object: its destruction waits for the lane's jobs, as it waits
    // for the global pool's, and a later application object gets lanes of its own.
    static QMutex mutex;
    static std::array<QPointer<QThreadPool>, 2> lanes;
    const QMutexLocker locker(&mutex);
    QPointer<QThreadPool> &pool = lanes[lane == WorkerLane::Formatting ? 0 : 1];
    if (pool.isNull() || pool->parent() != application) {
        pool = new QThreadPool(application);
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

namespace {

// The workers' jobs running now, and the release that hears of them; on the UI thread.
int runningJobs = 0;
IdleMemoryRelease *idleRelease = nullptr;

} // namespace

WorkerJobScope::WorkerJobScope()
{
    ++runningJobs;
}

WorkerJobScope::~WorkerJobScope()
{
    --runningJobs;
    if (idleRelease != nullptr && runningJobs == 0) {
        idleRelease->noteActivity();
    }
}

IdleMemoryRelease::IdleMemoryRelease(platform::TimerSource &timers, std::chrono::milliseconds quiet,
                                     std::function<void()> release)
    : m_timers(timers), m_quiet(quiet), m_release(std::move(release)),
      m_releasing(std::make_shared<std::atomic<bool>>(false))
{
    Q_ASSERT(idleRelease == nullptr);
    idleRelease = this;
}

IdleMemoryRelease::~IdleMemoryRelease()
{
    m_timers.cancel(m_pending);
    idleRelease = nullptr;
}

void IdleMemoryRelease::noteActivity()
{
    m_lastActivity = m_timers.elapsedMs();
    if (!m_timers.isPending(m_pending)) {
        arm(m_quiet);
    }
}

void IdleMemoryRelease::arm(std::chrono::milliseconds delay)
{
    m_pending = m_timers.startSingleShot(delay, [this] { onQuiet(); });
}

void IdleMemoryRelease::onQuiet()
{
    m_pending = 0;
    if (runningJobs > 0) {
        return; // the last job's end waits again
    }
    const qint64 since = m_timers.elapsedMs() - m_lastActivity;
    if (since < m_quiet.count()) {
        arm(std::chrono::milliseconds(m_quiet.count() - since));
        return;
    }
    if (m_releasing->exchange(true)) {
        return;
    }
    QThreadPool::globalInstance()->start([work = m_release, releasing = m_releasing] {
        work();
        releasing->store(false);
    });
}

} // namespace pavlune::core
