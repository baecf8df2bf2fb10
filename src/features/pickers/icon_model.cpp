/*
 * Builds, once per run, the name tables behind the two picker tabs and answers the picker's
 * queries against them. Each table keeps three parallel vectors indexed by row, so a row number
 * from shownIconRows or matching addresses a name, its lower-cased search key and its icon data
 * alike. shownIconRows picks rows by tab and search, and materialRows maps the common names to
 * Material rows. iconName searches back from an evaluated value to a name, and iconPreview and
 * paintIconGlyph turn icon data into something drawn. All tables are function-local statics, built
 * on first use and only read afterwards.
 */
#include "features/pickers/icon_model.h"

#include "core/eval/icon_tables.h"
#include "toolkit/engine/icon_glyphs.h"
#include "toolkit/material_icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRectF>

#include <set>
#include <utility>

using namespace Qt::StringLiterals;

namespace pavlune::pickers {

// Built once, on the first call, as a function-local static, so every caller gets the same list;
// its order is the order the Material tab shows when the search is empty.
const QStringList &commonIconNames()
{
    static const QStringList names = {
        u"add"_s,
        u"add_circle"_s,
        u"add_circle_outline"_s,
        u"remove"_s,
        u"remove_circle"_s,
        u"close"_s,
        u"cancel"_s,
        u"check"_s,
        u"check_circle"_s,
        u"check_circle_outline"_s,
        u"done"_s,
        u"done_all"_s,
        u"clear"_s,
        u"delete"_s,
        u"delete_outline"_s,
        u"edit"_s,
        u"edit_note"_s,
        u"save"_s,
        u"save_alt"_s,
        u"search"_s,
        u"search_off"_s,
        u"settings"_s,
        u"settings_outlined"_s,
        u"home"_s,
        u"home_outlined"_s,
        u"menu"_s,
        u"menu_open"_s,
        u"more_vert"_s,
        u"more_horiz"_s,
        u"arrow_back"_s,
        u"arrow_back_ios"_s,
        u"arrow_forward"_s,
        u"arrow_forward_ios"_s,
        u"arrow_upward"_s,
        u"arrow_downward"_s,
        u"arrow_drop_down"_s,
        u"arrow_drop_up"_s,
        u"arrow_right"_s,
        u"arrow_left"_s,
        u"chevron_left"_s,
        u"chevron_right"_s,
        u"expand_more"_s,
        u"expand_less"_s,
        u"keyboard_arrow_down"_s,
        u"keyboard_arrow_up"_s,
        u"keyboard_arrow_left"_s,
        u"keyboard_arrow_right"_s,
        u"first_page"_s,
        u"last_page"_s,
        u"refresh"_s,
        u"sync"_s,
        u"autorenew"_s,
        u"undo"_s,
        u"redo"_s,
        u"replay"_s,
        u"restart_alt"_s,
        u"star"_s,
        u"star_border"_s,
        u"star_half"_s,
        u"star_outline"_s,
        u"favorite"_s,
        u"favorite_border"_s,
        u"thumb_up"_s,
        u"thumb_down"_s,
        u"thumb_up_outlined"_s,
        u"person"_s,
        u"person_outline"_s,
        u"person_add"_s,
        u"people"_s,
        u"people_outline"_s,
        u"group"_s,
        u"account_circle"_s,
        u"account_box"_s,
        u"face"_s,
        u"badge"_s,
        u"contacts"_s,
        u"login"_s,
        u"logout"_s,
        u"lock"_s,
        u"lock_open"_s,
        u"lock_outline"_s,
        u"key"_s,
        u"vpn_key"_s,
        u"security"_s,
        u"shield"_s,
        u"verified"_s,
        u"verified_user"_s,
        u"visibility"_s,
        u"visibility_off"_s,
        u"info"_s,
        u"info_outline"_s,
        u"help"_s,
        u"help_outline"_s,
        u"warning"_s,
        u"warning_amber"_s,
        u"error"_s,
        u"error_outline"_s,
        u"report"_s,
        u"notifications"_s,
        u"notifications_none"_s,
        u"notifications_active"_s,
        u"mail"_s,
        u"mail_outline"_s,
        u"email"_s,
        u"inbox"_s,
        u"send"_s,
        u"drafts"_s,
        u"chat"_s,
        u"chat_bubble"_s,
        u"chat_bubble_outline"_s,
        u"message"_s,
        u"forum"_s,
        u"comment"_s,
        u"call"_s,
        u"phone"_s,
        u"phone_android"_s,
        u"smartphone"_s,
        u"tablet"_s,
        u"laptop"_s,
        u"desktop_windows"_s,
        u"computer"_s,
        u"tv"_s,
        u"watch"_s,
        u"headphones"_s,
        u"mic"_s,
        u"mic_off"_s,
        u"videocam"_s,
        u"camera"_s,
        u"camera_alt"_s,
        u"photo"_s,
        u"photo_camera"_s,
        u"image"_s,
        u"image_outlined"_s,
        u"collections"_s,
        u"photo_library"_s,
        u"movie"_s,
        u"music_note"_s,
        u"play_arrow"_s,
        u"pause"_s,
        u"stop"_s,
        u"skip_next"_s,
        u"skip_previous"_s,
        u"fast_forward"_s,
        u"fast_rewind"_s,
        u"volume_up"_s,
        u"volume_off"_s,
        u"volume_down"_s,
        u"shuffle"_s,
        u"repeat"_s,
        u"playlist_play"_s,
        u"queue_music"_s,
        u"library_music"_s,
        u"radio"_s,
        u"podcasts"_s,
        u"calendar_today"_s,
        u"calendar_month"_s,
        u"event"_s,
        u"event_note"_s,
        u"schedule"_s,
        u"access_time"_s,
        u"alarm"_s,
        u"timer"_s,
        u"hourglass_empty"_s,
        u"today"_s,
        u"date_range"_s,
        u"history"_s,
        u"update"_s,
        u"map"_s,
        u"place"_s,
        u"location_on"_s,
        u"location_off"_s,
        u"my_location"_s,
        u"navigation"_s,
        u"directions"_s,
        u"directions_car"_s,
        u"directions_bus"_s,
        u"directions_walk"_s,
        u"directions_bike"_s,
        u"flight"_s,
        u"local_shipping"_s,
        u"local_taxi"_s,
        u"train"_s,
        u"hotel"_s,
        u"restaurant"_s,
        u"local_cafe"_s,
        u"local_bar"_s,
        u"local_pizza"_s,
        u"fastfood"_s,
        u"shopping_cart"_s,
        u"shopping_bag"_s,
        u"shopping_basket"_s,
        u"store"_s,
        u"storefront"_s,
        u"local_offer"_s,
        u"sell"_s,
        u"receipt"_s,
        u"receipt_long"_s,
        u"credit_card"_s,
        u"payment"_s,
        u"account_balance"_s,
        u"account_balance_wallet"_s,
        u"attach_money"_s,
        u"money"_s,
        u"paid"_s,
        u"savings"_s,
        u"trending_up"_s,
        u"trending_down"_s,
        u"show_chart"_s,
        u"bar_chart"_s,
        u"pie_chart"_s,
        u"insights"_s,
        u"analytics"_s,
        u"leaderboard"_s,
        u"dashboard"_s,
        u"dashboard_customize"_s,
        u"space_dashboard"_s,
        u"widgets"_s,
        u"apps"_s,
        u"grid_view"_s,
        u"view_list"_s,
        u"view_module"_s,
        u"list"_s,
        u"list_alt"_s,
        u"format_list_bulleted"_s,
        u"format_list_numbered"_s,
        u"table_chart"_s,
        u"folder"_s,
        u"folder_open"_s,
        u"create_new_folder"_s,
        u"file_copy"_s,
        u"description"_s,
        u"article"_s,
        u"note"_s,
        u"note_add"_s,
        u"sticky_note_2"_s,
        u"assignment"_s,
        u"task"_s,
        u"task_alt"_s,
        u"checklist"_s,
        u"inventory"_s,
        u"inventory_2"_s,
        u"archive"_s,
        u"unarchive"_s,
        u"upload"_s,
        u"download"_s,
        u"upload_file"_s,
        u"file_download"_s,
        u"file_upload"_s,
        u"cloud"_s,
        u"cloud_upload"_s,
        u"cloud_download"_s,
        u"cloud_done"_s,
        u"cloud_off"_s,
        u"attach_file"_s,
        u"attachment"_s,
        u"link"_s,
        u"link_off"_s,
        u"share"_s,
        u"ios_share"_s,
        u"content_copy"_s,
        u"content_paste"_s,
        u"content_cut"_s,
        u"print"_s,
        u"qr_code"_s,
        u"qr_code_scanner"_s,
        u"bookmark"_s,
        u"bookmark_border"_s,
        u"bookmarks"_s,
        u"label"_s,
        u"label_outline"_s,
        u"flag"_s,
        u"tag"_s,
        u"sort"_s,
        u"filter_list"_s,
        u"filter_alt"_s,
        u"tune"_s,
        u"build"_s,
        u"construction"_s,
        u"handyman"_s,
        u"engineering"_s,
        u"code"_s,
        u"terminal"_s,
        u"bug_report"_s,
        u"developer_mode"_s,
        u"extension"_s,
        u"integration_instructions"_s,
        u"api"_s,
        u"data_object"_s,
        u"storage"_s,
        u"dns"_s,
        u"memory"_s,
        u"router"_s,
        u"wifi"_s,
        u"wifi_off"_s,
        u"bluetooth"_s,
        u"signal_cellular_alt"_s,
        u"battery_full"_s,
        u"battery_charging_full"_s,
        u"power"_s,
        u"power_settings_new"_s,
        u"light_mode"_s,
        u"dark_mode"_s,
        u"brightness_6"_s,
        u"wb_sunny"_s,
        u"nightlight"_s,
        u"thermostat"_s,
        u"water_drop"_s,
        u"eco"_s,
        u"park"_s,
        u"pets"_s,
        u"local_florist"_s,
        u"spa"_s,
        u"fitness_center"_s,
        u"sports_soccer"_s,
        u"sports_esports"_s,
        u"emoji_events"_s,
        u"celebration"_s,
        u"cake"_s,
        u"school"_s,
        u"book"_s,
        u"menu_book"_s,
        u"library_books"_s,
        u"auto_stories"_s,
        u"science"_s,
        u"psychology"_s,
        u"lightbulb"_s,
        u"lightbulb_outline"_s,
        u"tips_and_updates"_s,
        u"language"_s,
        u"translate"_s,
        u"public"_s,
        u"travel_explore"_s,
        u"explore"_s,
        u"palette"_s,
        u"brush"_s,
        u"color_lens"_s,
        u"format_paint"_s,
        u"draw"_s,
        u"text_fields"_s,
        u"title"_s,
        u"format_bold"_s,
        u"format_italic"_s,
        u"format_underlined"_s,
        u"format_align_left"_s,
        u"format_align_center"_s,
        u"format_align_right"_s,
        u"format_size"_s,
        u"font_download"_s,
        u"zoom_in"_s,
        u"zoom_out"_s,
        u"fullscreen"_s,
        u"fullscreen_exit"_s,
        u"open_in_new"_s,
        u"open_in_full"_s,
        u"close_fullscreen"_s,
        u"launch"_s,
        u"exit_to_app"_s,
        u"input"_s,
        u"output"_s,
        u"swap_horiz"_s,
        u"swap_vert"_s,
        u"compare_arrows"_s,
        u"sync_alt"_s,
        u"drag_handle"_s,
        u"drag_indicator"_s,
        u"reorder"_s,
        u"apps_outlined"_s,
        u"crop"_s,
        u"rotate_right"_s,
        u"flip"_s,
        u"aspect_ratio"_s,
        u"layers"_s,
        u"circle"_s,
        u"square"_s,
        u"change_history"_s,
        u"hexagon"_s,
        u"pentagon"_s,
        u"category"_s,
        u"support_agent"_s,
        u"support"_s,
        u"handshake"_s,
        u"volunteer_activism"_s,
        u"health_and_safety"_s,
        u"medical_services"_s,
        u"local_hospital"_s,
        u"healing"_s,
        u"medication"_s,
        u"monitor_heart"_s,
        u"sick"_s,
        u"vaccines"_s,
        u"accessibility"_s,
        u"accessible"_s,
        u"child_care"_s,
        u"elderly"_s,
        u"woman"_s,
        u"man"_s,
        u"work"_s,
        u"work_outline"_s,
        u"business"_s,
        u"business_center"_s,
        u"corporate_fare"_s,
        u"domain"_s,
        u"apartment"_s,
        u"house"_s,
        u"cottage"_s,
        u"holiday_village"_s,
        u"real_estate_agent"_s,
        u"key_off"_s,
        u"schedule_send"_s,
        u"quickreply"_s,
        u"rocket_launch"_s,
        u"auto_awesome"_s,
        u"bolt"_s,
        u"flash_on"_s,
        u"electric_bolt"_s,
        u"whatshot"_s,
        u"local_fire_department"_s,
        u"ac_unit"_s,
        u"cloud_queue"_s,
        u"umbrella"_s,
        u"beach_access"_s,
        u"waves"_s,
        u"landscape"_s,
        u"terrain"_s,
        u"forest"_s,
        u"grass"_s,
    };
    return names;
}

const IconNameTable &IconNameTable::material()
{
    // The lambda runs once, on first use, and material() returns the same table for the rest of
    // the run. The three vectors are pushed together, so row i of m_names, m_lower and m_icons
    // always describes the same entry.
    static const IconNameTable table = [] {
        IconNameTable built;
        const auto entries = toolkit::materialIconTable();
        built.m_names.reserve(entries.size());
        for (const auto &entry : entries) {
            built.m_names.push_back(entry.nameView().toString());
            // The lower-cased copy is made here once, so each search compares against ready keys
            // instead of lower-casing every name on every keystroke.
            built.m_lower.push_back(built.m_names.back().toLower());
            built.m_icons.push_back(entry.iconData());
        }
        return built;
    }();
    return table;
}

const IconNameTable &IconNameTable::fontAwesome()
{
    static const IconNameTable table = [] {
        IconNameTable built;
        // Keys are (style, code point) pairs, so the same code point in another style counts as a
        // different icon and keeps its own row.
        std::set<std::pair<int, int>> seen;
        for (const auto &entry : core::fontAwesomeIconTable()) {
            // insert reports false for a pair already seen, so only the first constant naming an
            // icon gets a row. For example, if two constants share both style and code point, the
            // later one is skipped, and iconName then returns the first one.
            if (!seen.insert({entry.style, entry.codePoint}).second) {
                continue;
            }
            built.m_names.push_back(entry.nameView().toString());
            built.m_lower.push_back(built.m_names.back().toLower());
            // Only the .data part of the entry's icon data is kept, which is the part iconName
            // compares against fa->data.
            built.m_icons.push_back(entry.iconData().data);
        }
        return built;
    }();
    return table;
}

std::vector<int> IconNameTable::matching(QStringView needle) const
{
    std::vector<int> rows;
    // Reserves for the worst case, where every row matches, so the push_back loop never
    // reallocates.
    rows.reserve(m_lower.size());
    for (std::size_t i = 0; i < m_lower.size(); ++i) {
        // needle must already be lower-case, as shownIconRows makes it. An empty needle is
        // contained in every string, so it returns every row in table order.
        if (m_lower[i].contains(needle)) {
            rows.push_back(int(i));
        }
    }
    return rows;
}

namespace {

// The row of each Material name, for the common list.
const QHash<QString, int> &materialRows()
{
    // Maps each Material name, exactly as stored, to its row. Should a name occur twice,
    // QHash::insert replaces the earlier value, so the last row wins.
    static const QHash<QString, int> rows = [] {
        QHash<QString, int> built;
        const IconNameTable &table = IconNameTable::material();
        for (qsizetype i = 0; i < table.size(); ++i) {
            built.insert(table.name(i), int(i));
        }
        return built;
    }();
    return rows;
}

} // namespace

std::vector<int> shownIconRows(bool fontAwesome, QStringView search)
{
    // Lower-cased once here so matching can compare against the stored lower-case keys. For
    // example, a search for "ArRow" becomes "arrow" and matches both arrow_back and
    // keyboard_arrow_down.
    const QString needle = search.toString().toLower();
    // On the Font Awesome tab, an empty search goes through matching too and so yields all rows,
    // not a short list.
    if (fontAwesome) {
        return IconNameTable::fontAwesome().matching(needle);
    }
    if (!needle.isEmpty()) {
        return IconNameTable::material().matching(needle);
    }
    // The Material tab with no search shows the common names, in commonIconNames order, each
    // turned into its Material row. A name the table lacks comes out as row -1.
    std::vector<int> rows;
    rows.reserve(std::size_t(commonIconNames().size()));
    for (const QString &name : commonIconNames()) {
        // materialRows() is built on its first call and reused afterwards, so each name costs one
        // hash lookup.
        rows.push_back(materialRows().value(name, -1));
    }
    return rows;
}

std::optional<QString> iconName(const core::EvalValue &value)
{
    // A Font Awesome value is found by comparing its icon data against the deduplicated table, so
    // the result is the first constant for that icon. The search is linear in the table size.
    if (const auto *fa = value.as<core::FaIconData>()) {
        const IconNameTable &table = IconNameTable::fontAwesome();
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (table.icon(i) == fa->data) {
                return table.name(i);
            }
        }
        return std::nullopt;
    }
    // Icon data is looked up in the Material table only; any other kind of value falls through to
    // none.
    if (const auto *icon = value.as<toolkit::IconData>()) {
        const IconNameTable &table = IconNameTable::material();
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (table.icon(i) == *icon) {
                return table.name(i);
            }
        }
    }
    return std::nullopt;
}

toolkit::IconData iconPreview(const core::EvalValue &value)
{
    if (const auto *fa = value.as<core::FaIconData>()) {
        return fa->data;
    }
    if (const auto *icon = value.as<toolkit::IconData>()) {
        return *icon;
    }
    // Any other value previews as help_outline. Should that name be absent as well, a
    // default-constructed IconData is returned.
    return toolkit::materialIcon(u"help_outline").value_or(toolkit::IconData{});
}

void paintIconGlyph(QPainter &painter, const toolkit::IconData &icon, const QRectF &box,
                    const QColor &color)
{
    // Without a glyph, or with a glyph whose face has no family, nothing is drawn and the painter
    // is left untouched.
    const auto glyph = engine::iconGlyph(icon);
    if (!glyph || glyph->face.family.isEmpty()) {
        return;
    }
    QFont font(glyph->face.family);
    font.setWeight(QFont::Weight(glyph->face.weight));
    // The pixel size follows the box height, rounded and at least 1. A 22-high box gives 22, and a
    // 0.3-high box still gives 1.
    font.setPixelSize(std::max(1, qRound(box.height())));
    // With hinting off, the glyph keeps its outline shape at small sizes instead of snapping to
    // the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    // save and restore give the caller back its own font and pen after the glyph is drawn.
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // fromUcs4 with a count of 1 turns the single code point into one or two UTF-16 units, so a
    // code point above U+FFFF still draws as one character.
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph->codePoint, 1));
    painter.restore();
}

} // namespace pavlune::pickers
