/*
 * Builds the condition editor's widgets from a ConditionLogic and sends its edits to the owner
 * through a Binding. rebuild discards the whole body and makes a new one. The body is either a
 * monospace code field, or one card per clause with an all/any choice once there are two or more
 * clauses; the "Código gerado" label follows in both cases. Visual edits change the logic's model
 * in place and go through commit, which reports the model's Dart text and schedules a rebuild.
 * Code edits go through codeEdited, which reports only valid text and never rebuilds.
 * ConditionBuilder feeds a stored source string and a node id into that binding.
 */
#include "features/flows/condition_editor.h"

#include "features/flows/form_parts.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/segmented.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/widget_font.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

// The variable groups offered by every value picker, for both the first and the second value.
const std::vector<core::VarGroup> allGroups{core::VarGroup::appState, core::VarGroup::page,
                                            core::VarGroup::param, core::VarGroup::function};

// The ID selector limits the border and background to this frame, so the widgets inside the card
// do not inherit them.
QWidget *clauseCard(QWidget *content)
{
    auto *card = new QFrame;
    card->setObjectName(u"clauseCard"_s);
    const ui::TeskColors &colors = ui::TeskColors::of(card);
    card->setStyleSheet(
        u"#clauseCard { background: %1; border: 1px solid %2; border-radius: 8px; }"_s.arg(
            colors.raised.name(), colors.divider.name()));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 4, 10, 10);
    layout->addWidget(content);
    return card;
}

} // namespace

// m_column is created before rebuild because rebuild adds each new body to it. The logic is loaded
// before rebuild because rebuild reads its mode and model.
ConditionEditor::ConditionEditor(Binding binding, QString identity,
                                 std::vector<core::FlowVar> variables, QWidget *parent)
    : QWidget(parent), m_binding(std::move(binding)), m_identity(std::move(identity)),
      m_variables(std::move(variables))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_logic.load(m_binding.read());
    rebuild();
}

// The binding is always replaced, so later reads and reports reach the new owner. The logic is
// reloaded and the widgets rebuilt only when the identity changes, so the same node keeps its
// mode, typed text and error.
void ConditionEditor::rebind(Binding binding, const QString &identity)
{
    m_binding = std::move(binding);
    if (identity != m_identity) {
        m_identity = identity;
        m_logic.load(m_binding.read());
        rebuild();
    }
}

void ConditionEditor::rebuild()
{
    // deleteLater postpones deletion until control returns to the event loop, so a child whose
    // signal led here is not destroyed while its handler runs. hide takes the old body off screen
    // at once.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    // Only code mode creates a code field; codeEdited checks this pointer before writing an error
    // into it.
    m_codeField = nullptr;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Code is shown whenever there is no model to edit, so the visual branch below can dereference
    // model() safely.
    const bool code = m_logic.codeMode() || !m_logic.model();

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(code ? u"Expressão Dart"_s : u"Condições"_s);
    ui::setWidgetFont(title, ui::uiFont(13, QFont::DemiBold));
    header->addWidget(title, 1);
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    m_modeButton =
        new QPushButton(ui::glyphIcon(ui::materialOrBlank(code ? u"tune" : u"code"), colors.icon),
                        code ? u"Visual"_s : u"Código"_s);
    m_modeButton->setProperty("variant", u"text"_s);
    // The rebuild runs after this click handler returns. If the code does not fit the visual
    // editor, toggleMode keeps code mode and sets an error, and the rebuilt code field shows that
    // error.
    connect(m_modeButton, &QPushButton::clicked, this, [this] {
        m_logic.toggleMode(m_binding.read());
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    header->addWidget(m_modeButton);
    column->addLayout(header);

    if (code) {
        ui::SyncedTextField::Options options;
        options.hint = u"AppState().online"_s;
        options.monospace = true;
        options.maxLines = 5;
        // As tall as its lines: a one-line condition is as tall as the panel's one-line fields.
        options.fitsLines = true;
        // Each text change goes to codeEdited, which does not rebuild, so the field being typed in
        // stays the same widget.
        options.onChanged = [this](const QString &text) {
            codeEdited(text);
        };
        m_codeField = new ui::SyncedTextField(m_logic.codeText(), options);
        // Shows the logic's current error when the field is built, for example the one left by a
        // failed switch to visual mode.
        m_codeField->setErrorText(m_logic.error().value_or(QString()));
        column->addWidget(m_codeField);
    } else {
        core::ConditionModel &model = *m_logic.model();
        // The all/any choice matters only when several clauses are combined. Value false stands
        // for "E" and true for "OU", written straight into model.any.
        if (model.clauses.size() >= 2) {
            auto *choice = new ui::Segmented({ui::Segment{false, u"Todas (E)"_s, {}, {}},
                                              ui::Segment{true, u"Qualquer uma (OU)"_s, {}, {}}},
                                             model.any, [this](const QVariant &value) {
                                                 m_logic.model()->any = value.toBool();
                                                 commit();
                                             });
            column->addWidget(choice);
        }
        // Handlers capture the index i rather than a reference to the clause. Each edit schedules
        // a rebuild that recreates every handler with the current indices, even after an erase or
        // push_back moves the vector's storage.
        for (int i = 0; i < int(model.clauses.size()); ++i) {
            core::CondClause &clause = model.clauses[size_t(i)];
            auto *content = new QWidget;
            auto *inner = new QVBoxLayout(content);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->setSpacing(0);
            auto *top = new QHBoxLayout;
            auto *number = new QLabel(u"Condição "_s + QString::number(i + 1));
            ui::setWidgetFont(number, ui::uiFont(12, QFont::Bold));
            top->addWidget(number, 1);
            // The remove button exists only with two or more clauses, so this editor never removes
            // the last clause.
            if (model.clauses.size() > 1) {
                auto *remove = new QToolButton;
                remove->setIcon(
                    ui::glyphIcon(ui::materialOrBlank(u"remove_circle_outline"), colors.icon));
                remove->setIconSize(QSize(16, 16));
                remove->setToolTip(u"Remover condição"_s);
                remove->setAutoRaise(true);
                connect(remove, &QToolButton::clicked, this, [this, i] {
                    auto &clauses = m_logic.model()->clauses;
                    // Example: with three clauses, removing i = 1 moves the former third clause to
                    // index 1, and the rebuild labels it "Condição 2".
                    clauses.erase(clauses.begin() + i);
                    commit();
                });
                top->addWidget(remove);
            }
            inner->addLayout(top);
            inner->addWidget(formLabel(u"Primeiro valor"_s));
            inner->addWidget(new ValuePicker(clause.left, m_variables, u"Escolher valor"_s,
                                             allGroups, [this, i](const QString &value) {
                                                 m_logic.model()->clauses[size_t(i)].left = value;
                                                 commit();
                                             }));
            inner->addWidget(formLabel(u"Comparação"_s));
            std::vector<std::pair<QString, QVariant>> ops;
            // The combo lists every CondOp from 0 to kCondOpCount - 1, with the int value as its
            // data. The handler turns that int back into a CondOp.
            for (int op = 0; op < core::kCondOpCount; ++op) {
                ops.emplace_back(core::label(core::CondOp(op)), op);
            }
            inner->addWidget(formCombo(
                ops, QVariant(int(clause.op)), QString(), [this, i](const QVariant &value) {
                    m_logic.model()->clauses[size_t(i)].op = core::CondOp(value.toInt());
                    commit();
                }));
            // Unary comparisons hide the second value but leave clause.right in the model.
            // Changing the comparison commits and rebuilds, so the picker appears or disappears.
            if (clause.op != core::CondOp::isTrue && clause.op != core::CondOp::isSet &&
                clause.op != core::CondOp::isNotSet) {
                inner->addWidget(formLabel(u"Segundo valor"_s));
                inner->addWidget(new ValuePicker(clause.right, m_variables, u"Escolher valor"_s,
                                                 allGroups, [this, i](const QString &value) {
                                                     m_logic.model()->clauses[size_t(i)].right =
                                                         value;
                                                     commit();
                                                 }));
            }
            inner->addWidget(formSwitch(
                u"Aplicar condição oposta"_s, clause.negated,
                [this, i](bool on) {
                    m_logic.model()->clauses[size_t(i)].negated = on;
                    commit();
                },
                u"Verdadeiro quando a condição NÃO for atendida (!)."_s));
            column->addSpacing(10);
            column->addWidget(clauseCard(content));
        }
        column->addSpacing(8);
        auto *add = new QPushButton(ui::glyphIcon(ui::materialOrBlank(u"add"), colors.icon),
                                    u"Adicionar condição"_s);
        add->setProperty("variant", u"outlined"_s);
        connect(add, &QPushButton::clicked, this, [this] {
            // A default clause is appended at the end and shown by the rebuild that commit
            // schedules.
            m_logic.model()->clauses.push_back(core::CondClause{});
            commit();
        });
        auto *addRow = new QHBoxLayout;
        addRow->addWidget(add);
        addRow->addStretch(1);
        column->addLayout(addRow);
    }
    column->addSpacing(14);
    column->addWidget(formNote(u"Código gerado"_s, 11));
    column->addSpacing(4);
    // The generated-code label exists in both modes; refreshGenerated fills it and keeps it
    // current after code edits.
    m_generated = new QLabel;
    m_generated->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_generated->setWordWrap(true);
    ui::setWidgetFont(m_generated, ui::monoStyle(11.5).font);
    column->addWidget(m_generated);
    refreshGenerated();
    m_column->addWidget(m_body);
}

// Shows the logic's generated text. The owner's stored text is passed in as the fallback for when
// there is neither code mode nor a model.
void ConditionEditor::refreshGenerated()
{
    if (m_generated) {
        m_generated->setText(m_logic.generated(m_binding.read()));
    }
}

// Reports the model's text only when a model exists. onAfter runs either way, and the rebuild is
// deferred until the signal that called commit has finished.
void ConditionEditor::commit()
{
    if (const std::optional<QString> text = m_logic.commit()) {
        m_binding.onChanged(*text);
    }
    if (m_binding.onAfter) {
        m_binding.onAfter();
    }
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Valid text (blank, or one expression) goes to onChanged. Invalid text goes, as typed, to
// onInvalid when that is set. Example: "a &&" reaches onInvalid and the field shows "Código Dart
// inválido". The text "" is reported as "", and the generated label then shows "true".
void ConditionEditor::codeEdited(const QString &text)
{
    if (const std::optional<QString> valid = m_logic.setCode(text)) {
        m_binding.onChanged(*valid);
    } else if (m_binding.onInvalid) {
        m_binding.onInvalid(text);
    }
    if (m_codeField) {
        m_codeField->setErrorText(m_logic.error().value_or(QString()));
    }
    refreshGenerated();
    if (m_binding.onAfter) {
        m_binding.onAfter();
    }
}

// The base class is built before the members, and its constructor already calls read(). read
// therefore returns a copy of source captured by value, because m_source does not exist yet at
// that point.
ConditionBuilder::ConditionBuilder(QString source, std::function<void(const QString &)> onChanged,
                                   QString nodeId, std::vector<core::FlowVar> variables,
                                   QWidget *parent)
    : ConditionEditor(Binding{[source] { return source; }, onChanged, {}, {}}, nodeId,
                      std::move(variables), parent),
      m_source(std::move(source)), m_onChanged(std::move(onChanged)), m_nodeId(std::move(nodeId))
{
}

ConditionEditor::Binding ConditionBuilder::binding()
{
    // Later bindings read m_source through this, so read returns whatever setSource stored last.
    return Binding{[this] { return m_source; }, m_onChanged, {}, {}};
}

// With an unchanged node id, only the binding is replaced and the editor keeps its current state.
void ConditionBuilder::setSource(QString source, QString nodeId)
{
    m_source = std::move(source);
    m_nodeId = std::move(nodeId);
    rebind(binding(), m_nodeId);
}

// Rebinds with the same node id, so only the destination of reports changes and nothing is
// reloaded.
void ConditionBuilder::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
    rebind(binding(), m_nodeId);
}

} // namespace pavlune::flows
