#pragma once

#include "core/console/log_line.h"
#include "platform/process_tree.h"
#include "support/event_loop.h"
#include "support/files.h"
#include "support/qt_print.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace pavlune::testing {

// A throw-away copy of the fake SDK of tests/fixtures/flutter_sdk (bin/flutter and bin/dart) in
// a temporary folder, with the scenario files of one test under "fake".
class FakeSdk
{
public:
    // `withLaunchers` false gives an SDK folder without bin/flutter and bin/dart.
    explicit FakeSdk(bool withLaunchers = true)
    {
        if (withLaunchers) {
            QDir().mkpath(root() + QStringLiteral("/bin"));
            for (const char *tool : {"flutter", "dart"}) {
                const QString name = QString::fromLatin1(tool);
                QFile::copy(fixturePath(QStringLiteral("flutter_sdk/bin/") + name),
                            root() + QStringLiteral("/bin/") + name);
            }
        }
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    // Writes fake/<name>.
    void scenario(const QString &name, const QByteArray &content) const
    {
        writeFile(path(QStringLiteral("fake/") + name), content);
    }

private:
    QTemporaryDir m_dir;
};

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
