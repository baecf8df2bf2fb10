#pragma once

#include <QString>

#include <optional>

namespace pavlune::toolkit {

/// The thickness of glyphs: one of the nine weights 100, 200 ... 900.
class FontWeight
{
public:
    static constexpr FontWeight w100() { return FontWeight(100); }
    static constexpr FontWeight w200() { return FontWeight(200); }
    static constexpr FontWeight w300() { return FontWeight(300); }
    static constexpr FontWeight w400() { return FontWeight(400); }
    static constexpr FontWeight w500() { return FontWeight(500); }
    static constexpr FontWeight w600() { return FontWeight(600); }
    static constexpr FontWeight w700() { return FontWeight(700); }
    static constexpr FontWeight w800() { return FontWeight(800); }
    static constexpr FontWeight w900() { return FontWeight(900); }
    /// `FontWeight.normal`, the weight 400.
    static constexpr FontWeight normal() { return w400(); }
    /// `FontWeight.bold`, the weight 700.
    static constexpr FontWeight bold() { return w700(); }
    /// The weight `value` when it is one of the nine, else none.
    static std::optional<FontWeight> fromValue(int value);

    /// 100 ... 900.
    constexpr int value() const { return m_value; }
    /// 0 for w100 ... 8 for w900.
    constexpr int index() const { return m_value / 100 - 1; }

    /// "FontWeight.w400".
    QString toString() const;

    friend constexpr bool operator==(FontWeight, FontWeight) = default;

private:
    explicit constexpr FontWeight(int value) : m_value(value) {}

    int m_value;
};

} // namespace pavlune::toolkit
