#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// A change of the app's configuration that cannot be made: a value refused before it reaches
/// the project's files, a file that cannot be written, moved or copied. `message` is the
/// Portuguese sentence shown to the user as it is.
class AppConfigException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
