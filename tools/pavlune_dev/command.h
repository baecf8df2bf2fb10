#pragma once

#include <QStringList>

#include <functional>

namespace pavlune::dev {

/// One subcommand of pavlune-dev. `run` gets the arguments after the subcommand's name and
/// answers the exit code.
struct Command
{
    const char *name;
    const char *usage;
    std::function<int(const QStringList &args)> run;
};

/// Registers a subcommand; each command's file does so with a static `CommandRegistration`.
struct CommandRegistration
{
    explicit CommandRegistration(Command command);
};

} // namespace pavlune::dev
