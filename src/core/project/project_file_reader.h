#pragma once

#include "base/refusal.h"

#include <QString>
#include <QStringList>

namespace pavlune::core {

/// A file or the folder of a project could not be read: it is missing or unreadable, or its
/// bytes are not valid UTF-8. `detail` says what went wrong in Portuguese, `path` names the
/// file; the message shown to the user joins both ("<detail>: <path>").
class ProjectFileException : public Refusal
{
public:
    ProjectFileException(const QString &detail, const QString &path);

    const QString &detail() const { return m_detail; }
    const QString &path() const { return m_path; }

private:
    QString m_detail;
    QString m_path;
};

/// The message of a file whose bytes are not valid UTF-8.
QString utf8DecodeFailureMessage();

/// The whole file at `path`, decoded as UTF-8 strictly: malformed or truncated sequences,
/// encoded surrogates and overlong forms are errors, never replaced. A leading byte-order mark
/// is dropped, as Dart's own decoder drops it. Throws `ProjectFileException` when the file
/// cannot be opened or read, or is not valid UTF-8.
QString readUtf8File(const QString &path);

/// Every file below `folder`, at any depth, following links to folders and files: an entry
/// is kept when it is, or links to, a regular file (folders and dangling links are left out).
/// A link that leads back into a folder already being listed is not followed again. Paths are
/// `folder` joined with the entry's path below it, in listing order (unsorted).
QStringList listFilesFollowingLinks(const QString &folder);

} // namespace pavlune::core
