/*
 * Builds three panels that list action flows as tappable tiles and open the flow editor on them:
 * the tap, double-tap and long-press flows of one widget, the page-load flow, and the current
 * class's keyboard shortcuts. Each panel's refresh first builds a list of strings (the current
 * look, then each tile's title, first block and count) and rebuilds its widgets only when that
 * list differs from the last one kept. A tile click or an add gathers fresh FlowEntry objects from
 * the source, whose save and delete callbacks write back through the controller's flow commands,
 * then shows the flow editor detached over the window. Entries capture the controller pointer and
 * a node id or key combo, never the panel, so the controller must outlive them.
 */
#include "features/flows/action_panels.h"

#include "base/refusal.h"
#include "core/actions/flow_reader.h"
#include "core/actions/page_load.h"
#include "core/actions/shortcuts.h"
#include "core/actions/widget_events.h"
#include "core/editor/editor_controller.h"
#include "core/editor/editor_state.h"
#include "core/editor/flow_commands.h"
#include "core/model/tesk_expr.h"
#include "core/model/tesk_node.h"
#include "core/model/widget_display_name.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/form_parts.h"
#include "features/flows/key_recorder.h"
#include "platform/detached_task.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/tesk_card.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::ActionTrigger;

namespace {

// The widget triggers in the order that tiles, the missing-trigger menu and the entries follow; a
// trigger outside this array is neither read nor offered.
constexpr ActionTrigger widgetTriggers[] = {ActionTrigger::tap, ActionTrigger::doubleTap,
                                            ActionTrigger::longPress};

// Builds a card with the title and first block on the left and the action count on the right; a
// tap calls onTap. Its text must stay in step with tileText, since refresh compares those strings
// to decide whether to rebuild.
QWidget *triggerTile(const QString &label, const core::ActionFlow &flow,
                     std::function<void()> onTap)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(label);
    title->setObjectName(u"tileTitle"_s);
    ui::setWidgetFont(title, ui::uiFont(13, QFont::Medium));
    texts->addWidget(title);
    const QString first =
        flow.nodes.empty() ? u"Nenhum bloco"_s : core::flowLabel(*flow.nodes.front());
    auto *line = new ui::TextLine(first, ui::uiFont(12), &ui::TeskColors::textMuted);
    line->setObjectName(u"tileFirst"_s);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto *count = new QLabel(QString::number(flow.actionCount()));
    count->setObjectName(u"tileCount"_s);
    ui::setWidgetFont(count, ui::monoStyle(11).font);
    // The colour is fixed from the look at build time, which is why each refresh compares
    // lookShown first.
    count->setStyleSheet(u"color: %1;"_s.arg(ui::TeskColors::of(count).textMuted.name()));
    row->addWidget(count);
    auto *card = new ui::TeskCard(content, std::move(onTap));
    card->setObjectName(u"triggerTile"_s);
    return card;
}

/// What a tile of `label` over `flow` shows: its title, its first block and its count.
QString tileText(const QString &label, const core::ActionFlow &flow)
{
    const QString first =
        flow.nodes.empty() ? u"Nenhum bloco"_s : core::flowLabel(*flow.nodes.front());
    // The three parts are joined by newlines, so a change in any one of them makes the whole
    // string differ.
    return label + u'\n' + first + u'\n' + QString::number(flow.actionCount());
}

/// The first entry of what a section shows: the look its colours were taken from, so that the
/// next refresh after a change of look makes its tiles anew.
QString lookShown()
{
    return ui::EditorLook::isDark() ? u"dark"_s : u"light"_s;
}

// A flat, borderless, left-aligned button reading "+ " and the caption, coloured with the current
// look's icon colour.
QPushButton *addLink(const QString &caption)
{
    auto *link = new QPushButton(u"+ "_s + caption);
    link->setObjectName(u"addLink"_s);
    link->setFlat(true);
    link->setStyleSheet(
        u"QPushButton#addLink { border: none; text-align: left; color: %1; padding: 4px 0; }"_s.arg(
            ui::TeskColors::of(link).icon.name()));
    return link;
}

// The trailing stretch keeps the widget at its own width at the left instead of filling the
// column.
QWidget *leftAligned(QWidget *widget)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

// The flows of the node's events, each read where the event owner hangs it: on the widget for
// the events it has, on the gesture wrapper around it for the others (a double tap on a
// button).
core::NodeActions nodeActions(const core::EditorController &editor, const QString &nodeId)
{
    const auto file = editor.state().currentFile();
    const core::TeskNode *node = file ? file->findNode(nodeId) : nullptr;
    core::NodeActions present;
    // No open file, or no node with that id, gives an empty list.
    if (!node) {
        return present;
    }
    for (const ActionTrigger trigger : widgetTriggers) {
        const core::TeskNode *owner = core::WidgetEvents::eventOwner(*node, trigger);
        // A trigger that has no event owner for this node is skipped.
        if (!owner) {
            continue;
        }
        for (const auto &[ownTrigger, callback] : core::WidgetEvents::actionsOf(*owner)) {
            // Only the owner's callbacks for this very trigger are kept, so a wrapper that also
            // carries other triggers does not add them here twice.
            if (ownTrigger == trigger) {
                present.emplace_back(trigger, callback);
            }
        }
    }
    return present;
}

// The entry of one trigger of a widget. It holds the controller and the node id, never the
// panel, which goes with its selection while the editor stays open.
FlowEntryPtr widgetEntry(core::EditorController *editor, const QString &nodeId,
                         ActionTrigger trigger, core::ActionFlow flow, bool isNew)
{
    auto made = std::make_shared<FlowEntry>();
    made->title = core::label(trigger);
    *made->flow = std::move(flow);
    made->isNew = isNew;
    // The selection when the save runs: a widget wrapped by an earlier save moved into its
    // wrapper, and the selection followed it.
    auto target = [editor, nodeId] {
        return editor->state().selectedId.value_or(nodeId);
    };
    // Both callbacks capture the controller pointer and the target lambda by value, so they work
    // after the panel is gone.
    made->onSave = [editor, target, trigger](const core::ActionFlow &written) {
        editor->flows().setActionFlow(target(), trigger, written);
    };
    made->onDelete = [editor, target, trigger] {
        editor->flows().removeAction(target(), trigger);
    };
    return made;
}

void clear(QVBoxLayout *column)
{
    // takeAt(0) until it returns null empties the layout; widgets are freed through the event loop
    // rather than at once, so a widget whose signal is still being handled is not destroyed under
    // it.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

// --- ActionsPanel --------------------------------------------------------------------------

ActionsPanel::ActionsPanel(core::EditorController &editor, QString nodeId, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_nodeId(std::move(nodeId))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_tiles = new QVBoxLayout;
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(6);
    column->addLayout(m_tiles);
    QPushButton *add = addLink(u"Adicionar ação"_s);
    add->setToolTip(u"Adicionar ação"_s);
    // The menu is built on each click, so it lists only the triggers that have no flow at that
    // moment; WA_DeleteOnClose frees it once it closes.
    connect(add, &QPushButton::clicked, this, [this, add] {
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const ActionTrigger trigger : missingTriggers()) {
            // The index 0 is ignored: open puts the new entry last and opens that one.
            connect(menu->addAction(core::label(trigger)), &QAction::triggered, this,
                    [this, trigger] { open(0, trigger); });
        }
        // Pops up just below the link's bottom-left corner.
        menu->popup(add->mapToGlobal(QPoint(0, add->height())));
    });
    column->addWidget(leftAligned(add));
    refresh();
}

void ActionsPanel::refresh()
{
    std::vector<std::pair<QString, core::ActionFlow>> flows;
    // The list starts with the look, then gains one tileText per existing action in trigger order.
    QStringList shown{lookShown()};
    for (const auto &[trigger, callback] : nodeActions(m_editor, m_nodeId)) {
        flows.emplace_back(core::label(trigger), core::parseFlow(callback.get()));
        shown.append(tileText(flows.back().first, flows.back().second));
    }
    // An edit elsewhere leaves the tiles as they are: each opens the flow editor on what the
    // source holds when it is clicked, and they show the same.
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    clear(m_tiles);
    // With no action at all, a note takes the tiles' place.
    if (flows.empty()) {
        m_tiles->addWidget(
            formNote(u"Nenhuma ação. Adicione uma ação para responder a cliques."_s));
    }
    for (int i = 0; i < int(flows.size()); ++i) {
        const auto &[label, flow] = flows[size_t(i)];
        // The tile keeps only its index; open rebuilds the entries from the source in the same
        // order, so index i still names the i-th action when clicked.
        m_tiles->addWidget(triggerTile(label, flow, [this, i] { open(i); }));
    }
}

QString ActionsPanel::target() const
{
    // Same rule as the entries' target: the current selection, else the panel's node.
    return m_editor.state().selectedId.value_or(m_nodeId);
}

std::vector<ActionTrigger> ActionsPanel::missingTriggers() const
{
    const core::NodeActions actions = nodeActions(m_editor, m_nodeId);
    std::vector<ActionTrigger> missing;
    // Triggers with no present action, in array order; e.g. with only a tap flow, double tap and
    // long press remain.
    for (const ActionTrigger trigger : widgetTriggers) {
        if (std::none_of(actions.begin(), actions.end(),
                         [trigger](const auto &entry) { return entry.first == trigger; })) {
            missing.push_back(trigger);
        }
    }
    return missing;
}

FlowEntryPtr ActionsPanel::entry(ActionTrigger trigger, core::ActionFlow flow, bool isNew) const
{
    return widgetEntry(&m_editor, m_nodeId, trigger, std::move(flow), isNew);
}

// Existing flows in the order nodeActions gives, then one empty new entry at the end when a
// trigger is being added.
std::vector<FlowEntryPtr> ActionsPanel::entries(std::optional<ActionTrigger> adding) const
{
    std::vector<FlowEntryPtr> made;
    const core::NodeActions actions = nodeActions(m_editor, m_nodeId);
    for (const auto &[trigger, callback] : actions) {
        made.push_back(entry(trigger, core::parseFlow(callback.get()), false));
    }
    if (adding) {
        made.push_back(entry(*adding, core::ActionFlow{}, true));
    }
    return made;
}

void ActionsPanel::open(int index, std::optional<ActionTrigger> adding)
{
    const auto file = m_editor.state().currentFile();
    const core::TeskNode *node = file ? file->findNode(m_nodeId) : nullptr;
    // If the node has gone from the open file, nothing opens.
    if (!node) {
        return;
    }
    std::vector<FlowEntryPtr> made = entries(adding);
    if (adding) {
        // The new entry is the last one; e.g. two existing flows plus an added one give index 2.
        index = int(made.size()) - 1;
    }
    AddableEntries addable;
    core::EditorController *editor = &m_editor;
    const QString nodeId = m_nodeId;
    // Each still-missing trigger becomes a factory, so the flow editor can add a fresh empty entry
    // for it on demand.
    for (const ActionTrigger trigger : missingTriggers()) {
        addable.emplace_back(core::label(trigger), [editor, nodeId, trigger] {
            return widgetEntry(editor, nodeId, trigger, core::ActionFlow{}, true);
        });
    }
    // Opened over the window: the editor stays when the panel goes with its selection.
    platform::runDetached(showFlowEditor(window(), m_editor, std::move(made), node->type(), index,
                                         std::move(addable)),
                          "flow editor", [](const QString &) {});
}

// --- PageLoadPanel -------------------------------------------------------------------------

PageLoadPanel::PageLoadPanel(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void PageLoadPanel::refresh()
{
    // nothing: no page load at all; stateless: no state class; add: a state class but no callback;
    // tile: a callback to show.
    enum class Shown { nothing, stateless, add, tile };
    Shown shown = Shown::nothing;
    QString title;
    core::ActionFlow flow;
    if (const std::optional<core::PageLoad> pageLoad = m_editor.flows().pageLoad()) {
        if (!pageLoad->stateClass()) {
            shown = Shown::stateless;
        } else if (const auto callback = pageLoad->callback()) {
            const core::WidgetClassInfo *current = m_editor.state().current();
            // A null current class or a page gives the page title; any other class gives the
            // component title.
            title = !current || current->isPage() ? u"Ao carregar a página"_s
                                                  : u"Ao carregar o componente"_s;
            flow = core::parseFlow(callback.get());
            shown = Shown::tile;
        } else {
            shown = Shown::add;
        }
    }
    // The kind's number enters the compared text, so moving between kinds rebuilds even when no
    // tile text is involved; e.g. an add link in the dark look gives "dark", "2" and an empty
    // third line.
    const QString text = lookShown() + u'\n' + QString::number(int(shown)) + u'\n' +
                         (shown == Shown::tile ? tileText(title, flow) : QString());
    if (text == m_shown) {
        return;
    }
    m_shown = text;
    clear(m_column);
    switch (shown) {
    case Shown::nothing:
        break;
    case Shown::stateless:
        m_column->addWidget(formNote(
            u"Disponível em páginas com estado (StatefulWidget), como as do FlutterFlow."_s));
        break;
    case Shown::add: {
        QPushButton *add = addLink(u"Adicionar ação"_s);
        connect(add, &QPushButton::clicked, this, [this] { open(true); });
        m_column->addWidget(leftAligned(add));
        break;
    }
    case Shown::tile:
        m_column->addWidget(triggerTile(title, flow, [this] { open(false); }));
        break;
    }
}

FlowEntryPtr PageLoadPanel::entry(bool isNew) const
{
    // Read anew when the editor opens; no page load or no callback gives an empty flow.
    const std::optional<core::PageLoad> pageLoad = m_editor.flows().pageLoad();
    const core::WidgetClassInfo *current = m_editor.state().current();
    auto made = std::make_shared<FlowEntry>();
    made->title =
        !current || current->isPage() ? u"Ao carregar a página"_s : u"Ao carregar o componente"_s;
    if (pageLoad) {
        const auto callback = pageLoad->callback();
        *made->flow = callback ? core::parseFlow(callback.get()) : core::ActionFlow{};
    }
    made->isNew = isNew;
    core::EditorController *editor = &m_editor;
    // Save and delete capture only the controller pointer, acting on the page load of whatever
    // class is current then.
    made->onSave = [editor](const core::ActionFlow &flow) {
        editor->flows().setPageLoadFlow(flow);
    };
    made->onDelete = [editor] {
        editor->flows().removePageLoad();
    };
    return made;
}

void PageLoadPanel::open(bool isNew)
{
    const core::WidgetClassInfo *current = m_editor.state().current();
    const QString subtitle =
        current ? core::widgetDisplayName(current->name, current->path) : QString();
    // A single entry at index 0, with the current class's display name as subtitle, or an empty
    // one when there is none.
    platform::runDetached(showFlowEditor(window(), m_editor, {entry(isNew)}, subtitle, 0),
                          "flow editor", [](const QString &) {});
}

// --- ShortcutsPanel ------------------------------------------------------------------------

namespace {

// One shortcut with a readable key combo, paired with its callback.
struct Listed
{
    core::KeyCombo combo;
    std::shared_ptr<const core::ExprFunction> callback;
};

std::vector<Listed> listedBindings(const core::EditorController &editor)
{
    std::vector<Listed> listed;
    const core::WidgetClassInfo *current = editor.state().current();
    // No current class, no root, or no shortcuts node in it gives an empty list.
    if (!current || !current->root) {
        return listed;
    }
    const core::TeskNode *shortcuts = core::ShortcutOps::findShortcutsNode(*current->root);
    if (!shortcuts) {
        return listed;
    }
    // Bindings are read from the class's text buffer, or from an empty string when no buffer is
    // held for its path.
    const QString *text = editor.state().buffers.find(current->path);
    const core::ShortcutBindings read =
        core::ShortcutOps::readBindings(text ? *text : QString(), *shortcuts);
    for (const core::ShortcutBinding &binding : read.bindings) {
        // Bindings without a combo are left out; refresh, recorded and entries all use this same
        // list, so their indices agree.
        if (binding.combo) {
            listed.push_back({*binding.combo, binding.callback});
        }
    }
    return listed;
}

} // namespace

ShortcutsPanel::ShortcutsPanel(core::EditorController &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    refresh();
}

void ShortcutsPanel::refresh()
{
    const core::WidgetClassInfo *current = m_editor.state().current();
    const bool shown = current && current->root;
    std::vector<std::pair<QString, core::ActionFlow>> tiles;
    // The second entry tells whether the class has a root, so gaining or losing one rebuilds even
    // when no shortcut changed.
    QStringList texts{lookShown(), shown ? u"page"_s : QString()};
    if (shown) {
        for (const Listed &binding : listedBindings(m_editor)) {
            tiles.emplace_back(u"⌨ "_s + binding.combo.label(),
                               core::parseFlow(binding.callback.get()));
            texts.append(tileText(tiles.back().first, tiles.back().second));
        }
    }
    // The key recorder stays while the bindings stay.
    if (texts == m_shown) {
        return;
    }
    m_shown = texts;
    clear(m_column);
    // The recorder went with the cleared column, so its pointer is dropped here and a new one is
    // made only when the class has a root.
    m_recorder = nullptr;
    if (!shown) {
        return;
    }
    for (int i = 0; i < int(tiles.size()); ++i) {
        m_column->addWidget(
            triggerTile(tiles[size_t(i)].first, tiles[size_t(i)].second, [this, i] { open(i); }));
    }
    m_recorder = new KeyRecorder([this](const core::KeyCombo &combo) { recorded(combo); });
    m_column->addWidget(m_recorder);
}

void ShortcutsPanel::recorded(const core::KeyCombo &combo)
{
    const std::vector<Listed> listed = listedBindings(m_editor);
    for (int i = 0; i < int(listed.size()); ++i) {
        // Combos are matched by their labels: recording a combo that already has a binding opens
        // that binding instead of adding a duplicate.
        if (listed[size_t(i)].combo.label() == combo.label()) {
            open(i);
            return;
        }
    }
    // An unbound combo opens as a new empty entry, which open places last.
    open(0, combo);
}

std::vector<FlowEntryPtr> ShortcutsPanel::entries(std::optional<core::KeyCombo> adding) const
{
    core::EditorController *editor = &m_editor;
    // Like the widget entries, but keyed by the combo, which the save and delete callbacks capture
    // by value.
    auto entry = [editor](const core::KeyCombo &combo, core::ActionFlow flow, bool isNew) {
        auto made = std::make_shared<FlowEntry>();
        made->title = u"⌨ "_s + combo.label();
        *made->flow = std::move(flow);
        made->isNew = isNew;
        made->onSave = [editor, combo](const core::ActionFlow &written) {
            editor->flows().setShortcutFlow(combo, written);
        };
        made->onDelete = [editor, combo] {
            editor->flows().removeShortcut(combo);
        };
        return made;
    };
    std::vector<FlowEntryPtr> made;
    for (const Listed &binding : listedBindings(m_editor)) {
        made.push_back(entry(binding.combo, core::parseFlow(binding.callback.get()), false));
    }
    if (adding) {
        made.push_back(entry(*adding, core::ActionFlow{}, true));
    }
    return made;
}

void ShortcutsPanel::open(int index, std::optional<core::KeyCombo> adding)
{
    std::vector<FlowEntryPtr> made = entries(adding);
    if (adding) {
        // As in ActionsPanel, the entry being added is last and is the one opened.
        index = int(made.size()) - 1;
    }
    // Each refresh, record or click opens its own detached editor over the window, titled for the
    // page's keyboard shortcuts.
    platform::runDetached(showFlowEditor(window(), m_editor, std::move(made),
                                         u"Atalhos de teclado da página"_s, index),
                          "flow editor", [](const QString &) {});
}

} // namespace pavlune::flows
