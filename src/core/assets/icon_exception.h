#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// Generating the app's icons failed: a picture that cannot be decoded, an icon set description
/// that cannot be read, a file that cannot be written. The message is the Portuguese sentence
/// shown to the user unchanged.
class IconException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
