#pragma once

// Small project trees written into temporary folders for the project loader and scanner tests.

#include "support/files.h"
#include "support/qt_print.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace pavlune::testing {

// Writes `bytes` to `root`/`relative`, creating the folders on the way.
inline void writeFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    writeFile(root + u'/' + relative, bytes);
}

inline void makeFolder(const QString &root, const QString &relative)
{
    ASSERT_TRUE(QDir().mkpath(root + u'/' + relative));
}

// Sets the modification time of `root`/`relative` (a file or a folder), to the second.
inline void setModified(const QString &root, const QString &relative, const QDateTime &time)
{
    const std::filesystem::path path = QString(root + u'/' + relative).toStdU16String();
    const auto systemTime =
        std::chrono::system_clock::time_point(std::chrono::seconds(time.toSecsSinceEpoch()));
    std::error_code error;
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(systemTime), error);
    ASSERT_FALSE(error) << path << ": " << error.message();
}

// The application object that queued calls and futures need, made once per test when no
// other test made one.
class EventLoopScope
{
public:
    EventLoopScope()
    {
        if (!QCoreApplication::instance()) {
            m_app = std::make_unique<QCoreApplication>(m_argc, nullptr);
        }
    }
    // Objects left for deletion by the event loop (such as the watchers of awaited futures)
    // go before the application does.
    ~EventLoopScope() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    int m_argc = 0;
    std::unique_ptr<QCoreApplication> m_app;
};

// A pubspec of a Flutter app named `name`.
inline QByteArray flutterPubspec(const QByteArray &name)
{
    return "name: " + name +
           "\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n  flutter:\n    sdk: flutter\n";
}

} // namespace pavlune::testing
