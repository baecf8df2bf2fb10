#pragma once

#include "base/refusal.h"

namespace pavlune::core {

// A failed update download or verification; the message is a Portuguese sentence shown to the
// user as it is.
class UpdateException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
