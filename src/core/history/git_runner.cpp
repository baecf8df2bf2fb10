#include "core/history/git_runner.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString gitMissingMessage()
{
    return u"Git não encontrado. Instale o Git para Windows."_s;
}

QStringList gitSafetyOptions()
{
    static const QStringList settings{
        // A file-system monitor is a program git starts on every status, add and commit.
        u"core.fsmonitor=false"_s,
        // Hooks are programs of the repository: a folder that holds none.
        u"core.hooksPath=/dev/null"_s,
        // Signing starts gpg.program (or the ssh or x509 one) named by the configuration.
        u"commit.gpgSign=false"_s,
        u"tag.gpgSign=false"_s,
        // A password prompt program; empty means none (the terminal prompt is off as well).
        u"core.askPass="_s,
        // The "ext::" transport runs its address as a command.
        u"protocol.ext.allow=never"_s,
    };
    QStringList options;
    for (const QString &setting : settings) {
        options << u"-c"_s << setting;
    }
    return options;
}

QCoro::Task<std::optional<GitResult>> runGit(QStringList arguments, QString cwd,
                                             std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProgram(u"git"_s);
    process.setArguments(gitSafetyOptions() + arguments);
    if (!cwd.isEmpty()) {
        process.setWorkingDirectory(cwd);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables that would point git at another repository or index than the one the command
    // names (set, for instance, when the editor is started from inside a git hook).
    for (const QString &name :
         {u"GIT_DIR"_s, u"GIT_WORK_TREE"_s, u"GIT_INDEX_FILE"_s, u"GIT_OBJECT_DIRECTORY"_s,
          u"GIT_ALTERNATE_OBJECT_DIRECTORIES"_s, u"GIT_COMMON_DIR"_s, u"GIT_NAMESPACE"_s}) {
        environment.remove(name);
    }
    environment.insert(u"GIT_TERMINAL_PROMPT"_s, u"0"_s);
    environment.insert(u"LC_ALL"_s, u"C"_s);
    process.setProcessEnvironment(environment);

    // Wait for the start to succeed or fail: the library's own wait for the start ignores a
    // failure and would sit out its full time limit when git is missing.
    process.start(QIODevice::ReadWrite);
    while (process.state() == QProcess::Starting) {
        co_await qCoro(&process, &QProcess::stateChanged);
    }
    if (process.error() == QProcess::FailedToStart) {
        co_return std::nullopt;
    }
    process.closeWriteChannel();

    const bool finished = co_await qCoro(process).waitForFinished(timeout);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        throw GitTimeoutException(
            u"O Git não respondeu em %1 segundos (git %2)."_s.arg(seconds).arg(arguments.value(0)));
    }

    GitResult result;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A crashed git has no meaningful exit code; make sure it never reads as success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return result;
}

bool gitSucceeded(const std::optional<GitResult> &result)
{
    return result && result->ok();
}

QString gitOut(const std::optional<GitResult> &result)
{
    return result ? result->out.trimmed() : QString();
}

QString gitErr(const std::optional<GitResult> &result)
{
    return result ? redactUrlCredentials(result->err.trimmed()) : gitMissingMessage();
}

QString redactUrlCredentials(const QString &text)
{
    // scheme://userinfo@ -> scheme:// ; the user information ends at the first "@" before any
    // "/", "?", "#" or white space.
    static const QRegularExpression userInfo(uR"(([A-Za-z][A-Za-z0-9+.\-]*://)[^/?#@\s]+@)"_s);
    QString out = text;
    out.replace(userInfo, u"\\1"_s);
    return out;
}

} // namespace pavlune::core
