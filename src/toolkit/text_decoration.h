#pragma once

#include <QString>

#include <initializer_list>

namespace pavlune::toolkit {

/// Lines drawn with text: none, or any combination of underline, overline and line-through.
class TextDecoration
{
public:
    static constexpr TextDecoration none() { return TextDecoration(0); }
    static constexpr TextDecoration underline() { return TextDecoration(0x1); }
    static constexpr TextDecoration overline() { return TextDecoration(0x2); }
    static constexpr TextDecoration lineThrough() { return TextDecoration(0x4); }
    /// `TextDecoration.combine`: every line of every decoration given.
    static constexpr TextDecoration combine(std::initializer_list<TextDecoration> decorations)
    {
        int mask = 0;
        for (const auto decoration : decorations) {
            mask |= decoration.m_mask;
        }
        return TextDecoration(mask);
    }

    /// True when every line of `other` is drawn by this decoration.
    constexpr bool contains(TextDecoration other) const
    {
        return (m_mask | other.m_mask) == m_mask;
    }
    constexpr int mask() const { return m_mask; }

    /// "TextDecoration.none", "TextDecoration.underline", or for several lines
    /// "TextDecoration.combine([underline, overline])".
    QString toString() const;

    friend constexpr bool operator==(TextDecoration, TextDecoration) = default;

private:
    explicit constexpr TextDecoration(int mask) : m_mask(mask) {}

    int m_mask;
};

} // namespace pavlune::toolkit
