/*
 * Implements merging, colour application and description for TextStyle. Both merges and
 * applyColors copy a style and overwrite, through take, only the optional members that the other
 * side sets, so an unset member never clears a set one. toString always lists inherit first, then
 * each set member in a fixed order.
 */
#include "toolkit/text_style.h"

#include "toolkit/number_text.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

namespace {

// Overwrites into only when from holds a value; an absent value leaves the existing one in place,
// whether set or not.
template <class T> void take(std::optional<T> &into, const std::optional<T> &from)
{
    if (from) {
        into = from;
    }
}

} // namespace

TextStyle TextStyle::merge(const TextStyle &other) const
{
    // A non-inheriting style replaces this one wholesale, its unset members included, so nothing
    // of this style survives.
    if (!other.inherit) {
        return other;
    }
    // Starting from a copy keeps inherit and every member that other leaves unset; for example,
    // this style with size 14 merged with one setting only a red colour gives size 14 and red.
    TextStyle merged = *this;
    take(merged.color, other.color);
    take(merged.backgroundColor, other.backgroundColor);
    take(merged.fontSize, other.fontSize);
    take(merged.fontWeight, other.fontWeight);
    take(merged.fontStyle, other.fontStyle);
    take(merged.letterSpacing, other.letterSpacing);
    take(merged.wordSpacing, other.wordSpacing);
    take(merged.textBaseline, other.textBaseline);
    take(merged.height, other.height);
    take(merged.leadingDistribution, other.leadingDistribution);
    take(merged.decoration, other.decoration);
    take(merged.decorationColor, other.decorationColor);
    take(merged.fontFamily, other.fontFamily);
    return merged;
}

TextStyle TextStyle::merge(const std::optional<TextStyle> &other) const
{
    // An absent style changes nothing, so merge(std::nullopt) returns a copy of this style.
    return other ? merge(*other) : *this;
}

TextStyle TextStyle::applyColors(const std::optional<Color> &newColor,
                                 const std::optional<Color> &newDecorationColor) const
{
    // Unlike merge, inherit is not consulted here; only the two colour members can change, and an
    // absent colour keeps the current one.
    TextStyle applied = *this;
    take(applied.color, newColor);
    take(applied.decorationColor, newDecorationColor);
    return applied;
}

QString TextStyle::toString() const
{
    // inherit is always listed, so a style with nothing else set prints TextStyle(inherit: true).
    QStringList parts{u"inherit: "_s + (inherit ? u"true"_s : u"false"_s)};
    if (color) {
        parts.append(u"color: "_s + color->toString());
    }
    if (backgroundColor) {
        parts.append(u"backgroundColor: "_s + backgroundColor->toString());
    }
    if (fontFamily) {
        parts.append(u"family: "_s + *fontFamily);
    }
    if (fontSize) {
        parts.append(u"size: "_s + fixedText(*fontSize, 1));
    }
    if (fontWeight) {
        parts.append(u"weight: "_s + QString::number(fontWeight->value()));
    }
    if (fontStyle) {
        parts.append(u"style: "_s + EnumValue::of(*fontStyle).name());
    }
    if (letterSpacing) {
        parts.append(u"letterSpacing: "_s + fixedText(*letterSpacing, 1));
    }
    if (wordSpacing) {
        parts.append(u"wordSpacing: "_s + fixedText(*wordSpacing, 1));
    }
    if (textBaseline) {
        parts.append(u"baseline: "_s + EnumValue::of(*textBaseline).name());
    }
    if (height) {
        parts.append(u"height: "_s + fixedText(*height, 1) + u'x');
    }
    if (leadingDistribution) {
        parts.append(u"leadingDistribution: "_s + EnumValue::of(*leadingDistribution).name());
    }
    if (decoration) {
        parts.append(u"decoration: "_s + decoration->toString());
    }
    if (decorationColor) {
        parts.append(u"decorationColor: "_s + decorationColor->toString());
    }
    return u"TextStyle("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
