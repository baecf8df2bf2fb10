#pragma once

// Collects what the program logs under the "pavlune.fault" category while it lives, so a test
// can check that a fallback left a trace.

#include "base/fault_log.h"

#include <QStringList>
#include <QtGlobal>

namespace pavlune::testing {

class FaultLogCapture
{
public:
    FaultLogCapture() : m_previous(qInstallMessageHandler(&FaultLogCapture::handle))
    {
        current() = this;
    }
    ~FaultLogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    FaultLogCapture(const FaultLogCapture &) = delete;
    FaultLogCapture &operator=(const FaultLogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }

private:
    static FaultLogCapture *&current()
    {
        static FaultLogCapture *capture = nullptr;
        return capture;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        FaultLogCapture *capture = current();
        if (capture && context.category &&
            qstrcmp(context.category, faultLog().categoryName()) == 0) {
            capture->m_lines.append(message);
            return;
        }
        if (capture && capture->m_previous) {
            capture->m_previous(type, context, message);
        }
    }

    QtMessageHandler m_previous;
    QStringList m_lines;
};

} // namespace pavlune::testing
