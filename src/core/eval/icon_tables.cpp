/*
 * Builds lookup tables over two icon sets: the Font Awesome entries compiled in here and the
 * Material icon table. Each lookup builds its index once, on its first call, in a function-local
 * static, and afterwards only reads it. Font Awesome names resolve through an index of table
 * positions to the entry's icon data. The reverse lookups map a Material code point, or a Font
 * Awesome key of font family and code point, back to icon data. The common-icon list is filtered
 * through the Material lookup, so a name that lookup does not know is dropped.
 */
#include "core/eval/icon_tables.h"

#include "core/eval/eval_env.h"
#include "toolkit/material_icons.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace pavlune::core {

namespace {

// The entries come from the included data file; their order here is the order that
// fontAwesomeIconTable returns and that the indexes below are built from.
constexpr FontAwesomeIconEntry kFontAwesomeIcons[] = {
#include "core/eval/font_awesome_icons_data.inc"
};

// The transparent equality, together with the hash, lets `find` take a QStringView (as
// fontAwesomeIcon does) without first building a QString key.
template <class V> using NameMap = std::unordered_map<QString, V, EvalNameHash, std::equal_to<>>;

const NameMap<int> &fontAwesomeIndex()
{
    // `emplace` keeps the first position when a name repeats, so a repeated name maps to its
    // earliest entry.
    static const NameMap<int> index = [] {
        NameMap<int> built;
        built.reserve(std::size(kFontAwesomeIcons));
        for (int i = 0; i < static_cast<int>(std::size(kFontAwesomeIcons)); ++i) {
            built.emplace(QLatin1StringView(kFontAwesomeIcons[i].name).toString(), i);
        }
        return built;
    }();
    return index;
}

// Icons that screens of the editor show for widgets and that the icon picker offers first.
constexpr const char *kCommonIconNames[] = {
    "account_circle",
    "add",
    "add_circle",
    "ads_click",
    "arrow_back",
    "arrow_drop_down_circle",
    "arrow_forward",
    "aspect_ratio",
    "calendar_today",
    "camera_alt",
    "center_focus_strong",
    "chat",
    "check",
    "check_box",
    "check_box_outline_blank",
    "check_circle",
    "chevron_left",
    "chevron_right",
    "close",
    "cloud",
    "credit_card",
    "crop",
    "crop_free",
    "crop_square",
    "delete",
    "download",
    "edit",
    "email",
    "error",
    "favorite",
    "favorite_border",
    "filter_center_focus",
    "filter_list",
    "flag",
    "format_align_center",
    "format_color_text",
    "format_list_numbered",
    "grid_view",
    "help",
    "home",
    "horizontal_rule",
    "image",
    "info",
    "keyboard",
    "label",
    "layers",
    "link",
    "list",
    "location_on",
    "lock",
    "logout",
    "map",
    "menu",
    "menu_open",
    "more_horiz",
    "more_vert",
    "notifications",
    "opacity",
    "open_with",
    "padding",
    "pan_tool",
    "person",
    "phone",
    "photo",
    "play_arrow",
    "refresh",
    "remove",
    "search",
    "security",
    "send",
    "settings",
    "share",
    "shopping_cart",
    "smart_button",
    "space_bar",
    "star",
    "star_border",
    "swap_vert",
    "text_fields",
    "title",
    "toggle_on",
    "touch_app",
    "tune",
    "unfold_less",
    "unfold_more",
    "upload",
    "view_agenda",
    "view_carousel",
    "view_column",
    "view_list",
    "visibility",
    "visibility_off",
    "warning",
    "web",
    "web_asset",
    "wrap_text",
};

} // namespace

// `style` is cast from a plain int, so a value outside the enum also skips every case and reaches
// the final return, the brands family.
QString fontAwesomeFontFamily(FontAwesomeStyle style)
{
    switch (style) {
    case FontAwesomeStyle::solid:
        return u"FontAwesomeSolid"_s;
    case FontAwesomeStyle::regular:
        return u"FontAwesomeRegular"_s;
    case FontAwesomeStyle::brands:
        break;
    }
    return u"FontAwesomeBrands"_s;
}

FaIconData FontAwesomeIconEntry::iconData() const
{
    return FaIconData{toolkit::IconData{codePoint, fontAwesomeFontFamily(fontStyle()),
                                        u"font_awesome_flutter"_s, false}};
}

std::span<const FontAwesomeIconEntry> fontAwesomeIconTable()
{
    return kFontAwesomeIcons;
}

std::optional<FaIconData> fontAwesomeIcon(QStringView name)
{
    const auto &index = fontAwesomeIndex();
    const auto found = index.find(name);
    if (found == index.end()) {
        return std::nullopt;
    }
    // The index holds positions in this same array, built from it, so the subscript is in range.
    return kFontAwesomeIcons[found->second].iconData();
}

const std::vector<std::pair<QString, toolkit::IconData>> &commonIcons()
{
    // Names that the Material table does not know are skipped, so the list keeps the order of
    // kCommonIconNames but can be shorter than it.
    static const std::vector<std::pair<QString, toolkit::IconData>> icons = [] {
        std::vector<std::pair<QString, toolkit::IconData>> built;
        for (const char *name : kCommonIconNames) {
            const QString key = QLatin1StringView(name).toString();
            if (auto icon = toolkit::materialIcon(key)) {
                built.emplace_back(key, *icon);
            }
        }
        return built;
    }();
    return icons;
}

std::optional<toolkit::IconData> commonIcon(QStringView name)
{
    // A linear scan: the list holds about a hundred pairs, and the first matching name wins.
    for (const auto &[key, icon] : commonIcons()) {
        if (key == name) {
            return icon;
        }
    }
    return std::nullopt;
}

std::optional<toolkit::IconData> materialByCode(int codePoint)
{
    // `insert_or_assign` overwrites earlier entries, so when two Material icons share a code
    // point, the one later in table order is kept.
    static const std::unordered_map<int, toolkit::IconData> byCode = [] {
        std::unordered_map<int, toolkit::IconData> built;
        for (const auto &entry : toolkit::materialIconTable()) {
            built.insert_or_assign(entry.codePoint, entry.iconData());
        }
        return built;
    }();
    const auto found = byCode.find(codePoint);
    if (found == byCode.end()) {
        return std::nullopt;
    }
    return found->second;
}

QString fontAwesomeKey(QStringView fontFamily, int codePoint)
{
    // For example, "FontAwesomeRegular" and 100 give "FontAwesomeRegular:100"; the code point is
    // written in decimal.
    return fontFamily.toString() + u':' + QString::number(codePoint);
}

std::optional<FaIconData> faByCode(QStringView key)
{
    static const NameMap<FaIconData> byKey = [] {
        NameMap<FaIconData> built;
        for (const auto &entry : kFontAwesomeIcons) {
            FaIconData icon = entry.iconData();
            // The family is taken from the icon data that iconData just filled from the style.
            // Aliases share family and code point with their icon, so the later entry in table
            // order overwrites the earlier one under the same key.
            built.insert_or_assign(fontAwesomeKey(*icon.data.fontFamily, entry.codePoint),
                                   std::move(icon));
        }
        return built;
    }();
    const auto found = byKey.find(key);
    if (found == byKey.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace pavlune::core
