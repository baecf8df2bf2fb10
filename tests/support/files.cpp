/*
 * Resolves paths below the build's fixture, test-data and source roots, and reads or writes whole
 * files there. Every reader goes through fileBytes, so a single failure path records the test
 * failure and throws for all of them.
 */
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pavlune::testing {

namespace {

// Joins `relativePath` to the root with a slash; an empty relative path gives the root itself,
// with no trailing slash.
QString below(const char *root, QAnyStringView relativePath)
{
    const QString folder = QString::fromUtf8(root);
    return relativePath.isEmpty() ? folder : folder + u'/' + relativePath.toString();
}

} // namespace

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string message = "cannot read the test file " + path.toStdString() + ": " +
                                    file.errorString().toStdString();
        ADD_FAILURE() << message;
        throw TestFileError(message);
    }
    return file.readAll();
}

QString fileText(const QString &path)
{
    return QString::fromUtf8(fileBytes(path));
}

QString fixturePath(QAnyStringView relativePath)
{
    return below(PAVLUNE_FIXTURES, relativePath);
}

QByteArray fixtureBytes(QAnyStringView relativePath)
{
    return fileBytes(fixturePath(relativePath));
}

QString fixtureText(QAnyStringView relativePath)
{
    return fileText(fixturePath(relativePath));
}

QString testDataPath(QAnyStringView relativePath)
{
    return below(PAVLUNE_TEST_DATA, relativePath);
}

QString testDataText(QAnyStringView relativePath)
{
    return fileText(testDataPath(relativePath));
}

QString sourcePath(QAnyStringView relativePath)
{
    return below(PAVLUNE_SOURCE_DIR, relativePath);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // An ASSERT here returns only from writeFile, so the calling test keeps running unless it
    // checks for a fatal failure.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    // Truncate drops longer earlier content, so rewriting a file leaves no old tail.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace pavlune::testing
