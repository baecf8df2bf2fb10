/*
 * Formats alignments as text. A value equal to one of the nine named positions prints by name, and
 * any other prints its two numbers with one decimal. Directional alignments share the same table,
 * using their own names and treating start as x.
 */
#include "toolkit/alignment.h"

#include "toolkit/number_text.h"

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// The nine named positions in row order, with their names for both kinds of alignment.
struct NamedPosition
{
    double x;
    double y;
    const char16_t *plain;
    const char16_t *directional;
};

// The rows run from top to bottom; the centre column has the same name in both kinds.
constexpr NamedPosition kNamed[] = {
    {-1, -1, u"topLeft", u"topStart"},      {0, -1, u"topCenter", u"topCenter"},
    {1, -1, u"topRight", u"topEnd"},        {-1, 0, u"centerLeft", u"centerStart"},
    {0, 0, u"center", u"center"},           {1, 0, u"centerRight", u"centerEnd"},
    {-1, 1, u"bottomLeft", u"bottomStart"}, {0, 1, u"bottomCenter", u"bottomCenter"},
    {1, 1, u"bottomRight", u"bottomEnd"},
};

QString alignmentText(QStringView type, double x, double y, bool directional)
{
    for (const auto &named : kNamed) {
        // The match is exact, so only -1, 0 and 1 on both axes are named.
        if (named.x == x && named.y == y) {
            return type + u'.' + QStringView(directional ? named.directional : named.plain);
        }
    }
    // For example, x 0.5 and y -1 give "Alignment(0.5, -1.0)".
    return type + u'(' + fixedText(x, 1) + u", "_s + fixedText(y, 1) + u')';
}

} // namespace

QString Alignment::toString() const
{
    return alignmentText(u"Alignment", x, y, false);
}

QString AlignmentDirectional::toString() const
{
    // start fills the x slot of the shared table.
    return alignmentText(u"AlignmentDirectional", start, y, true);
}

} // namespace pavlune::toolkit
