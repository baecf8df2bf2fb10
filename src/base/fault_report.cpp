/*
 * Turns a caught exception into a report for the user. Rethrowing it separates a refusal, passed
 * on with its own message, from a fault, which is logged and then reported with one fixed text.
 */
#include "base/fault_report.h"

#include "base/fault_log.h"
#include "base/refusal.h"

namespace pavlune {

QString unexpectedFaultText()
{
    return QStringLiteral("Ocorreu um erro inesperado e a operação foi interrompida.");
}

void reportCaughtException(const char *where, const FaultReport &report)
{
    reportCaughtException(where, report, report);
}

void reportCaughtException(const char *where, const FaultReport &refused,
                           const FaultReport &faulted)
{
    try {
        // Outside a catch block this bare rethrow calls std::terminate.
        throw;
    } catch (const Refusal &refusal) {
        if (refused) {
            refused(refusal.message());
        }
    } catch (...) {
        logCaughtFault(where);
        if (faulted) {
            faulted(unexpectedFaultText());
        }
    }
}

void runGuarded(const char *where, const std::function<void()> &body, const FaultReport &report)
{
    try {
        body();
    } catch (...) {
        reportCaughtException(where, report);
    }
}

} // namespace pavlune
