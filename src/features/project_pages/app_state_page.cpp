/*
 * Shows the app-state variables of the editor's app-state file as a table, with one VarRow per
 * variable, and rebuilds it when the editor's state revision or the search text changes. Each row
 * picks a default-value editor from chooseValueEditor and writes edits back through
 * appStateSetDefault, either at once or after writeDelay through the timer service. Rows are kept
 * by variable name across rebuilds, so a row's pending write and error text survive a refresh.
 * Adding goes through a coroutine dialog that checks the name and the initializer, and removing
 * goes through a confirmation that lists where the variable is used.
 */
#include "features/project_pages/app_state_page.h"

#include "core/codec/dart_writer.h"
#include "core/editor/app_state_commands.h"
#include "core/editor/dart_names.h"
#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/model/expression_reader.h"
#include "platform/timer_source.h"
#include "ui/dialogs/editor_dialogs.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/search_field.h"
#include "ui/widgets/synced_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace pavlune::project_pages {

using namespace Qt::StringLiterals;

// Built once and returned by reference. The first entry, String, is the combo's initial selection,
// which matches the dialog's initial value of ''.
const QStringList &appStateTypes()
{
    static const QStringList types{u"String"_s,       u"bool"_s,      u"int"_s,  u"double"_s,
                                   u"List<String>"_s, u"List<int>"_s, u"Color"_s};
    return types;
}

std::optional<QString> appStateNameError(const QString &name)
{
    // Anchored at both ends, so "user1" passes while "1user", "user_name" and "" fail.
    static const QRegularExpression pattern(u"^[a-zA-Z][a-zA-Z0-9]*$"_s);
    // The members the app-state classes have besides their variables (this editor's AppState
    // and FlutterFlow's FFAppState), those of the notifier they extend and of Object.
    static const QSet<QString> members{
        u"update"_s,          u"reset"_s,         u"watch"_s,        u"initializePersistedState"_s,
        u"prefs"_s,           u"secureStorage"_s, u"addListener"_s,  u"removeListener"_s,
        u"notifyListeners"_s, u"dispose"_s,       u"hasListeners"_s, u"hashCode"_s,
        u"runtimeType"_s,     u"toString"_s,      u"noSuchMethod"_s,
    };
    // Any one of the three checks refuses, and all three give the same message.
    if (!pattern.match(name).hasMatch() || core::isReservedDartWord(name) ||
        members.contains(name)) {
        return u"Nome inválido: use letras e números, começando por letra."_s;
    }
    return std::nullopt;
}

// Sums the counts over every file and names at most six paths, in the map's iteration order. For
// example, {a.dart: 2, b.dart: 1} gives "Ela é usada 3 vez(es) em: a.dart, b.dart." followed by
// the line warning that those uses stop compiling.
QString appStateRemovalBody(const core::OrderedMap<int> &usages)
{
    if (usages.isEmpty()) {
        return u"A variável não é usada em nenhum arquivo."_s;
    }
    int total = 0;
    QStringList files;
    for (const auto &[path, count] : usages) {
        total += count;
        files.append(path);
    }
    QString body = u"Ela é usada "_s + QString::number(total) + u" vez(es) em: "_s +
                   files.mid(0, 6).join(u", "_s);
    // With seven or more files, the first six are named and the ellipsis marks the rest.
    if (files.size() > 6) {
        body += u"…"_s;
    }
    return body + u".\nEsses usos vão deixar de compilar."_s;
}

namespace {

/// A line with a bottom border in the divider colour.
class TableLine : public QWidget
{
protected:
    // Fills only the bottom pixel row; the rest of the widget is left unpainted.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1),
                                ui::TeskColors::of(this).divider);
    }
};

/// The name's cell: the drag handle drawn in the left margin of the name's text.
class NameCell : public Text
{
public:
    // The left contents margin of handle + gap = 22 px keeps the text clear of the icon painted in
    // paintEvent. The top margin lines the name up with the top of a list editor in rows aligned
    // to the top.
    NameCell(const QString &name, int top) : Text(name, 12.5, role(&ui::TeskColors::text), 600)
    {
        setContentsMargins(handle + gap, top, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        Text::paintEvent(event);
        QPainter painter(this);
        // Centred on the text, which stands centred in the contents.
        const QRect text = contentsRect();
        // With a contents top of 9 and a height of 20, y = 9 + (20 - 16) / 2 = 11.
        const double y = text.top() + (text.height() - handle) / 2.0;
        ui::paintIcon(painter, ui::materialOrBlank(u"drag_indicator"), QRectF(0, y, handle, handle),
                      ui::TeskColors::of(this).textMuted);
    }

private:
    static constexpr int handle = 16;
    static constexpr int gap = 6;
};

/// Adds the five cells with the table's widths.
void addCells(QHBoxLayout *row, QWidget *name, QWidget *type, QWidget *persisted, QWidget *value,
              QWidget *remove, Qt::Alignment align)
{
    // Only the persisted and remove columns have fixed widths. Name, type and value share the rest
    // in the ratio 3:2:5. The header and every row go through this same call, so their columns
    // line up.
    persisted->setFixedWidth(90);
    remove->setFixedWidth(40);
    row->addWidget(name, 3, align);
    row->addWidget(type, 2, align);
    row->addWidget(persisted, 0, align);
    row->addWidget(value, 5, align);
    row->addWidget(remove, 0, align);
}

// Returns the choice's items by value.
ListItems listItemsOf(const ValueEditorChoice &choice)
{
    return choice.items;
}

} // namespace

// List editors grow downward when opened, so their rows align every cell to the top and give the
// text cells a 9 px top margin. Other kinds are centred vertically.
VarRow::VarRow(PageServices &services, core::AppStateVar variable, std::function<void()> onRemove)
    : m_services(services), m_var(std::move(variable))
{
    m_choice = chooseValueEditor(m_var.type, m_var.initializer);
    const bool top = m_choice.kind == ValueEditorChoice::Kind::list;
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(8, 8, 0, 8);
    line->setSpacing(12);

    auto *name = new NameCell(m_var.name, top ? 9 : 0);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *type = new Text(m_var.type, 12.5, role(&ui::TeskColors::text), 600);
    type->setContentsMargins(0, top ? 9 : 0, 0, 0);
    auto *persisted =
        new Text(m_var.persisted ? u"sim"_s : u"não"_s, 12.5,
                 m_var.persisted ? fixedInk(successGreen) : role(&ui::TeskColors::textMuted));
    persisted->setObjectName(u"persisted"_s);
    persisted->setContentsMargins(0, top ? 9 : 0, 0, 0);
    auto *remove = new QToolButton;
    remove->setObjectName(u"remove"_s);
    remove->setToolTip(u"Remover variável"_s);
    remove->setIcon(
        ui::glyphIcon(ui::materialOrBlank(u"delete_outline"), ui::TeskColors::of(this).hint));
    remove->setIconSize(QSize(17, 17));
    connect(remove, &QToolButton::clicked, this, [onRemove] { onRemove(); });
    // The value's cell holds a placeholder until the editor takes its place.
    auto *placeholder = new QWidget;
    m_editor = placeholder;
    addCells(line, name, type, persisted, m_editor, remove, top ? Qt::AlignTop : Qt::AlignVCenter);
    buildEditor();
    // By this point buildEditor has taken the placeholder out of the layout, hidden it and queued
    // it for deletion; here it is deleted at once.
    delete placeholder;
}

VarRow::~VarRow()
{
    // Text typed in the last moments before the row goes is not written.
    m_services.timers.cancel(m_timer);
}

// An unchanged variable leaves the editor untouched. A change of editor kind rebuilds the editor;
// otherwise the existing editor takes the new value in place. The static casts depend on m_editor
// always matching m_choice.kind, which buildEditor maintains.
void VarRow::setVariable(const core::AppStateVar &variable)
{
    if (variable == m_var) {
        return;
    }
    m_var = variable;
    const ValueEditorChoice next = chooseValueEditor(m_var.type, m_var.initializer);
    if (next.kind != m_choice.kind) {
        m_choice = next;
        buildEditor();
        return;
    }
    m_choice = next;
    switch (m_choice.kind) {
    case ValueEditorChoice::Kind::text:
        static_cast<ui::SyncedTextField *>(m_editor)->setValue(m_choice.text);
        break;
    case ValueEditorChoice::Kind::check:
        static_cast<QCheckBox *>(m_editor)->setChecked(m_choice.checked);
        break;
    case ValueEditorChoice::Kind::number:
        static_cast<ui::NumberField *>(m_editor)->setValue(m_choice.number);
        break;
    case ValueEditorChoice::Kind::list:
        static_cast<ListValueEditor *>(m_editor)->setItems(listItemsOf(m_choice));
        break;
    // The code field shows the raw initializer and re-applies this row's own error text, which
    // lives only in m_error and not in the file.
    case ValueEditorChoice::Kind::code: {
        auto *field = static_cast<ui::SyncedTextField *>(m_editor);
        field->setValue(m_var.initializer);
        field->setErrorText(m_error);
        break;
    }
    }
}

// Each kind wires its own write path. Text is written as a Dart string literal after the delay. A
// checkbox writes "true" or "false" at once. Numbers go through numberSource. The list editor
// decides for itself whether to write now or later. Code is written only when it parses.
void VarRow::buildEditor()
{
    QWidget *editor = nullptr;
    switch (m_choice.kind) {
    case ValueEditorChoice::Kind::text:
        editor = new ui::SyncedTextField(
            m_choice.text, ui::SyncedTextField::Options{.onChanged = [this](const QString &text) {
                set(core::DartWriter::string(text));
            }});
        break;
    case ValueEditorChoice::Kind::check: {
        auto *box = new QCheckBox;
        box->setChecked(m_choice.checked);
        connect(box, &QCheckBox::clicked, this,
                [this](bool checked) { set(checked ? u"true"_s : u"false"_s, true); });
        editor = box;
        break;
    }
    case ValueEditorChoice::Kind::number: {
        const QString type = m_var.type;
        editor = new ui::NumberField(
            m_choice.number,
            [this, type](ui::NumberField::Value value) {
                // An empty value means no number is in the field, so nothing is written.
                // numberSource also refuses NaN, and for int it refuses values beyond qint64.
                if (!value) {
                    return;
                }
                if (const std::optional<QString> source = numberSource(type, *value)) {
                    set(*source);
                }
            },
            {}, type == u"int");
        break;
    }
    case ValueEditorChoice::Kind::list: {
        const QString element = m_choice.elementType;
        editor = new ListValueEditor(m_var.name, m_var.type, element, m_choice.items,
                                     [this, element](const ListItems &items, bool now) {
                                         set(listSource(element, items), now);
                                     });
        break;
    }
    case ValueEditorChoice::Kind::code: {
        auto *field = new ui::SyncedTextField(
            m_var.initializer, ui::SyncedTextField::Options{
                                   .monospace = true,
                                   .maxLines = m_var.type.startsWith(u"List<") ? 4 : 1,
                                   .errorText = m_error,
                                   .onChanged = {},
                               });
        field->setObjectName(u"code"_s);
        // The QPointer becomes null if the field is deleted, and each use below checks it first.
        QPointer<ui::SyncedTextField> guard(field);
        auto changed = [this, guard](const QString &text) {
            // Text that does not parse is not written: the file keeps its last valid default and
            // the field shows the error. A valid text clears the error once and is written
            // trimmed, after the delay.
            if (!core::parseExpression(text)) {
                m_error = u"Código Dart inválido"_s;
                if (guard) {
                    guard->setErrorText(m_error);
                }
                return;
            }
            if (!m_error.isEmpty()) {
                m_error.clear();
                if (guard) {
                    guard->setErrorText(QString());
                }
            }
            set(text.trimmed());
        };
        if (auto *line = qobject_cast<QLineEdit *>(field->editor())) {
            connect(line, &QLineEdit::textEdited, this, changed);
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(field->editor())) {
            // Unlike QLineEdit::textEdited, textChanged also fires for changes made from code. The
            // focus check passes on only the changes made while the field has focus.
            connect(lines, &QPlainTextEdit::textChanged, this, [changed, lines] {
                if (lines->hasFocus()) {
                    changed(lines->toPlainText());
                }
            });
        }
        editor = field;
        break;
    }
    }
    // The editor stands in the cell of the one it replaces, in the row's own layout (a cell
    // widget of its own would be one more widget to style in every row).
    // The editor replaced may be the one whose signal runs this: it goes later.
    QWidget *previous = m_editor;
    // replaceWidget returns the old layout item for the caller to delete. Deleting that item
    // leaves the widget itself alive, so the widget is hidden and deleted later.
    delete layout()->replaceWidget(previous, editor);
    previous->hide();
    previous->deleteLater();
    m_editor = editor;
}

// Cancelling first means only the latest source of a burst is written. For example, typing "a",
// "ab" and "abc" less than 400 ms apart writes just "abc". The name is copied so the write goes to
// the variable this row showed when the edit was made.
void VarRow::set(const QString &source, bool now)
{
    m_services.timers.cancel(m_timer);
    m_timer = 0;
    const QString name = m_var.name;
    if (now) {
        guarded(this, m_services, "app state default",
                [&] { m_services.editor.appState().appStateSetDefault(name, source); });
        return;
    }
    m_timer = m_services.timers.startSingleShot(writeDelay, [this, name, source] {
        // Cleared before the write, so a later set or the destructor does not cancel a timer that
        // has already fired.
        m_timer = 0;
        guarded(this, m_services, "app state default",
                [&] { m_services.editor.appState().appStateSetDefault(name, source); });
    });
}

// 1100 is the content width and 56 adds the body's left and right margins of 28 each. A change
// notification rebuilds the page only when the revision differs from the one last shown.
AppStatePage::AppStatePage(PageServices services, QWidget *parent)
    : Surface(&ui::TeskColors::background, parent), m_services(services)
{
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(28, 24, 28, 28);
    m_bodyLayout->setSpacing(0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollPage(m_body, 1100 + 56));
    connect(&m_services.editor, &NotifierBase::changed, this, [this] {
        if (m_services.editor.state().revision != m_shownRevision) {
            rebuild();
        }
    });
    rebuild();
}

// Returns rows in layout order, which is file order limited to names matching the search. The list
// is empty while no table exists.
QList<VarRow *> AppStatePage::rows() const
{
    QList<VarRow *> shown;
    if (m_rowsLayout == nullptr) {
        return shown;
    }
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<VarRow *>(m_rowsLayout->itemAt(i)->widget())) {
            shown.append(row);
        }
    }
    return shown;
}

// m_rows holds only the rows kept by the last rebuild, so a name that the search filtered out, or
// that is not in the file, gives null.
VarRow *AppStatePage::row(const QString &name) const
{
    return m_rows.value(name);
}

// The lowercased text is compared against lowercased names in rebuild, which makes the search a
// case-insensitive substring match.
void AppStatePage::setSearch(const QString &text)
{
    m_search = text.toLower();
    rebuild();
}

// The revision is recorded first so that the change handler skips notifications this rebuild has
// already shown. Without a file, the page shows the enable prompt and resets m_hadFile, so a file
// that appears later builds the table header again.
void AppStatePage::rebuild()
{
    m_shownRevision = m_services.editor.state().revision;
    const std::optional<core::AppStateFile> file = m_services.editor.appState().appState();
    if (!file) {
        m_hadFile = false;
        m_rows.clear();
        m_table = nullptr;
        m_rowsLayout = nullptr;
        clearLayout(m_bodyLayout);
        auto *empty = new QWidget;
        empty->setMaximumWidth(520);
        auto *column = new QVBoxLayout(empty);
        column->setSpacing(12);
        column->addSpacing(60);
        column->addWidget(icon(u"data_object"_s, 40, role(&ui::TeskColors::textMuted)), 0,
                          Qt::AlignHCenter);
        column->addWidget(new Text(u"Este projeto ainda não tem App State"_s, 16,
                                   role(&ui::TeskColors::text), 600),
                          0, Qt::AlignHCenter);
        auto *about =
            new Text(u"App State são variáveis globais, vistas por todas as páginas (usuário "
                     u"logado, carrinho, tema escolhido…). O Pavlune cria lib/app_state.dart "
                     u"com a classe AppState, sem pacotes extras, e liga o app no main.dart."_s,
                     12.5, role(&ui::TeskColors::textMuted));
        about->setWordWrap(true);
        about->setAlignment(Qt::AlignHCenter);
        column->addWidget(about);
        column->addWidget(button(u"Ativar App State"_s, "filled", u"add"_s,
                                 [this] {
                                     guarded(this, m_services, "enable app state", [this] {
                                         m_services.editor.appState().enableAppState();
                                     });
                                 }),
                          0, Qt::AlignHCenter);
        auto *centre = new QHBoxLayout;
        centre->addStretch(1);
        centre->addWidget(empty);
        centre->addStretch(1);
        m_bodyLayout->addLayout(centre);
        m_bodyLayout->addStretch(1);
        revealChildren(m_body);
        return;
    }
    // The title, search and header are built only when the file first appears, so the search field
    // is not recreated and keeps its text across rebuilds.
    if (!m_hadFile) {
        m_hadFile = true;
        clearLayout(m_bodyLayout);
        auto *title = new QHBoxLayout;
        title->setSpacing(12);
        title->addWidget(headline(u"App State"_s));
        // The button is offered only when the editor reports a path, and it captures that path as
        // it was at build time.
        if (const std::optional<QString> path = m_services.editor.appStatePath()) {
            title->addWidget(button(u"Ver código"_s, "text", u"code"_s, [this, p = *path] {
                m_services.editor.view().openCodeFile(p);
            }));
        }
        title->addStretch(1);
        m_bodyLayout->addLayout(title);
        m_bodyLayout->addSpacing(4);
        const QString cls = file->className();
        auto *about = new Text(u"Variáveis globais do app ("_s + cls +
                                   u"). Use em qualquer página com "_s + cls +
                                   u"().nome. As alterações vão direto para lib/app_state.dart; "
                                   u"salve com Ctrl+S."_s,
                               12.5, role(&ui::TeskColors::textMuted));
        about->setWordWrap(true);
        m_bodyLayout->addWidget(about);
        m_bodyLayout->addSpacing(14);
        auto *tools = new QHBoxLayout;
        tools->setSpacing(12);
        tools->addWidget(new ui::SearchField(u"Buscar variável…"_s,
                                             [this](const QString &text) { setSearch(text); }),
                         1);
        tools->addWidget(button(u"Adicionar variável"_s, "filled", u"add"_s, [this] {
            start(this, m_services, addVariable(), "add variable");
        }));
        m_bodyLayout->addLayout(tools);
        m_bodyLayout->addSpacing(16);
        auto *header = new TableLine;
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(8, 6, 0, 8);
        headerRow->setSpacing(12);
        auto cell = [](const QString &text) {
            return new Text(text, 12, role(&ui::TeskColors::textMuted), 600);
        };
        addCells(headerRow, cell(u"Nome"_s), cell(u"Tipo"_s), cell(u"Persistida"_s),
                 cell(u"Valor padrão"_s), new QWidget, Qt::AlignVCenter);
        m_bodyLayout->addWidget(header);
        m_table = new QWidget;
        m_rowsLayout = new QVBoxLayout(m_table);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
        m_bodyLayout->addWidget(m_table);
        m_bodyLayout->addStretch(1);
    }
    // The rows, keyed by the variable's name: a row keeps its pending write and error text.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item;
    }
    QHash<QString, QPointer<VarRow>> kept;
    for (const core::AppStateVar &variable : file->vars()) {
        if (!m_search.isEmpty() && !variable.name.toLower().contains(m_search)) {
            continue;
        }
        // A reused row keeps its editor, pending timer and error text. A renamed variable counts
        // as a new name, so it gets a new row and the old row is deleted below.
        QPointer<VarRow> row = m_rows.value(variable.name);
        if (row) {
            row->setVariable(variable);
        } else {
            const QString name = variable.name;
            row = new VarRow(m_services, variable, [this, name] {
                start(this, m_services, removeVariable(name), "remove variable");
            });
            row->setObjectName(u"var:"_s + name);
        }
        kept.insert(variable.name, row);
        m_rowsLayout->addWidget(row);
        row->show();
    }
    // Deleting a row that left the file or failed the search runs its destructor, which cancels
    // any pending write of that row.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it.value() && !kept.contains(it.key())) {
            delete it.value().data();
        }
    }
    m_rows = kept;
    revealChildren(m_body);
}

namespace {

// A missing storage means no variable can be persisted. The dialog lives in this coroutine frame,
// so the lambdas that capture it by reference stay valid until the result is awaited.
QCoro::Task<std::optional<NewAppStateVar>> showAddVarDialog(QWidget *opener,
                                                            std::optional<QString> storage)
{
    ui::Dialog<NewAppStateVar> dialog(opener);
    auto *content = new QWidget;
    content->setFixedWidth(420);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *name = new QLineEdit;
    name->setObjectName(u"name"_s);
    name->setPlaceholderText(u"ex.: usuarioLogado"_s);
    auto *type = new QComboBox;
    type->setObjectName(u"type"_s);
    type->addItems(appStateTypes());
    auto *initial = new QLineEdit(u"''"_s);
    initial->setObjectName(u"initial"_s);
    initial->setStyleSheet(
        u"QLineEdit { font-family: \"Cascadia Mono\", \"Consolas\", monospace; }"_s);
    auto *persist = new QCheckBox;
    persist->setObjectName(u"persist"_s);
    auto *error = errorLine();
    column->addWidget(fieldLabel(u"Nome"_s));
    column->addWidget(name);
    column->addSpacing(6);
    column->addWidget(fieldLabel(u"Tipo"_s));
    column->addWidget(type);
    column->addSpacing(6);
    column->addWidget(fieldLabel(u"Valor padrão (Dart)"_s));
    column->addWidget(initial);
    column->addSpacing(6);
    column->addWidget(persist);
    column->addWidget(error);

    // The box is enabled only when there is storage and the type can persist. It is unchecked
    // whenever the type cannot persist, so it never keeps a stale tick.
    auto updatePersist = [persist, type, storage] {
        const bool can = storage && core::AppStateFile::canPersist(type->currentText());
        persist->setEnabled(can);
        persist->setText(can ? u"Persistir no dispositivo ("_s + *storage + u')'
                             : u"Persistir (não disponível para este tipo)"_s);
        if (!core::AppStateFile::canPersist(type->currentText())) {
            persist->setChecked(false);
        }
    };
    updatePersist();
    QObject::connect(type, &QComboBox::currentTextChanged, type,
                     [initial, updatePersist](const QString &t) {
                         // Changing the type replaces the initial value with that type's default,
                         // overwriting anything already typed.
                         initial->setText(core::defaultFor(t));
                         updatePersist();
                     });
    // The name is checked after trimming and the initializer must parse. Either failure shows the
    // error and keeps the dialog open.
    auto submit = [&dialog, name, type, initial, persist, error] {
        const QString trimmed = name->text().trimmed();
        if (const std::optional<QString> refusal = appStateNameError(trimmed)) {
            error->setText(*refusal);
            error->show();
            return;
        }
        if (!core::parseExpression(initial->text())) {
            error->setText(u"Valor padrão: Código Dart inválido."_s);
            error->show();
            return;
        }
        // Persistence is requested only if the box is both enabled and checked.
        dialog.accept({trimmed, type->currentText(), initial->text().trimmed(),
                       persist->isEnabled() && persist->isChecked()});
    };
    QPushButton *cancel = button(u"Cancelar"_s, "text", {}, [&dialog] { dialog.reject(); });
    QPushButton *create = button(u"Criar"_s, "filled", {}, submit);
    fillDialog(dialog.layer(), u"Nova variável de App State"_s, content, {cancel, create});
    name->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

} // namespace

// The file is read before the dialog opens, to supply its storage. The QPointer is checked after
// the await because the page may be destroyed while the dialog is open; no result also ends here
// without adding anything.
QCoro::Task<void> AppStatePage::addVariable()
{
    const std::optional<core::AppStateFile> file = m_services.editor.appState().appState();
    if (!file) {
        co_return;
    }
    QPointer<AppStatePage> self(this);
    const std::optional<NewAppStateVar> result = co_await showAddVarDialog(this, file->storage());
    if (!self || !result) {
        co_return;
    }
    m_services.editor.appState().appStateAdd(result->name, result->type, result->initial,
                                             result->persisted);
}

// The name is taken by value, so the coroutine frame holds its own copy across the await. The
// usages are gathered before the confirmation opens, and nothing is removed unless the user
// confirms and the page still exists.
QCoro::Task<void> AppStatePage::removeVariable(QString name)
{
    QPointer<AppStatePage> self(this);
    const bool ok = co_await ui::confirm(
        this, u"Remover "_s + name + u'?',
        appStateRemovalBody(m_services.editor.appState().appStateUsagesOf(name)));
    if (!self || !ok) {
        co_return;
    }
    m_services.editor.appState().appStateRemove(name);
}

} // namespace pavlune::project_pages
