/*
 * Defines the fault category, shown from warnings up, and logs the exception being handled by
 * rethrowing it to read its message.
 */
#include "base/fault_log.h"

namespace pavlune {

Q_LOGGING_CATEGORY(faultLog, "pavlune.fault", QtWarningMsg)

void logCaughtFault(const char *where)
{
    // Kept for an exception not derived from std::exception, or when none is in flight.
    QString what = QStringLiteral("unknown exception");
    try {
        if (const std::exception_ptr current = std::current_exception()) {
            std::rethrow_exception(current);
        }
    } catch (const std::exception &error) {
        what = QString::fromUtf8(error.what());
    } catch (...) {
    }
    qCWarning(faultLog).noquote() << where << QStringLiteral(": ") << what;
}

} // namespace pavlune
