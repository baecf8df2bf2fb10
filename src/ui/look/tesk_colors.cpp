/*
 * Holds the two constant colour sets and the name table that walks them. makeSet fills a set by
 * writing the i-th value into the i-th entry of fields(), and the style sheet replaces its
 * placeholders through the same table. Each set is built once, on first use, and lives to the end
 * of the program, so references and pointers to it stay valid.
 */
#include "ui/look/tesk_colors.h"

#include "ui/look/editor_look.h"

namespace pavlune::ui {

namespace {

TeskColors makeSet(const std::array<QRgb, 23> &values)
{
    TeskColors colors;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The values array must list colours in the table's order; fromRgba reads each value as
        // alpha, red, green and blue.
        colors.*(TeskColors::fields()[i].member) = QColor::fromRgba(values[i]);
    }
    return colors;
}

} // namespace

const std::array<TeskColors::Field, 23> &TeskColors::fields()
{
    // A function-local static built on the first call. Its entries follow the struct's declaration
    // order, and its names are the {name} placeholders of the style sheet.
    static const std::array<Field, 23> table{{
        {"background", &TeskColors::background},
        {"surface", &TeskColors::surface},
        {"raised", &TeskColors::raised},
        {"divider", &TeskColors::divider},
        {"text", &TeskColors::text},
        {"textMuted", &TeskColors::textMuted},
        {"hover", &TeskColors::hover},
        {"selected", &TeskColors::selected},
        {"strong", &TeskColors::strong},
        {"border", &TeskColors::border},
        {"icon", &TeskColors::icon},
        {"hint", &TeskColors::hint},
        {"canvas", &TeskColors::canvas},
        {"canvasDots", &TeskColors::canvasDots},
        {"textStrong", &TeskColors::textStrong},
        {"textSecondary", &TeskColors::textSecondary},
        {"textTertiary", &TeskColors::textTertiary},
        {"accent", &TeskColors::accent},
        {"onAccent", &TeskColors::onAccent},
        {"dot", &TeskColors::dot},
        {"dotSquare", &TeskColors::dotSquare},
        {"cardBorder", &TeskColors::cardBorder},
        {"codeBackground", &TeskColors::codeBackground},
    }};
    return table;
}

const TeskColors &TeskColors::dark()
{
    static const TeskColors set = makeSet({
        0xFF0C0D0F, 0xFF0C0D0F, 0xFF111215, 0xFF1B1D21, 0xFFE7E8EA, 0xFF7A7F88,
        0xFF16181B, 0xFF17191D, 0xFF1F2125, 0xFF24262B, 0xFF9A9FA8, 0xFF5C6068,
        0xFF0A0B0C, 0xFF17191C, 0xFFF3F4F5, 0xFFC9CCD1, 0xFFB4B8BF, 0xFF51CADE,
        0xFF0A0B0C, 0xFF4A4E56, 0xFF3A3D44, 0xFF1F2125, 0xFF0E0F12,
    });
    return set;
}

const TeskColors &TeskColors::light()
{
    static const TeskColors set = makeSet({
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFF7F7F8, 0xFFECECEE, 0xFF17181B, 0xFF6B6F77,
        0xFFF4F4F5, 0xFFF0F0F2, 0xFFE6E7EA, 0xFFE1E2E5, 0xFF5F636B, 0xFF9A9DA4,
        0xFFF3F3F5, 0xFFDCDDE0, 0xFF111214, 0xFF3A3D43, 0xFF4A4D54, 0xFF0091B5,
        0xFFFFFFFF, 0xFFA9ACB2, 0xFFC4C6CB, 0xFFE6E7EA, 0xFFFAFAFB,
    });
    return set;
}

const TeskColors &TeskColors::lerp(const TeskColors *other, double t) const
{
    // A t of 0.3 answers this set, and 0.5 or more answers the other one. A null other answers
    // this set for every t.
    if (t < 0.5 || other == nullptr) {
        return *this;
    }
    return *other;
}

const TeskColors &TeskColors::of(const QWidget * /*widget*/)
{
    return EditorLook::colors();
}

} // namespace pavlune::ui
