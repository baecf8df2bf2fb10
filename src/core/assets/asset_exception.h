#pragma once

#include "base/refusal.h"

namespace pavlune::core {

/// A file of the project's assets that cannot be named, read or copied as asked: a refused file
/// name, a folder that cannot be listed, a copy that fails. The message is the Portuguese
/// sentence shown to the user unchanged.
class AssetException : public Refusal
{
public:
    using Refusal::Refusal;
};

} // namespace pavlune::core
