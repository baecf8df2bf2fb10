#include "core/history/git_runner.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString gitMissingMessage()
{
    return u"Git não encontrado. Instale o Git para Windows."_s;
}

namespace {

// An empty folder of this program's own, for core.hooksPath: no hook is ever found there.
QString emptyHooksFolder()
{
    static const QTemporaryDir folder(QDir::tempPath() + u"/pavlune-ganchos-XXXXXX"_s);
    return folder.isValid() ? folder.path() : u"/dev/null"_s;
}

} // namespace

QStringList gitSafetyOptions()
{
    const QStringList settings{
        // A file-system monitor is a program git starts on every status, add and commit.
        u"core.fsmonitor=false"_s,
        u"core.useBuiltinFSMonitor=false"_s,
        // Hooks are programs of the repository: a folder that holds none.
        u"core.hooksPath="_s + emptyHooksFolder(),
        // No editor is ever wanted: messages are given on the command line.
        u"core.editor=:"_s,
        u"sequence.editor=:"_s,
        // Signing starts gpg.program (or the ssh or x509 one), and so does checking signatures.
        u"commit.gpgSign=false"_s,
        u"tag.gpgSign=false"_s,
        u"push.gpgSign=false"_s,
        u"log.showSignature=false"_s,
        // The "ext::" transport runs its address as a command.
        u"protocol.ext.allow=never"_s,
        // An external diff program; none of the commands here writes a patch.
        u"diff.external="_s,
        // Commands in a submodule's repository are started with these settings, but not with
        // the driver names of that repository's files: fetches and pushes stay out of them.
        u"submodule.recurse=false"_s,
        u"fetch.recurseSubmodules=false"_s,
        u"push.recurseSubmodules=no"_s,
        u"status.submoduleSummary=false"_s,
    };
    QStringList options{u"--no-pager"_s};
    for (const QString &setting : settings) {
        options << u"-c"_s << setting;
    }
    return options;
}

QCoro::Task<std::optional<GitResult>>
runGit(QStringList arguments, QString cwd, std::chrono::milliseconds timeout, GitSettings settings)
{
    QProcess process;
    process.setProgram(u"git"_s);
    process.setArguments(gitSafetyOptions() + arguments);
    if (!cwd.isEmpty()) {
        process.setWorkingDirectory(cwd);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables that would point git at another repository or index than the one the command
    // names (set, for instance, when the editor is started from inside a git hook), add
    // settings of their own, or allow what the settings forbid.
    for (const QString &name :
         {u"GIT_DIR"_s, u"GIT_WORK_TREE"_s, u"GIT_INDEX_FILE"_s, u"GIT_OBJECT_DIRECTORY"_s,
          u"GIT_ALTERNATE_OBJECT_DIRECTORIES"_s, u"GIT_COMMON_DIR"_s, u"GIT_NAMESPACE"_s,
          u"GIT_CONFIG"_s, u"GIT_CONFIG_PARAMETERS"_s, u"GIT_EXTERNAL_DIFF"_s, u"GIT_PAGER"_s,
          u"GIT_ALLOW_PROTOCOL"_s, u"GIT_PROTOCOL_FROM_USER"_s}) {
        environment.remove(name);
    }
    const QStringList inherited = environment.keys();
    for (const QString &name : inherited) {
        if (name.startsWith(u"GIT_CONFIG_KEY_"_s) || name.startsWith(u"GIT_CONFIG_VALUE_"_s)) {
            environment.remove(name);
        }
    }
    for (qsizetype i = 0; i < settings.size(); ++i) {
        environment.insert(u"GIT_CONFIG_KEY_"_s + QString::number(i), settings[i].first);
        environment.insert(u"GIT_CONFIG_VALUE_"_s + QString::number(i), settings[i].second);
    }
    environment.insert(u"GIT_CONFIG_COUNT"_s, QString::number(settings.size()));
    environment.insert(u"GIT_TERMINAL_PROMPT"_s, u"0"_s);
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"GIT_ATTR_NOSYSTEM"_s, u"1"_s);
    environment.insert(u"GIT_EDITOR"_s, u":"_s);
    environment.insert(u"GIT_SEQUENCE_EDITOR"_s, u":"_s);
    if (!environment.contains(u"GIT_PROXY_COMMAND"_s)) {
        // Set, even empty, it is the one git uses: core.gitProxy is not read.
        environment.insert(u"GIT_PROXY_COMMAND"_s, QString());
    }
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
