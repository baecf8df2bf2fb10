/*
 * Prints screen metrics in Flutter's MediaQueryData form, with one decimal for the ratios and the
 * text scale shown as a linear scaler.
 */
#include "toolkit/media_query_data.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

QString flag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

QString MediaQueryData::toString() const
{
    // The fields are printed in a different order from their declaration: viewPadding follows
    // padding, and highContrast comes before onOffSwitchLabels while invertColors follows
    // disableAnimations.
    return u"MediaQueryData(size: "_s + size.toString() + u", devicePixelRatio: "_s +
           fixedText(devicePixelRatio, 1) + u", textScaler: linear ("_s +
           fixedText(textScaleFactor, 1) + u"x), platformBrightness: "_s +
           EnumValue::of(platformBrightness).toString() + u", padding: "_s + padding.toString() +
           u", viewPadding: "_s + viewPadding.toString() + u", viewInsets: "_s +
           viewInsets.toString() + u", systemGestureInsets: "_s + systemGestureInsets.toString() +
           u", alwaysUse24HourFormat: "_s + flag(alwaysUse24HourFormat) +
           u", accessibleNavigation: "_s + flag(accessibleNavigation) + u", highContrast: "_s +
           flag(highContrast) + u", onOffSwitchLabels: "_s + flag(onOffSwitchLabels) +
           u", disableAnimations: "_s + flag(disableAnimations) + u", invertColors: "_s +
           flag(invertColors) + u", boldText: "_s + flag(boldText) + u')';
}

} // namespace pavlune::toolkit
