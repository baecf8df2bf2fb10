#pragma once

#include <QLoggingCategory>

#include <exception>

namespace pavlune {

/// Faults that the program survives by falling back (a reader that keeps the file without a
/// tree, a formatter that leaves the text as it was): each one is logged under the category
/// "pavlune.fault" before the fallback, so that it leaves a trace and tests can observe it.
Q_DECLARE_LOGGING_CATEGORY(faultLog)

/// Logs the exception being handled (call it inside a catch block) with `where` it was caught.
void logCaughtFault(const char *where);

} // namespace pavlune
