#pragma once

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// A glyph of an icon font: `IconData(codePoint, fontFamily: ..., fontPackage: ...,
/// matchTextDirection: ...)`. Equal when all four are equal.
struct IconData
{
    int codePoint = 0;
    std::optional<QString> fontFamily;
    std::optional<QString> fontPackage;
    bool matchTextDirection = false;

    /// Flutter's text form, "IconData(U+0E88A)": the code point in upper-case hexadecimal,
    /// at least five digits.
    QString toString() const;

    friend bool operator==(const IconData &, const IconData &) = default;
};

} // namespace pavlune::toolkit
