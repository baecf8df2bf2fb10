#pragma once

#include "core/console/log_line.h"

#include <QString>

#include <optional>

namespace pavlune::core {

// A Portuguese hint for an output line that shows a known toolchain problem (no Android SDK,
// no Visual Studio, no device, unaccepted Android licences, failed dependency resolution), or
// nothing. The runner logs it as a warning after the line itself.
std::optional<QString> friendlyError(const QString &line);

} // namespace pavlune::core
