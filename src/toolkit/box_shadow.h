#pragma once

#include "toolkit/color.h"
#include "toolkit/enum_value.h"
#include "toolkit/offset.h"

#include <QString>

namespace pavlune::toolkit {

/// A shadow cast by a box: `BoxShadow()` is opaque black, no offset, no blur, no spread.
struct BoxShadow
{
    Color color = Color(0xFF000000u);
    Offset offset;
    double blurRadius = 0;
    double spreadRadius = 0;
    BlurStyle blurStyle = BlurStyle::normal;

    /// "BoxShadow(Color(...), Offset(0.0, 2.0), 8.0, 0.0, BlurStyle.normal)".
    QString toString() const;

    friend bool operator==(const BoxShadow &, const BoxShadow &) = default;
};

} // namespace pavlune::toolkit
