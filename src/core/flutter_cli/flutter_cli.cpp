/*
 * Starts SDK commands as child processes for a FlutterCli and turns their output into console
 * lines. The public methods check their arguments and hand a copy of the runner to free
 * coroutines. startCommand logs the command line, builds the process spec, and wraps the line
 * callback so that each non-blank line is classified and may be followed by a hint. It also keeps
 * the process id in the registry until the exit. runCommand adds the wait and a closing success or
 * error line. listDevices runs `flutter devices --machine` outside the registry and falls back to
 * the web server alone when the process cannot start.
 */
#include "core/flutter_cli/flutter_cli.h"

#include "core/flutter_cli/output_classification.h"
#include "platform/path_rules.h"

#include <QProcessEnvironment>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

QString toolName(bool dart)
{
    return dart ? u"dart"_s : u"flutter"_s;
}

// Coroutines take the runner by value: a runner is often a temporary that is gone before the
// command ends.
QCoro::Task<std::shared_ptr<platform::ChildProcess>>
startCommand(FlutterCli cli, QStringList arguments, LineCallback onLine,
             std::optional<QString> workingDirectory, bool dart)
{
    QString commandLine = u"> "_s;
    commandLine.append(toolName(dart));
    commandLine.append(u' ');
    commandLine.append(arguments.join(u' '));
    // The command line is logged before the start, so it shows in the console even when the start
    // throws.
    onLine(LogLine(commandLine, LogLevel::Command));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PUB_ENVIRONMENT"_s, u"pavlune"_s);

    platform::ProcessSpec invocation;
    invocation.program = dart ? cli.sdk().dartExecutable() : cli.sdk().flutterExecutable();
    invocation.arguments = std::move(arguments);
    invocation.workingDirectory = workingDirectory.value_or(cli.projectPath());
    invocation.environment = std::move(environment);
    invocation.throughShell = true;
    invocation.encoding = platform::OutputEncoding::Utf8;

    // The callback captures `onLine` by copy because the process keeps calling it for each line
    // after this coroutine has returned.
    auto deliver = [onLine](const QString &line, platform::ProcessChannel) {
        // Lines that are empty or only whitespace are dropped. The channel is ignored, so standard
        // output and standard error are handled alike.
        if (line.trimmed().isEmpty()) {
            return;
        }
        onLine(LogLine(line, LogLine::classify(line)));
        if (const std::optional<QString> hint = friendlyError(line)) {
            onLine(LogLine(u"⚠ "_s + *hint, LogLevel::Warning));
        }
    };
    std::shared_ptr<platform::ChildProcess> process =
        co_await platform::ChildProcess::start(std::move(invocation), std::move(deliver));

    // Registered until its exit; a command that has already ended leaves again at once.
    ProcessRegistry &registry = cli.registry();
    const qint64 pid = process->pid();
    registry.add(pid);
    // The lambda holds a reference to the registry, so the registry must outlive the process. The
    // process object is the connection's context.
    QCoro::connect(process->waitForExit(), process.get(),
                   [&registry, pid] { registry.remove(pid); });
    co_return process;
}

QCoro::Task<int> runCommand(FlutterCli cli, QStringList arguments, LineCallback onLine,
                            std::optional<QString> workingDirectory, bool dart)
{
    // Copied before `arguments` is moved away, for the closing line: arguments "pub", "get" give
    // "✓ Concluído (flutter pub)".
    const QString first = arguments.first();
    std::shared_ptr<platform::ChildProcess> process =
        co_await startCommand(cli, std::move(arguments), onLine, std::move(workingDirectory), dart);
    const int code = co_await process->waitForExit();
    if (code == 0) {
        onLine(LogLine(u"✓ Concluído ("_s + toolName(dart) + u" "_s + first + u")"_s,
                       LogLevel::Success));
    } else {
        onLine(LogLine(u"✗ Falhou (código "_s + QString::number(code) + u")"_s, LogLevel::Error));
    }
    co_return code;
}

QCoro::Task<QList<FlutterDevice>> listDevices(FlutterCli cli)
{
    platform::ProcessSpec invocation;
    invocation.program = cli.sdk().flutterExecutable();
    invocation.arguments = {u"devices"_s, u"--machine"_s};
    invocation.workingDirectory = cli.projectPath();
    invocation.throughShell = true;
    try {
        // The exit code is not checked. Output that cannot be parsed still yields the web server
        // through listFromMachineOutput. Only a failure to start is caught here.
        const platform::ProcessResult result = co_await platform::ChildProcess::run(invocation);
        co_return FlutterDevice::listFromMachineOutput(result.standardOutput);
    } catch (const platform::ProcessStartException &) {
        co_return QList<FlutterDevice>{FlutterDevice::webServer()};
    }
}

} // namespace

// The registry is kept as a pointer so that the runner stays copyable; by default it is the shared
// instance.
FlutterCli::FlutterCli(FlutterSdk sdk, QString projectPath, ProcessRegistry &registry)
    : m_sdk(std::move(sdk)), m_projectPath(std::move(projectPath)), m_registry(&registry)
{
}

QCoro::Task<std::shared_ptr<platform::ChildProcess>>
FlutterCli::start(QStringList arguments, LineCallback onLine,
                  std::optional<QString> workingDirectory, bool dart) const
{
    // `*this` is copied into the coroutine, which may outlive this runner.
    return startCommand(*this, std::move(arguments), std::move(onLine), std::move(workingDirectory),
                        dart);
}

QCoro::Task<int> FlutterCli::run(QStringList arguments, LineCallback onLine,
                                 std::optional<QString> workingDirectory, bool dart) const
{
    // Checked before the coroutine is created, because runCommand reads `arguments.first()`; the
    // exception is thrown here, synchronously, rather than from the task.
    if (arguments.isEmpty()) {
        throw std::invalid_argument("FlutterCli::run needs at least one argument");
    }
    return runCommand(*this, std::move(arguments), std::move(onLine), std::move(workingDirectory),
                      dart);
}

QCoro::Task<QList<FlutterDevice>> FlutterCli::devices() const
{
    return listDevices(*this);
}

QString FlutterCli::buildOutputDir(const QString &target) const
{
    // A target missing from this table gives just "build": "web" gives <project>/build/web, "ios"
    // gives <project>/build.
    static const QHash<QString, QStringList> folders = {
        {u"apk"_s, {u"build"_s, u"app"_s, u"outputs"_s, u"flutter-apk"_s}},
        {u"appbundle"_s, {u"build"_s, u"app"_s, u"outputs"_s, u"bundle"_s, u"release"_s}},
        {u"windows"_s, {u"build"_s, u"windows"_s, u"x64"_s, u"runner"_s, u"Release"_s}},
        {u"web"_s, {u"build"_s, u"web"_s}},
    };
    const platform::PathRules rules = platform::nativePathRules();
    QStringList parts{m_projectPath};
    parts.append(folders.value(target, {u"build"_s}));
    return platform::paths::join(parts, rules);
}

} // namespace pavlune::core
