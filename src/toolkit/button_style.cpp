/*
 * Renders a button style as text naming only the members that are set, each wrapped as
 * WidgetStatePropertyAll around its value's own text.
 */
#include "toolkit/button_style.h"

#include "toolkit/number_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

template <class T> QString describe(const T &value)
{
    return value.toString();
}

// Non-template overload, preferred for the double-valued elevation and iconSize; the template
// handles every other property through its toString().
QString describe(double value)
{
    return doubleText(value);
}

} // namespace

QString ButtonStyle::toString() const
{
    QStringList parts;
    // A generic lambda, so each optional property type gets its own instance and its own describe
    // overload.
    const auto add = [&parts](QStringView name, const auto &property) {
        if (property) {
            parts.append(name + u": WidgetStatePropertyAll("_s + describe(property->value()) +
                         u')');
        }
    };
    add(u"textStyle", textStyle);
    add(u"backgroundColor", backgroundColor);
    add(u"foregroundColor", foregroundColor);
    add(u"shadowColor", shadowColor);
    add(u"surfaceTintColor", surfaceTintColor);
    add(u"iconColor", iconColor);
    add(u"elevation", elevation);
    add(u"padding", padding);
    add(u"minimumSize", minimumSize);
    add(u"fixedSize", fixedSize);
    add(u"maximumSize", maximumSize);
    add(u"iconSize", iconSize);
    add(u"side", side);
    add(u"shape", shape);
    // Visual density is held bare, not wrapped, so it prints without the WidgetStatePropertyAll
    // text.
    if (visualDensity) {
        parts.append(u"visualDensity: "_s + visualDensity->toString());
    }
    return u"ButtonStyle("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
