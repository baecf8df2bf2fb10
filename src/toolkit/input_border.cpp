/*
 * Builds the three kinds of text-field border through one private constructor and prints each in
 * its Flutter constructor form. Only the outline keeps a caller's gap padding; the none and
 * underline factories store 0.
 */
#include "toolkit/input_border.h"

#include "toolkit/number_text.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

InputBorder::InputBorder(Kind kind, BorderSide side, BorderRadius radius, double gapPadding)
    : m_kind(kind), m_side(std::move(side)), m_radius(radius), m_gapPadding(gapPadding)
{
}

InputBorder InputBorder::none()
{
    return InputBorder(Kind::none, BorderSide::none(), BorderRadius::zero(), 0.0);
}

InputBorder InputBorder::outline(BorderSide side, BorderRadius radius, double gapPadding)
{
    return InputBorder(Kind::outline, std::move(side), radius, gapPadding);
}

InputBorder InputBorder::underline(BorderSide side, BorderRadius radius)
{
    return InputBorder(Kind::underline, std::move(side), radius, 0.0);
}

QString InputBorder::toString() const
{
    // The underline case breaks out so its text is returned after the switch; any kind that is
    // neither none nor outline prints as an underline.
    switch (m_kind) {
    case Kind::none:
        return u"InputBorder.none"_s;
    case Kind::outline:
        return u"OutlineInputBorder(borderSide: "_s + m_side.toString() + u", borderRadius: "_s +
               m_radius.toString() + u", gapPadding: "_s + fixedText(m_gapPadding, 1) + u')';
    case Kind::underline:
        break;
    }
    return u"UnderlineInputBorder(borderSide: "_s + m_side.toString() + u", borderRadius: "_s +
           m_radius.toString() + u')';
}

} // namespace pavlune::toolkit
