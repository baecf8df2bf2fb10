#pragma once

namespace pavlune::core {

// The level of a console line. Views pick a line's colour by its position in this order, so
// the order is part of the interface.
enum class LogLevel { Info, Warning, Error, Success, Command };

} // namespace pavlune::core
