// The process tree of a Linux machine, read from /proc and ended with signals.
#ifndef _WIN32

#include "platform/process_tree.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <optional>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pavlune::platform {

namespace {

struct ProcStat
{
    QChar state;
    qint64 parent = 0;
};

// "<pid> (<command>) <state> <parent pid> ...": the command may itself hold spaces and
// parentheses, so the fields are read after the last ")".
std::optional<ProcStat> readStat(qint64 pid)
{
    QFile file(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2 || fields[0].isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return ProcStat{QChar::fromLatin1(fields[0][0]), parent};
}

ProcessTable readProcessTable()
{
    ProcessTable table;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) {
            continue;
        }
        if (const std::optional<ProcStat> stat = readStat(pid)) {
            table.add(pid, stat->parent);
        }
    }
    return table;
}

// Never signal ourselves, init or a process group.
bool mayBeSignalled(qint64 pid)
{
    return pid > 1 && pid != qint64(::getpid());
}

class PosixProcessTree final : public ProcessTree
{
public:
    QCoro::Task<void> killTree(qint64 pid) override
    {
        killTreeNow(pid);
        co_return;
    }

    QCoro::Task<QList<qint64>> descendantPids(qint64 pid) override
    {
        co_return readProcessTable().descendants(pid);
    }

    bool isAlive(qint64 pid) override
    {
        if (pid <= 0) {
            return false;
        }
        if (const std::optional<ProcStat> stat = readStat(pid)) {
            // A zombie has ended; only its exit status waits to be collected.
            return stat->state != u'Z' && stat->state != u'X';
        }
        return ::kill(pid_t(pid), 0) == 0;
    }

private:
    // Stops the root first, then its descendants, looking again until no new one appears, so
    // that nothing in the tree can start a process that escapes the kill; then kills them all.
    static void killTreeNow(qint64 root)
    {
        if (!mayBeSignalled(root)) {
            return;
        }
        QList<qint64> members{root};
        QSet<qint64> stopped;
        ::kill(pid_t(root), SIGSTOP);
        stopped.insert(root);
        for (int round = 0; round < 16; ++round) {
            bool grew = false;
            for (const qint64 pid : readProcessTable().descendants(root)) {
                if (stopped.contains(pid) || !mayBeSignalled(pid)) {
                    continue;
                }
                ::kill(pid_t(pid), SIGSTOP);
                stopped.insert(pid);
                members.append(pid);
                grew = true;
            }
            if (!grew) {
                break;
            }
        }
        for (const qint64 pid : members) {
            ::kill(pid_t(pid), SIGKILL);
        }
    }
};

} // namespace

ProcessTree &systemProcessTree()
{
    static PosixProcessTree tree;
    return tree;
}

} // namespace pavlune::platform

#endif
