#pragma once

// The start-up probe: a program started with the environment variable `startupProbeVariable`
// writes, after its first frame, the wall-clock time and its start-up time into the file the
// variable names, then ends at once. Scripts measure the start-up this way.

#include <QString>

namespace pavlune::app {

inline constexpr char startupProbeVariable[] = "TESKWORKS_STARTUP_PROBE";

/// Replaces the content of `path` by "<epochMs> <elapsedMs>" (decimal, no line end, UTF-8).
/// False when the file cannot be written.
bool writeStartupProbe(const QString &path, qint64 epochMs, qint64 elapsedMs);

} // namespace pavlune::app
