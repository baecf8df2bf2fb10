/*
 * Expands paths into lists of Dart files. A path that is not a directory passes through unchanged,
 * and a directory is walked recursively for *.dart files, sorted. The list overload joins these
 * lists in argument order and keeps duplicates.
 */
#include "dart_files.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pavlune::dev {

QStringList dartFiles(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        return {path};
    }
    QStringList files;
    QDirIterator it(path, {u"*.dart"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    files.sort();
    return files;
}

QStringList dartFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        files << dartFiles(path);
    }
    return files;
}

} // namespace pavlune::dev
