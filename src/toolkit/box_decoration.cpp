/*
 * Renders a decoration image and a box decoration as constructor-like text, listing only what
 * differs from the defaults. BoxDecoration holds each part as an optional and adds a part only
 * when it is set, always in the same fixed order.
 */
#include "toolkit/box_decoration.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

QString DecorationImage::toString() const
{
    // The source picks the image class name; the location goes inside single quotes unchanged.
    QString text = u"DecorationImage(image: "_s +
                   (source == Source::asset ? u"AssetImage('"_s : u"NetworkImage('"_s) + location +
                   u"')"_s;
    if (fit) {
        text += u", fit: "_s + EnumValue::of(*fit).toString();
    }
    // A centred alignment is the default and is left out.
    if (alignment != Alignment::center()) {
        text += u", alignment: "_s + alignment.toString();
    }
    return text + u')';
}

QString BoxDecoration::toString() const
{
    QStringList parts;
    if (color) {
        parts.append(u"color: "_s + color->toString());
    }
    if (border) {
        parts.append(u"border: "_s + border->toString());
    }
    if (borderRadius) {
        parts.append(u"borderRadius: "_s + borderRadius->toString());
    }
    if (boxShadow) {
        QStringList shadows;
        // A list that is set but empty still prints as boxShadow: [].
        for (const auto &shadow : *boxShadow) {
            shadows.append(shadow.toString());
        }
        parts.append(u"boxShadow: ["_s + shadows.join(u", "_s) + u']');
    }
    if (gradient) {
        parts.append(u"gradient: "_s + gradient->toString());
    }
    if (image) {
        parts.append(u"image: "_s + image->toString());
    }
    if (shape != BoxShape::rectangle) {
        parts.append(u"shape: "_s + EnumValue::of(shape).toString());
    }
    return u"BoxDecoration("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
