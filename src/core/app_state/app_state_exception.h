#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// An edit of the app-state file refused because of its argument (a variable name that is
/// already taken). `message` is the Portuguese sentence the user sees, unchanged.
class AppStateException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
