/*
 * Turns toolkit values into Dart source text through static functions that build strings by
 * concatenation and never fail. Every composite writer formats its numbers through number(double)
 * and its colours through color, so a change to either changes every literal written. Where a
 * value matches a named Dart constant, the name is written; otherwise the constructor form with
 * its fields is written.
 */
#include "core/codec/dart_writer.h"

#include "core/codec/material_names.h"
#include "toolkit/number_text.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// Writes only the x component, so an elliptical radius comes out circular; x 8 gives
// "Radius.circular(8)".
QString radiusText(const toolkit::Radius &radius)
{
    return u"Radius.circular("_s + DartWriter::number(radius.x) + u')';
}

} // namespace

QString DartWriter::string(QStringView text)
{
    // The escaped characters are all ASCII, so walking code units treats every code point,
    // paired surrogates and lone ones alike, as written.
    QString out;
    // Reserves room for the text and its two quotes; escapes can still grow the string past this.
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'$':
            out += u"\\$"_s;
            break;
        case u'\'':
            out += u"\\'"_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        default:
            out += c;
        }
    }
    out += u'\'';
    return out;
}

QString DartWriter::number(qint64 value)
{
    return QString::number(value);
}

QString DartWriter::number(double value)
{
    if (std::isnan(value)) {
        return u"double.nan"_s;
    }
    if (std::isinf(value)) {
        return value > 0 ? u"double.infinity"_s : u"-double.infinity"_s;
    }
    // Whole values below 1e15 in magnitude are printed through qint64, with no point or exponent,
    // and -0.0 equals its rounding and becomes "0". A larger whole value such as 2e15 falls
    // through to the fixed-point path.
    if (value == std::round(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    QString text = toolkit::fixedText(value, 3);
    // Trailing zeros are trimmed only from plain decimal text: 1.9996 rounds to "2.000", which
    // trims to "2.", then to "2"; exponent text is left as it is.
    if (text.contains(u'.') && !text.contains(u'e')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    // A small negative value such as -0.0004 rounds to "-0.000" and trims to "-0", which is
    // written as "0".
    if (text == u"-0") {
        return u"0"_s;
    }
    return text;
}

QString DartWriter::color(const toolkit::Color &color)
{
    if (auto name = materialColorName(color)) {
        return *std::move(name);
    }
    // QString::number writes hexadecimal without leading zeros, so ARGB 0x0000FF00 gives "ff00".
    // Upper-casing and padding to eight digits then give "Color(0x0000FF00)".
    return u"Color(0x"_s + QString::number(color.toARGB32(), 16).toUpper().rightJustified(8, u'0') +
           u')';
}

QString DartWriter::alignment(const toolkit::Alignment &alignment)
{
    struct Named
    {
        toolkit::Alignment value;
        const char16_t *name;
    };
    // Matching uses exact equality, so Alignment(0, 0) gives "Alignment.center" while (0.5, 0)
    // falls through to "Alignment(0.5, 0)".
    static constexpr Named kNamed[] = {
        {toolkit::Alignment::topLeft(), u"topLeft"},
        {toolkit::Alignment::topCenter(), u"topCenter"},
        {toolkit::Alignment::topRight(), u"topRight"},
        {toolkit::Alignment::centerLeft(), u"centerLeft"},
        {toolkit::Alignment::center(), u"center"},
        {toolkit::Alignment::centerRight(), u"centerRight"},
        {toolkit::Alignment::bottomLeft(), u"bottomLeft"},
        {toolkit::Alignment::bottomCenter(), u"bottomCenter"},
        {toolkit::Alignment::bottomRight(), u"bottomRight"},
    };
    for (const auto &named : kNamed) {
        if (named.value == alignment) {
            return u"Alignment."_s + QStringView(named.name);
        }
    }
    return u"Alignment("_s + number(alignment.x) + u", "_s + number(alignment.y) + u')';
}

QString DartWriter::edgeInsets(const toolkit::EdgeInsets &insets)
{
    const double l = insets.left;
    const double t = insets.top;
    const double r = insets.right;
    const double b = insets.bottom;
    // The all-zero and all-equal cases return first, so the symmetric and only forms below always
    // have at least one non-zero value to list.
    if (l == 0 && t == 0 && r == 0 && b == 0) {
        return u"EdgeInsets.zero"_s;
    }
    if (l == t && l == r && l == b) {
        return u"EdgeInsets.all("_s + number(l) + u')';
    }
    QStringList parts;
    const auto add = [&](const char16_t *name, double value) {
        if (value != 0) {
            parts.append(QStringView(name) + u": "_s + number(value));
        }
    };
    // Any mismatch between left and right or between top and bottom needs the per-side form. Left
    // 4 with the other sides 0 gives "EdgeInsets.only(left: 4)".
    if (l != r || t != b) {
        add(u"left", l);
        add(u"top", t);
        add(u"right", r);
        add(u"bottom", b);
        return u"EdgeInsets.only("_s + parts.join(u", "_s) + u')';
    }
    // Here left equals right and top equals bottom, so one value per axis is enough. Left and
    // right 8 with top and bottom 0 give "EdgeInsets.symmetric(horizontal: 8)".
    add(u"horizontal", l);
    add(u"vertical", t);
    return u"EdgeInsets.symmetric("_s + parts.join(u", "_s) + u')';
}

QString DartWriter::borderRadius(const toolkit::BorderRadius &radius)
{
    const double tl = radius.topLeft.x;
    const double tr = radius.topRight.x;
    const double bl = radius.bottomLeft.x;
    const double br = radius.bottomRight.x;
    // Only each corner's x radius is compared, so corners that differ only in y count as equal.
    if (tl == tr && tl == bl && tl == br) {
        if (tl == 0) {
            return u"BorderRadius.zero"_s;
        }
        return u"BorderRadius.all("_s + radiusText(radius.topLeft) + u')';
    }
    QStringList parts;
    const auto add = [&](const char16_t *name, const toolkit::Radius &corner) {
        if (corner.x != 0) {
            parts.append(QStringView(name) + u": "_s + radiusText(corner));
        }
    };
    // Zero corners are left out, and because the corners are not all equal at least one is listed.
    // Top-left 8 with the others 0 gives "BorderRadius.only(topLeft: Radius.circular(8))".
    add(u"topLeft", radius.topLeft);
    add(u"topRight", radius.topRight);
    add(u"bottomLeft", radius.bottomLeft);
    add(u"bottomRight", radius.bottomRight);
    return u"BorderRadius.only("_s + parts.join(u", "_s) + u')';
}

QString DartWriter::border(const toolkit::Color &borderColor, double width)
{
    return u"Border.all(color: "_s + color(borderColor) + u", width: "_s + number(width) + u')';
}

QString DartWriter::boxShadow(const toolkit::Color &shadowColor, const toolkit::Offset &offset,
                              double blurRadius)
{
    return u"[BoxShadow(color: "_s + color(shadowColor) + u", blurRadius: "_s + number(blurRadius) +
           u", offset: Offset("_s + number(offset.dx) + u", "_s + number(offset.dy) + u"))]"_s;
}

QString DartWriter::linearGradient(const std::vector<toolkit::Color> &colors,
                                   const toolkit::Alignment &begin, const toolkit::Alignment &end)
{
    QStringList colorTexts;
    for (const auto &c : colors) {
        // Each colour is written as color writes it, in the given order; an empty vector gives
        // "colors: []".
        colorTexts.append(color(c));
    }
    return u"LinearGradient(begin: "_s + alignment(begin) + u", end: "_s + alignment(end) +
           u", colors: ["_s + colorTexts.join(u", "_s) + u"])"_s;
}

QString DartWriter::enumValue(QStringView typeName, QStringView memberName)
{
    return typeName + u'.' + memberName;
}

} // namespace pavlune::core
