#pragma once

#include "toolkit/text_style.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::engine {

/// A run of text with an optional style, followed by its children, which inherit the style
/// (Flutter's `TextSpan`). The text of a paragraph is the span's text followed by its
/// children's, depth first.
struct TextSpan
{
    QString text;
    std::optional<toolkit::TextStyle> style;
    std::vector<TextSpan> children;

    /// The whole text of the span and its children, in order.
    QString plainText() const;

    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

} // namespace pavlune::engine
