#pragma once

// What a command refused: commands either complete or throw a `Refusal` with the message the
// user reads.

#include "base/refusal.h"

#include <QString>

#include <optional>
#include <utility>

namespace pavlune {

/// Runs `command`; gives the message of the `Refusal` it threw, or none when it completed.
/// Other exceptions pass on (they are faults, which fail the test).
template <typename Command> std::optional<QString> refusalOf(Command &&command)
{
    try {
        std::forward<Command>(command)();
    } catch (const Refusal &refusal) {
        return refusal.message();
    }
    return std::nullopt;
}

} // namespace pavlune
