#pragma once

// Files in tests: reading the fixtures below tests/fixtures, the vendored data below tests/data
// and any other file a test needs whole, and writing files into temporary folders. A file that
// cannot be read or written fails the test where it was asked for, with its path, instead of
// handing back an empty text that a test might take for a case of its own.

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace pavlune::testing {

/// A file a test needs could not be read. Thrown after the failure is recorded, so that the
/// test stops there (an exception thrown in a test fails it with this message) and a caller
/// that catches everything still leaves the test failed.
class TestFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of the file at `path`. Fails the test and throws TestFileError when the file
/// cannot be read.
QByteArray fileBytes(const QString &path);

/// The text of the file at `path`, read as UTF-8. Fails the test and throws TestFileError when
/// the file cannot be read.
QString fileText(const QString &path);

/// The path of a fixture below tests/fixtures, such as "yaml/pubspec_300.yaml"; the folder
/// itself for "".
QString fixturePath(QAnyStringView relativePath);
/// The bytes of a fixture below tests/fixtures; fails the test when it cannot be read.
QByteArray fixtureBytes(QAnyStringView relativePath);
/// The text (UTF-8) of a fixture below tests/fixtures; fails the test when it cannot be read.
QString fixtureText(QAnyStringView relativePath);

/// The path of a file of vendored data below tests/data, such as "flutter_material_colors.tsv".
QString testDataPath(QAnyStringView relativePath);
/// The text (UTF-8) of a file below tests/data; fails the test when it cannot be read.
QString testDataText(QAnyStringView relativePath);

/// The path of a file of the checkout, such as "fuzz/regressions/open.txt".
QString sourcePath(QAnyStringView relativePath);

/// Writes `bytes` to `path`, creating its folders; fails the test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace pavlune::testing
