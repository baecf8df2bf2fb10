/*
 * Turns a set of corner radii into the text of the factory that would rebuild it, choosing the
 * shortest form: zero, circular, all or only.
 */
#include "toolkit/border_radius.h"

#include "toolkit/number_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString BorderRadius::toString() const
{
    if (isUniform()) {
        // Tested before the circular case, so zero corners get their own name.
        if (topLeft == Radius::zero()) {
            return u"BorderRadius.zero"_s;
        }
        // Equal x and y on every corner means circular: Radius(8, 8) on all four prints
        // BorderRadius.circular(8.0).
        if (topLeft.x == topLeft.y) {
            return u"BorderRadius.circular("_s + fixedText(topLeft.x, 1) + u')';
        }
        return u"BorderRadius.all("_s + topLeft.toString() + u')';
    }
    QStringList corners;
    const auto add = [&](const char16_t *name, Radius radius) {
        // Zero corners are left out of only(...).
        if (radius != Radius::zero()) {
            corners.append(QStringView(name) + u": "_s + radius.toString());
        }
    };
    add(u"topLeft", topLeft);
    add(u"topRight", topRight);
    add(u"bottomLeft", bottomLeft);
    add(u"bottomRight", bottomRight);
    return u"BorderRadius.only("_s + corners.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
