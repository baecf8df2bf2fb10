/*
 * Builds the theme for a colour set: a palette for the widgets that draw from it, a style sheet
 * made by filling a template's placeholders with the set's colours and point sizes, and the fonts
 * and text styles. buildTeskTheme picks the constant dark or light set and makes each part from
 * it. makeStyleSheet also appends the shared font-role rules from font_roles. Sizes are given in
 * logical pixels throughout and turned into points through pointsOfLogicalPixels, so the sheet's
 * sizes and the QFont sizes agree. Nothing is cached; every call builds a new theme.
 */
#include "ui/look/tesk_theme.h"

#include "ui/look/font_roles.h"

namespace pavlune::ui {

namespace {

// The error colour is the same in both themes. It fills theme.error and the sheet's {error}
// placeholder.
const QColor errorColor = QColor::fromRgba(0xFFE5675F);

QString points(double pixels)
{
    // QString::number uses its default format, so 12.5 px gives 9.375 and "9.375pt", while 12 px
    // gives "9pt".
    return QString::number(pointsOfLogicalPixels(pixels)) + QStringLiteral("pt");
}

// The palette's roles, for the widgets that draw from the palette rather than the style sheet:
//
//   role                         colour         why
//   Window                       background     the window (scaffold) and dialog background
//   WindowText, Text             text           body text
//   Base                         raised         inputs and item views are filled with raised
//   AlternateBase                surface        alternating rows, one step from Base
//   Button                       raised         the face of a plain (unstyled) button
//   ButtonText                   text
//   BrightText                   white          text on the error colour
//   ToolTipBase / ToolTipText    raised / text  as the style sheet's tooltip
//   PlaceholderText              hint           hint text of inputs
//   Highlight / HighlightedText  accent / onAccent
//                                               selected text in inputs and focus marks; selected
//                                               rows of views are styled as `selected` by the
//                                               style sheet, a hover-coloured selection would not
//                                               show on raised
//   Link, LinkVisited            accent
//   Light, Midlight              strong, border  the frame shades Qt's styles draw
//   Mid, Dark, Shadow            border, divider, background
//   disabled WindowText, Text, ButtonText        hint
QPalette makePalette(const TeskColors &c)
{
    // Roles not set below keep the values of a default-constructed QPalette.
    QPalette palette;
    palette.setColor(QPalette::Window, c.background);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Base, c.raised);
    palette.setColor(QPalette::AlternateBase, c.surface);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.raised);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, c.raised);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.hint);
    palette.setColor(QPalette::Highlight, c.accent);
    palette.setColor(QPalette::HighlightedText, c.onAccent);
    palette.setColor(QPalette::Link, c.accent);
    palette.setColor(QPalette::LinkVisited, c.accent);
    palette.setColor(QPalette::Light, c.strong);
    palette.setColor(QPalette::Midlight, c.border);
    palette.setColor(QPalette::Mid, c.border);
    palette.setColor(QPalette::Dark, c.divider);
    palette.setColor(QPalette::Shadow, c.background);
    // These overrides must follow the calls above: setColor without a group sets every group, so
    // running them first would let the disabled colours be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, c.hint);
    }
    return palette;
}

// Component rules. Colours are written {name} after the set's fields; sizes are logical pixels
// (Qt's min-height counts the content box, so it is the component's height less its padding and
// border).
constexpr const char *sheetTemplate = R"css(
QWidget { font-family: "Segoe UI"; font-size: {body}; color: {text}; }
QMainWindow, QDialog { background: {background}; }
QDialog { border: 1px solid {border}; border-radius: 12px; }

QFrame[frameShape="4"], QFrame[frameShape="5"], QFrame[role="divider"] {
  background: {divider}; border: none; max-height: 1px; min-height: 1px; }
QFrame[role="vdivider"] { background: {border}; border: none; max-width: 1px; min-width: 1px; }

QPushButton { padding: 9px 12px; border-radius: 7px; font-size: {body}; }
QPushButton[variant="filled"] { background: {text}; color: {background};
  border: 2px solid transparent; padding: 7px 12px; min-height: 12px; font-weight: 600; }
QPushButton[variant="filled"]:disabled { background: {strong}; color: {hint}; }
QPushButton, QPushButton[variant="outlined"] {
  background: transparent; color: {text}; border: 1px solid {border}; min-height: 10px; }
QPushButton:hover, QPushButton[variant="outlined"]:hover { background: {hover}; }
QPushButton[variant="filled"]:hover { background: {text}; }
QPushButton[variant="text"] { background: transparent; color: {icon};
  border: 2px solid transparent; padding: 0px 6px; min-height: 26px; }
QPushButton[variant="text"]:hover { background: {hover}; }
QPushButton:disabled { color: {hint}; }
QPushButton:focus, QPushButton[variant="outlined"]:focus, QPushButton[variant="filled"]:focus,
QPushButton[variant="text"]:focus { border-color: {accent}; }

QToolButton { background: transparent; color: {icon}; border: none; border-radius: 7px;
  padding: 6px; min-width: 16px; min-height: 16px; qproperty-iconSize: 16px 16px; }
QToolButton:hover { background: {hover}; }
QToolButton:checked, QToolButton[active="true"] { background: {strong}; color: {textStrong}; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox {
  background: {raised}; color: {text}; border: 1px solid {divider}; border-radius: 8px;
  padding: 8px 9px; selection-background-color: {accent}; selection-color: {onAccent}; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus {
  border-color: {accent}; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: {hint}; }
QWidget[fieldFont="body"] { font-size: {field}; }
QWidget[fieldFont="mono"] { font-family: "Cascadia Mono"; font-size: {field}; }
QWidget[fieldFont="note"] { font-size: {note}; }
QLabel[role="fieldLabel"] { color: {textMuted}; font-size: {body}; }
QLabel[role="small"] { color: {textMuted}; font-size: {bodySmall}; }
QLabel[role="muted"] { color: {textMuted}; }
QLabel[role="hint"] { color: {hint}; }
QLabel[role="errorText"] { color: {error}; }
QLabel[role="codeSource"] { color: #6B7079; }
QPushButton[textAlign="left"] { text-align: left; }

QMenu { background: {raised}; border: 1px solid {border}; border-radius: 9px; padding: 4px 0px; }
QMenu::item { padding: 6px 12px; color: {text}; background: transparent; }
QMenu::item:selected { background: {hover}; }
QMenu::item:disabled { color: {hint}; }
QMenu::separator { height: 1px; background: {divider}; margin: 4px 0px; }
QComboBoxPrivateContainer { background: {raised}; border: 1px solid {border}; border-radius: 9px;
  padding: 4px 0px; }
QComboBox QAbstractItemView { background: {raised}; border: none; outline: none; padding: 0px; }
QComboBox QAbstractItemView::item { padding: 6px 12px; color: {text}; background: transparent;
  border-radius: 0px; }
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {
  background: {hover}; color: {text}; }

QToolTip { background: {raised}; color: {text}; border: 1px solid {border}; border-radius: 6px;
  padding: 4px 8px; font-size: {bodySmall}; }

QTabBar { qproperty-drawBase: 0; qproperty-expanding: 1; }
QTabBar::tab { background: transparent; color: {textMuted}; border: none; border-radius: 6px;
  padding: 0px; font-size: {label}; min-height: 28px; }
QTabBar::tab:hover { background: {hover}; }
QTabBar::tab:selected { background: {strong}; color: {textStrong}; font-weight: 500; }
QTabWidget::pane { border: none; }

QCheckBox { spacing: 6px; }

QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle { background: {border}; border-radius: 4px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QListView, QTreeView { background: transparent; border: none; outline: none; }
QListView::item, QTreeView::item { color: {text}; padding: 4px 8px; border-radius: 6px; }
QListView::item:hover, QTreeView::item:hover { background: {hover}; }
QListView::item:selected, QTreeView::item:selected { background: {selected}; color: {textStrong}; }

QProgressBar { background: {raised}; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: {accent}; border-radius: 2px; }

QWidget[role="error"] { background: {error}; color: {onError}; }
)css";

QString makeStyleSheet(const TeskColors &c)
{
    // Only exact {name} strings are replaced, so the rule braces of the CSS stay as they are.
    QString sheet = QString::fromUtf8(sheetTemplate);
    for (const TeskColors::Field &field : TeskColors::fields()) {
        // The closing brace keeps {text} from matching inside {textMuted} or {textStrong}, and
        // {body} from matching {bodySmall}. name() writes #rrggbb, so any alpha in a colour is
        // dropped.
        sheet.replace(QLatin1Char('{') + QLatin1String(field.name) + QLatin1Char('}'),
                      (c.*field.member).name());
    }
    // The error colours and the sizes lie outside the colour set, so they are replaced by hand. A
    // placeholder with no replacement would stay in the sheet as literal text.
    sheet.replace(QStringLiteral("{error}"), errorColor.name());
    sheet.replace(QStringLiteral("{onError}"), QColor(Qt::white).name());
    // Sizes in logical pixels become point strings: body 12.5 gives 9.375pt, bodySmall 11.5 gives
    // 8.625pt, and note 11 gives 8.25pt.
    sheet.replace(QStringLiteral("{body}"), points(12.5));
    sheet.replace(QStringLiteral("{bodySmall}"), points(11.5));
    sheet.replace(QStringLiteral("{label}"), points(12));
    sheet.replace(QStringLiteral("{field}"), points(12));
    sheet.replace(QStringLiteral("{note}"), points(11));
    // The role rules are appended after the replacements, since they already hold family names and
    // point sizes. Their attribute selectors let tagged widgets take precedence over the QWidget
    // font rule at the top of the sheet.
    sheet += fontRoleRules(sharedFontRoles());
    return sheet;
}

} // namespace

QFont uiFont(double pixels, int weight, double letterSpacing)
{
    // Starts from a default QFont, so only the family, hint, size, weight and spacing are set. The
    // style hint picks the system's sans-serif face when the named family is missing.
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI")});
    font.setStyleHint(QFont::SansSerif);
    // For example, 14 px becomes 10.5 pt.
    font.setPointSizeF(pointsOfLogicalPixels(pixels));
    // An int weight is cast to QFont::Weight, so callers pass QFont's weight values such as
    // QFont::DemiBold.
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Spacing is set only when it is non-zero, leaving the font's default spacing otherwise.
    // AbsoluteSpacing adds the value in pixels between letters, so -0.14 narrows each gap
    // slightly.
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    return font;
}

TeskTheme buildTeskTheme(bool dark)
{
    // The set is one of the two function-local statics, so the pointer stored in theme.colors
    // stays valid after the theme is copied or dropped.
    const TeskColors &c = dark ? TeskColors::dark() : TeskColors::light();
    TeskTheme theme;
    theme.dark = dark;
    theme.colors = &c;
    theme.error = errorColor;
    theme.onError = Qt::white;
    theme.palette = makePalette(c);
    // The application font uses the same 12.5 px as the sheet's {body} size; both come to 9.375
    // pt.
    theme.font = uiFont(12.5);
    theme.bodyMedium = {uiFont(12.5), c.text};
    theme.bodySmall = {uiFont(11.5), c.textMuted};
    theme.labelMedium = {uiFont(12), c.text};
    theme.labelSmall = {uiFont(11), c.textMuted};
    // Titles take the colour of where they stand.
    theme.titleSmall = {uiFont(13, QFont::DemiBold), std::nullopt};
    theme.titleMedium = {uiFont(14, QFont::DemiBold, -0.14), std::nullopt};
    theme.headlineSmall = {uiFont(22, QFont::DemiBold, -0.22), c.text};
    // The sheet is built last, from the same set as the palette, so both show the same colours.
    theme.styleSheet = makeStyleSheet(c);
    return theme;
}

TeskTextStyle sectionHeaderStyle(const TeskColors &colors)
{
    // 11 px gives 8.25 pt, at Medium weight, with 0.44 px added between letters.
    return {uiFont(11, QFont::Medium, 0.44), colors.textMuted};
}

TeskTextStyle monoStyle(double size, std::optional<QColor> color)
{
    // The families are tried in the listed order. The monospace hint and fixed pitch steer the
    // fallback when none of them is installed.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // The default size of 11 px gives 8.25 pt. The colour is passed through, so none means the
    // surrounding colour applies.
    font.setPointSizeF(pointsOfLogicalPixels(size));
    return {font, color};
}

} // namespace pavlune::ui
