#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <optional>
#include <span>

namespace pavlune::toolkit {

/// The index of `name` in a table of ASCII names (exact match, case counts); none when absent.
inline std::optional<int> indexOfName(std::span<const char *const> names, QStringView name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1StringView(names[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace pavlune::toolkit
