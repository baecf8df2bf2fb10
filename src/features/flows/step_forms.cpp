/*
 * Builds the edit form of one flow step, plus the form of a periodic block. buildStepFields sends
 * Supabase steps to buildSupabaseFields and builds every other kind through a Form holding the
 * editor, the StepSource cur, the step snapshot the controls start from, and the StepReport. No
 * control changes the step it was built from: each callback reads cur() afresh, applies one change
 * through copyWith or a step_rules helper, and reports the new step with a flag that is false for
 * typed text, when the form keeps its shape, and true for the other edits. Rows of a list capture
 * their index and check it against the current list before acting. buildPeriodicFields instead
 * writes into the FlowPeriodic it is given.
 */
#include "features/flows/step_forms.h"

#include "core/editor/editor_controller.h"
#include "core/editor/editor_state.h"
#include "core/editor/flow_commands.h"
#include "core/editor/supabase_commands.h"
#include "core/model/widget_display_name.h"
#include "core/supabase/supabase_config.h"
#include "features/flows/form_parts.h"
#include "features/flows/step_rules.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/widget_font.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pavlune::flows {

using namespace Qt::StringLiterals;
using core::ActionStep;
using core::StepKind;
using core::VarGroup;

namespace {

using Items = std::vector<std::pair<QString, QVariant>>;

// Value pickers offer every variable group; targetGroups, for the "store the result in" pickers,
// offers only page and app-state variables.
const std::vector<VarGroup> allGroups{VarGroup::appState, VarGroup::page, VarGroup::param,
                                      VarGroup::function};
const std::vector<VarGroup> targetGroups{VarGroup::page, VarGroup::appState};

// The icon colour comes from TeskColors::of(nullptr), since the button has no parent yet.
QPushButton *textButton(const QString &icon, const QString &text)
{
    auto *button = new QPushButton(
        ui::glyphIcon(ui::materialOrBlank(icon), ui::TeskColors::of(nullptr).icon), text);
    button->setProperty("variant", u"text"_s);
    return button;
}

// The stretch after the widget keeps it at its own width on the left of the row.
QWidget *leftAligned(QWidget *widget)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

// The name is both the object name and the #id selector, so the style reaches only frames of that
// name and not the widgets inside.
QFrame *roundedBox(const QString &name, const QColor &border)
{
    auto *box = new QFrame;
    box->setObjectName(name);
    const ui::TeskColors &colors = ui::TeskColors::of(box);
    box->setStyleSheet(u"#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"_s.arg(
        name, colors.raised.name(), border.name()));
    return box;
}

Items classItems(const std::vector<const core::WidgetClassInfo *> &classes)
{
    Items items;
    for (const core::WidgetClassInfo *info : classes) {
        // The label is the display name and the data the raw class name, which is what a choice
        // reports.
        items.emplace_back(core::widgetDisplayName(info->name, info->path), info->name);
    }
    return items;
}

// Returns the item's own data so the combo can select it; none when there is no value or no item
// holds it, and the combo then shows its hint.
std::optional<QVariant> currentIn(const Items &items, const std::optional<QString> &value)
{
    if (!value) {
        return std::nullopt;
    }
    for (const auto &[label, data] : items) {
        if (data.toString() == *value) {
            return data;
        }
    }
    return std::nullopt;
}

// The building state shared by one form's helpers; it lives only while the form is built, so
// callbacks must copy what they need out of it.
class Form
{
public:
    // step(cur()) relies on cur being declared before step; reordering the members would call cur
    // before it is constructed.
    Form(core::EditorController &editor, StepSource current, StepReport report)
        : editor(editor), cur(std::move(current)), step(cur()), report(std::move(report)),
          widget(new QWidget), column(new QVBoxLayout(widget))
    {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }

    void add(QWidget *child) { column->addWidget(child); }
    void label(const QString &text) { add(formLabel(text)); }
    void note(const QString &text) { add(formNote(text)); }
    // A text edit: the form keeps its shape.
    std::function<void(const QString &)> typed(std::function<ActionStep(const QString &)> make)
    {
        // The callback keeps its own copy of report because it outlives the Form.
        auto reportCopy = report;
        return [reportCopy, make](const QString &text) {
            reportCopy(make(text), false);
        };
    }
    void field(const QString &value, const QString &hint, int lines, bool mono,
               std::function<ActionStep(const QString &)> make)
    {
        add(formField(value, hint, lines, mono, typed(std::move(make))));
    }

    core::EditorController &editor;
    /// The step as it is at the time of an edit; `step` is the one the form was built from.
    StepSource cur;
    ActionStep step;
    StepReport report;
    QWidget *widget;
    QVBoxLayout *column;
};

// The form of an app-state or page-state step: one card for each update, an add button, and the
// rebuild choice with its Dart preview.
void stateUpdates(Form &form)
{
    const ActionStep &step = form.step;
    const bool app = step.kind == StepKind::appState;
    // App-state steps list app-state variables, page-state steps list page variables.
    const VarGroup group = app ? VarGroup::appState : VarGroup::page;
    // all feeds the value pickers, which may use any variable; offered only feeds the field combo.
    const std::vector<core::FlowVar> all = form.editor.flows().flowVariables();
    std::vector<core::FlowVar> offered;
    for (const core::FlowVar &variable : all) {
        if (variable.group == group) {
            offered.push_back(variable);
        }
    }
    const StepSource cur = form.cur;
    const std::vector<core::StateUpdate> working = workingUpdates(step);
    // setUpdates applies a list to cur(), the step at the time of the edit, not to the snapshot.
    auto setUpdates = [cur, report = form.report](std::vector<core::StateUpdate> updates,
                                                  bool reshape) {
        report(withUpdates(cur(), std::move(updates)), reshape);
    };
    // The note is only a warning; the cards and the add button are still built.
    if (offered.empty()) {
        form.note(app ? u"Este projeto não tem variáveis de App State (lib/app_state.dart)."_s
                      : u"Esta página não tem variáveis de estado (arquivo *_model.dart)."_s);
    }
    form.label(u"Campos"_s);
    for (int i = 0; i < int(working.size()); ++i) {
        const core::StateUpdate entry = working[size_t(i)];
        // The list is read again and i checked, since it may have shrunk since the form was built;
        // an index now out of range does nothing.
        auto change = [cur, i, setUpdates](core::StateUpdate::Changes changes, bool reshape) {
            std::vector<core::StateUpdate> copy = workingUpdates(cur());
            if (i < int(copy.size())) {
                copy[size_t(i)] = copy[size_t(i)].copyWith(changes);
                setUpdates(std::move(copy), reshape);
            }
        };
        QString type;
        bool known = false;
        // The entry's type comes from the offered variable of the same name; a field that is none
        // of them leaves type empty and known false.
        for (const core::FlowVar &variable : offered) {
            if (variable.name == entry.field) {
                type = variable.type;
                known = true;
                break;
            }
        }
        QFrame *card = roundedBox(u"fieldCard"_s, ui::TeskColors::of(nullptr).cardBorder);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(10, 8, 10, 10);
        cardColumn->setSpacing(0);
        auto *top = new QHBoxLayout;
        Items variables;
        for (const core::FlowVar &variable : offered) {
            // For example a variable counter of type int shows as "counter  (int)" and reports
            // "counter".
            variables.emplace_back(variable.name + u"  ("_s + variable.type + u")"_s,
                                   variable.name);
        }
        const QString hint = entry.field.isEmpty() ? u"Escolha a variável"_s : entry.field;
        // An unknown field selects nothing and shows its own name as the hint, so a stale "total"
        // still reads "total".
        top->addWidget(formCombo(variables,
                                 known ? std::optional<QVariant>(entry.field) : std::nullopt, hint,
                                 [change](const QVariant &value) {
                                     change({.field = value.toString()}, true);
                                 }),
                       1);
        // The remove button only appears with two or more entries, so a card always remains.
        if (working.size() > 1) {
            auto *remove = new QToolButton;
            remove->setIcon(
                ui::glyphIcon(ui::materialOrBlank(u"close"), ui::TeskColors::of(nullptr).icon));
            remove->setToolTip(u"Remover campo"_s);
            remove->setAutoRaise(true);
            // The button is the connection's context object, so the connection goes away with the
            // button.
            QObject::connect(remove, &QToolButton::clicked, remove, [cur, i, setUpdates] {
                std::vector<core::StateUpdate> copy = workingUpdates(cur());
                if (i < int(copy.size())) {
                    copy.erase(copy.begin() + i);
                    setUpdates(std::move(copy), true);
                }
            });
            top->addWidget(remove);
        }
        cardColumn->addLayout(top);
        cardColumn->addWidget(formLabel(u"Tipo de atualização"_s));
        Items modes;
        // The modes offered depend on the variable's type and the entry's current mode.
        for (const core::UpdateMode mode : modeOptions(type, entry.mode)) {
            modes.emplace_back(modeLabel(mode), int(mode));
        }
        cardColumn->addWidget(
            formCombo(modes, QVariant(int(entry.mode)), QString(), [change](const QVariant &value) {
                change({.mode = core::UpdateMode(value.toInt())}, true);
            }));
        // A toggle needs no value; set asks for a value, and the other modes for an amount with
        // "1" as placeholder.
        if (entry.mode != core::UpdateMode::toggle) {
            const bool set = entry.mode == core::UpdateMode::set;
            cardColumn->addWidget(formLabel(set ? u"Valor para definir"_s : u"Quantidade"_s));
            cardColumn->addWidget(new ValuePicker(
                entry.value, all, set ? u"Escolher valor"_s : u"1"_s, allGroups,
                [change](const QString &value) { change({.value = value}, true); }));
        }
        form.column->addSpacing(8);
        form.add(card);
    }
    QPushButton *add = textButton(u"add"_s, u"Adicionar campo"_s);
    // Appends an empty update and reports with reshape, so a new card can appear.
    QObject::connect(add, &QPushButton::clicked, add, [cur, setUpdates] {
        std::vector<core::StateUpdate> copy = workingUpdates(cur());
        copy.push_back(core::StateUpdate{});
        setUpdates(std::move(copy), true);
    });
    form.add(leftAligned(add));
    form.label(u"Atualização da tela"_s);
    Items rebuilds;
    // Each option's key is what withRebuildChoice receives on a choice.
    for (const RebuildOption &option : rebuildOptions(step)) {
        rebuilds.emplace_back(option.label, option.key);
    }
    form.add(formCombo(rebuilds, QVariant(rebuildChoice(step)), QString(),
                       [cur, report = form.report](const QVariant &value) {
                           report(withRebuildChoice(cur(), value.toString()), true);
                       }));
    form.column->addSpacing(6);
    // Previews the rebuild statement of the snapshot step, or "sem reconstrução" when rebuild is
    // off.
    auto *statement = new QLabel(step.rebuild ? step.rebuildDart() : u"sem reconstrução"_s);
    ui::setWidgetFont(statement, ui::monoStyle(11).font);
    statement->setStyleSheet(u"color: %1;"_s.arg(ui::TeskColors::of(statement).hint.name()));
    form.add(statement);
}

// The form of a custom action step: the action, its arguments as code and an optional variable for
// the result.
void customAction(Form &form)
{
    const ActionStep &step = form.step;
    const StepSource cur = form.cur;
    const std::vector<core::CustomActionInfo> actions = form.editor.flows().customActions();
    const core::CustomActionInfo *current = nullptr;
    // current points into the local actions vector and is only used while building.
    for (const core::CustomActionInfo &action : actions) {
        if (action.name == step.field) {
            current = &action;
            break;
        }
    }
    if (actions.empty()) {
        form.note(u"Este projeto não tem ações personalizadas (lib/custom_code/actions)."_s);
    }
    form.label(u"Ação"_s);
    Items names;
    for (const core::CustomActionInfo &action : actions) {
        names.emplace_back(action.name, action.name);
    }
    form.add(formCombo(names, current ? std::optional<QVariant>(current->name) : std::nullopt,
                       step.field.isEmpty() ? u"Escolha a ação"_s : step.field,
                       [cur, actions, report = form.report](const QVariant &value) {
                           for (const core::CustomActionInfo &action : actions) {
                               if (action.name == value.toString()) {
                                   report(withCustomAction(cur(), action), true);
                               }
                           }
                       }));
    // With parameters a and b the caption reads "Argumentos: a, b".
    form.label(current && !current->params.isEmpty()
                   ? u"Argumentos: "_s + current->params.join(u", "_s)
                   : u"Argumentos (código)"_s);
    form.field(step.code, u"widget!.cliente, 'texto'"_s, 4, true,
               [cur](const QString &text) { return cur().copyWith({.code = text}); });
    form.label(u"Guardar o resultado em (opcional)"_s);
    form.add(new ValuePicker(step.value, form.editor.flows().flowVariables(), u"Não guardar"_s,
                             targetGroups, [cur, report = form.report](const QString &value) {
                                 report(cur().copyWith({.value = value}), true);
                             }));
}

} // namespace

// Builds the form of one step; the returned widget holds every control, and the Form itself is
// discarded at return.
QWidget *buildStepFields(core::EditorController &editor, StepSource source, StepReport report)
{
    const ActionStep step = source();
    if (step.kind == StepKind::supabase) {
        // Supabase steps are sent on before any Form is built.
        return buildSupabaseFields(editor, std::move(source), std::move(report));
    }
    // A copy kept for the callbacks, since source is moved into the Form on the next line.
    const StepSource cur = source;
    Form form(editor, std::move(source), report);
    switch (step.kind) {
    case StepKind::navigate: {
        form.label(u"Página"_s);
        const Items pages = classItems(editor.state().pages());
        form.add(formCombo(pages, currentIn(pages, step.page), u"Escolha a página"_s,
                           [cur, report](const QVariant &value) {
                               report(cur().copyWith({.page = value.toString()}), true);
                           }));
        // The switch shows the opposite of replace: "Permitir voltar" on stores replace false.
        form.add(formSwitch(
            u"Permitir voltar"_s, !step.replace,
            [cur, report](bool on) { report(cur().copyWith({.replace = !on}), true); },
            navigateCall(step)));
        // Only FlutterFlow-style steps offer the extra parameters field.
        if (step.flutterFlow) {
            form.label(u"Parâmetros / transição (código, opcional)"_s);
            form.field(step.extra, u"queryParameters: {...}, extra: {...}"_s, 6, true,
                       [cur](const QString &text) { return cur().copyWith({.extra = text}); });
        }
        break;
    }
    case StepKind::back:
        form.note(u"Volta para a tela anterior ("_s +
                  (step.flutterFlow ? u"context.safePop()"_s : u"Navigator.pop"_s) + u")."_s);
        break;
    case StepKind::appState:
    case StepKind::pageState:
        stateUpdates(form);
        break;
    case StepKind::rebuild:
        form.note(u"Redesenha a página com os valores atuais (safeSetState)."_s);
        break;
    case StepKind::bottomSheet: {
        form.label(u"Componente"_s);
        const Items components = classItems(editor.state().components());
        const std::optional<QVariant> current = currentIn(components, step.page);
        // The hint is the stored component name when there is one, even if no component of that
        // name is known.
        form.add(formCombo(components, current, step.page ? *step.page : u"Escolha o componente"_s,
                           [cur, report](const QVariant &value) {
                               report(cur().copyWith({.page = value.toString()}), true);
                           }));
        form.label(u"Parâmetros do componente (código)"_s);
        form.field(step.code, u"nome: 'x', ordem: widget!.ordem!"_s, 4, true,
                   [cur](const QString &text) { return cur().copyWith({.code = text}); });
        form.label(u"Cor de fundo"_s);
        QString background;
        QString drag;
        // The last occurrence of each option wins; a missing one leaves the text empty, so the
        // picker shows its placeholder and the switch is off.
        for (const auto &[name, value] : step.options) {
            if (name == u"backgroundColor") {
                background = value;
            } else if (name == u"enableDrag") {
                drag = value;
            }
        }
        form.add(new ValuePicker(
            background, editor.flows().flowVariables(), u"Colors.transparent"_s,
            {core::VarGroup::appState}, [cur, report](const QString &value) {
                // withValue rewrites one named option inside the current options, leaving the
                // others.
                report(cur().copyWith(
                           {.options = withValue(cur().options, u"backgroundColor"_s, value)}),
                       true);
            }));
        // enableDrag is stored as text, and the switch is on only for exactly "true".
        form.add(formSwitch(u"Arrastar para fechar"_s, drag == u"true", [cur, report](bool on) {
            report(cur().copyWith({.options = withValue(cur().options, u"enableDrag"_s,
                                                        on ? u"true"_s : u"false"_s)}),
                   true);
        }));
        form.add(
            formSwitch(u"Atualizar a página ao fechar"_s, step.rebuild,
                       [cur, report](bool on) { report(cur().copyWith({.rebuild = on}), true); }));
        break;
    }
    case StepKind::snackbar:
    case StepKind::print:
        form.label(u"Mensagem"_s);
        form.field(step.text, u"Mensagem"_s, 1, false,
                   [cur](const QString &text) { return cur().copyWith({.text = text}); });
        break;
    case StepKind::dialog:
        form.label(u"Título"_s);
        form.field(step.title, u"Título"_s, 1, false,
                   [cur](const QString &text) { return cur().copyWith({.title = text}); });
        form.label(u"Mensagem"_s);
        form.field(step.text, u"Mensagem"_s, 1, false,
                   [cur](const QString &text) { return cur().copyWith({.text = text}); });
        break;
    case StepKind::unfocus:
        form.note(u"Tira o foco do campo de texto e fecha o teclado."_s);
        break;
    case StepKind::customAction:
        customAction(form);
        break;
    case StepKind::cancelTimer:
        form.note(u"Para uma ação periódica iniciada antes."_s);
        form.label(u"Timer"_s);
        form.field(step.field, u"_model.instantTimer"_s, 1, true,
                   [cur](const QString &text) { return cur().copyWith({.field = text}); });
        break;
    case StepKind::wait: {
        form.note(u"Pausa a ação pelo tempo escolhido antes de seguir para o próximo bloco (await "
                  "Future.delayed)."_s);
        form.label(u"Duração"_s);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(
            formField(step.value, u"1000"_s, 1, true, form.typed([cur](const QString &text) {
                // The amount is trimmed before it is stored, so " 500 " is kept as "500".
                return cur().copyWith({.value = text.trimmed()});
            })),
            1);
        const Items units{{u"milissegundos"_s, u"milliseconds"_s},
                          {u"segundos"_s, u"seconds"_s},
                          {u"minutos"_s, u"minutes"_s}};
        // An empty unit shows as milliseconds, the unit newStep writes for a new wait.
        QComboBox *unit =
            formCombo(units, QVariant(step.title.isEmpty() ? u"milliseconds"_s : step.title),
                      QString(), [cur, report](const QVariant &value) {
                          report(cur().copyWith({.title = value.toString()}), true);
                      });
        unit->setFixedWidth(150);
        rowLayout->addWidget(unit);
        form.add(row);
        break;
    }
    case StepKind::openUrl:
        form.label(u"Endereço"_s);
        form.field(step.text, u"https://…"_s, 1, false,
                   [cur](const QString &text) { return cur().copyWith({.text = text}); });
        break;
    case StepKind::custom:
    case StepKind::supabase:
        // Free Dart code in a 16-line monospace field.
        form.field(step.code, u"debugPrint('olá');"_s, 16, true,
                   [cur](const QString &text) { return cur().copyWith({.code = text}); });
        break;
    }
    return form.widget;
}

// The form of a Supabase step: the table, the operation, then field boxes for insert and update,
// filters for every operation but insert, ordering for select, and the result variable.
QWidget *buildSupabaseFields(core::EditorController &editor, StepSource current, StepReport report)
{
    const ActionStep step = current();
    const StepSource cur = current;
    Form form(editor, std::move(current), report);
    const std::vector<core::SupaTable> tables = editor.supabase().supabaseTables.value();
    // With no matching table, columns stays empty and every column chooser becomes a text field.
    const core::SupaTable *table = stepTable(step, tables);
    QStringList columns;
    if (table) {
        for (const core::SupaColumn &column : table->columns) {
            columns << column.columnName;
        }
    }
    const core::SupaOp op = core::supaOpOf(step.title);
    const std::vector<core::FlowVar> variables = editor.flows().flowVariables();
    // A text field reports each keystroke without reshape; a combo reports a choice with reshape.
    // A stored column missing from the list shows as the hint.
    auto columnChooser =
        [columns](const QString &value, const QString &hint,
                  std::function<void(const QString &, bool)> onChosen) -> QWidget * {
        if (columns.isEmpty()) {
            return formField(value, hint, 1, false,
                             [onChosen](const QString &text) { onChosen(text, false); });
        }
        Items items;
        for (const QString &column : columns) {
            items.emplace_back(column, column);
        }
        return formCombo(items,
                         columns.contains(value) ? std::optional<QVariant>(value) : std::nullopt,
                         value.isEmpty() ? hint : value,
                         [onChosen](const QVariant &chosen) { onChosen(chosen.toString(), true); });
    };
    // Wraps children in a bordered frame with a close button on top that calls onRemove.
    auto box = [](const QList<QWidget *> &children, std::function<void()> onRemove) {
        QFrame *frame = roundedBox(u"queryBox"_s, ui::TeskColors::of(nullptr).divider);
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(8, 4, 4, 8);
        column->setSpacing(6);
        auto *close = new QToolButton;
        close->setIcon(
            ui::glyphIcon(ui::materialOrBlank(u"close"), ui::TeskColors::of(nullptr).icon));
        close->setIconSize(QSize(14, 14));
        close->setAutoRaise(true);
        QObject::connect(close, &QToolButton::clicked, close, [onRemove] { onRemove(); });
        auto *top = new QHBoxLayout;
        top->addStretch(1);
        top->addWidget(close);
        column->addLayout(top);
        for (QWidget *child : children) {
            column->addWidget(child);
        }
        return frame;
    };

    if (tables.empty()) {
        form.add(formNote(
            u"Carregue as tabelas na aba Supabase (lateral) para escolher tabela e colunas "
            "numa lista."_s));
    }
    form.label(u"Tabela"_s);
    if (tables.empty()) {
        // With no tables loaded the name is typed; an empty field falls back to the step's page.
        form.field(!step.field.isEmpty() ? step.field : step.page.value_or(QString()),
                   u"nome_da_tabela"_s, 1, false,
                   [cur](const QString &text) { return cur().copyWith({.field = text}); });
    } else {
        Items names;
        for (const core::SupaTable &known : tables) {
            names.emplace_back(known.name, known.name);
        }
        const std::optional<core::SupabaseConfig> config = editor.supabase().supabaseConfig();
        // ffSetup is true only when a Supabase config exists and is of the FlutterFlow kind;
        // withTable receives it on a choice.
        const bool ffSetup = config && config->kind == core::SupabaseConfigKind::flutterFlow;
        form.add(formCombo(names, table ? std::optional<QVariant>(table->name) : std::nullopt,
                           u"Escolha a tabela"_s,
                           [cur, tables, ffSetup, report](const QVariant &value) {
                               for (const core::SupaTable &known : tables) {
                                   if (known.name == value.toString()) {
                                       report(withTable(cur(), known, ffSetup), true);
                                   }
                               }
                           }));
    }
    form.label(u"Operação"_s);
    Items ops;
    // The operation's name is stored in title, which supaOpOf reads back into op.
    for (int i = 0; i < core::kSupaOpCount; ++i) {
        ops.emplace_back(core::label(core::SupaOp(i)), core::supaOpName(core::SupaOp(i)));
    }
    form.add(formCombo(ops, QVariant(core::supaOpName(op)), QString(),
                       [cur, report](const QVariant &value) {
                           report(cur().copyWith({.title = value.toString()}), true);
                       }));

    if (op == core::SupaOp::insert || op == core::SupaOp::update) {
        form.label(op == core::SupaOp::insert ? u"Campos da nova linha"_s : u"Campos a alterar"_s);
        for (int i = 0; i < int(step.options.size()); ++i) {
            // A copy of the pair, since the callbacks below read the current options, not this
            // one.
            const auto [column, value] = step.options[size_t(i)];
            QWidget *chooser = columnChooser(
                column, u"coluna"_s, [cur, i, report](const QString &chosen, bool reshape) {
                    // A column chosen from the list joins the field that holds it already; a
                    // typed one stays in its own field while the user types.
                    const core::StepOptions options =
                        reshape ? withColumn(cur().options, i, chosen)
                                : withTypedColumn(cur().options, i, chosen);
                    report(cur().copyWith({.options = options}), reshape);
                });
            auto *picker =
                new ValuePicker(value, variables, u"Escolher valor"_s, allGroups,
                                [cur, i, report](const QString &picked) {
                                    // This box's field, whatever column was typed into it since the
                                    // form was built.
                                    core::StepOptions options = cur().options;
                                    if (i < int(options.size())) {
                                        options[size_t(i)].second = picked;
                                        report(cur().copyWith({.options = options}), true);
                                    }
                                });
            form.column->addSpacing(8);
            // Removes index i of the current options only if it still exists.
            form.add(box({chooser, picker}, [cur, i, report] {
                core::StepOptions copy = cur().options;
                if (i < int(copy.size())) {
                    copy.erase(copy.begin() + i);
                    report(cur().copyWith({.options = copy}), true);
                }
            }));
        }
        QPushButton *add = textButton(u"add"_s, u"Adicionar campo"_s);
        QObject::connect(add, &QPushButton::clicked, add, [cur, columns, report] {
            // withNewField gets the known columns along with the current options.
            report(cur().copyWith({.options = withNewField(cur().options, columns)}), true);
        });
        form.add(leftAligned(add));
    }
    if (op != core::SupaOp::insert) {
        form.label(op == core::SupaOp::select ? u"Filtros (opcional)"_s
                                              : u"Quais linhas (filtros)"_s);
        if (const std::optional<QString> warning = filterWarning(step)) {
            QLabel *label = formNote(*warning);
            label->setObjectName(u"filterWarning"_s);
            // The warning is coloured with its own colour, not the theme's hint colour.
            label->setStyleSheet(u"color: #E3B341;"_s);
            form.add(label);
        }
        for (int i = 0; i < int(step.filters.size()); ++i) {
            const core::QueryFilter filter = step.filters[size_t(i)];
            // Every filter control reads the current filters and checks i before changing entry i.
            auto changed = [cur, i, report](core::QueryFilter::Changes changes, bool reshape) {
                std::vector<core::QueryFilter> copy = cur().filters;
                if (i < int(copy.size())) {
                    copy[size_t(i)] = copy[size_t(i)].copyWith(changes);
                    report(cur().copyWith({.filters = copy}), reshape);
                }
            };
            QWidget *chooser = columnChooser(filter.column, u"coluna"_s,
                                             [changed](const QString &chosen, bool reshape) {
                                                 changed({.column = chosen}, reshape);
                                             });
            Items filterOps;
            for (int op2 = 0; op2 < core::kFilterOpCount; ++op2) {
                // Filter operators are stored as their int, which the callback turns back into a
                // FilterOp.
                filterOps.emplace_back(core::label(core::FilterOp(op2)), op2);
            }
            QComboBox *opCombo = formCombo(filterOps, QVariant(int(filter.op)), QString(),
                                           [changed](const QVariant &value) {
                                               changed({.op = core::FilterOp(value.toInt())}, true);
                                           });
            auto *picker = new ValuePicker(
                filter.value, variables, u"Escolher valor"_s, allGroups,
                [changed](const QString &picked) { changed({.value = picked}, true); });
            form.column->addSpacing(8);
            form.add(box({chooser, opCombo, picker}, [cur, i, report] {
                std::vector<core::QueryFilter> copy = cur().filters;
                if (i < int(copy.size())) {
                    copy.erase(copy.begin() + i);
                    report(cur().copyWith({.filters = copy}), true);
                }
            }));
        }
        QPushButton *add = textButton(u"filter_list"_s, u"Adicionar filtro"_s);
        QObject::connect(add, &QPushButton::clicked, add, [cur, columns, report] {
            std::vector<core::QueryFilter> copy = cur().filters;
            // newFilter receives the known columns.
            copy.push_back(newFilter(columns));
            report(cur().copyWith({.filters = copy}), true);
        });
        form.add(leftAligned(add));
    }
    if (op == core::SupaOp::select) {
        form.label(u"Ordenar por (opcional)"_s);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(columnChooser(step.text, u"sem ordem"_s,
                                           [cur, report](const QString &chosen, bool reshape) {
                                               // The order column is kept in text; an empty text
                                               // means no ordering.
                                               report(cur().copyWith({.text = chosen}), reshape);
                                           }),
                             1);
        // The clear button and the direction switch only appear once a column is set.
        if (!step.text.isEmpty()) {
            auto *clear = new QToolButton;
            clear->setIcon(
                ui::glyphIcon(ui::materialOrBlank(u"close"), ui::TeskColors::of(nullptr).icon));
            clear->setIconSize(QSize(15, 15));
            clear->setToolTip(u"Sem ordenação"_s);
            clear->setAutoRaise(true);
            QObject::connect(clear, &QToolButton::clicked, clear,
                             [cur, report] { report(cur().copyWith({.text = QString()}), true); });
            rowLayout->addWidget(clear);
        }
        form.add(row);
        if (!step.text.isEmpty()) {
            form.add(formSwitch(u"Crescente (A→Z, 1→9)"_s, step.replace, [cur, report](bool on) {
                // For ordering, replace means ascending.
                report(cur().copyWith({.replace = on}), true);
            }));
        }
    }
    form.label(op == core::SupaOp::select ? u"Guardar as linhas em"_s
                                          : u"Guardar o resultado em (opcional)"_s);
    form.add(new ValuePicker(
        step.value, variables, u"Não guardar"_s, targetGroups,
        [cur, report](const QString &value) { report(cur().copyWith({.value = value}), true); }));
    return form.widget;
}

// Writes into periodic through a captured reference, so periodic must outlive the returned widget;
// every edit reports onChanged(false).
QWidget *buildPeriodicFields(core::FlowPeriodic &periodic, std::function<void(bool)> onChanged)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        formNote(u"As ações dentro do bloco se repetem no intervalo escolhido até a página "
                 "fechar ou um bloco \"Parar ação periódica\"."_s));
    column->addWidget(formLabel(u"Intervalo (ms)"_s));
    column->addWidget(
        formField(periodic.ms, u"3000"_s, 1, true, [&periodic, onChanged](const QString &text) {
            periodic.ms = text;
            onChanged(false);
        }));
    // The immediate start and the timer name are only offered for a FlutterFlow timer.
    if (periodic.flutterFlow) {
        column->addWidget(formSwitch(u"Executar já ao iniciar"_s, periodic.startImmediately,
                                     [&periodic, onChanged](bool on) {
                                         periodic.startImmediately = on;
                                         onChanged(false);
                                     }));
        column->addWidget(formLabel(u"Nome do timer (no model da página)"_s));
        column->addWidget(formField(shownTimerName(periodic.name), u"instantTimer"_s, 1, true,
                                    [&periodic, onChanged](const QString &text) {
                                        // The name is shown through shownTimerName and stored
                                        // through storedTimerName, so what is typed is not
                                        // necessarily what is kept.
                                        periodic.name = storedTimerName(text);
                                        onChanged(false);
                                    }));
        column->addSpacing(6);
        column->addWidget(
            formNote(u"O campo InstantTimer? é criado no *_model.dart e cancelado no dispose()."_s,
                     11, true));
    }
    return widget;
}

} // namespace pavlune::flows
