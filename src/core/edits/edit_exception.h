#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// The refusal of an edit operation: `message` is a complete Portuguese sentence shown to the
/// user unchanged. Any other exception during an edit is a programming error.
class EditException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
