#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>

namespace pavlune::core {

/// A range of a file text: `offset` and `length` in UTF-16 code units (plain QString indices).
struct SourceSpan
{
    int offset = 0;
    int length = 0;

    constexpr SourceSpan() = default;
    constexpr SourceSpan(int offset_, int length_) : offset(offset_), length(length_) {}

    /// The span from `begin` up to, not including, `end`.
    static constexpr SourceSpan fromRange(int begin, int end) { return {begin, end - begin}; }

    constexpr int end() const { return offset + length; }

    /// True when `offset <= position < offset + length`; a span of length 0 contains nothing.
    constexpr bool contains(int position) const
    {
        return offset <= position && position < offset + length;
    }

    /// True when the span lies within a text of `textLength` code units.
    constexpr bool fitsIn(qsizetype textLength) const
    {
        return offset >= 0 && length >= 0 && offset <= textLength && length <= textLength - offset;
    }

    /// The part of `text` that the span covers. A span that does not lie within `text` is the
    /// caller's error: it throws std::out_of_range instead of clamping.
    QStringView view(QStringView text) const;
    /// As `view`, copied into a string.
    QString of(QStringView text) const { return view(text).toString(); }

    /// "[offset+length]", for example "[120+35]".
    QString toString() const;

    friend constexpr bool operator==(SourceSpan, SourceSpan) = default;
};

inline size_t qHash(SourceSpan span, size_t seed = 0) noexcept
{
    return qHashMulti(seed, span.offset, span.length);
}

} // namespace pavlune::core

template <> struct std::hash<pavlune::core::SourceSpan>
{
    size_t operator()(pavlune::core::SourceSpan span) const noexcept
    {
        return pavlune::core::qHash(span);
    }
};
