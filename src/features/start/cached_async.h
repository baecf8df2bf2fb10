#pragma once

// A value that takes a while to compute, computed once and then kept for the whole run:
// loading, then data or an error, until it is invalidated and computed again. Screens read its
// state and follow `changed`; code that needs the value awaits `settled`.

#include "platform/detached_task.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pavlune::start {

/// The signal half of `CachedAsync` (a template cannot carry signals).
class CachedAsyncBase : public QObject
{
    Q_OBJECT

public:
    enum class Status { Idle, Loading, Data, Error };

    using QObject::QObject;

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::Loading; }
    /// The text of the last computation's failure; empty unless the status is Error.
    const QString &error() const { return m_error; }
    /// How many computations were started so far.
    quint64 computations() const { return m_generation; }

Q_SIGNALS:
    /// The status changed: a computation started or ended.
    void changed();

protected:
    Status m_status = Status::Idle;
    QString m_error;
    quint64 m_generation = 0;
};

/// The text of an exception as the user reads it (a refusal's message, else what() in UTF-8).
QString exceptionText(const std::exception &error);

template <typename T> class CachedAsync final : public CachedAsyncBase
{
public:
    using Loader = std::function<QCoro::Task<T>()>;

    explicit CachedAsync(Loader loader, QObject *parent = nullptr)
        : CachedAsyncBase(parent), m_loader(std::move(loader))
    {
    }

    ~CachedAsync() override
    {
        *m_alive = false;
        for (const std::coroutine_handle<> reader : std::exchange(m_waiting, {})) {
            reader.resume();
        }
    }

    /// The value of the last computation that succeeded, kept while a new one runs or after it
    /// failed; none before the first success.
    const std::optional<T> &data() const { return m_data; }

    /// Starts the first computation; later calls do nothing (the value is cached).
    void ensure()
    {
        if (m_status == Status::Idle) {
            start();
        }
    }

    /// Drops the cached result: a value that has been read is computed again at once (a
    /// computation still running is overtaken and its result dropped); one never read stays
    /// idle until it is.
    void invalidate()
    {
        if (m_status != Status::Idle) {
            start();
        }
    }

    /// The value once the newest computation has ended (starting the first one): its data, or
    /// none when it failed or the cache went away meanwhile.
    QCoro::Task<std::optional<T>> settled()
    {
        ensure();
        const std::shared_ptr<const bool> alive = m_alive;
        while (*alive && m_status == Status::Loading) {
            co_await Waiting{this};
        }
        if (!*alive || m_status != Status::Data) {
            co_return std::nullopt;
        }
        std::optional<T> result = m_data;
        co_return result;
    }

private:
    struct Waiting
    {
        CachedAsync *cache;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> reader) { cache->m_waiting.push_back(reader); }
        void await_resume() const noexcept {}
    };

    void start()
    {
        const quint64 number = ++m_generation;
        m_status = Status::Loading;
        m_error.clear();
        Q_EMIT changed();
        platform::runDetached(compute(number), "cached value", [](const QString &) {});
    }

    QCoro::Task<void> compute(quint64 number)
    {
        const std::shared_ptr<const bool> alive = m_alive;
        // The frame keeps its own loader, which may outlive the cache.
        const Loader loader = m_loader;
        std::optional<T> value;
        QString failure;
        try {
            value = co_await loader();
        } catch (const std::exception &error) {
            failure = exceptionText(error);
        }
        if (!*alive || number != m_generation) {
            co_return; // gone, or overtaken by a newer computation
        }
        if (value) {
            m_data = std::move(value);
            m_status = Status::Data;
        } else {
            m_status = Status::Error;
            m_error = failure.isEmpty() ? QStringLiteral("Erro desconhecido.") : failure;
        }
        for (const std::coroutine_handle<> reader : std::exchange(m_waiting, {})) {
            reader.resume();
        }
        if (*alive) {
            Q_EMIT changed();
        }
    }

    Loader m_loader;
    std::optional<T> m_data;
    std::vector<std::coroutine_handle<>> m_waiting;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pavlune::start
