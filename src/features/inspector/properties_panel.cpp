/*
 * Builds and keeps up the inspector panel for the editor's selection. Each state change only
 * queues refresh. Refresh builds a PanelModel, fills the header, and then picks a body of rows in
 * a fixed order: update the current body in place when its signature matches, else take a parked
 * body with that signature, else build one from scratch. Row lists are KeyedRows whose make and
 * update lambdas look up their row models by key in m_model, so the same rows serve any node with
 * the same signature. Hosted sections come from SectionHost factories; the condition section falls
 * back to a plain expression field.
 */
#include "features/inspector/properties_panel.h"

#include "base/select.h"
#include "core/editor/editor_controller.h"
#include "core/editor/state_queries.h"
#include "core/model/tesk_node.h"
#include "features/inspector/code_node_editor.h"
#include "features/inspector/commands.h"
#include "features/inspector/prop_editors.h"
#include "toolkit/theme_data.h"
#include "ui/kit/keyed_rows.h"
#include "ui/look/editor_icons.h"
#include "ui/look/font_roles.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/section.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/tool_button.h"
#include "ui/widgets/widget_font.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <tuple>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

namespace {

/// The header's strip: padding 16, 12, 8, 12 and a 1-px divider at the bottom.
class HeaderStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints only the divider line along the bottom edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), ui::TeskColors::of(this).divider);
    }
};

QLabel *mutedText(const QString &text, double size)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    ui::setFontRole(label, ui::uiFont(size));
    return label;
}

} // namespace

PropertiesPanel::PropertiesPanel(core::EditorController &editor, platform::TimerSource &timers,
                                 QWidget *parent)
    : QWidget(parent), m_editor(editor), m_timers(timers)
{
    setMinimumWidth(260);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_header = new HeaderStrip;
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 12, 8, 12);
    headerRow->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    // One line, cut with an ellipsis: a long title (the condition of a conditional, with its
    // line breaks) never pushes the tools away or takes several lines.
    m_title =
        new ui::TextLine(QString(), ui::uiFont(14, QFont::DemiBold, -0.14), &ui::TeskColors::text);
    texts->addWidget(m_title);
    // The class's name, cut alike: a long one (a FlutterFlow page's) never widens the panel.
    m_subtitle = new ui::TextLine(QString(), ui::monoStyle(11).font, &ui::TeskColors::hint);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    const QColor icon = ui::TeskColors::of(this).icon;
    m_parentButton = new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"north_west"), icon),
                                        u"Selecionar pai (Esc)"_s,
                                        [this] { commands::selectParent(this, m_editor); });
    m_codeButton =
        new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"code"), icon), u"Ver código"_s,
                           [this] { commands::toggleCode(this, m_editor); });
    m_removeButton = new ui::ToolButton(ui::glyphIcon(ui::materialOrBlank(u"delete_outline"), icon),
                                        u"Remover (Delete)"_s,
                                        [this] { commands::removeSelected(this, m_editor); });
    headerRow->addWidget(m_parentButton, 0, Qt::AlignTop);
    headerRow->addWidget(m_codeButton, 0, Qt::AlignTop);
    headerRow->addWidget(m_removeButton, 0, Qt::AlignTop);
    m_layout->addWidget(m_header);

    m_empty = new QLabel(u"Selecione um widget no canvas ou na árvore."_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setProperty("role", u"muted"_s);
    m_layout->addWidget(m_empty, 1);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bodies of the selections, shown and put aside by hiding: a body that moved to another
    // parent would be polished again, row by row.
    m_bodies = new QWidget;
    m_bodiesLayout = new QVBoxLayout(m_bodies);
    m_bodiesLayout->setContentsMargins(0, 0, 0, 0);
    m_bodiesLayout->setSpacing(0);
    m_scroll->setWidget(m_bodies);
    m_layout->addWidget(m_scroll, 1);

    // The callback only queues, so several changes within one turn lead to a single refresh.
    select(
        editor, this,
        [](const core::EditorState &state) {
            return std::make_tuple(state.revision, state.selectedId, state.currentClass);
        },
        [this] { scheduleRefresh(); });
    // The code view's tool follows the code view without a rebuild of the rows.
    select(
        editor, this, [](const core::EditorState &state) { return state.showCode; },
        [this](bool shown) { m_codeButton->setActive(shown); });
    // Runs at once rather than queued, so the panel has its rows before the first event-loop turn.
    refresh();
}

PropertiesPanel::~PropertiesPanel() = default;

void PropertiesPanel::setFlexSpacing(bool flexSpacing)
{
    // An unchanged value does nothing, so no rebuild is queued.
    if (flexSpacing != m_flexSpacing) {
        m_flexSpacing = flexSpacing;
        scheduleRefresh();
    }
}

void PropertiesPanel::installSection(HostedSection kind, SectionFactory factory,
                                     SectionRefresh refresh)
{
    m_host.install(kind, std::move(factory), std::move(refresh));
    // Rows built without the new section are not bound again.
    for (const Parked &parked : m_parked) {
        delete parked.body;
    }
    m_parked.clear();
    // With the signature cleared, the next refresh cannot update the current body in place, so it
    // parks that body and builds again with the new section.
    m_signature.clear();
    scheduleRefresh();
}

void PropertiesPanel::scheduleRefresh()
{
    // Never inside the click or keystroke that changed the project: the rows that would go
    // away may be the ones still handling it.
    if (m_refreshQueued) {
        return;
    }
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct refresh() call between queueing and delivery clears the flag, so the queued
            // call then does nothing and the panel is not built twice.
            if (m_refreshQueued) {
                refresh();
            }
        },
        Qt::QueuedConnection);
}

PropEditor *PropertiesPanel::propRow(const QString &key) const
{
    // Searches every row list in order and returns the first typed row with the key; a key that
    // belongs to an expression row gives null.
    for (const RowList &list : m_rowLists) {
        for (QWidget *widget : list.rows->rows()) {
            auto *row = dynamic_cast<PropEditor *>(widget);
            if (row && row->key() == key) {
                return row;
            }
        }
    }
    return nullptr;
}

ExprPropRow *PropertiesPanel::exprRow(const QString &key) const
{
    for (const RowList &list : m_rowLists) {
        for (QWidget *widget : list.rows->rows()) {
            auto *row = dynamic_cast<ExprPropRow *>(widget);
            if (row && row->key() == key) {
                return row;
            }
        }
    }
    return nullptr;
}

void PropertiesPanel::refresh()
{
    m_refreshQueued = false;
    const core::EditorState &state = m_editor.state();
    // The project theme is derived again only when the revision changes, and is cached against
    // that revision otherwise.
    if (!m_theme || m_themeRevision != state.revision) {
        m_theme = core::projectTheme(state);
        m_themeRevision = state.revision;
    }
    m_model = buildPanelModel(state, *m_theme, m_flexSpacing);
    const bool empty = m_model.node == nullptr;
    m_header->setVisible(!empty);
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    // With no node the current body is parked, not deleted, so selecting a matching node again can
    // bring it back.
    if (empty) {
        park();
        return;
    }
    buildHeader();
    const QStringList signature = signatureOf(m_model);
    // Example: after a node, selecting another node whose model has the same sections and specs
    // updates the rows in place; going A, then B, then back to A unparks A's body; a new
    // combination builds rows and counts in rowBuilds.
    if (!(m_body && signature == m_signature && updateRowsInPlace())) {
        park();
        if (!(unpark(signature) && updateRowsInPlace())) {
            m_signature = signature;
            buildRows();
        }
    }
    if (m_model.disabled) {
        // Installing a new effect makes the widget delete the previous one, so creating one on
        // each refresh does not pile up effects.
        auto *dim = new QGraphicsOpacityEffect(m_body);
        dim->setOpacity(0.5);
        m_body->setGraphicsEffect(dim);
    } else {
        m_body->setGraphicsEffect(nullptr);
    }
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_body->setEnabled(!m_model.disabled);
}

void PropertiesPanel::park()
{
    if (!m_body) {
        return;
    }
    for (const RowList &list : m_rowLists) {
        for (QWidget *row : list.rows->rows()) {
            if (auto *typed = dynamic_cast<PropEditor *>(row)) {
                // Pending writes are settled first so they reach the node they were typed for,
                // before these rows can be bound to another node.
                typed->settlePending();
            }
        }
    }
    m_body->hide();
    // New entries go to the front; once there are more than maxParked (6), the oldest at the back
    // is deleted, so a seventh park frees the least recent body.
    m_parked.insert(m_parked.begin(), Parked{m_body, m_signature, m_sections, m_sectionTitles,
                                             m_rowLists, m_code, m_hosted});
    while (m_parked.size() > maxParked) {
        delete m_parked.back().body;
        m_parked.pop_back();
    }
    m_body = nullptr;
    m_signature.clear();
    m_sections.clear();
    m_sectionTitles.clear();
    m_rowLists.clear();
    m_code = nullptr;
    m_hosted.clear();
}

bool PropertiesPanel::unpark(const QStringList &signature)
{
    // find_if takes the first match, which is the most recently parked body with that signature.
    const auto found = std::find_if(m_parked.begin(), m_parked.end(), [&](const Parked &parked) {
        return parked.signature == signature;
    });
    if (found == m_parked.end()) {
        return false;
    }
    Parked parked = std::move(*found);
    m_parked.erase(found);
    m_body = parked.body;
    m_signature = parked.signature;
    m_sections = parked.sections;
    m_sectionTitles = parked.sectionTitles;
    m_rowLists = parked.rowLists;
    m_code = parked.code;
    m_hosted = parked.hosted;
    m_body->show();
    // An unparked body opens scrolled to the top, as a freshly built one does.
    m_scroll->verticalScrollBar()->setValue(0);
    return true;
}

void PropertiesPanel::buildHeader()
{
    // simplified() turns the line breaks and runs of spaces into single spaces for the one-line
    // title; the tooltip keeps the full text.
    m_title->setText(m_model.title.simplified());
    m_title->setToolTip(m_model.title);
    m_subtitle->setText(m_model.subtitle);
    m_subtitle->setVisible(!m_model.subtitle.isEmpty());
    m_parentButton->setEnabled(m_model.hasParent);
    // Remove follows the parent flag, so a node without a parent can be neither removed nor left
    // for its parent.
    m_removeButton->setEnabled(m_model.hasParent);
    m_codeButton->setActive(m_model.showCode);
}

QStringList PropertiesPanel::signatureOf(const PanelModel &model) const
{
    // The sections and the typed rows (which the node's type decides); the expression rows of a
    // section follow their node's arguments by key.
    QStringList parts;
    for (const SectionModel &section : model.sections) {
        // Kind, title, key and help are joined with '|'; a change to any of them gives a different
        // signature and so a different body.
        parts.append(QString::number(int(section.kind)) + u'|' + section.title + u'|' +
                     section.key + u'|' + section.help);
        for (const PropRowModel &row : section.props) {
            // Typed rows are identified by the address of their PropSpec, so two models match only
            // when they refer to the very same spec objects.
            parts.append(u"p"_s + QString::number(quintptr(row.prop)));
        }
    }
    return parts;
}

namespace {

/// A row's key within its node: the property key, "param:" or "other:" and the name.
QString keyInNode(const QString &key, const QString &nodeId)
{
    // Strips the node id and one separator: key "n7.color" with node id "n7" gives "color", so
    // rows match across nodes.
    return key.mid(nodeId.size() + 1);
}

} // namespace

void PropertiesPanel::fillRows(const RowList &list)
{
    const SectionModel &section = m_model.sections.at(list.section);
    const QString nodeId = m_model.node->id();
    QStringList keys;
    for (const PropRowModel &row : section.props) {
        // Typed rows come first, then expression rows, and KeyedRows follows this order.
        keys.append(keyInNode(row.key, nodeId));
    }
    for (const ExprRowModel &row : section.exprs) {
        keys.append(keyInNode(row.key, nodeId));
    }
    list.rows->setKeys(keys);
}

ui::KeyedRows *PropertiesPanel::makeRows(std::size_t sectionIndex)
{
    // Looks the key up in the current m_model on each call, so a row bound after a later refresh
    // reads that refresh's model; a key not in the section throws.
    const auto propOf = [this, sectionIndex](const QString &key) -> const PropRowModel & {
        const QString nodeId = m_model.node->id();
        for (const PropRowModel &row : m_model.sections.at(sectionIndex).props) {
            if (keyInNode(row.key, nodeId) == key) {
                return row;
            }
        }
        throw std::logic_error("a typed row without its model");
    };
    const auto exprOf = [this, sectionIndex](const QString &key) -> const ExprRowModel & {
        const QString nodeId = m_model.node->id();
        for (const ExprRowModel &row : m_model.sections.at(sectionIndex).exprs) {
            if (keyInNode(row.key, nodeId) == key) {
                return row;
            }
        }
        throw std::logic_error("an expression row without its model");
    };
    const auto writer = [this](const ExprRowModel &row) {
        // Node id, write key and required are captured by value, so a row writes to the node it
        // was bound for even if the selection moves later.
        return [this, nodeId = m_model.node->id(), writeKey = row.writeKey,
                required = row.required](const std::optional<QString> &source) {
            // A required parameter is never removed: the call would not compile.
            if (!source && required) {
                return;
            }
            commands::setProp(this, m_editor, nodeId, writeKey, source);
        };
    };
    // A section with typed rows uses PropEditor for every key, so it must carry no expression
    // rows, or propOf would throw for their keys.
    const bool typed = !m_model.sections.at(sectionIndex).props.empty();
    auto make = [this, typed, propOf, exprOf, writer](const QString &key) -> QWidget * {
        QWidget *row = nullptr;
        if (typed) {
            row = new PropEditor(RowContext{&m_editor, &m_timers, m_theme, m_model.assets},
                                 *m_model.node, propOf(key));
        } else {
            row = new ExprPropRow(exprOf(key), writer(exprOf(key)));
        }
        // Marks the new row so the update call that follows for it is skipped, since the
        // constructor has already bound it.
        m_justMade = row;
        return row;
    };
    auto update = [this, typed, propOf, exprOf, writer](QWidget *row, const QString &key) {
        // exchange clears the mark, so later updates of the same row bind normally.
        if (std::exchange(m_justMade, nullptr) == row) {
            return;
        }
        if (typed) {
            static_cast<PropEditor *>(row)->bind(*m_model.node, propOf(key));
        } else {
            static_cast<ExprPropRow *>(row)->bind(exprOf(key), writer(exprOf(key)));
        }
    };
    return new ui::KeyedRows(std::move(make), std::move(update));
}

bool PropertiesPanel::updateRowsInPlace()
{
    // Always reports success: row lists are refilled from the new model, the code editor is
    // updated and hosted widgets are refreshed or replaced.
    const core::TeskNode &node = *m_model.node;
    for (const RowList &list : m_rowLists) {
        fillRows(list);
    }
    if (m_code) {
        m_code->update(node, m_model.fileText);
    }
    for (HostedSlot &slot : m_hosted) {
        const HostedSectionKind *kind = m_host.find(slot.kind);
        // A hosted widget is kept only when it was made for this same node; for another node it is
        // deleted and made again.
        if (slot.child && slot.nodeId == node.id()) {
            if (kind && kind->refresh) {
                kind->refresh(slot.child, HostedSectionContext{m_editor, node});
                continue;
            }
            // No installed kind means the child is the fallback ExpressionField made by hosted,
            // which makes the static_cast valid.
            if (!kind && slot.kind == HostedSection::condition) {
                static_cast<ExpressionField *>(slot.child)
                    ->setSource(node.label().value_or(QString()));
                continue;
            }
        }
        // hosted may give null, and then place does nothing and the slot stays empty.
        delete slot.child;
        slot.child = hosted(slot.kind);
        slot.nodeId = node.id();
        place(slot);
    }
    return true;
}

QWidget *PropertiesPanel::hosted(HostedSection kind)
{
    const core::TeskNode &node = *m_model.node;
    if (const SectionFactory *factory = m_host.factory(kind)) {
        return (*factory)(HostedSectionContext{m_editor, node});
    }
    // Any other kind without a factory gives null, and buildRows then leaves its section out.
    if (kind != HostedSection::condition) {
        return nullptr;
    }
    // Without the visual builder the condition is an expression field.
    return new ExpressionField(node.label().value_or(QString()),
                               [this, nodeId = node.id()](const QString &text) {
                                   commands::setNodeCondition(this, m_editor, nodeId, text);
                               });
}

void PropertiesPanel::place(const HostedSlot &slot)
{
    if (!slot.child) {
        return;
    }
    if (slot.holder) {
        // In the condition section this puts the widget above the help text.
        slot.holder->insertWidget(0, slot.child);
    } else {
        slot.section->addChild(slot.child);
    }
}

QList<QWidget *> PropertiesPanel::hostedWidgets() const
{
    QList<QWidget *> widgets;
    for (const HostedSlot &slot : m_hosted) {
        widgets.append(slot.child);
    }
    return widgets;
}

void PropertiesPanel::buildRows()
{
    ++m_rowBuilds;
    m_rowLists.clear();
    m_sections.clear();
    m_sectionTitles.clear();
    m_hosted.clear();
    m_code = nullptr;
    // The old rows go with their body; each settles its pending write.
    delete m_body;
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    const core::TeskNode &node = *m_model.node;
    const auto addSection = [this](const QString &title, bool open, QWidget *child) {
        auto *section = new ui::Section(title, open);
        if (child) {
            section->addChild(child);
        }
        m_bodyLayout->addWidget(section);
        m_sections.append(section);
        m_sectionTitles.append(title);
        return section;
    };
    // Only the four hosted section kinds reach this; any other kind would map to shortcuts.
    const auto hostedKind = [](SectionKind kind) {
        switch (kind) {
        case SectionKind::animations:
            return HostedSection::animations;
        case SectionKind::actions:
            return HostedSection::actions;
        case SectionKind::pageLoad:
            return HostedSection::pageLoad;
        default:
            return HostedSection::shortcuts;
        }
    };

    for (std::size_t index = 0; index < m_model.sections.size(); ++index) {
        const SectionModel &section = m_model.sections[index];
        switch (section.kind) {
        case SectionKind::condition: {
            auto *holder = new QWidget;
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            column->addWidget(mutedText(section.help, 11.5));
            // The condition section always opens expanded and always gets a widget, since hosted
            // falls back to an expression field for it.
            HostedSlot slot{HostedSection::condition, addSection(section.title, true, holder),
                            column, hosted(HostedSection::condition), node.id()};
            place(slot);
            m_hosted.push_back(slot);
            break;
        }
        case SectionKind::code:
        case SectionKind::bareCode: {
            m_code = new CodeNodeEditor(m_editor, node, m_model.fileText);
            if (section.kind == SectionKind::code) {
                addSection(section.title, false, m_code);
            } else {
                // A bare code editor sits directly in the body, outside any section, so it is not
                // listed in sections() or sectionTitles().
                m_bodyLayout->addWidget(m_code);
            }
            break;
        }
        case SectionKind::properties:
        case SectionKind::componentParams:
        case SectionKind::otherArgs: {
            const RowList list{makeRows(index), index};
            fillRows(list);
            m_rowLists.push_back(list);
            addSection(section.title, section.initiallyOpen, list.rows);
            break;
        }
        case SectionKind::animations:
        case SectionKind::actions:
        case SectionKind::pageLoad:
        case SectionKind::shortcuts:
            // Without an installed factory the section is left out entirely, title included.
            if (QWidget *child = hosted(hostedKind(section.kind))) {
                m_hosted.push_back({hostedKind(section.kind),
                                    addSection(section.title, section.initiallyOpen, child),
                                    nullptr, child, node.id()});
            }
            break;
        }
    }
    // The stretch keeps the sections packed at the top of the scroll area.
    m_bodyLayout->addStretch(1);
    // The new body joins m_bodies next to the hidden parked bodies.
    m_bodiesLayout->addWidget(m_body);
    m_scroll->verticalScrollBar()->setValue(0);
}

} // namespace pavlune::inspector
