#pragma once

#include "core/console/log_line.h"
#include "platform/process_test_support.h"
#include "platform/process_tree.h"

#include <QList>

namespace pavlune::testing {

// The machine's process tree, with a record of the trees it was asked to end.
class RecordingProcessTree final : public platform::ProcessTree
{
public:
    QList<qint64> killed;

    QCoro::Task<void> killTree(qint64 pid) override
    {
        killed.append(pid);
        return platform::systemProcessTree().killTree(pid);
    }

    QCoro::Task<QList<qint64>> descendantPids(qint64 pid) override
    {
        return platform::systemProcessTree().descendantPids(pid);
    }

    bool isAlive(qint64 pid) override { return platform::systemProcessTree().isAlive(pid); }
};

inline QStringList texts(const QList<core::LogLine> &lines)
{
    QStringList result;
    for (const core::LogLine &line : lines) {
        result.append(line.text());
    }
    return result;
}

} // namespace pavlune::testing
