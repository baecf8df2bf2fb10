#pragma once

#include "toolkit/border_radius.h"
#include "toolkit/border_side.h"

#include <QString>

namespace pavlune::toolkit {

/// The outline of a rectangle with rounded corners, as a shape given to cards, buttons and
/// dialogs: `RoundedRectangleBorder()` has no side and square corners.
struct RoundedRectangleBorder
{
    BorderSide side = BorderSide::none();
    BorderRadius borderRadius;

    /// "RoundedRectangleBorder(BorderSide.none, BorderRadius.circular(8.0))".
    QString toString() const;

    friend bool operator==(const RoundedRectangleBorder &,
                           const RoundedRectangleBorder &) = default;
};

} // namespace pavlune::toolkit
