// One page with every Material widget the preview draws, in Material 3 light and dark and
// Material 2 light: its layout must hold together (every part laid out inside the page) and
// a few pixels at known places of it must show the theme's colours, within a small tolerance.
// With PAVLUNE_GALLERY_DIR set, the three frames are also written there as PNG files to be
// looked at.

#include "../engine_test_support.h"

#include "toolkit/engine/icon_widgets.h"
#include "toolkit/engine/material/app_bar.h"
#include "toolkit/engine/material/badge.h"
#include "toolkit/engine/material/buttons.h"
#include "toolkit/engine/material/card.h"
#include "toolkit/engine/material/checkbox.h"
#include "toolkit/engine/material/chip.h"
#include "toolkit/engine/material/circle_avatar.h"
#include "toolkit/engine/material/drawer.h"
#include "toolkit/engine/material/grid_view.h"
#include "toolkit/engine/material/list_tile.h"
#include "toolkit/engine/material/list_view.h"
#include "toolkit/engine/material/navigation_bar.h"
#include "toolkit/engine/material/page_view.h"
#include "toolkit/engine/material/placeholder.h"
#include "toolkit/engine/material/progress_indicator.h"
#include "toolkit/engine/material/scaffold.h"
#include "toolkit/engine/material/scroll_view.h"
#include "toolkit/engine/material/slider.h"
#include "toolkit/engine/material/switch.h"
#include "toolkit/engine/material/text_field.h"
#include "toolkit/engine/material/theme.h"
#include "toolkit/engine/text_widgets.h"
#include "toolkit/material_icons.h"

#include "support/gui_application.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace pavlune::engine {
namespace {

using namespace pavlune::testing;
using namespace Qt::StringLiterals;
using toolkit::Color;
using toolkit::InputBorder;
using toolkit::InputDecoration;

constexpr Size kPage{1280, 1000};

// Resolves the name through toolkit::materialIcon and wraps the result in an Icon, so every icon
// on the page is built the same way.
WidgetPtr icon(const char16_t *name)
{
    return make<Icon>(toolkit::materialIcon(QStringView(name)));
}

WidgetPtr text(const QString &value)
{
    return make<Text>(value);
}

// Rows keep an 8 gap and ask for the minimum main-axis size, so the row is as wide as its children
// and gaps. Callers wrap them in left() so they stay at that width inside a stretching column.
WidgetPtr row(std::vector<WidgetPtr> children)
{
    auto line = std::make_shared<Row>(std::move(children));
    line->configuration.spacing = 8;
    line->configuration.mainAxisSize = toolkit::MainAxisSize::min;
    return line;
}

// Columns stretch their children across, so the slider, the linear indicator, the divider, the
// fields and the cards span the whole column width. Narrow widgets that should keep their own
// width go through left() instead.
WidgetPtr column(std::vector<WidgetPtr> children)
{
    auto stack = std::make_shared<Column>(std::move(children));
    stack->configuration.spacing = 8;
    stack->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::stretch;
    return stack;
}

// Align at centre-left lets a child keep its own size at the column's left edge. Without it, the
// stretching column would widen buttons and rows to the full width.
WidgetPtr left(WidgetPtr child)
{
    return make<Align>(Alignment::centerLeft(), std::move(child));
}

// Section titles in 16 px at weight 600, built with an explicit style rather than the theme's text
// styles.
WidgetPtr heading(const QString &title)
{
    toolkit::TextStyle style;
    style.fontSize = 16;
    style.fontWeight = toolkit::FontWeight::w600();
    return make<Text>(title, style);
}

// Only the elevated, filled and outlined buttons carry probes. Their names must match the list the
// test looks up with probeRect, or the layout checks for them fail.
WidgetPtr buttonsColumn()
{
    auto iconButtons = std::vector<WidgetPtr>{};
    // One IconButton per variant, all with the same icon and the same second argument, so the four
    // differ only in variant.
    for (ButtonVariant variant : {ButtonVariant::icon, ButtonVariant::iconFilled,
                                  ButtonVariant::iconFilledTonal, ButtonVariant::iconOutlined}) {
        iconButtons.push_back(make<IconButton>(icon(u"favorite"), true, variant));
    }
    // Rows of several buttons show the variants side by side. The rows built with false as the
    // second argument sit next to the plain ones for comparison.
    return column({
        heading(u"Botões"_s),
        left(probe(u"elevated"_s, elevatedButton(text(u"Elevado"_s)))),
        left(probe(u"filled"_s, filledButton(text(u"Preenchido"_s)))),
        left(filledTonalButton(text(u"Tonal"_s))),
        left(probe(u"outlined"_s, outlinedButton(text(u"Contorno"_s)))),
        left(textButton(text(u"Texto"_s))),
        left(row({buttonWithIcon(ButtonVariant::elevated, icon(u"add"), text(u"Novo"_s)),
                  buttonWithIcon(ButtonVariant::filled, icon(u"send"), text(u"Enviar"_s))})),
        left(
            row({elevatedButton(text(u"Inativo"_s), false), filledButton(text(u"Inativo"_s), false),
                 outlinedButton(text(u"Inativo"_s), false)})),
        left(row(std::move(iconButtons))),
        left(row({make<FloatingActionButton>(icon(u"edit"), FloatingActionButton::Size::small),
                  make<FloatingActionButton>(icon(u"edit"), FloatingActionButton::Size::large),
                  FloatingActionButton::extended(text(u"Criar"_s), icon(u"add"))})),
    });
}

// The chips get their flags set after construction, so these three need shared_ptrs of their own
// instead of make<>.
WidgetPtr selectionColumn()
{
    auto selectedChip = std::make_shared<Chip>(text(u"Selecionado"_s));
    selectedChip->selected = true;
    auto deletableChip = std::make_shared<Chip>(text(u"Removível"_s));
    deletableChip->deletable = true;
    auto badge = std::make_shared<Badge>(icon(u"notifications"), text(u"3"_s));
    auto vertical = std::make_shared<VerticalDivider>();
    // The slider and the linear indicator are not wrapped in left(), so they take the whole
    // stretched width. The placeholder and the vertical divider get heights from SizedBoxes
    // because nothing else in the column bounds them.
    return column({
        heading(u"Seleção e estado"_s),
        left(row({probe(u"checkbox"_s, make<Checkbox>(true)), make<Checkbox>(false),
                  make<Checkbox>(std::nullopt), make<Checkbox>(true, false)})),
        left(row({probe(u"switch"_s, make<Switch>(true)), make<Switch>(false),
                  make<Switch>(true, false)})),
        probe(u"slider"_s, make<Slider>(0.4)),
        probe(u"linear"_s, make<LinearProgressIndicator>(0.6)),
        left(row({make<CircularProgressIndicator>(0.7),
                  probe(u"avatar"_s, make<CircleAvatar>(text(u"AB"_s))), badge})),
        left(row({make<Chip>(text(u"Filtro"_s)), selectedChip, deletableChip})),
        make<SizedBox>(std::nullopt, 60.0, make<Placeholder>()),
        probe(u"divider"_s, make<Divider>()),
        make<SizedBox>(std::nullopt, 40.0,
                       row({text(u"Esquerda"_s), vertical, text(u"Direita"_s)})),
    });
}

// Three decorations cover the border styles: the default one, an outline with helper text, and a
// filled one with error and counter text. Only the outlined, filled and underline fields are
// probed, because the test reads their pixels.
WidgetPtr fieldsColumn()
{
    InputDecoration underline;
    underline.labelText = u"Nome"_s;
    InputDecoration outlined;
    outlined.labelText = u"E-mail"_s;
    outlined.helperText = u"Usamos só para o acesso"_s;
    outlined.border = InputBorder::outline();
    // prefixIcon is set on the widget after construction, not on the InputDecoration.
    auto outlinedField = std::make_shared<TextField>(outlined);
    outlinedField->widgets.prefixIcon = icon(u"mail");
    InputDecoration filled;
    filled.labelText = u"Senha"_s;
    filled.filled = true;
    filled.errorText = u"Mínimo de 8 caracteres"_s;
    filled.counterText = u"3/20"_s;
    // A TextFormField starts with "abc" as its text. With obscureText set it takes the error
    // decoration. The test later searches inside this field's probe for its input decorator.
    auto filledField = std::make_shared<TextFormField>(filled, u"abc"_s);
    filledField->obscureText = true;
    filledField->widgets.suffixIcon = icon(u"visibility");

    // A list tile with all four parts set: leading, title, subtitle and trailing.
    auto tile = std::make_shared<ListTile>();
    tile->leading = icon(u"person");
    tile->title = text(u"Maria Silva"_s);
    tile->subtitle = text(u"Online agora"_s);
    tile->trailing = icon(u"chevron_right");
    auto switchTile = std::make_shared<SwitchListTile>(true);
    switchTile->title = text(u"Notificações"_s);
    auto checkTile = std::make_shared<CheckboxListTile>(false);
    checkTile->title = text(u"Lembrar de mim"_s);

    // Every card holds a 44-high box with a centred label, so the three variants have the same
    // size. Only the elevated card gets a probe.
    const auto card = [](const QString &label, Card::Variant variant) {
        return make<Card>(make<SizedBox>(std::nullopt, 44.0, make<Center>(text(label))), variant);
    };
    return column({
        heading(u"Campos e listas"_s),
        probe(u"underline"_s, make<TextField>(underline, u"Ana"_s)),
        probe(u"outline"_s, outlinedField),
        probe(u"error"_s, filledField),
        tile,
        switchTile,
        checkTile,
        probe(u"card"_s, card(u"Cartão elevado"_s, Card::Variant::elevated)),
        card(u"Cartão preenchido"_s, Card::Variant::filled),
        card(u"Cartão contornado"_s, Card::Variant::outlined),
    });
}

// Builds the structural widgets, each in a fixed-height box where it would otherwise have no
// bounded height: drawer, bottom bar, grid, separated list, pages and a scroll view.
WidgetPtr structureColumn()
{
    std::vector<WidgetPtr> drawerItems;
    // QString::fromUtf16 turns each char16_t literal into a tile title. Every item uses the same
    // folder icon.
    for (const char16_t *label : {u"Início", u"Mensagens", u"Ajustes"}) {
        auto item = std::make_shared<ListTile>();
        item->leading = icon(u"folder");
        item->title = text(QString::fromUtf16(label));
        drawerItems.push_back(item);
    }
    // The drawer is 280 wide. It is put through left() inside a 170-high box so it keeps that
    // width instead of being stretched.
    auto drawer = std::make_shared<Drawer>(make<ListView>(drawerItems));
    drawer->width = 280;

    // Each item is filled in order as icon, an empty second field, label and an empty fourth
    // field.
    std::vector<BottomNavigationBarItem> items{{icon(u"home"), {}, u"Início"_s, {}},
                                               {icon(u"search"), {}, u"Busca"_s, {}},
                                               {icon(u"person"), {}, u"Perfil"_s, {}}};
    std::vector<WidgetPtr> cells;
    // Six colours, one per grid cell, each drawn by colored().
    const std::uint32_t tones[] = {0xFFE57373u, 0xFF81C784u, 0xFF64B5F6u,
                                   0xFFFFB74Du, 0xFFBA68C8u, 0xFF4DB6ACu};
    for (std::uint32_t tone : tones) {
        cells.push_back(colored(tone));
    }
    // Three cells per row gives two rows for the six cells. An aspect ratio of 3 makes each cell
    // three times as wide as it is tall. shrinkWrap lets the grid take only its content's height
    // inside the column.
    auto grid = GridView::count(3, cells);
    grid->mainAxisSpacing = 4;
    grid->crossAxisSpacing = 4;
    grid->childAspectRatio = 3;
    grid->shrinkWrap = true;
    // Six items labelled "Item 1" to "Item 6" (index + 1), each 20 high, with a Divider built
    // between neighbours. They sit in a 110-high box.
    auto list = ListView::separated(
        [](BuildContext &, int index) -> WidgetPtr {
            return make<SizedBox>(std::nullopt, 20.0,
                                  left(text(u"Item "_s + QString::number(index + 1))));
        },
        [](BuildContext &, int) -> WidgetPtr { return make<Divider>(); }, 6);
    // Two pages: the first is coloured with centred text and the second is a plain colour. The
    // PageView gets its 60 height from the SizedBox below.
    auto pages = std::make_shared<PageView>(std::vector<WidgetPtr>{
        colored(0xFF90CAF9u, make<Center>(text(u"Página 1"_s))), colored(0xFFA5D6A7u)});
    // Eight text lines are put in a SingleChildScrollView inside a 60-high box.
    std::vector<WidgetPtr> tall;
    for (int i = 0; i < 8; ++i) {
        tall.push_back(text(u"Linha "_s + QString::number(i + 1)));
    }
    return column({
        heading(u"Estrutura"_s),
        probe(u"drawer"_s, make<SizedBox>(std::nullopt, 170.0, left(drawer))),
        probe(u"bottomBar"_s, make<BottomNavigationBar>(items)),
        grid,
        make<SizedBox>(std::nullopt, 110.0, list),
        make<SizedBox>(std::nullopt, 60.0, pages),
        make<SizedBox>(std::nullopt, 60.0,
                       make<SingleChildScrollView>(make<Column>(std::move(tall)))),
    });
}

// The app bar's bottom is a 40-high PreferredSize holding two chips, which is why the test expects
// the bar to be 56 + 40 high. Each of the four columns is Expanded with equal flex, so each gets
// 1280 / 4 = 320 of width, or 296 inside its 12 padding.
WidgetPtr galleryPage()
{
    auto bar = std::make_shared<AppBar>();
    bar->leading = make<IconButton>(icon(u"menu"));
    bar->title = text(u"Galeria Material"_s);
    bar->actions = {make<IconButton>(icon(u"search")), make<IconButton>(icon(u"more_vert"))};
    bar->bottom = std::make_shared<PreferredSize>(
        40.0,
        make<Padding>(EdgeInsets::symmetric(16, 4),
                      left(row({make<Chip>(text(u"Todos"_s)), make<Chip>(text(u"Novos"_s))}))));

    std::vector<WidgetPtr> columns;
    // Each column builder runs once here, and its result is wrapped before going into the body
    // row.
    for (WidgetPtr content :
         {buttonsColumn(), selectionColumn(), fieldsColumn(), structureColumn()}) {
        columns.push_back(make<Expanded>(make<Padding>(EdgeInsets::all(12), content)));
    }
    auto body = std::make_shared<Row>(std::move(columns));
    // Start alignment puts the four columns of different heights at the top of the body, not
    // centred against each other.
    body->configuration.crossAxisAlignment = toolkit::CrossAxisAlignment::start;

    // The Scaffold places the probed body, app bar, FAB and navigation bar. The test checks their
    // rects against each other and against kPage.
    auto page = std::make_shared<Scaffold>(probe(u"body"_s, body));
    page->appBar = probe(u"appBar"_s, bar);
    page->floatingActionButton = probe(u"fab"_s, make<FloatingActionButton>(icon(u"add")));
    std::vector<NavigationDestination> destinations{{icon(u"home"), {}, u"Início"_s},
                                                    {icon(u"explore"), {}, u"Explorar"_s},
                                                    {icon(u"settings"), {}, u"Ajustes"_s}};
    page->bottomNavigationBar = probe(u"navigation"_s, make<NavigationBar>(destinations));
    return page;
}

// Pairs a theme with the name used both for SCOPED_TRACE and as the PNG file name.
struct Look
{
    const char *name;
    ThemeData theme;
};

// The checks read useMaterial3 from each theme to choose their expected colours, so the outcome
// rests on that field and not on these names.
std::vector<Look> looks()
{
    return {{"m3-light", ThemeData::light(true)},
            {"m3-dark", ThemeData::dark(true)},
            {"m2-light", ThemeData::light(false)}};
}

::testing::AssertionResult near(QRgb actual, const Color &expected, int tolerance = 3)
{
    // Only the red, green and blue channels are compared, each within the tolerance inclusive, and
    // alpha is ignored. On failure both colours are reported in #rrggbb form.
    const QRgb wanted = expected.toARGB32();
    if (std::abs(qRed(actual) - qRed(wanted)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(wanted)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(wanted)) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << QColor(actual).name().toStdString() << " is not "
                                         << QColor(wanted).name().toStdString();
}

/// `over` drawn on the opaque `under`.
Color blend(const Color &over, const Color &under)
{
    // Source-over compositing onto an opaque colour, with channels in 0..1. Each result channel is
    // top·a + bottom·(1 − a), scaled to 0..255 and rounded. Example: top 0, bottom 1, a 0.12 gives
    // 0.88·255 = 224.4, which becomes 224. The result is always opaque.
    const double a = over.a();
    const auto channel = [a](double top, double bottom) {
        return static_cast<int>(std::lround((top * a + bottom * (1 - a)) * 255));
    };
    return Color::fromARGB(255, channel(over.r(), under.r()), channel(over.g(), under.g()),
                           channel(over.b(), under.b()));
}

/// A band of colours across a thin line: each span from `from` to `to` (in pixels, along the
/// probed column or row) in its colour.
struct Span
{
    // Positions are in pixels along the probed line and may be fractional. A span covers from from
    // up to to.
    double from;
    double to;
    Color colour;
};

/// What an antialiased pixel from `at` to `at + 1` shows over `spans`: their colours weighted
/// by how much of the pixel each covers.
Color coverage(const std::vector<Span> &spans, int at)
{
    double r = 0, g = 0, b = 0;
    for (const Span &span : spans) {
        const double covered =
            std::max(0.0, std::min<double>(span.to, at + 1) - std::max<double>(span.from, at));
        r += covered * span.colour.r();
        g += covered * span.colour.g();
        b += covered * span.colour.b();
    }
    // Weights sum to 1 only where the spans cover the whole pixel. lineAt's spans reach four
    // pixels past the line on each side, so every pixel it checks is fully covered.
    return Color::fromARGB(255, int(std::lround(r * 255)), int(std::lround(g * 255)),
                           int(std::lround(b * 255)));
}

/// Checks the pixels around a one-pixel line at `line` (a row when `vertical`, else a column)
/// against the spans an antialiased drawing would mix.
::testing::AssertionResult lineAt(const QImage &image, bool vertical, int across, double line,
                                  const Color &before, const Color &ink, const Color &after)
{
    // Four pixels of before, the one-pixel line of ink, then four pixels of after. A fractional
    // line splits its ink between two pixels.
    const std::vector<Span> spans{
        {line - 4, line, before}, {line, line + 1, ink}, {line + 1, line + 5, after}};
    // Three pixels are checked, from floor(line) − 1 to floor(line) + 1. For an integer line these
    // are the pixel before, the line pixel and the pixel after.
    for (int at = int(std::floor(line)) - 1; at <= int(std::floor(line)) + 1; ++at) {
        // When vertical, across is the x column and at walks down in y. Otherwise across is the y
        // row and at walks along in x.
        const QRgb actual = vertical ? image.pixel(across, at) : image.pixel(at, across);
        // The tolerance is 6 here, above near's default of 3, to leave room for antialiasing.
        if (auto result = near(actual, coverage(spans, at), 6); !result) {
            return result << " at " << at;
        }
    }
    return ::testing::AssertionSuccess();
}

class MaterialGallery : public GuiApplicationTest
{
};

TEST_F(MaterialGallery, EveryWidgetOnOnePageInTheThreeLooks)
{
    // When the variable is unset, getenv returns null and nothing is written.
    const char *folder = std::getenv("PAVLUNE_GALLERY_DIR");
    for (const Look &look : looks()) {
        SCOPED_TRACE(look.name);
        const ThemeData &theme = look.theme;
        const toolkit::ColorScheme &scheme = theme.colorScheme;
        const bool m3 = theme.useMaterial3;
        // Each look gets a fresh view of kPage size, so no layout or pixels carry over between
        // themes.
        View view(kPage);
        view.setRoot(make<Theme>(theme, galleryPage()));
        // The frame must be drawn before image() or probeRect() read anything from the view.
        view.drawFrame();
        const QImage image = view.image();
        if (folder != nullptr) {
            // The file is named after the look, for example m3-light.png, inside the given folder.
            image.save(QDir(QString::fromLocal8Bit(folder))
                           .filePath(QString::fromLatin1(look.name) + u".png"_s));
        }

        // The page holds together: every part is laid out, inside the page, in its place.
        const QRectF page(0, 0, kPage.width, kPage.height);
        // These are all the probe names from the builders. Each one must come out non-empty and
        // lie inside the 1280 × 1000 page.
        for (const QString &name :
             {u"appBar"_s, u"body"_s, u"fab"_s, u"navigation"_s, u"elevated"_s, u"filled"_s,
              u"outlined"_s, u"checkbox"_s, u"switch"_s, u"slider"_s, u"linear"_s, u"avatar"_s,
              u"divider"_s, u"underline"_s, u"outline"_s, u"error"_s, u"card"_s, u"drawer"_s,
              u"bottomBar"_s}) {
            SCOPED_TRACE(name.toStdString());
            const QRectF rect = probeRect(view, name);
            EXPECT_GT(rect.width(), 0);
            EXPECT_GT(rect.height(), 0);
            EXPECT_TRUE(page.contains(rect));
        }
        const QRectF appBar = probeRect(view, u"appBar"_s);
        const QRectF navigation = probeRect(view, u"navigation"_s);
        // Full width at the top, 56 for the bar itself plus the 40 of its bottom chips.
        EXPECT_EQ(appBar, QRectF(0, 0, kPage.width, 56 + 40));
        EXPECT_EQ(navigation.bottom(), kPage.height);
        // The body must fill exactly the space between the bar and the navigation, for example
        // from y 96 down to navigation.top().
        EXPECT_EQ(probeRect(view, u"body"_s),
                  QRectF(0, appBar.bottom(), kPage.width, navigation.top() - appBar.bottom()));
        EXPECT_LE(probeRect(view, u"fab"_s).bottom(), navigation.top());

        // Pixels at known places, each in the colour the theme gives it.
        const auto at = [&image](const QRectF &rect, double fx, double fy) {
            return image.pixel(int(rect.left() + fx * rect.width()),
                               int(rect.top() + fy * rect.height()));
        };
        // The scaffold background serves both as the expected background and as the colour that
        // translucent inks are blended over.
        const Color page_ = theme.scaffoldBackgroundColor;
        // The app bar: surface (Material 3), primary (Material 2), at its right end.
        EXPECT_TRUE(near(at(appBar, 0.6, 0.1), m3 ? scheme.surface() : scheme.primary()));
        // The navigation bar: surfaceContainer (Material 3), surface (Material 2).
        EXPECT_TRUE(
            near(at(navigation, 0.02, 0.5), m3 ? scheme.surfaceContainer() : scheme.surface()));
        // The floating button: primaryContainer (Material 3), secondary (Material 2), left of
        // its icon.
        EXPECT_TRUE(near(at(probeRect(view, u"fab"_s), 0.2, 0.5),
                         m3 ? scheme.primaryContainer() : scheme.secondary()));
        // The elevated button: surfaceContainerLow (Material 3), primary (Material 2), at its
        // left end; the filled one primary.
        EXPECT_TRUE(near(at(probeRect(view, u"elevated"_s), 0.08, 0.5),
                         m3 ? scheme.surfaceContainerLow() : scheme.primary()));
        EXPECT_TRUE(near(at(probeRect(view, u"filled"_s), 0.08, 0.5), scheme.primary()));
        // The outlined button's side at its left middle: outline (Material 3), onSurface at
        // 12 % over the page (Material 2). The side is a one-pixel ring filled with
        // antialiasing, so its pixels come within a few steps more of the page.
        const QRectF outlined = probeRect(view, u"outlined"_s);
        // The pixel at the button's exact left edge is read with tolerance 8, looser than the
        // default, because the ring's antialiasing mixes it with the page.
        EXPECT_TRUE(near(image.pixel(int(outlined.left()), int(outlined.center().y())),
                         m3 ? scheme.outline() : blend(scheme.onSurface().withOpacity(0.12), page_),
                         8));
        // The divider's line in the middle of its 16: outlineVariant (Material 3), the
        // divider colour over the page (Material 2).
        const QRectF divider = probeRect(view, u"divider"_s);
        // The probe's centre column is walked downward. With an integer top, the rows top + 7 and
        // top + 8 each show half the line and half the page.
        EXPECT_TRUE(lineAt(image, true, int(divider.center().x()), divider.top() + 7.5, page_,
                           m3 ? scheme.outlineVariant() : blend(theme.dividerColor, page_), page_));
        // The outlined field's border along its left edge.
        const QRectF outline = probeRect(view, u"outline"_s);
        // This scan runs horizontally along the row 20 below the field's top, across the left
        // border at outline.left().
        EXPECT_TRUE(lineAt(
            image, false, int(outline.top() + 20), outline.left(), page_,
            m3 ? scheme.outline() : blend(scheme.onSurface().withOpacity(0.38), page_), page_));
        // The field with an error: its underline in the error colour.
        auto *errorBox = findProbe(view, u"error"_s);
        // An ASSERT returns from the whole test function, so a missing probe also skips the looks
        // not yet checked.
        ASSERT_NE(errorBox, nullptr);
        const QRectF error = probeRect(view, u"error"_s);
        // The search descends by keeping the last child each render box visits. It stops at the
        // first RenderInputDecorator, or at a box with no children, where next stays null.
        RenderBox *decorator = errorBox->child();
        while (decorator != nullptr && dynamic_cast<RenderInputDecorator *>(decorator) == nullptr) {
            RenderBox *next = nullptr;
            decorator->visitChildren([&next](RenderBox &child) { next = &child; });
            decorator = next;
        }
        ASSERT_NE(decorator, nullptr);
        // The error underline is taken as the container's last pixel row: container fill above it,
        // page below it. In Material 2 the fill is a fixed translucent black blended over the
        // page.
        const double container = static_cast<RenderInputDecorator *>(decorator)->containerHeight();
        const Color fill = m3 ? scheme.surfaceContainerHighest() : blend(Color(0x0A000000u), page_);
        EXPECT_TRUE(lineAt(image, true, int(error.center().x()), error.top() + container - 1, fill,
                           scheme.error(), page_));
        // The page itself, under the buttons.
        const QRectF body = probeRect(view, u"body"_s);
        // The point is 20 px in from the body's left edge and three quarters of the way down the
        // body, where the page background is expected.
        EXPECT_TRUE(near(image.pixel(int(body.left()) + 20, int(body.top() + 0.75 * body.height())),
                         page_));
    }
}

TEST_F(MaterialGallery, BareIconsTakeTheThemesIconColour)
{
    // Theme hands its icon theme down: black at 87 % in light themes, white in dark ones.
    const struct
    {
        const char *name;
        ThemeData theme;
        Color colour;
    } cases[] = {
        {"m3 light", ThemeData::light(true), Color(0xDD000000u)},
        {"m3 dark", ThemeData::dark(true), Color(0xFFFFFFFFu)},
        {"m2 light", ThemeData::light(false), Color(0xDD000000u)},
        {"m2 dark", ThemeData::dark(false), Color(0xFFFFFFFFu)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A 100 square view holding only a centred icon, so its colour and size come from the
        // theme's icon theme alone.
        View view({100, 100});
        view.setRoot(make<Theme>(c.theme, make<Center>(icon(u"home"))));
        view.drawFrame();
        RenderIcon *found = nullptr;
        // std::function lets the lambda call itself through the reference it captures. The walk is
        // depth-first, and the last RenderIcon visited is the one kept.
        std::function<void(RenderBox &)> visit = [&](RenderBox &box) {
            if (auto *iconBox = dynamic_cast<RenderIcon *>(&box)) {
                found = iconBox;
            }
            box.visitChildren(visit);
        };
        visit(*view.renderView());
        ASSERT_NE(found, nullptr);
        // Exact equality is used here: the icon's configured colour is compared, not drawn pixels,
        // so there is no tolerance. Its size must be 24.
        EXPECT_EQ(found->config().color, c.colour);
        EXPECT_EQ(found->config().size, 24);
    }
}

} // namespace
} // namespace pavlune::engine
