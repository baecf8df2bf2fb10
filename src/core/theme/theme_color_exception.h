#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// An edit of a theme colour file refused because of its argument (a colour name that is
/// already taken). `message` is the Portuguese sentence the user sees, unchanged.
class ThemeColorException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
