#pragma once

// Small project trees written into temporary folders for the project loader and scanner tests.

#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

// A pubspec of a Flutter app named `name`.
inline QByteArray flutterPubspec(const QByteArray &name)
{
    return "name: " + name +
           "\nenvironment:\n  sdk: ^3.4.0\ndependencies:\n  flutter:\n    sdk: flutter\n";
}

} // namespace pavlune::testing
