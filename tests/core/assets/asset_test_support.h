/*
 * Small file helpers for asset tests: writeFile makes the parent folders and writes the bytes,
 * failing the test if either step fails, and readFile returns a file's bytes, or the marker
 * "<missing>" when the file cannot be opened.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace pavlune::core::testing {

/// Writes `bytes` to `path`, creating its folders.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll();
}

} // namespace pavlune::core::testing
