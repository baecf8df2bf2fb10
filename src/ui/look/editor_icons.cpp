/*
 * Maps editor names and tree nodes to icon data and paints that data as font glyphs. Name lookup
 * tries the evaluator's common icons, then the editor's fixed list, then a fallback. Node lookup
 * goes by node kind and, for widgets, by catalogue entry. `paintIcon` draws one glyph from a
 * built-in icon font, and `GlyphIconEngine` wraps it so a `QIcon` repaints the glyph at whatever
 * size and scale it is asked for.
 */
#include "ui/look/editor_icons.h"

#include "core/eval/icon_tables.h"
#include "core/model/tesk_node.h"
#include "core/schema/widget_catalogue.h"
#include "toolkit/engine/icon_glyphs.h"
#include "toolkit/material_icons.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

#include <array>

using namespace Qt::StringLiterals;

namespace pavlune::ui {

namespace {

// The editor's own icons for catalogue entries, each the Material icon of the same name.
constexpr std::array widgetIcons = {
    u"crop_square",
    u"view_column",
    u"view_agenda",
    u"open_with",
    u"padding",
    u"filter_center_focus",
    u"format_align_center",
    u"unfold_more",
    u"unfold_less",
    u"space_bar",
    u"wrap_text",
    u"horizontal_rule",
    u"format_color_text",
    u"crop_free",
    u"smart_button",
    u"check_box_outline_blank",
    u"touch_app",
    u"check_box",
    u"toggle_on",
    u"arrow_drop_down_circle",
    u"web_asset",
    u"web",
    u"pan_tool",
    u"ads_click",
    u"opacity",
    u"keyboard",
    u"center_focus_strong",
    u"view_carousel",
    u"view_list",
    u"photo",
};

// The icon for names and types that nothing else matches.
toolkit::IconData fallbackIcon()
{
    return materialOrBlank(u"now_widgets_outlined");
}

// Empty when the catalogue has no entry for `type`. An entry's icon name goes through `iconNamed`,
// so an unknown name there still yields the fallback.
std::optional<toolkit::IconData> catalogueIcon(const QString &type)
{
    if (const auto *entry = core::specFor(type)) {
        return iconNamed(entry->icon);
    }
    return std::nullopt;
}

// Draws the glyph on every request instead of caching bitmaps; each engine holds one icon and one
// colour.
class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(toolkit::IconData icon, QColor color) : m_icon(std::move(icon)), m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        // A disabled request takes the palette's disabled window-text colour instead of the
        // engine's own colour.
        if (mode == QIcon::Disabled) {
            color = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
        }
        // Centres a square of the shorter side: a 40×24 rect gives a 24×24 box shifted 8 to the
        // right.
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2,
                         rect.y() + (rect.height() - side) / 2, side, side);
        paintIcon(*painter, m_icon, box, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Plain pixmap requests draw at scale 1.
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // `size` is in device pixels already.
        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The painter works in logical pixels: a 48×48 request at scale 2 paints into a 24×24
        // rect.
        paint(&painter, QRect(QPoint(), (QSizeF(size) / scale).toSize()), mode, state);
        return pixmap;
    }

    // A copy carries the same icon and colour.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_icon, m_color); }
    QString key() const override { return u"pavlune-glyph"_s; }

private:
    toolkit::IconData m_icon;
    QColor m_color;
};

} // namespace

toolkit::IconData materialOrBlank(QStringView name)
{
    // Every name the editor uses is one of Flutter's constants; the tests check the tables.
    return toolkit::materialIcon(name).value_or(toolkit::IconData{});
}

toolkit::IconData iconNamed(const QString &name)
{
    // A common icon wins over an editor icon of the same name.
    if (auto common = core::commonIcon(name)) {
        return *common;
    }
    // A linear comparison against the 30 names; a match is looked up in the Material table under
    // that name.
    for (const auto widgetIcon : widgetIcons) {
        if (name == widgetIcon) {
            return materialOrBlank(widgetIcon);
        }
    }
    return fallbackIcon();
}

toolkit::IconData iconForNode(const core::TeskNode &node)
{
    switch (node.kind()) {
    case core::TeskNodeKind::widget: {
        const QString &type = node.type();
        if (auto icon = catalogueIcon(type)) {
            return *icon;
        }
        // `dot > 0` skips a type with no dot or with a leading dot. "Foo.bar" retries as "Foo",
        // while ".bar" goes straight to the fallback.
        const qsizetype dot = type.indexOf(u'.');
        if (dot > 0) {
            if (auto icon = catalogueIcon(type.left(dot))) {
                return *icon;
            }
        }
        return fallbackIcon();
    }
    case core::TeskNodeKind::customWidget:
        return materialOrBlank(u"extension");
    case core::TeskNodeKind::helperCall:
        return materialOrBlank(u"functions");
    case core::TeskNodeKind::conditional:
        return materialOrBlank(u"call_split");
    case core::TeskNodeKind::loop:
        return materialOrBlank(u"repeat");
    case core::TeskNodeKind::opaque:
        return materialOrBlank(u"code");
    }
    // Reached only for a kind outside the cases above.
    return fallbackIcon();
}

void paintIcon(QPainter &painter, const toolkit::IconData &icon, const QRectF &box,
               const QColor &color)
{
    // The Material fonts and the three Font Awesome fonts are built in; an icon of any other
    // font would come out in a fallback font as a stray character.
    const QString family = icon.fontFamily.value_or(QString());
    if (family != toolkit::materialIconsFontFamily() && family != u"FontAwesomeSolid"_s &&
        family != u"FontAwesomeRegular"_s && family != u"FontAwesomeBrands"_s) {
        return;
    }
    // Nothing is drawn when no glyph is found or the glyph's face names no family.
    const auto glyph = engine::iconGlyph(icon);
    if (!glyph || glyph->face.family.isEmpty()) {
        return;
    }
    QFont font(glyph->face.family);
    font.setWeight(QFont::Weight(glyph->face.weight));
    // The font's pixel size is the box height, rounded and at least 1. A box 0.4 pixels tall
    // therefore still gets a 1-pixel font.
    font.setPixelSize(std::max(1, qRound(box.height())));
    // Without hinting, the glyph scales smoothly instead of snapping to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Saved and restored so the caller's font, pen and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    // The single UTF-32 code point becomes a one-character string; `fromUcs4` uses a surrogate
    // pair when the code point needs one.
    const char32_t code = glyph->codePoint;
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&code, 1));
    painter.restore();
}

QIcon glyphIcon(const toolkit::IconData &icon, const QColor &color)
{
    // The `QIcon` takes the engine it is given.
    return QIcon(new GlyphIconEngine(icon, color));
}

QPixmap iconPixmap(const toolkit::IconData &icon, const QColor &color, int size, qreal dpr)
{
    // Goes through the glyph engine, so the pixmap follows the same centring and disabled-colour
    // rules as the icon.
    return glyphIcon(icon, color).pixmap(QSize(size, size), dpr);
}

} // namespace pavlune::ui
