/*
 * Merges a decoration with a theme's defaults and prints it in Flutter's InputDecoration form.
 * withDefaults copies this decoration and fills only its unset styles, density, padding, fill
 * colour and borders from the theme; texts such as labelText and errorText are never taken from
 * the theme. toString lists the set members in a fixed order.
 */
#include "toolkit/input_decoration.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pavlune::toolkit {

InputDecoration InputDecoration::withDefaults(const InputDecoration &theme) const
{
    InputDecoration result = *this;
    // Fills one optional only when it is empty, so a value set here wins; when both sides are
    // empty it stays empty.
    const auto fill = [](auto &member, const auto &fallback) {
        if (!member) {
            member = fallback;
        }
    };
    fill(result.labelStyle, theme.labelStyle);
    fill(result.hintStyle, theme.hintStyle);
    fill(result.isDense, theme.isDense);
    fill(result.contentPadding, theme.contentPadding);
    fill(result.fillColor, theme.fillColor);
    fill(result.border, theme.border);
    fill(result.enabledBorder, theme.enabledBorder);
    fill(result.focusedBorder, theme.focusedBorder);
    fill(result.errorBorder, theme.errorBorder);
    // filled is a plain bool, so it cannot tell unset from false: either side being true makes the
    // result filled.
    result.filled = filled || theme.filled;
    return result;
}

QString InputDecoration::toString() const
{
    QStringList parts;
    // Appends name: "value" for a set text and nothing for an unset one.
    const auto text = [&](const char16_t *name, const std::optional<QString> &value) {
        if (value) {
            parts.append(QStringView(name) + u": \""_s + *value + u'"');
        }
    };
    text(u"labelText", labelText);
    if (labelStyle) {
        parts.append(u"labelStyle: "_s + labelStyle->toString());
    }
    text(u"hintText", hintText);
    if (hintStyle) {
        parts.append(u"hintStyle: "_s + hintStyle->toString());
    }
    text(u"helperText", helperText);
    text(u"errorText", errorText);
    text(u"counterText", counterText);
    text(u"prefixText", prefixText);
    text(u"suffixText", suffixText);
    if (isDense) {
        parts.append(u"isDense: "_s + (*isDense ? u"true"_s : u"false"_s));
    }
    if (contentPadding) {
        parts.append(u"contentPadding: "_s + contentPadding->toString());
    }
    if (filled) {
        parts.append(u"filled: true"_s);
    }
    if (fillColor) {
        parts.append(u"fillColor: "_s + fillColor->toString());
    }
    if (border) {
        parts.append(u"border: "_s + border->toString());
    }
    if (enabledBorder) {
        parts.append(u"enabledBorder: "_s + enabledBorder->toString());
    }
    if (focusedBorder) {
        parts.append(u"focusedBorder: "_s + focusedBorder->toString());
    }
    if (errorBorder) {
        parts.append(u"errorBorder: "_s + errorBorder->toString());
    }
    // An empty decoration prints as "InputDecoration()".
    return u"InputDecoration("_s + parts.join(u", "_s) + u')';
}

} // namespace pavlune::toolkit
