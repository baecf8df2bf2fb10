#pragma once

// Helpers for tests that start real child processes: a Qt application for their events, an
// event loop that runs until a condition holds, and temporary copies of the fake SDK.

#include "core/model/qt_print.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace pavlune::testing {

// A test that runs Qt's event loop: child processes report their output and exit through it.
class ProcessTest : public ::testing::Test
{
protected:
    int m_argc = 0;
    QCoreApplication m_app{m_argc, nullptr};
};

// Runs the event loop until `done` holds; false when `guard` (wall time, only there so that a
// broken test fails instead of hanging) ran out first. The condition is looked at whenever
// the loop wakes, and at least every few milliseconds for conditions outside the loop (a
// process that another one ended).
inline bool spinUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds guard = std::chrono::seconds(30))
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

namespace detail {

template <typename T> struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <> struct Outcome<void>
{
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<void> settle(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace detail

// Runs `task` to its end on the event loop and gives its result (or throws its exception).
template <typename T> T await(QCoro::Task<T> &&task)
{
    detail::Outcome<T> outcome;
    QCoro::Task<void> settling = detail::settle(std::move(task), &outcome);
    if (!spinUntil([&] { return outcome.done; })) {
        ADD_FAILURE() << "a task did not end";
        std::terminate(); // the task still refers to this frame
    }
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<T>) {
        return std::move(*outcome.value);
    }
}

inline QString fixturePath(const QString &relative)
{
    return QStringLiteral(PAVLUNE_FIXTURES "/flutter_sdk/") + relative;
}

inline QByteArray readFixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A throw-away copy of the fake SDK (bin/flutter and bin/dart) in a temporary folder, with the
// scenario files of one test under "fake".
class FakeSdk
{
public:
    // `withLaunchers` false gives an SDK folder without bin/flutter and bin/dart.
    explicit FakeSdk(bool withLaunchers = true)
    {
        if (withLaunchers) {
            QDir().mkpath(root() + QStringLiteral("/bin"));
            for (const char *tool : {"flutter", "dart"}) {
                const QString name = QString::fromLatin1(tool);
                QFile::copy(fixturePath(QStringLiteral("bin/") + name),
                            root() + QStringLiteral("/bin/") + name);
            }
        }
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    // Writes fake/<name>.
    void scenario(const QString &name, const QByteArray &content) const
    {
        writeFile(path(QStringLiteral("fake/") + name), content);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace pavlune::testing
