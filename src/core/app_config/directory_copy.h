#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace pavlune::core {

/// Copies the folder `source` with everything below it into `target` (created with its
/// parents), following links; dangling links are skipped and files already at the target are
/// replaced. Gives the event loop a turn between files. Throws `AppConfigException` at the first
/// folder or file that cannot be created or copied; what was copied stays.
QCoro::Task<void> copyDirectory(QString source, QString target);

} // namespace pavlune::core
