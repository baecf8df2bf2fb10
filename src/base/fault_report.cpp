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
    QString text;
    try {
        throw;
    } catch (const Refusal &refusal) {
        text = refusal.message();
    } catch (...) {
        logCaughtFault(where);
        text = unexpectedFaultText();
    }
    if (report) {
        report(text);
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
