#pragma once

#include "core/editor/ordered_map.h"

#include <QString>
#include <QStringList>

namespace pavlune::dev {

/// Copies the project's files to `target`, leaving out tool output (build, hidden folders).
/// Links are copied as the files they point to. False, with the reason, when a file cannot be
/// copied.
bool copyProject(const QString &source, const QString &target, QString &error);

/// The paths whose texts differ between `a` and `b` (present in one only counts too): those of
/// `a` in its order, then those only `b` has.
QStringList differences(const core::OrderedMap<QString> &a, const core::OrderedMap<QString> &b);

} // namespace pavlune::dev
