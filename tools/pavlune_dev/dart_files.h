#pragma once

#include <QStringList>

namespace pavlune::dev {

/// The .dart files below `path`, sorted; a file path names just that file.
QStringList dartFiles(const QString &path);

/// `dartFiles` of each argument, in argument order.
QStringList dartFiles(const QStringList &paths);

} // namespace pavlune::dev
