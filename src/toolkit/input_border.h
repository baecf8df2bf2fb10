#pragma once

#include "toolkit/border_radius.h"
#include "toolkit/border_side.h"

#include <QString>
#include <cstdint>

namespace pavlune::toolkit {

/// The border of a text field: none (`InputBorder.none`), an outline around the field or a
/// line under it.
class InputBorder
{
public:
    enum class Kind : std::uint8_t { none, outline, underline };

    /// `InputBorder.none`: nothing drawn (side `BorderSide.none`, no radius).
    static InputBorder none();
    /// `OutlineInputBorder(borderSide: ..., borderRadius: ..., gapPadding: ...)`; the defaults
    /// are a black side one pixel wide, corners of radius 4 and a gap padding of 4.
    static InputBorder outline(BorderSide side = BorderSide(),
                               BorderRadius radius = BorderRadius::circular(4.0),
                               double gapPadding = 4.0);
    /// `UnderlineInputBorder(borderSide: ..., borderRadius: ...)`; by default a black side one
    /// pixel wide, top corners of radius 4 and square bottom corners.
    static InputBorder underline(BorderSide side = BorderSide(),
                                 BorderRadius radius = BorderRadius::vertical(Radius::circular(4.0),
                                                                              Radius::zero()));

    Kind kind() const { return m_kind; }
    const BorderSide &borderSide() const { return m_side; }
    const BorderRadius &borderRadius() const { return m_radius; }
    /// The space around a label in the outline's gap; 0 for the other kinds.
    double gapPadding() const { return m_gapPadding; }

    /// "InputBorder.none", "OutlineInputBorder(borderSide: ..., borderRadius: ...,
    /// gapPadding: 4.0)" or "UnderlineInputBorder(borderSide: ..., borderRadius: ...)".
    QString toString() const;

    friend bool operator==(const InputBorder &, const InputBorder &) = default;

private:
    InputBorder(Kind kind, BorderSide side, BorderRadius radius, double gapPadding);

    Kind m_kind;
    BorderSide m_side;
    BorderRadius m_radius;
    double m_gapPadding;
};

} // namespace pavlune::toolkit
