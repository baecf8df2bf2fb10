/*
 * Builds the modal flow editor: a list of trigger entries at the left, a FlowCanvas showing the
 * selected entry's flow in the middle, and a scrolling form for the selected block at the right.
 * The three panes are rebuilt from m_entries, m_index and m_selected instead of being patched in
 * place. Every edit goes through changed(), which marks the entry dirty, clears the error and
 * refreshes the trigger rows, the canvas layout and the header. Saving and deleting call the
 * entry's own onSave/onDelete, and the entry is left as it was when they throw. showFlowEditor
 * places the editor in a ModalLayer and finishes when that layer closes.
 */
#include "features/flows/flow_editor.h"

#include "base/fault_report.h"
#include "core/actions/flow_writer.h"
#include "core/console/console_model.h"
#include "core/editor/editor_controller.h"
#include "core/editor/flow_commands.h"
#include "features/flows/condition_editor.h"
#include "features/flows/condition_logic.h"
#include "features/flows/flow_canvas.h"
#include "features/flows/form_parts.h"
#include "features/flows/step_forms.h"
#include "features/flows/step_kinds.h"
#include "features/flows/step_rules.h"
#include "platform/detached_task.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/widget_font.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

// Shown in the header when the closure built from the flow is not one expression; save() then
// writes nothing.
const QString invalidFlowText =
    u"O fluxo gerou código inválido. Confira os blocos de código/condições."_s;

/// A divider line, vertical (1 wide) or at the bottom of a strip, in the look's divider colour
/// at the time it is drawn.
class DividerPainted : public QWidget
{
public:
    // Only the vertical divider is pinned to 1 pixel wide; a bottom divider keeps whatever width
    // its layout gives it.
    explicit DividerPainted(bool bottom) : m_bottom(bottom)
    {
        if (!bottom) {
            setFixedWidth(1);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor color = ui::TeskColors::of(this).divider;
        // A bottom divider paints a 1-pixel strip along its last row; a vertical one fills its
        // whole 1-wide rect.
        painter.fillRect(m_bottom ? QRect(0, height() - 1, width(), 1) : rect(), color);
    }

private:
    bool m_bottom;
};

// Separates the three panes of the body row.
QWidget *vline()
{
    return new DividerPainted(false);
}

// An icon and a bold title heading a properties form. The label takes the row's stretch, so the
// icon stays at its own size at the left.
QWidget *formTitle(const QString &icon, const QString &text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *glyph = new QLabel;
    // The icon colour is read from the look when the row is built, so a look switch needs the form
    // to be built again (see changeEvent).
    glyph->setPixmap(ui::iconPixmap(ui::materialOrBlank(icon), ui::TeskColors::of(row).icon, 18,
                                    row->devicePixelRatioF()));
    layout->addWidget(glyph);
    auto *label = new QLabel(text);
    ui::setWidgetFont(label, ui::uiFont(14, QFont::Bold));
    layout->addWidget(label, 1);
    return row;
}

/// Keeps Escape and clicks outside the panel from closing the flow editor's layer.
class StayOpen : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only events sent to a ModalLayer are filtered, and anything not consumed here reaches the
    // layer as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *layer = qobject_cast<ui::ModalLayer *>(watched);
        if (!layer) {
            return false;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        // A press is compared with the panel's geometry in the layer's coordinates. Presses inside
        // the panel pass through; presses outside are swallowed, so the layer does not close.
        if (event->type() == QEvent::MouseButtonPress &&
            !layer->panel()->geometry().contains(
                static_cast<QMouseEvent *>(event)->position().toPoint())) {
            event->accept();
            return true;
        }
        return false;
    }
};

// Asks whether unsaved flows may be thrown away, and yields true only when "Descartar" is pressed.
QCoro::Task<bool> confirmDiscard(QWidget *opener)
{
    ui::Dialog<bool> dialog(opener);
    QVBoxLayout *column = dialog.content();
    auto *title = new QLabel(u"Descartar alterações?"_s);
    ui::setWidgetFont(title, ui::uiFont(22, QFont::DemiBold));
    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(formNote(u"Há fluxos com alterações não salvas."_s, 12.5));
    column->addSpacing(24);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(u"Cancelar"_s);
    cancel->setProperty("variant", u"text"_s);
    auto *discard = new QPushButton(u"Descartar"_s);
    discard->setProperty("variant", u"filled"_s);
    row->addWidget(cancel);
    row->addWidget(discard);
    column->addLayout(row);
    // The lambdas capture the local dialog by reference. This holds because the coroutine stays
    // suspended at the co_await below until the dialog has ended.
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.accept(false); });
    QObject::connect(discard, &QPushButton::clicked, discard, [&dialog] { dialog.accept(true); });
    dialog.layer()->focusContent();
    // A dialog that ends without either button gives an empty optional, which counts as "keep the
    // changes".
    co_return (co_await dialog.result()).value_or(false);
}

} // namespace

FlowEditor::FlowEditor(core::EditorController &editor, QString subtitle,
                       std::vector<FlowEntryPtr> entries, int initial, AddableEntries addable,
                       QWidget *parent)
    : QWidget(parent), m_editor(editor), m_subtitle(std::move(subtitle)),
      m_entries(std::move(entries)), m_addable(std::move(addable)),
      m_facts(ProjectFacts::of(editor))
{
    setObjectName(u"flowEditor"_s);
    // Keeps the start index inside the list; for example, initial 5 with 3 entries gives 2. With
    // no entries it gives 0, and entry() then returns null.
    m_index = std::clamp(initial, 0, std::max(0, int(m_entries.size()) - 1));
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget;
    header->setObjectName(u"flowEditorHeader"_s);
    header->setAttribute(Qt::WA_StyledBackground);
    // The header's border takes the divider colour of the look at construction time.
    header->setStyleSheet(
        u"#flowEditorHeader { border-bottom: 1px solid %1; }"_s.arg(colors.divider.name()));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 16, 10);
    auto *icon = new QLabel;
    icon->setPixmap(
        ui::iconPixmap(ui::materialOrBlank(u"account_tree"), colors.icon, 20, devicePixelRatioF()));
    headerRow->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(u"Editor de fluxo de ações"_s);
    ui::setWidgetFont(title, ui::uiFont(14, QFont::Bold));
    titles->addWidget(title);
    titles->addWidget(formNote(m_subtitle));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    m_errorLabel = new QLabel;
    m_errorLabel->setObjectName(u"flowError"_s);
    m_errorLabel->setStyleSheet(u"color: #E5675F;"_s);
    headerRow->addWidget(m_errorLabel);
    m_saveButton = new QPushButton(ui::glyphIcon(ui::materialOrBlank(u"check"), colors.background),
                                   u"Salvar"_s);
    m_saveButton->setProperty("variant", u"filled"_s);
    // The save button is shown only while the current entry is dirty (see refreshHeader).
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    headerRow->addWidget(m_saveButton);
    m_closeButton = new QPushButton(u"Fechar"_s);
    m_closeButton->setProperty("variant", u"outlined"_s);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        // Closing is a coroutine because it may wait on confirmDiscard. It runs detached with a
        // failure handler that ignores the text it is given.
        platform::runDetached(closeRequested(), "flow editor close", [](const QString &) {});
    });
    headerRow->addWidget(m_closeButton);
    column->addWidget(header);

    // Body.
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_triggers = new QWidget;
    m_triggers->setFixedWidth(240);
    auto *triggerColumn = new QVBoxLayout(m_triggers);
    triggerColumn->setContentsMargins(10, 10, 10, 10);
    auto *triggerHeader = new QHBoxLayout;
    auto *gatilhos = new QLabel(u"GATILHOS"_s);
    ui::setWidgetFont(gatilhos, ui::uiFont(11, QFont::Bold));
    gatilhos->setStyleSheet(u"color: %1;"_s.arg(colors.textMuted.name()));
    triggerHeader->addWidget(gatilhos, 1);
    // The add button exists only when some entry can be added at all. The menu is built again on
    // every click, so it lists only the titles still free at that moment.
    if (!m_addable.empty()) {
        auto *add = new QToolButton;
        add->setObjectName(u"addTrigger"_s);
        add->setIcon(ui::glyphIcon(ui::materialOrBlank(u"add_box_outlined"), colors.icon));
        add->setToolTip(u"Adicionar gatilho"_s);
        add->setAutoRaise(true);
        connect(add, &QToolButton::clicked, this, [this, add] {
            auto *menu = new QMenu(this);
            // Each popup deletes itself when it closes, so repeated clicks do not pile up menus.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            for (const QString &name : addableTitles()) {
                connect(menu->addAction(name), &QAction::triggered, this,
                        [this, name] { addEntry(name); });
            }
            menu->popup(add->mapToGlobal(QPoint(0, add->height())));
        });
        triggerHeader->addWidget(add);
    }
    triggerColumn->addLayout(triggerHeader);
    m_triggerRows = new QVBoxLayout;
    m_triggerRows->setSpacing(2);
    triggerColumn->addLayout(m_triggerRows);
    triggerColumn->addStretch(1);
    body->addWidget(m_triggers);
    body->addWidget(vline());
    m_canvasArea = new QWidget;
    auto *canvasLayout = new QVBoxLayout(m_canvasArea);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_canvasArea, 1);
    body->addWidget(vline());
    m_propertiesScroll = new QScrollArea;
    // The properties column has a fixed width; the forms inside resize to it.
    m_propertiesScroll->setFixedWidth(330);
    m_propertiesScroll->setWidgetResizable(true);
    m_propertiesScroll->setFrameShape(QFrame::NoFrame);
    // The forms fit the column's width; only their height scrolls.
    m_propertiesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_propertiesScroll);
    column->addLayout(body, 1);

    // Builds each pane from the state set above, then sets the header last, since its save button
    // depends on the current entry.
    rebuildTriggers();
    rebuildCanvas();
    rebuildProperties();
    refreshHeader();
}

FlowEntry *FlowEditor::entry() const
{
    // Returns null for an empty list or an index outside it.
    return m_index >= 0 && m_index < int(m_entries.size()) ? m_entries[size_t(m_index)].get()
                                                           : nullptr;
}

core::ActionStep FlowEditor::newStep(core::StepKind kind) const
{
    // Defaults come from the project facts taken once, when the editor was constructed.
    return flows::newStep(kind, m_facts);
}

core::FlowNodePtr FlowEditor::newPeriodic() const
{
    return flows::newPeriodic(m_facts);
}

void FlowEditor::refreshHeader()
{
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    FlowEntry *current = entry();
    // Hidden when there is no entry as well as when the entry has no unsaved changes.
    m_saveButton->setVisible(current && current->dirty);
}

void FlowEditor::rebuildTriggers()
{
    // Rows are freed with deleteLater because the click of a row, or of its remove button, is
    // often what triggers this rebuild.
    while (QLayoutItem *item = m_triggerRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const FlowEntry &entry = *m_entries[size_t(i)];
        auto *row = new QPushButton;
        row->setObjectName(u"triggerRow"_s);
        row->setCheckable(false);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 4, 4);
        auto *bolt = new QLabel;
        bolt->setPixmap(ui::iconPixmap(ui::materialOrBlank(u"bolt"), colors.textMuted, 16,
                                       devicePixelRatioF()));
        layout->addWidget(bolt);
        // A trailing dot marks an entry with unsaved changes.
        auto *label = new QLabel(entry.title + (entry.dirty ? u" •"_s : QString()));
        label->setObjectName(u"triggerTitle"_s);
        ui::setWidgetFont(label, ui::uiFont(12.5, i == m_index ? QFont::Bold : QFont::Normal));
        layout->addWidget(label, 1);
        // Entries not yet in the source get no remove button; they gain one once saved (save()
        // clears isNew).
        if (!entry.isNew) {
            auto *remove = new QToolButton;
            remove->setObjectName(u"removeTrigger"_s);
            remove->setIcon(ui::glyphIcon(ui::materialOrBlank(u"delete_outline"), colors.icon));
            remove->setToolTip(u"Remover ação"_s);
            remove->setAutoRaise(true);
            // Each row captures its index by value. The index stays right because every change to
            // m_entries rebuilds all rows.
            connect(remove, &QToolButton::clicked, this, [this, i] { deleteEntry(i); });
            layout->addWidget(remove);
        }
        row->setMinimumHeight(34);
        row->setStyleSheet(
            u"QPushButton#triggerRow { text-align: left; border: none; border-radius: 6px; "
            "background: %1; }"_s.arg(i == m_index ? colors.raised.name() : u"transparent"_s));
        connect(row, &QPushButton::clicked, this, [this, i] { selectEntry(i); });
        m_triggerRows->addWidget(row);
    }
}

void FlowEditor::rebuildCanvas()
{
    if (m_canvas) {
        // Hidden at once so the old canvas is not drawn while it waits for deferred deletion.
        m_canvas->hide();
        m_canvas->deleteLater();
    }
    while (QLayoutItem *item = m_canvasArea->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The old canvas is already scheduled for deletion, so only its layout item is dropped
            // here.
            if (widget != m_canvas) {
                widget->deleteLater();
            }
        }
        delete item;
    }
    FlowEntry *current = entry();
    // With no entry, the middle pane shows a hint instead of a canvas.
    if (!current) {
        QLabel *empty = formNote(u"Adicione um gatilho para começar."_s, 13);
        empty->setObjectName(u"noEntry"_s);
        empty->setAlignment(Qt::AlignCenter);
        m_canvasArea->layout()->addWidget(empty);
        return;
    }
    FlowCanvas::Hooks hooks;
    // A click on a block stores it as the selection and rebuilds the form; edits on the canvas go
    // through changed() like those from the forms.
    hooks.onSelect = [this](core::FlowNode *node) {
        m_selected = node;
        rebuildProperties();
    };
    hooks.onChanged = [this] {
        changed();
    };
    hooks.newStep = [this](core::StepKind kind) {
        return newStep(kind);
    };
    hooks.newPeriodic = [this] {
        return newPeriodic();
    };
    // The canvas edits the current entry's flow in place. The properties forms work on the same
    // nodes.
    m_canvas = new FlowCanvas(*current->flow, std::move(hooks));
    // Keeps the block selection when the canvas is rebuilt for the same entry.
    m_canvas->setSelected(m_selected);
    m_canvasArea->layout()->addWidget(m_canvas);
}

void FlowEditor::rebuildProperties()
{
    if (m_propertiesBody) {
        // Hidden at once so the old form does not show while its deletion is pending.
        m_propertiesBody->hide();
        m_propertiesBody->deleteLater();
    }
    auto *body = new QWidget;
    body->setObjectName(u"flowProperties"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(0);
    // The form is chosen by the block's node type. A stop block only gets a note because it has
    // nothing to edit.
    core::FlowNode *node = m_selected;
    if (!node) {
        column->addWidget(formNote(u"Clique num bloco para editar."_s));
        column->addWidget(formNote(
            u"Use os botões + entre os blocos para inserir ações, condições ou \"parar\"."_s));
    } else if (node->as<core::FlowStop>()) {
        column->addWidget(formTitle(u"stop_circle_outlined"_s, u"Parar"_s));
        column->addWidget(formNote(u"Encerra o fluxo aqui (return;)."_s));
    } else if (auto *periodic = node->as<core::FlowPeriodic>()) {
        column->addWidget(formTitle(u"timer_outlined"_s, u"Ação periódica"_s));
        // The callback's flag tells whether the form's set of fields must change; only then is the
        // form built again.
        column->addWidget(buildPeriodicFields(*periodic, [this](bool reshape) {
            changed();
            if (reshape) {
                // The rebuild is deferred to the event loop so the widget that reported the change
                // is not replaced while its own handler is still running.
                QTimer::singleShot(0, this, [this] { rebuildProperties(); });
            }
        }));
    } else if (auto *condition = node->as<core::FlowCondition>()) {
        column->addWidget(formTitle(u"call_split"_s, u"Definir condição"_s));
        // A text that does not parse goes into the block too: the block holds what the user
        // sees, and "Salvar" refuses it instead of writing the last text that parsed.
        ConditionEditor::Binding binding{
            [condition] { return condition->condition; },
            [condition](const QString &text) { condition->condition = text; },
            [this] { changed(); },
            [condition](const QString &text) { condition->condition = text; },
        };
        column->addWidget(new ConditionEditor(
            std::move(binding), QString::number(reinterpret_cast<quintptr>(condition)),
            m_editor.flows().flowVariables()));
    } else if (auto *action = node->as<core::FlowAction>()) {
        column->addWidget(formTitle(kindIconName(action->step.kind), u"Definir ação"_s));
        column->addWidget(formLabel(u"Ação"_s));
        // The combo lists kinds in menu order, each storing its StepKind as an int.
        std::vector<std::pair<QString, QVariant>> kinds;
        for (const core::StepKind kind : kindsInMenuOrder()) {
            kinds.emplace_back(kindLabel(kind), int(kind));
        }
        QComboBox *kindField =
            formCombo(kinds, QVariant(int(action->step.kind)), QString(),
                      [this, action](const QVariant &value) {
                          const auto kind = core::StepKind(value.toInt());
                          // Choosing the kind that is already set does nothing, so the step's
                          // fields are not reset.
                          if (kind == action->step.kind) {
                              return;
                          }
                          // Another kind replaces the whole step with fresh defaults, so the old
                          // kind's values are lost. The form is rebuilt because its fields now
                          // differ.
                          action->step = newStep(kind);
                          changed();
                          QTimer::singleShot(0, this, [this] { rebuildProperties(); });
                      });
        const ui::TeskColors &colors = ui::TeskColors::of(this);
        // Icons are added after the combo is built, looked up by each item's stored kind.
        for (int i = 0; i < kindField->count(); ++i) {
            kindField->setItemIcon(i, ui::glyphIcon(ui::materialOrBlank(kindIconName(core::StepKind(
                                                        kindField->itemData(i).toInt()))),
                                                    colors.icon));
        }
        kindField->setObjectName(u"kindField"_s);
        column->addWidget(kindField);
        column->addWidget(buildStepFields(
            m_editor, [action] { return action->step; },
            [this, action](core::ActionStep step, bool reshape) {
                action->step = std::move(step);
                changed();
                if (reshape) {
                    QTimer::singleShot(0, this, [this] { rebuildProperties(); });
                }
            }));
    }
    column->addStretch(1);
    // Kept so the next rebuild can retire this body.
    m_propertiesBody = body;
    m_propertiesScroll->setWidget(body);
}

void FlowEditor::changeEvent(QEvent *event)
{
    // The base handling runs first so the widget's style has already changed.
    QWidget::changeEvent(event);
    // A switch between dark and light: the pieces that carry colours of their own are made
    // again in the new look.
    if (event->type() == QEvent::StyleChange && !m_relooking) {
        // The flag collapses several style changes arriving before the timer into one rebuild. The
        // canvas is restyled with applyLook instead of being rebuilt, so it is not replaced.
        m_relooking = true;
        QTimer::singleShot(0, this, [this] {
            m_relooking = false;
            rebuildTriggers();
            rebuildProperties();
            if (m_canvas) {
                m_canvas->applyLook();
            }
        });
    }
}

void FlowEditor::selectEntry(int index)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= int(m_entries.size())) {
        return;
    }
    const bool other = index != m_index;
    m_index = index;
    m_selected = nullptr;
    rebuildTriggers();
    // Re-selecting the current entry keeps its canvas and only clears the block selection. Another
    // entry, or a missing canvas, gets a new canvas.
    if (other || !m_canvas) {
        rebuildCanvas();
    } else {
        m_canvas->setSelected(nullptr);
    }
    rebuildProperties();
    refreshHeader();
}

void FlowEditor::selectBlock(core::FlowNode *node)
{
    // Also used by save() to open the block that lacks a value.
    m_selected = node;
    if (m_canvas) {
        m_canvas->setSelected(node);
    }
    rebuildProperties();
}

QStringList FlowEditor::addableTitles() const
{
    QStringList titles;
    for (const auto &[title, factory] : m_addable) {
        // A title already used by any entry is left out of the menu. addEntry itself does not
        // check this.
        const bool taken =
            std::any_of(m_entries.begin(), m_entries.end(),
                        [&](const FlowEntryPtr &entry) { return entry->title == title; });
        if (!taken) {
            titles << title;
        }
    }
    return titles;
}

void FlowEditor::addEntry(const QString &title)
{
    // A title not in m_addable adds nothing.
    for (const auto &[name, factory] : m_addable) {
        if (name == title) {
            m_entries.push_back(factory());
            // The new entry becomes the current one, with no block selected.
            m_index = int(m_entries.size()) - 1;
            m_selected = nullptr;
            rebuildTriggers();
            rebuildCanvas();
            rebuildProperties();
            refreshHeader();
            return;
        }
    }
}

void FlowEditor::deleteEntry(int index)
{
    if (index < 0 || index >= int(m_entries.size())) {
        return;
    }
    // Holds its own reference to the entry while onDelete runs.
    const FlowEntryPtr target = m_entries[size_t(index)];
    try {
        // An entry without onDelete is simply taken out of the list.
        if (target->onDelete) {
            target->onDelete();
        }
    } catch (...) {
        // A refusal took nothing out, a fault stopped the delete: the entry stays.
        showCaught("flow delete");
        return;
    }
    m_entries.erase(m_entries.begin() + index);
    // Selection falls back to the first entry. If the list is now empty, entry() is null and the
    // canvas shows the "add a trigger" hint.
    m_index = 0;
    m_selected = nullptr;
    rebuildTriggers();
    rebuildCanvas();
    rebuildProperties();
    refreshHeader();
}

void FlowEditor::save()
{
    FlowEntry *current = entry();
    if (!current) {
        return;
    }
    // Checks run in order: a block lacking a value, then whether the built closure is one
    // expression, and only then onSave. The first failure sets m_error and stops.
    if (const std::optional<MissingValue> missing = firstMissingValue(current->flow->nodes)) {
        // Nothing is written: the block that lacks its value opens beside its message.
        m_error = missing->message;
        selectBlock(missing->node);
        refreshHeader();
        return;
    }
    // The closure is built from the edited flow and checked before anything is handed to onSave.
    const QString closure = core::buildFlowClosure(*current->flow);
    if (!isOneExpression(closure)) {
        m_error = invalidFlowText;
        refreshHeader();
        return;
    }
    try {
        if (current->onSave) {
            current->onSave(*current->flow);
        }
    } catch (...) {
        // A refusal wrote nothing, a fault stopped the save: either way the entry keeps its
        // changes (and stays new) and the dialog stays open.
        showCaught("flow save");
        return;
    }
    // Both flags are cleared only after onSave returned without throwing.
    current->dirty = false;
    current->isNew = false;
    // The rebuild drops the dirty dot and, for an entry that was new, adds its remove button.
    rebuildTriggers();
    refreshHeader();
}

void FlowEditor::showCaught(const char *what)
{
    // The first handler receives the text of a refusal and only shows it. The second, for any
    // other fault, also writes the text to the console.
    reportCaughtException(
        what, [this](const QString &text) { m_error = text; },
        [this](const QString &text) {
            m_error = text;
            m_editor.console().error(text);
        });
    refreshHeader();
}

void FlowEditor::changed()
{
    // With no current entry, nothing is marked dirty, but the error is still cleared.
    if (FlowEntry *current = entry()) {
        current->dirty = true;
    }
    m_error.clear();
    if (m_canvas) {
        // The canvas is laid out again from the edited flow; the trigger rows are rebuilt for the
        // dirty dot.
        m_canvas->relayout();
    }
    rebuildTriggers();
    refreshHeader();
}

QCoro::Task<bool> FlowEditor::confirmClose()
{
    // Any dirty entry counts, not only the current one, and the question is asked once for all of
    // them.
    const bool dirty = std::any_of(m_entries.begin(), m_entries.end(),
                                   [](const FlowEntryPtr &entry) { return entry->dirty; });
    if (!dirty) {
        co_return true;
    }
    co_return co_await confirmDiscard(this);
}

QCoro::Task<void> FlowEditor::closeRequested()
{
    // The editor may be destroyed while the discard dialog is waiting, so it is checked again
    // before onClose is used.
    QPointer<FlowEditor> self(this);
    const bool close = co_await confirmClose();
    if (close && self && self->onClose) {
        self->onClose();
    }
}

QCoro::Task<void> showFlowEditor(QWidget *opener, core::EditorController &editor,
                                 std::vector<FlowEntryPtr> entries, QString subtitle, int initial,
                                 AddableEntries addable)
{
    // The layer is created over the opener. The filter below is its child, so it is freed with the
    // layer.
    auto *layer = new ui::ModalLayer(opener);
    auto *stayOpen = new StayOpen(layer);
    layer->installEventFilter(stayOpen);
    auto *flowEditor = new FlowEditor(editor, std::move(subtitle), std::move(entries), initial,
                                      std::move(addable));
    const QWidget *window = opener->window();
    // Size is the window's size less 72, capped at 1300×760, with a floor of 320×240. For example,
    // a 1000×600 window gives 928×528, and a 200-wide window gives width 320.
    flowEditor->setFixedSize(std::max(320, std::min(1300, window->width() - 72)),
                             std::max(240, std::min(760, window->height() - 72)));
    // onClose closes the layer through a guard, so a call after the layer is gone does nothing.
    QPointer<ui::ModalLayer> guard(layer);
    flowEditor->onClose = [guard] {
        if (guard) {
            guard->accept();
        }
    };
    layer->content()->setContentsMargins(0, 0, 0, 0);
    layer->content()->addWidget(flowEditor);
    layer->focusContent();
    // Waits until the layer reports an outcome, which ends this task.
    co_await ui::DialogClosed(layer->outcome());
}

FlowEditor *openFlowEditor(QWidget *window)
{
    // Searches all descendants of the window, not only direct children.
    const QList<FlowEditor *> editors = window->findChildren<FlowEditor *>();
    for (FlowEditor *candidate : editors) {
        if (candidate->isVisible()) {
            return candidate;
        }
    }
    // Returns the first visible editor; otherwise the last one found, even if hidden; null if
    // there is none.
    return editors.isEmpty() ? nullptr : editors.last();
}

} // namespace pavlune::flows
