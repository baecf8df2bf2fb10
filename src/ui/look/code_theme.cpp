/*
 * Builds the code theme from a fixed table. Each row names a highlight scope and gives its colour
 * either as a member of the dark or light colour set or as its own dark and light values, plus an
 * optional font change. `teskCodeTheme` turns every row into a character format in table order,
 * and `find` looks a format up by scope name.
 */
#include "ui/look/code_theme.h"

#include "ui/look/tesk_colors.h"

#include <QFont>

namespace pavlune::ui {

namespace {

// The one font change a scope may add to its colour.
enum class Extra { None, Italic, SemiBold, Bold };

struct Scope
{
    const char *name;
    // Member of the set for the set's colours; the code theme's own colours otherwise.
    QColor TeskColors::*member;
    // Read only when `member` is null and `inherits` is false.
    QRgb dark;
    QRgb light;
    // Set for scopes that leave the foreground unset, so that the colour of the enclosing scope
    // shows through.
    bool inherits;
    Extra extra;
};

// Placeholder for the raw colours of rows whose colour comes from a set member or is inherited; it
// never reaches a format.
constexpr QRgb fromSet = 0;

} // namespace

const QTextCharFormat *CodeTheme::find(const QString &scope) const
{
    // A linear scan of the 23 entries using exact matches: "title.function_" does not fall back to
    // "title".
    for (const auto &entry : scopes) {
        if (entry.first == scope) {
            return &entry.second;
        }
    }
    return nullptr;
}

CodeTheme teskCodeTheme(bool dark)
{
    // Most colours are the set's; only the blue of titles, the green of strings and the amber of
    // numbers are the code theme's own.
    static const Scope table[] = {
        {"root", &TeskColors::textSecondary, fromSet, fromSet, false, Extra::None},
        {"comment", &TeskColors::hint, fromSet, fromSet, false, Extra::Italic},
        {"quote", &TeskColors::hint, fromSet, fromSet, false, Extra::Italic},
        {"doctag", &TeskColors::textMuted, fromSet, fromSet, false, Extra::None},
        {"keyword", &TeskColors::accent, fromSet, fromSet, false, Extra::None},
        {"literal", &TeskColors::accent, fromSet, fromSet, false, Extra::None},
        {"built_in", &TeskColors::text, fromSet, fromSet, false, Extra::None},
        {"type", &TeskColors::text, fromSet, fromSet, false, Extra::None},
        {"title.class_", &TeskColors::text, fromSet, fromSet, false, Extra::SemiBold},
        {"class-title", &TeskColors::text, fromSet, fromSet, false, Extra::SemiBold},
        {"title", nullptr, 0xFF9FC9F0, 0xFF2F6DB0, false, Extra::None},
        {"title.function_", nullptr, 0xFF9FC9F0, 0xFF2F6DB0, false, Extra::None},
        {"string", nullptr, 0xFF8FD3A8, 0xFF2E7D52, false, Extra::None},
        {"regexp", nullptr, 0xFF8FD3A8, 0xFF2E7D52, false, Extra::None},
        {"subst", &TeskColors::textSecondary, fromSet, fromSet, false, Extra::None},
        {"number", nullptr, 0xFFE3B341, 0xFF9A6700, false, Extra::None},
        {"meta", &TeskColors::textMuted, fromSet, fromSet, false, Extra::None},
        {"attr", &TeskColors::textSecondary, fromSet, fromSet, false, Extra::None},
        {"variable", &TeskColors::textSecondary, fromSet, fromSet, false, Extra::None},
        {"params", &TeskColors::textSecondary, fromSet, fromSet, false, Extra::None},
        {"symbol", &TeskColors::accent, fromSet, fromSet, false, Extra::None},
        {"emphasis", nullptr, fromSet, fromSet, true, Extra::Italic},
        {"strong", nullptr, fromSet, fromSet, true, Extra::Bold},
    };
    // The colours are copied into the formats, so the theme must be built again to follow a change
    // of mode.
    const TeskColors &colors = dark ? TeskColors::dark() : TeskColors::light();
    CodeTheme theme;
    // One allocation holds all rows.
    theme.scopes.reserve(std::size(table));
    for (const Scope &scope : table) {
        QTextCharFormat format;
        if (!scope.inherits) {
            // For example, "string" in dark mode has no member, so its colour is the row's dark
            // value, while "keyword" takes the set's accent.
            format.setForeground(scope.member != nullptr
                                     ? colors.*scope.member
                                     : QColor::fromRgba(dark ? scope.dark : scope.light));
        }
        switch (scope.extra) {
        case Extra::None:
            break;
        case Extra::Italic:
            format.setFontItalic(true);
            break;
        case Extra::SemiBold:
            // The class-title scopes use the demi-bold weight; "strong" uses bold.
            format.setFontWeight(QFont::DemiBold);
            break;
        case Extra::Bold:
            format.setFontWeight(QFont::Bold);
            break;
        }
        theme.scopes.emplace_back(QString::fromLatin1(scope.name), format);
    }
    return theme;
}

} // namespace pavlune::ui
