/*
 * Builds the theme page's colour cards from the open project and turns taps on them into theme
 * edits. rebuild clears the panel area and, when the editor reports a FlutterFlow theme file,
 * makes one panel per mode with its colours sorted into flutterFlowGroups and any others under a
 * custom section; otherwise it makes a MaterialApp panel (seed and read-only scheme) and a panel
 * for the app colours file. Each ColorCard holds its tap and remove callbacks, which run the pick,
 * addColor or removeColor coroutines through start; these call the editor's theme commands. The
 * editor's changed signal then triggers rebuild whenever the revision differs from the one last
 * shown.
 */
#include "features/project_pages/theme_page.h"

#include "core/editor/editor_controller.h"
#include "core/editor/theme_commands.h"
#include "core/eval/eval_env.h"
#include "core/eval/expression_evaluator.h"
#include "core/model/expression_reader.h"
#include "core/preview/theme_reader.h"
#include "core/project/project_app_entry.h"
#include "core/theme/theme_colors.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

QString colorCode(std::uint32_t argb)
{
    // Masks off alpha and pads the lower-case hex to six digits: 0xFF0000FF gives "#0000ff", and
    // 0x8022D3EE gives "#22d3ee" plus " · 50%" because 128 * 100 / 255 = 50.2 rounds to 50.
    QString code = u"#"_s + QString::number(argb & 0xFFFFFFu, 16).rightJustified(6, u'0');
    const std::uint32_t alpha = argb >> 24;
    if (alpha != 255) {
        code += u" · "_s + QString::number(std::lround(alpha * 100.0 / 255.0)) + u'%';
    }
    return code;
}

const std::vector<ColorGroup> &flutterFlowGroups()
{
    // Built once on first call; the order of groups and of names is the order in which rebuild
    // lays out sections and cards.
    static const std::vector<ColorGroup> groups{
        {u"Cores da marca"_s, {u"primary"_s, u"secondary"_s, u"tertiary"_s, u"alternate"_s}},
        {u"Cores utilitárias"_s,
         {u"primaryText"_s, u"secondaryText"_s, u"primaryBackground"_s, u"secondaryBackground"_s}},
        {u"Cores de destaque"_s, {u"accent1"_s, u"accent2"_s, u"accent3"_s, u"accent4"_s}},
        {u"Cores semânticas"_s, {u"success"_s, u"warning"_s, u"error"_s, u"info"_s}},
    };
    return groups;
}

ColorCard::ColorCard(const QString &name, std::uint32_t argb, std::function<void()> onTap,
                     std::function<void()> onRemove)
    : m_name(name), m_argb(argb), m_onTap(std::move(onTap)), m_onRemove(std::move(onRemove))
{
    // paintEvent's coordinates assume this size: swatch from y 8 to 54, name from 60 to 78, code
    // from 78 to 94. CardFlow also places cards by this size.
    setFixedSize(140, 100);
    setObjectName(u"color:"_s + name);
    // Read-only cards pass an empty onTap, so only tappable cards get the pointing cursor.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
    setToolTip(name);
}

void ColorCard::tap()
{
    if (m_onTap) {
        m_onTap();
    }
}

void ColorCard::removeTapped()
{
    if (m_onRemove) {
        m_onRemove();
    }
}

namespace {

QRect closeRect(const QWidget *card)
{
    // A 16-px square on the name's band, 26 px from the right edge (x 114 on a 140-px card).
    // paintEvent and mouseReleaseEvent share it so the hit area matches the drawn icon.
    return QRect(card->width() - 26, 60, 16, 16);
}

} // namespace

void ColorCard::paintEvent(QPaintEvent *)
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the antialiased 1-px border inside the widget instead of clipping
    // half of it.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(card, colors.background);
    painter.setPen(QPen(colors.divider, 1));
    painter.drawPath(card);
    QPainterPath swatch;
    swatch.addRoundedRect(QRectF(8.5, 8.5, width() - 17, 46), 6, 6);
    // A checker under transparent colours, so that their alpha shows.
    if ((m_argb >> 24) != 255) {
        painter.save();
        painter.setClipPath(swatch);
        // Six-pixel cells whose shade flips with the parity of (x + y) / 6: at (8, 8) the quotient
        // is 2, white; at (14, 8) it is 3, grey. The clip trims cells to the rounded swatch.
        for (int y = 8; y < 56; y += 6) {
            for (int x = 8; x < width() - 8; x += 6) {
                painter.fillRect(x, y, 6, 6,
                                 ((x + y) / 6) % 2 ? QColor(0xCC, 0xCC, 0xCC) : Qt::white);
            }
        }
        painter.restore();
    }
    // Filled after the checker so a translucent colour blends over it; the outline reuses the
    // divider pen still set from the card border.
    painter.fillPath(swatch, QColor::fromRgba(m_argb));
    painter.drawPath(swatch);
    const QFont nameFont = ui::uiFont(12.5, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(colors.text);
    // Reserves 20 px for the close icon on removable cards, so a 140-px card elides the name at
    // 104 px instead of 124.
    const int nameWidth = width() - 16 - (m_onRemove ? 20 : 0);
    painter.drawText(QRect(8, 60, nameWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, nameWidth));
    if (m_onRemove) {
        ui::paintIcon(painter, ui::materialOrBlank(u"close"),
                      QRectF(closeRect(this)).adjusted(1, 1, -1, -1), colors.textMuted);
    }
    // setFamilies supplies the fallback list when the first family is missing; the size is
    // converted from 11 logical pixels.
    QFont mono(QStringList{u"Cascadia Mono"_s, u"Consolas"_s, u"monospace"_s}.front());
    mono.setFamilies({u"Cascadia Mono"_s, u"Consolas"_s, u"monospace"_s});
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(ui::pointsOfLogicalPixels(11));
    painter.setFont(mono);
    painter.setPen(colors.textMuted);
    painter.drawText(QRect(8, 78, width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     colorCode(m_argb));
}

void ColorCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Only left-button releases act. The close icon is checked before the tap, so a click on it
    // removes the colour rather than opening the picker.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (m_onRemove && closeRect(this).contains(event->position().toPoint())) {
        removeTapped();
        return;
    }
    tap();
}

namespace {

/// A titled card: 14-px title at weight 700, then the children.
Box *panel(const QString &title)
{
    // Spacing 0 so the only gap between the title and the children is the explicit 14 px below.
    auto *box = new Box(role(&ui::TeskColors::surface), 10);
    box->setObjectName(u"panel"_s);
    box->column()->setSpacing(0);
    auto *heading = new Text(title, 14, role(&ui::TeskColors::text), 700);
    heading->setObjectName(u"panelTitle"_s);
    box->column()->addWidget(heading);
    box->column()->addSpacing(14);
    return box;
}

/// A wrapping row of fixed-size cards with 10 px between them and between lines.
class CardFlow : public QWidget
{
public:
    explicit CardFlow(QList<QWidget *> cards) : m_cards(std::move(cards))
    {
        for (QWidget *card : m_cards) {
            card->setParent(this);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Lets the parent layout give the flow enough height for all wrapped lines at its current
    // width.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    // Cards are not in a layout, so they are repositioned only here, on each resize.
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Measures (move false) and positions (move true) with the same greedy pass. A card wraps when
    // it would overflow, unless it is first on its line, so a card wider than the flow still gets
    // placed. Example at width 300 with 140x100 cards: x runs 0, then 150, then 300 + 140
    // overflows, so the third card wraps to y 110 and the height is 210. Empty gives 0.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget *card : m_cards) {
            const QSize size = card->size();
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + 10;
                line = 0;
            }
            if (move) {
                card->move(x, y);
            }
            x += size.width() + 10;
            line = std::max(line, size.height());
        }
        return m_cards.isEmpty() ? 0 : y + line;
    }

    QList<QWidget *> m_cards;
};

/// A section: the muted title at weight 600 (none when empty), the cards, 18 px below.
QWidget *section(const QString &title, QList<QWidget *> cards)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(8);
    if (!title.isEmpty()) {
        auto *heading = new Text(title, 12.5, role(&ui::TeskColors::textMuted), 600);
        heading->setObjectName(u"sectionTitle"_s);
        column->addWidget(heading);
    }
    column->addWidget(new CardFlow(std::move(cards)));
    return holder;
}

const core::EvalEnv &pageScope()
{
    // One shared scope with a 390x844 screen and no theme, used to turn colour expressions into
    // values.
    static const core::EvalEnv scope(core::EvalEnvFields{.screenSize = {390, 844}});
    return scope;
}

} // namespace

ThemePage::ThemePage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon(u"palette_outlined"_s, 22, role(&ui::TeskColors::text)));
    header->addWidget(headline(u"Cores"_s));
    header->addStretch(1);
    header->addWidget(button(u"Adicionar cor"_s, "filled", u"add"_s,
                             [this] { start(this, m_services, addColor(), "add colour"); }));
    column->addLayout(header);
    column->addSpacing(6);
    m_panels = new QWidget;
    new QVBoxLayout(m_panels);
    m_panels->layout()->setContentsMargins(0, 0, 0, 0);
    m_panels->layout()->setSpacing(0);
    column->addWidget(m_panels);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollPage(content, 1100 + 56));
    // Rebuilds only when the revision has moved since the last rebuild, so notifications that
    // leave the revision unchanged keep the current widgets.
    connect(&m_services.editor, &NotifierBase::changed, this, [this] {
        if (m_services.editor.state().revision != m_shownRevision) {
            rebuild();
        }
    });
    rebuild();
}

QList<ColorCard *> ThemePage::cards() const
{
    return m_panels->findChildren<ColorCard *>();
}

QStringList ThemePage::titles() const
{
    QStringList titles;
    // Only labels tagged by panel and section count; the description and empty-state texts carry
    // neither object name and are skipped.
    for (QLabel *label : m_panels->findChildren<QLabel *>()) {
        if (label->objectName() == u"panelTitle") {
            titles.append(u"# "_s + label->text());
        } else if (label->objectName() == u"sectionTitle") {
            titles.append(label->text());
        }
    }
    return titles;
}

void ThemePage::rebuild()
{
    core::EditorController &editor = m_services.editor;
    // Recorded before building so the changed handler can tell whether this state is already on
    // screen.
    m_shownRevision = editor.state().revision;
    QLayout *column = m_panels->layout();
    // Removes the previous panels; every rebuild starts from an empty column.
    clearLayout(column);
    const std::optional<core::FlutterFlowThemeFile> ff = editor.theme().flutterFlowTheme();
    auto *about =
        new Text(ff ? u"Cores do tema do projeto (lib/flutter_flow/flutter_flow_theme.dart). "
                      u"Clique numa cor para editar."_s
                    : u"Cores usadas em todo o app. Clique numa cor para editar."_s,
                 12.5, role(&ui::TeskColors::textMuted));
    about->setWordWrap(true);
    about->setContentsMargins(0, 0, 0, 16);
    column->addWidget(about);
    auto addPanel = [column](Box *box) {
        column->addWidget(box);
        auto *gap = new QWidget;
        gap->setFixedHeight(18);
        column->addWidget(gap);
    };
    // Each card's tap opens the picker at its current colour and writes the result with
    // themeSetColor for that mode; app colours pass no mode.
    auto tapFor = [this](std::optional<QString> mode, QString name, std::uint32_t argb) {
        return [this, mode, name, argb] {
            start(this, m_services,
                  pick(argb,
                       [this, mode, name](std::uint32_t picked) {
                           m_services.editor.theme().themeSetColor(mode, name, picked);
                       }),
                  "theme colour");
        };
    };
    auto removeFor = [this](QString name) {
        return [this, name] {
            start(this, m_services, removeColor(name), "remove colour");
        };
    };
    if (ff) {
        // Modes without colours get no panel; each other mode gets a panel titled with its name.
        for (const core::ModeColors &mode : ff->colors()) {
            if (mode.second.empty()) {
                continue;
            }
            Box *box = panel(mode.first);
            QSet<QString> grouped;
            for (const ColorGroup &group : flutterFlowGroups()) {
                QList<QWidget *> cards;
                for (const QString &name : group.names) {
                    // Every group name is recorded even when the mode lacks it, so the leftover
                    // pass below only takes names outside all groups. Group cards get no remove
                    // callback; only leftover ones are removable.
                    grouped.insert(name);
                    for (const core::ThemeColorEntry &entry : mode.second) {
                        if (entry.name == name) {
                            const auto argb = std::uint32_t(entry.value);
                            cards.append(
                                new ColorCard(name, argb, tapFor(mode.first, name, argb), {}));
                            // Only the first entry with a given name becomes a card.
                            break;
                        }
                    }
                }
                if (!cards.isEmpty()) {
                    box->column()->addWidget(section(group.title, cards));
                }
            }
            QList<QWidget *> own;
            for (const core::ThemeColorEntry &entry : mode.second) {
                if (!grouped.contains(entry.name)) {
                    const auto argb = std::uint32_t(entry.value);
                    own.append(new ColorCard(entry.name, argb, tapFor(mode.first, entry.name, argb),
                                             removeFor(entry.name)));
                }
            }
            if (!own.isEmpty()) {
                box->column()->addWidget(section(u"Cores personalizadas"_s, own));
            }
            addPanel(box);
        }
        // The early return keeps a FlutterFlow project from also getting the MaterialApp panels.
        revealChildren(m_panels);
        return;
    }
    // The MaterialApp's theme.
    std::vector<std::shared_ptr<const core::ParsedFile>> parses;
    for (const auto &[path, parse] : editor.state().parsed) {
        parses.push_back(parse);
    }
    // The theme is read from whichever parsed file findAppEntry picks as the app entry.
    const core::AppEntryInfo entry = core::findAppEntry(parses);
    const toolkit::ThemeData theme = core::readProjectTheme(entry.themeSource);
    const toolkit::ColorScheme &scheme = theme.colorScheme;
    Box *material = panel(u"Tema do MaterialApp"_s);
    if (const std::optional<core::ThemeCommands::SeedColor> seed = editor.theme().seedColor()) {
        const std::optional<toolkit::Color> evaluated =
            core::evalAs<toolkit::Color>(core::parseExpression(seed->source), pageScope());
        // If the seed's source does not evaluate in the page scope, the card shows the scheme's
        // primary colour instead.
        const std::uint32_t argb = evaluated ? evaluated->value() : scheme.primary().value();
        const std::uint32_t primary = scheme.primary().value();
        material->column()->addWidget(section(
            u"Cor-semente (gera todo o esquema de cores)"_s,
            {new ColorCard(seed->source, argb,
                           [this, primary] {
                               // The picked colour goes to setSeedColor, which replaces the seed;
                               // the scheme cards below follow on the next rebuild.
                               start(this, m_services,
                                     pick(primary,
                                          [this](std::uint32_t picked) {
                                              m_services.editor.theme().setSeedColor(picked);
                                          }),
                                     "seed colour");
                           },
                           {})}));
    } else {
        auto *none = new Text(u"O tema deste projeto não usa cor-semente (colorSchemeSeed / "
                              u"ColorScheme.fromSeed); edite-o pela aba Código."_s,
                              12.5, role(&ui::TeskColors::textMuted));
        none->setWordWrap(true);
        none->setContentsMargins(0, 0, 0, 14);
        material->column()->addWidget(none);
    }
    material->column()->addWidget(
        section(u"Esquema resultante (somente leitura)"_s,
                {new ColorCard(u"primary"_s, scheme.primary().value(), {}, {}),
                 new ColorCard(u"secondary"_s, scheme.secondary().value(), {}, {}),
                 new ColorCard(u"tertiary"_s, scheme.tertiary().value(), {}, {}),
                 new ColorCard(u"surface"_s, scheme.surface().value(), {}, {}),
                 new ColorCard(u"error"_s, scheme.error().value(), {}, {})}));
    addPanel(material);

    Box *own = panel(u"Cores personalizadas (lib/theme/app_colors.dart)"_s);
    const std::optional<core::AppColorsFile> colors = editor.theme().appColors();
    // An app colours file with no colours shows the same hint as a missing file.
    if (colors && !colors->colors().empty()) {
        QList<QWidget *> cards;
        for (const core::ThemeColorEntry &color : colors->colors()) {
            const auto argb = std::uint32_t(color.value);
            cards.append(new ColorCard(color.name, argb, tapFor(std::nullopt, color.name, argb),
                                       removeFor(color.name)));
        }
        own->column()->addWidget(section(QString(), cards));
    } else {
        auto *none = new Text(u"Nenhuma cor ainda. Use \"Adicionar cor\": o arquivo é criado e as "
                              u"cores ficam disponíveis no seletor de cores como AppColors.nome."_s,
                              12.5, role(&ui::TeskColors::textMuted));
        none->setWordWrap(true);
        own->column()->addWidget(none);
    }
    addPanel(own);
    revealChildren(m_panels);
}

QCoro::Task<void> ThemePage::pick(std::uint32_t start, std::function<void(std::uint32_t)> then)
{
    QPointer<ThemePage> self(this);
    const std::optional<QColor> from = QColor::fromRgba(start);
    // The picker returns source text, not a colour; it is parsed and evaluated below.
    const std::optional<QString> source = co_await pickColor(m_services, this, from, false);
    // The page may be destroyed while the dialog is open, so the guard is checked before touching
    // members; a cancelled picker also ends here.
    if (!self || !source) {
        co_return;
    }
    // A choice that needs a theme (a colour-scheme role) does not evaluate in the page's
    // scope, which has none: nothing changes.
    if (source->contains(u"Theme.of("_s)) {
        co_return;
    }
    const std::optional<toolkit::Color> color =
        core::evalAs<toolkit::Color>(core::parseExpression(*source), pageScope());
    if (!color) {
        co_return;
    }
    // Called only for a colour that evaluated, so callers never see a cancelled or unresolvable
    // choice.
    then(color->value());
}

QCoro::Task<void> ThemePage::addColor()
{
    QPointer<ThemePage> self(this);
    const QString title = u"Nova cor"_s;
    const std::optional<QString> hint = u"ex.: destaque"_s;
    const QString action = u"Criar"_s;
    const std::optional<QString> name =
        co_await ui::showTextInput(this, title, QString(), hint, action);
    // Blank or whitespace-only names cancel, but the name is passed to themeAddColor untrimmed.
    if (!self || !name || name->trimmed().isEmpty()) {
        co_return;
    }
    const std::function<void(std::uint32_t)> then = [this, text = *name](std::uint32_t argb) {
        m_services.editor.theme().themeAddColor(text, argb);
    };
    // The picker opens at an opaque colour; cancelling it adds nothing, so the name alone never
    // creates an entry.
    co_await pick(0xFF22D3EEu, then);
}

QCoro::Task<void> ThemePage::removeColor(QString name)
{
    // Counted before the dialog so the warning can say how many uses will stop compiling.
    const int uses = m_services.editor.theme().colorUsages(name);
    QPointer<ThemePage> self(this);
    const QString title = u"Remover a cor "_s + name + u'?';
    const QString body = uses > 0 ? u"Ela é usada "_s + QString::number(uses) +
                                        u" vez(es); esses usos vão deixar de compilar."_s
                                  : u"A cor não é usada no código."_s;
    const bool ok = co_await ui::confirm(this, title, body);
    if (!self || !ok) {
        co_return;
    }
    // The page does not redraw here; the change shows through the editor's changed signal and the
    // revision check.
    m_services.editor.theme().themeRemoveColor(name);
}

} // namespace pavlune::project_pages
