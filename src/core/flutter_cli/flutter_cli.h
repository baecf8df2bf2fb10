#pragma once

#include "core/console/log_line.h"
#include "core/flutter_cli/flutter_device.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/flutter_cli/process_registry.h"
#include "platform/child_process.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pavlune::core {

// Receives each console line of a command; normally the console model's `add`.
using LineCallback = std::function<void(const LogLine &)>;

// Runs the SDK's two command lines (flutter and dart) for one project folder, every output
// line into the console. Holds no state of its own: made on demand, one per use, and cheap to
// copy. A command that it starts stays in the process registry until its exit is seen.
class FlutterCli
{
public:
    FlutterCli(FlutterSdk sdk, QString projectPath,
               ProcessRegistry &registry = ProcessRegistry::instance());

    const FlutterSdk &sdk() const { return m_sdk; }
    const QString &projectPath() const { return m_projectPath; }
    ProcessRegistry &registry() const { return *m_registry; }

    // Starts `flutter <arguments>` (`dart <arguments>` when `dart` is true) in
    // `workingDirectory`, else in the project folder, with the editor's environment plus
    // PUB_ENVIRONMENT=pavlune. The command line goes to `onLine` first ("> flutter pub get",
    // level command); then each output line that is not blank, with the level that
    // `LogLine::classify` gives it and, after it, the hint of `friendlyError` as a warning
    // ("⚠ " and the hint) when there is one. Completes as soon as the process runs. Throws
    // `platform::ProcessStartException` (after logging the command line) when it cannot start.
    QCoro::Task<std::shared_ptr<platform::ChildProcess>>
    start(QStringList arguments, LineCallback onLine,
          std::optional<QString> workingDirectory = std::nullopt, bool dart = false) const;

    // Starts the command as `start` does and waits for its end; logs "✓ Concluído (flutter
    // pub)" as success for code 0, else "✗ Falhou (código N)" as error. Returns the exit code.
    // `arguments` must not be empty.
    QCoro::Task<int> run(QStringList arguments, LineCallback onLine,
                         std::optional<QString> workingDirectory = std::nullopt,
                         bool dart = false) const;

    // The devices that `flutter devices --machine` lists, run in the project folder with the
    // editor's environment unchanged and not registered, followed by the web server; the web
    // server alone when anything goes wrong. Never fails.
    QCoro::Task<QList<FlutterDevice>> devices() const;

    // The folder of the project that receives the output of `flutter build <target>`.
    QString buildOutputDir(const QString &target) const;

private:
    FlutterSdk m_sdk;
    QString m_projectPath;
    ProcessRegistry *m_registry;
};

} // namespace pavlune::core
