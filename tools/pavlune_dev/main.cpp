#include "command.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <QTextStream>
#include <memory>
#include <string_view>

#include <map>
#include <string>

namespace pavlune::dev {
namespace {

std::map<std::string, Command> &registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(Command command)
{
    registry().emplace(command.name, std::move(command));
}

} // namespace pavlune::dev

// Developer tool: one program, one subcommand per job (see the files beside this one).
int main(int argc, char *argv[])
{
    using namespace pavlune::dev;
    // The preview lays out and paints text, which needs a GUI application (drawn off screen).
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::string_view(argv[1]) == "preview") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || !registry().count(args.first().toStdString())) {
        QTextStream err(stderr);
        err << "uso: pavlune-dev <comando> ...\n";
        for (const auto &[name, command] : registry()) {
            err << "  " << command.usage << "\n";
        }
        return 2;
    }
    const Command &command = registry().at(args.takeFirst().toStdString());
    return command.run(args);
}
