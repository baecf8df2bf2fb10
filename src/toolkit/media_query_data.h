#pragma once

#include "toolkit/edge_insets.h"
#include "toolkit/enum_value.h"
#include "toolkit/size.h"

#include <QString>

namespace pavlune::toolkit {

/// What a page knows of the screen it is drawn on, with Flutter's defaults: no size, one
/// device pixel per logical pixel, unscaled text, a light platform, no insets and no
/// accessibility options.
struct MediaQueryData
{
    Size size;
    double devicePixelRatio = 1.0;
    /// The linear text scale factor (Flutter's `TextScaler.linear`; 1 is no scaling).
    double textScaleFactor = 1.0;
    Brightness platformBrightness = Brightness::light;
    EdgeInsets padding;
    EdgeInsets viewInsets;
    EdgeInsets systemGestureInsets;
    EdgeInsets viewPadding;
    bool alwaysUse24HourFormat = false;
    bool accessibleNavigation = false;
    bool invertColors = false;
    bool highContrast = false;
    bool onOffSwitchLabels = false;
    bool disableAnimations = false;
    bool boldText = false;

    /// "MediaQueryData(size: Size(390.0, 844.0), devicePixelRatio: 1.0, ...)".
    QString toString() const;

    friend bool operator==(const MediaQueryData &, const MediaQueryData &) = default;
};

} // namespace pavlune::toolkit
