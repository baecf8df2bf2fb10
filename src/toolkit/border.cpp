/*
 * Builds a border's text form and the uniform `all` factory, which passes one side to
 * `fromBorderSide` so all four edges hold it.
 */
#include "toolkit/border.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

Border Border::all(Color color, double width, BorderStyle style, double strokeAlign)
{
    return fromBorderSide(BorderSide{std::move(color), width, style, strokeAlign});
}

QString Border::toString() const
{
    // Checked first, so `Border()` prints as Border.all(BorderSide.none) and never as an empty
    // Border().
    if (isUniform()) {
        return u"Border.all("_s + top.toString() + u')';
    }
    QStringList sides;
    const auto add = [&](const char16_t *name, const BorderSide &side) {
        if (side != BorderSide::none()) {
            sides.append(QStringView(name) + u": "_s + side.toString());
        }
    };
    add(u"top", top);
    add(u"right", right);
    add(u"bottom", bottom);
    add(u"left", left);
    return u"Border("_s + sides.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
