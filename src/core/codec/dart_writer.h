#pragma once

#include "toolkit/alignment.h"
#include "toolkit/border_radius.h"
#include "toolkit/color.h"
#include "toolkit/edge_insets.h"
#include "toolkit/offset.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace pavlune::core {

/// Writes values that the user picked as Dart source, in forms that the expression evaluator
/// reads back to the same value (numbers up to their rounding to three decimals). Only static
/// operations; nothing fails, every value is written as given.
class DartWriter
{
public:
    DartWriter() = delete;

    /// A single-quoted string literal; newline, tab, carriage return, "$", "'" and "\" are
    /// escaped, everything else is written as it is: `it's $5` gives `'it\'s \$5'`.
    static QString string(QStringView text);

    /// An integer's decimal digits.
    static QString number(qint64 value);
    static QString number(int value) { return number(static_cast<qint64>(value)); }
    /// A whole number below 1e15 in magnitude without decimal point ("8", and "0" for -0.0);
    /// other numbers rounded to three decimals with trailing zeros dropped ("1.235", "2"); a
    /// value that rounds to zero is "0". Positive infinity is "double.infinity", negative
    /// infinity "-double.infinity", not-a-number "double.nan"; from 1e21 on, the exponent form
    /// Dart prints ("1e+21").
    static QString number(double value);

    /// "Colors.<name>" for a named Material colour, else "Color(0xAARRGGBB)" with upper-case
    /// hexadecimal digits.
    static QString color(const toolkit::Color &color);

    /// "Alignment.<name>" for one of the nine named alignments, else "Alignment(x, y)".
    static QString alignment(const toolkit::Alignment &alignment);

    /// "EdgeInsets.zero", "EdgeInsets.all(v)", "EdgeInsets.symmetric(horizontal: h, vertical:
    /// v)" (naming the non-zero ones) or "EdgeInsets.only(left: l, ...)" (the non-zero sides).
    static QString edgeInsets(const toolkit::EdgeInsets &insets);

    /// "BorderRadius.zero", "BorderRadius.all(Radius.circular(r))" or "BorderRadius.only(
    /// topLeft: Radius.circular(r), ...)" (the non-zero corners). Only each corner's x radius
    /// is written: corners come out circular.
    static QString borderRadius(const toolkit::BorderRadius &radius);

    /// "Border.all(color: <color>, width: <width>)".
    static QString border(const toolkit::Color &color, double width);

    /// "[BoxShadow(color: <color>, blurRadius: <blur>, offset: Offset(dx, dy))]"; no spread.
    static QString boxShadow(const toolkit::Color &color, const toolkit::Offset &offset,
                             double blurRadius);

    /// "LinearGradient(begin: <alignment>, end: <alignment>, colors: [<color>, ...])"; no stops.
    static QString linearGradient(const std::vector<toolkit::Color> &colors,
                                  const toolkit::Alignment &begin, const toolkit::Alignment &end);

    /// "<type>.<member>", unchecked.
    static QString enumValue(QStringView typeName, QStringView memberName);
};

} // namespace pavlune::core
