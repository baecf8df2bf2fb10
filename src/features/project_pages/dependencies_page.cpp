/*
 * Shows the dependencies read from the project's pubspec.yaml as one card of rows per section and
 * lets the user edit a hosted package's constraint in place, remove a package, add one and run
 * "flutter pub get". DependenciesPage owns fixed widgets: a read-error line, a label and card per
 * section, and an empty text. Each rebuild, run whenever the pubspec state changes, filters the
 * packages by the query and hands each section its row keys, so a row whose key survives keeps its
 * widget, focus and typed text. DepRow reports edits and removals through callbacks that look the
 * row up again by key. While a pub command runs, m_busy shows the spinner and disables every
 * action button; m_needsFetch shows the banner asking for a fetch until a pub get succeeds.
 */
#include "features/project_pages/dependencies_page.h"

#include "base/select.h"
#include "core/editor/asset_commands.h"
#include "core/editor/editor_controller.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/search_field.h"
#include <QPainter>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <utility>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;
using core::DepSection;
using core::DepSource;
using core::PubDep;

QList<PubDep> shownDeps(const QList<PubDep> &deps, const QString &query)
{
    // An empty or blank query keeps every package; otherwise the trimmed, lower-cased query is
    // searched in each name, so "  HTTP " becomes "http" and matches both "http" and
    // "http_parser".
    const QString needle = query.trimmed().toLower();
    QList<PubDep> shown;
    for (const PubDep &dep : deps) {
        if (needle.isEmpty() || dep.name.contains(needle)) {
            shown.append(dep);
        }
    }
    return shown;
}

QString depRowKey(const PubDep &dep)
{
    // The version is not part of the key. Two readings of a package that differ only in version
    // give the same key, so the row is updated in place; a change of section or source gives a new
    // key and so a new row.
    return core::depSectionKey(dep.section) + u':' + dep.name + u':' +
           QString::number(int(dep.source));
}

namespace {

Ink sourceInk(DepSource source)
{
    // The switch has no default, so an enum value left out of it, like other, falls through to the
    // muted colour after it.
    switch (source) {
    case DepSource::hosted:
        return role(&ui::TeskColors::icon);
    case DepSource::sdk:
        return fixedInk(neutralGrey);
    case DepSource::git:
        return fixedInk(warningAmber);
    case DepSource::path:
        return fixedInk(successGreen);
    case DepSource::other:
        break;
    }
    return role(&ui::TeskColors::textMuted);
}

QString sourceIcon(DepSource source)
{
    // Same fallback shape as sourceInk: other and any value left out of the switch get the help
    // icon.
    switch (source) {
    case DepSource::hosted:
        return u"inventory_2_outlined"_s;
    case DepSource::sdk:
        return u"flutter_dash"_s;
    case DepSource::git:
        return u"call_split"_s;
    case DepSource::path:
        return u"folder_outlined"_s;
    case DepSource::other:
        break;
    }
    return u"help_outline"_s;
}

/// A card of rows separated by lines in the divider colour at half opacity.
class RowCard : public Box
{
public:
    // Zero padding lets the rows reach the card's edges; the separating lines are painted by each
    // DepRow, not by the card.
    RowCard() : Box(role(&ui::TeskColors::surface), 8, role(&ui::TeskColors::divider), {0, 0, 0, 0})
    {
    }
};

} // namespace

DepRow::DepRow(PubDep dep, std::function<void(const QString &)> onVersion,
               std::function<void()> onRemove)
    : m_dep(std::move(dep)), m_onVersion(std::move(onVersion))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(10);
    // The row's layout, left to right: source icon, name (taking the spare width), a 220 px slot
    // for the field or detail, and the remove button.
    row->addWidget(icon(sourceIcon(m_dep.source), 16, sourceInk(m_dep.source)));
    row->addWidget(new Text(m_dep.name, 12.5, role(&ui::TeskColors::text), 600), 1);
    auto *slot = new QWidget;
    slot->setFixedWidth(220);
    auto *slotColumn = new QVBoxLayout(slot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    slotColumn->setSpacing(2);
    // Only hosted packages carry an editable constraint; every other source shows its detail text,
    // read-only.
    if (m_dep.source == DepSource::hosted) {
        m_field = new QLineEdit(m_dep.version.value_or(QString()));
        m_field->setPlaceholderText(u"^1.0.0"_s);
        m_field->setStyleSheet(u"QLineEdit { padding: 5px 8px; font-size: 9.4pt; font-family: "
                               u"\"Cascadia Mono\", \"Consolas\", monospace; }"_s);
        // The filter catches the field losing focus, so leaving the field applies it as Enter
        // does.
        m_field->installEventFilter(this);
        connect(m_field, &QLineEdit::returnPressed, this, [this] { apply(); });
        slotColumn->addWidget(m_field);
        // The error line stays hidden until apply rejects a constraint; its text is mirrored in
        // m_errorText for error().
        auto *error = new Text(QString(), 11, fixedInk(errorRed));
        error->hide();
        m_error = error;
        slotColumn->addWidget(error);
    } else {
        auto *detail = new Text(QString(), 12, role(&ui::TeskColors::textMuted));
        m_detail = detail;
        slotColumn->addWidget(detail);
    }
    row->addWidget(slot);
    auto *remove = new QToolButton;
    remove->setIcon(
        ui::glyphIcon(ui::materialOrBlank(u"delete_outline"), ui::TeskColors::of(this).icon));
    remove->setIconSize(QSize(17, 17));
    // The SDK packages flutter and flutter_test cannot be removed: their button is disabled and
    // the tooltip gives the reason.
    const bool required = m_dep.source == DepSource::sdk &&
                          (m_dep.name == u"flutter" || m_dep.name == u"flutter_test");
    remove->setEnabled(!required);
    remove->setToolTip(required ? u"Necessário para o Flutter"_s : u"Remover"_s);
    connect(remove, &QToolButton::clicked, this, [onRemove] { onRemove(); });
    m_remove = remove;
    row->addWidget(remove);
    // Fills the detail from the package. The field was already given the version above, so here
    // its text matches and is left as it is.
    setDep(m_dep);
}

void DepRow::setDep(PubDep dep)
{
    m_dep = std::move(dep);
    if (m_field != nullptr) {
        const QString version = m_dep.version.value_or(QString());
        // What the user is typing stays; a field left alone shows the version in the file.
        if (!m_field->hasFocus() && m_field->text() != version) {
            m_field->setText(version);
            m_errorText.clear();
            m_error->hide();
        }
    }
    if (m_detail != nullptr) {
        const QString text = m_dep.detail.value_or(QString());
        // Elided to the slot's fixed 220 px width; the tooltip keeps the full text.
        m_detail->setText(QFontMetrics(ui::uiFont(12)).elidedText(text, Qt::ElideRight, 220));
        m_detail->setToolTip(text);
    }
}

void DepRow::setLineAbove(bool line)
{
    if (m_lineAbove != line) {
        m_lineAbove = line;
        update();
    }
}

void DepRow::paintEvent(QPaintEvent *)
{
    // Painted over the row's top pixel line, so the first row of a card draws none and the card's
    // own border shows.
    if (m_lineAbove) {
        QColor line = ui::TeskColors::of(this).divider;
        line.setAlphaF(0.5);
        QPainter(this).fillRect(QRect(0, 0, width(), 1), line);
    }
}

void DepRow::apply()
{
    if (m_field == nullptr) {
        return;
    }
    // Only the trimmed text is compared, so a field differing from the version by spaces alone
    // does nothing.
    const QString text = m_field->text().trimmed();
    // Enter followed by leaving the field would apply twice; once the new reading has reached
    // setDep, this check stops the second run.
    if (text == m_dep.version.value_or(QString())) {
        return;
    }
    if (core::isValidConstraint(text)) {
        m_errorText.clear();
        m_error->hide();
        // The version callback writes the file; the page's rebuild then brings the new reading
        // back through setDep.
        m_onVersion(text);
        return;
    }
    // An invalid constraint is kept in the field with the message under it; nothing is written.
    m_errorText = u"Versão inválida"_s;
    static_cast<QLabel *>(m_error)->setText(m_errorText);
    m_error->show();
}

bool DepRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-out of the constraint field is handled; any other event passes through untouched.
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        // Tapping outside the field applies it; a field that loses the focus because its row is
        // going away has nothing left to apply to.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<DepRow>(this)] {
                if (self) {
                    self->apply();
                }
            },
            Qt::QueuedConnection);
    }
    // The base filter's result is returned, so the focus-out still reaches the field.
    return QWidget::eventFilter(watched, event);
}

DependenciesPage::DependenciesPage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 28);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(icon(u"inventory_2_outlined"_s, 22, role(&ui::TeskColors::text)));
    header->addWidget(headline(u"Dependências"_s));
    auto *spinner = new BusyRing(16, 2);
    spinner->setObjectName(u"busyRing"_s);
    spinner->hide();
    m_spinner = spinner;
    header->addWidget(spinner);
    header->addStretch(1);
    // Each action runs its coroutine through start with a name for reporting; the buttons go into
    // m_actions so refresh can disable them while a pub command runs.
    auto *get = button(u"flutter pub get"_s, "outlined", u"download"_s,
                       [this] { start(this, m_services, pubGet(), "pub get"); });
    auto *addButton = button(u"Adicionar pacote"_s, "filled", u"add"_s,
                             [this] { start(this, m_services, add(), "add package"); });
    header->addWidget(get);
    header->addWidget(addButton);
    m_actions = {get, addButton};
    column->addLayout(header);
    column->addSpacing(6);
    auto *about =
        new Text(u"Pacotes do pubspec.yaml. Altere a versão e pressione Enter; o arquivo é "
                 u"editado sem mexer no resto (comentários e ordem ficam como estão) e um "
                 u"backup é guardado."_s,
                 12.5, role(&ui::TeskColors::textMuted));
    about->setWordWrap(true);
    column->addWidget(about);
    column->addSpacing(14);

    // The banner is the warning amber at 12% opacity for its fill and 50% for its border.
    QColor amber = QColor::fromRgba(warningAmber);
    QColor tint = amber;
    tint.setAlphaF(0.12);
    QColor edge = amber;
    edge.setAlphaF(0.5);
    auto *banner = new Box(Ink{&ui::TeskColors::text, tint}, 8, Ink{&ui::TeskColors::text, edge},
                           {12, 8, 8, 8});
    auto *bannerRow = new QHBoxLayout;
    bannerRow->setSpacing(10);
    bannerRow->addWidget(icon(u"info_outline"_s, 16, fixedInk(warningAmber)));
    auto *bannerText = new Text(u"pubspec.yaml alterado. Rode \"flutter pub get\" para baixar os "
                                u"pacotes."_s,
                                12.5, role(&ui::TeskColors::text));
    bannerText->setWordWrap(true);
    bannerRow->addWidget(bannerText, 1);
    auto *now = button(u"Rodar agora"_s, "text", {},
                       [this] { start(this, m_services, pubGet(), "pub get"); });
    // The banner's "Rodar agora" joins m_actions too, so it is disabled during a run like the
    // header buttons.
    m_actions.append(now);
    bannerRow->addWidget(now);
    banner->column()->addLayout(bannerRow);
    banner->hide();
    m_banner = banner;
    column->addWidget(banner);
    column->addSpacing(14);

    column->addWidget(new ui::SearchField(u"Pesquisar pacote…"_s,
                                          [this](const QString &text) { setQuery(text); }));
    column->addSpacing(16);
    // The list: the pubspec's read error, then per section its label and a card of rows kept
    // by key, then the empty text. The pieces stay; a change shows, hides and updates them.
    m_list = new QWidget;
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto *failure = new Text(QString(), 12.5, role(&ui::TeskColors::textSecondary));
    failure->setObjectName(u"readError"_s);
    failure->setWordWrap(true);
    failure->setContentsMargins(2, 0, 0, 14);
    failure->hide();
    m_readError = failure;
    list->addWidget(failure);
    for (DepSection section : core::allDepSections()) {
        auto *label = new Text(core::depSectionLabel(section).toUpper(), 11,
                               role(&ui::TeskColors::textMuted), 700);
        label->setLetterSpacing(0.6);
        label->setContentsMargins(2, 0, 0, 6);
        list->addWidget(label);
        auto *card = new RowCard;
        auto *rows = new ui::KeyedRows(
            [this](const QString &key) -> QWidget * {
                // The factory reads m_shown, so rebuild must fill m_shown before it calls setKeys.
                const PubDep dep = m_shown.value(key);
                return new DepRow(
                    dep,
                    [this, key](const QString &constraint) {
                        // The callbacks hold only the key and find the row again when called, so
                        // they act on the row's latest reading and do nothing once the row is
                        // gone.
                        if (auto *row = findRow(key)) {
                            setVersion(row->dep(), constraint);
                        }
                    },
                    [this, key] {
                        if (auto *row = findRow(key)) {
                            start(this, m_services, remove(row->dep()), "remove package");
                        }
                    });
            },
            [this](QWidget *row, const QString &key) {
                // The updater hands an existing row its new reading under the same key.
                static_cast<DepRow *>(row)->setDep(m_shown.value(key));
            });
        card->column()->addWidget(rows);
        // The card's margin below: the room before the next section's label.
        auto *holder = new QWidget;
        auto *holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 18);
        holderColumn->addWidget(card);
        list->addWidget(holder);
        // Hidden until rebuild finds keys for the section. Hiding the holder also hides its 18 px
        // bottom margin, so an empty section leaves no gap.
        label->hide();
        holder->hide();
        // The holder, not the card, is stored as card, so rows() and rebuild show and hide the
        // margin together with the card.
        m_sections.push_back(SectionRows{label, holder, rows});
    }
    auto *empty = new Text(QString(), 12.5, role(&ui::TeskColors::textMuted));
    empty->setObjectName(u"empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(0, 40, 0, 0);
    empty->hide();
    m_empty = empty;
    list->addWidget(empty);
    column->addWidget(m_list);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = scrollPage(content, 1000 + 56);
    // The filter watches the content's resizes to keep the rows in place when the banner appears
    // or goes away.
    m_scroll->widget()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // A target too large for the old range waits here until the range has grown, then is
        // applied once and cleared to -1.
        if (m_scrollTarget >= 0) {
            m_scroll->verticalScrollBar()->setValue(std::exchange(m_scrollTarget, -1));
        }
    });
    outer->addWidget(m_scroll);

    // Opening the page reads pubspec.yaml again: other programs may have changed it.
    m_services.editor.assets().refreshPubspec();
    // Rebuilt at once: the page's own commands read their result right after them.
    select(
        m_services.editor.assets().pubspecData, this,
        [](const core::PubspecDataState &pubspec) { return pubspec; }, [this] { rebuild(); });
    rebuild();
}

void DependenciesPage::setQuery(const QString &query)
{
    m_query = query;
    rebuild();
}

QList<DepRow *> DependenciesPage::rows() const
{
    QList<DepRow *> rows;
    for (const SectionRows &section : m_sections) {
        // isVisibleTo is relative to the list, so the answer holds even while the page itself is
        // not shown; sections that rebuild hid are skipped.
        if (section.card->isVisibleTo(m_list)) {
            for (QWidget *row : section.rows->rows()) {
                rows.append(static_cast<DepRow *>(row));
            }
        }
    }
    return rows;
}

DepRow *DependenciesPage::findRow(const QString &key) const
{
    // Keys include the section, so at most one section holds a given key.
    for (const SectionRows &section : m_sections) {
        if (QWidget *row = section.rows->row(key)) {
            return static_cast<DepRow *>(row);
        }
    }
    return nullptr;
}

bool DependenciesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->widget() && event->type() == QEvent::Resize) {
        const int height = m_scroll->widget()->height();
        if (m_bannerMoved) {
            // The banner above the list came or went: the rows keep their place on screen
            // (unless the list is scrolled to its top, where the banner is in view).
            m_bannerMoved = false;
            QScrollBar *bar = m_scroll->verticalScrollBar();
            // At the top nothing moves, so the banner comes into view. Example: at value 300,
            // content growing from 1200 to 1260 for the banner gives target 360.
            if (bar->value() > 0) {
                m_scrollTarget = bar->value() + height - m_contentHeight;
                // When the bar's range has not caught up yet, the target stays set for the
                // rangeChanged handler.
                if (m_scrollTarget <= bar->maximum()) {
                    bar->setValue(std::exchange(m_scrollTarget, -1));
                }
            }
        }
        // Recorded on every resize, so the next banner change measures from the current height.
        m_contentHeight = height;
    }
    return Surface::eventFilter(watched, event);
}

void DependenciesPage::refresh()
{
    m_spinner->setVisible(m_busy);
    // The banner change is detected before setVisible below, and the content height is taken
    // before the layout grows or shrinks.
    if (m_banner->isVisibleTo(this) != m_needsFetch) {
        m_bannerMoved = true;
        m_contentHeight = m_scroll->widget()->height();
    }
    m_banner->setVisible(m_needsFetch);
    for (QPushButton *action : m_actions) {
        action->setEnabled(!m_busy);
    }
}

void DependenciesPage::rebuild()
{
    // Runs first so the spinner, banner and action buttons match the flags before the rows are
    // updated.
    refresh();
    const core::PubspecDataState &pubspec = m_services.editor.assets().pubspecData.state();
    const QList<PubDep> &all = pubspec.dependencies;
    const QList<PubDep> shown = shownDeps(all, m_query);
    m_readError->setText(pubspec.error.value_or(QString()));
    m_readError->setVisible(pubspec.error.has_value());
    m_shown.clear();
    for (const PubDep &dep : shown) {
        // Filled before setKeys, because the row factory and updater read packages from this map.
        m_shown.insert(depRowKey(dep), dep);
    }
    // Rows whose key stays keep their widget, its focus and what is typed in it.
    const QList<DepSection> sections = core::allDepSections();
    // m_sections was built from the same allDepSections order, so index i pairs each section with
    // its widgets.
    for (qsizetype i = 0; i < sections.size(); ++i) {
        QStringList keys;
        for (const PubDep &dep : shown) {
            if (dep.section == sections[i]) {
                keys.append(depRowKey(dep));
            }
        }
        const SectionRows &rows = m_sections[size_t(i)];
        rows.rows->setKeys(keys);
        bool first = true;
        for (QWidget *row : rows.rows->rows()) {
            // Every row but the first of a card draws a separating line; recomputed each time,
            // since rows may have come, gone or been reordered.
            static_cast<DepRow *>(row)->setLineAbove(!first);
            first = false;
        }
        rows.label->setVisible(!keys.isEmpty());
        rows.card->setVisible(!keys.isEmpty());
    }
    // Tells an empty pubspec apart from a query that matched nothing; shown only when no row is,
    // and it can appear together with the read error.
    m_empty->setText(all.isEmpty() ? u"Nenhum pacote no pubspec.yaml."_s : u"Nada encontrado."_s);
    m_empty->setVisible(shown.isEmpty());
}

void DependenciesPage::setVersion(const PubDep &dep, const QString &constraint)
{
    guarded(this, m_services, "set dependency", [&] {
        // The banner appears only when setDependency reports a change; the row itself is updated
        // by the rebuild that follows.
        if (m_services.editor.assets().setDependency(dep.section, dep.name, constraint)) {
            m_needsFetch = true;
            refresh();
        }
    });
}

QCoro::Task<void> DependenciesPage::remove(PubDep dep)
{
    // The confirmation is awaited, and the page may be destroyed meanwhile; self is checked before
    // any member is used again. dep is taken by value, so the coroutine keeps its own copy even if
    // the row goes away.
    QPointer<DependenciesPage> self(this);
    const QString title = u"Remover "_s + dep.name + u'?';
    const QString body = u"O pacote sai do pubspec.yaml (um backup é guardado). Imports dele no "
                         u"código passarão a dar erro."_s;
    const bool ok = co_await ui::confirm(this, title, body);
    if (!self || !ok) {
        co_return;
    }
    // As with a version change, only a reported change turns the banner on.
    if (m_services.editor.assets().removeDependency(dep.section, dep.name)) {
        m_needsFetch = true;
        refresh();
    }
}

void DependenciesPage::beginRun()
{
    // m_busy shows the spinner and disables every action until endRun.
    m_busy = true;
    refresh();
}

void DependenciesPage::endRun()
{
    m_busy = false;
    refresh();
}

namespace {

QCoro::Task<std::optional<DependenciesPage::AddRequest>> showAddDialog(QWidget *opener)
{
    ui::Dialog<DependenciesPage::AddRequest> dialog(opener);
    auto *content = new QWidget;
    content->setFixedWidth(420);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *name = new QLineEdit;
    name->setObjectName(u"name"_s);
    name->setPlaceholderText(u"http"_s);
    auto *version = new QLineEdit;
    version->setObjectName(u"version"_s);
    version->setPlaceholderText(u"vazio = última compatível"_s);
    auto *section = new QComboBox;
    section->setObjectName(u"section"_s);
    for (DepSection each : core::allDepSections()) {
        // Each item keeps the section's enum value as its data; ok reads it back with currentData.
        section->addItem(core::depSectionLabel(each), int(each));
    }
    auto *error = errorLine();
    column->addWidget(fieldLabel(u"Nome no pub.dev"_s));
    column->addWidget(name);
    column->addSpacing(6);
    column->addWidget(fieldLabel(u"Versão (opcional)"_s));
    column->addWidget(version);
    column->addSpacing(6);
    column->addWidget(fieldLabel(u"Seção"_s));
    column->addWidget(section);
    column->addWidget(error);

    // Invalid input shows the error and returns, leaving the dialog open; only a valid name, with
    // an empty or valid constraint, closes it with a request.
    auto ok = [&dialog, name, version, section, error] {
        const QString packageName = name->text().trimmed();
        const QString constraint = version->text().trimmed();
        if (!core::isValidPackageName(packageName)) {
            error->setText(u"Nome inválido (use minúsculas, números e _)."_s);
            error->show();
            return;
        }
        if (!constraint.isEmpty() && !core::isValidConstraint(constraint)) {
            error->setText(u"Versão inválida (ex.: ^1.2.0)."_s);
            error->show();
            return;
        }
        dialog.accept({packageName, constraint, DepSection(section->currentData().toInt())});
    };
    QPushButton *cancel = button(u"Cancelar"_s, "text", {}, [&dialog] { dialog.reject(); });
    QPushButton *confirmButton = button(u"Adicionar"_s, "filled", {}, ok);
    // Enter in either field confirms, just as the "Adicionar" button does.
    QObject::connect(name, &QLineEdit::returnPressed, name, ok);
    QObject::connect(version, &QLineEdit::returnPressed, version, ok);
    fillDialog(dialog.layer(), u"Adicionar pacote"_s, content, {cancel, confirmButton});
    name->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

} // namespace

QCoro::Task<void> DependenciesPage::add()
{
    QPointer<DependenciesPage> self(this);
    const std::optional<AddRequest> request = co_await showAddDialog(this);
    // A cancelled dialog gives no request; a page destroyed while the dialog was open does
    // nothing.
    if (!self || !request) {
        co_return;
    }
    co_await addPackage(*request);
}

QCoro::Task<void> DependenciesPage::addPackage(AddRequest request)
{
    // A given version, or any package for the overrides section, is written straight to the file,
    // with "any" when the version is empty. Only a package with no version, for the normal or dev
    // section, goes through pub add.
    if (!request.version.isEmpty() || request.section == DepSection::overrides) {
        const QString constraint = request.version.isEmpty() ? u"any"_s : request.version;
        if (m_services.editor.assets().setDependency(request.section, request.name, constraint)) {
            m_needsFetch = true;
            refresh();
        }
        co_return;
    }
    QPointer<DependenciesPage> self(this);
    core::EditorController &editor = m_services.editor;
    const QString name = request.name;
    const bool dev = request.section == DepSection::dev;
    // beginRun comes before the try and endRun after the catch, so the busy state is cleared after
    // a success, a failure or an exception, as long as the page still exists.
    beginRun();
    try {
        const std::optional<int> code = co_await editor.assets().pubAdd(name, dev);
        if (self) {
            // With no exit code from pub add, the package is written with the "any" constraint,
            // and the banner asks for a fetch if the file changed.
            if (!code) {
                if (editor.assets().setDependency(request.section, name, u"any"_s)) {
                    m_needsFetch = true;
                }
            } else if (*code == 0) {
                snack(this, m_services, u"\""_s + name + u"\" adicionado."_s);
            } else {
                snack(this, m_services,
                      u"Não foi possível adicionar \""_s + name +
                          u"\" (veja Problemas › Saída)."_s);
            }
        }
    } catch (...) {
        // The text of what went wrong is shown; the details go to the console.
        if (self) {
            reportCaught(this, m_services, "pub add");
        }
    }
    if (self) {
        endRun();
    }
}

QCoro::Task<void> DependenciesPage::pubGet()
{
    QPointer<DependenciesPage> self(this);
    core::EditorController &editor = m_services.editor;
    beginRun();
    try {
        const std::optional<int> code = co_await editor.assets().pubGet();
        if (self) {
            if (!code) {
                // No exit code is reported as a missing Flutter SDK; the banner keeps showing.
                snack(this, m_services, u"Flutter SDK não encontrado."_s);
            } else if (*code == 0) {
                // Only a successful fetch clears m_needsFetch; the endRun below then hides the
                // banner through refresh.
                m_needsFetch = false;
                snack(this, m_services, u"Pacotes baixados (flutter pub get)."_s);
            } else {
                snack(this, m_services, u"flutter pub get falhou. Veja Problemas › Saída."_s);
            }
        }
    } catch (...) {
        if (self) {
            reportCaught(this, m_services, "pub get");
        }
    }
    if (self) {
        // Clears the busy state whatever happened; skipped when the page was destroyed during the
        // await.
        endRun();
    }
}

} // namespace pavlune::project_pages
