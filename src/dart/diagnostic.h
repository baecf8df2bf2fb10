#pragma once

#include <QString>

#include <cstdint>

namespace pavlune::dart {

enum class Severity : std::uint8_t { Error, Warning, Info };

/// One problem found while scanning or parsing. Offsets count UTF-16 code units.
struct Diagnostic
{
    Severity severity = Severity::Error;
    QString message;
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

} // namespace pavlune::dart
