/*
 * Builds the property panel's row widgets. A PropEditor shows either a typed ValueEditor chosen by
 * makeValueEditor from the property type, or an ExpressionField, and it rebuilds or updates in
 * place when bind gives it a new row. Every typed editor reads a PropValue and hands new Dart
 * source back through PropEditor::set or setSub. Those write through commands::setProp, either at
 * once or through the row's DebouncedWrite. A removal made while the row has the focus is held
 * until the focus leaves the row, which is noticed through QApplication::focusChanged; the same
 * hook replaces an editor that went stale while the user typed. ExprPropRow is an expression-only
 * row that reports through its callback, and shadowListSource rewrites the first element of a
 * BoxShadow list.
 */
#include "features/inspector/prop_editors.h"

#include "core/codec/dart_writer.h"
#include "core/editor/editor_controller.h"
#include "core/editor/widget_commands.h"
#include "core/model/expression_reader.h"
#include "core/model/tesk_node.h"
#include "features/inspector/commands.h"
#include "features/inspector/composite_editors.h"
#include "features/pickers/color_picker.h"
#include "features/pickers/icon_model.h"
#include "features/pickers/icon_picker.h"
#include "toolkit/theme_data.h"
#include "ui/kit/guarded.h"
#include "ui/look/editor_icons.h"
#include "ui/look/font_roles.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/field_row.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/switch_box.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/widget_font.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWheelEvent>

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace pavlune::inspector {

namespace {

// Drawn at full opacity for the badge's text and at 15% alpha for its rounded ground.
const QColor kBadgeColor = QColor::fromRgba(0xFF6B7079u);

/// "expressão" on a faint ground.
class Badge : public QWidget
{
public:
    explicit Badge(QWidget *parent = nullptr) : QWidget(parent)
    {
        const QFontMetrics metrics(ui::uiFont(10));
        // The width is the text's advance plus 12 px of side padding. The height is the text's
        // height plus 2, plus the 3 px strip that paintEvent leaves empty at the top.
        setFixedSize(metrics.horizontalAdvance(u"expressão"_s) + 12, metrics.height() + 2 + 3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = kBadgeColor;
        ground.setAlphaF(0.15);
        // Skips the top 3 px that the constructor added to the height, so the badge sits a little
        // below the field above it.
        const QRectF box = QRectF(rect()).adjusted(0, 3, 0, 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(box, 4, 4);
        painter.setFont(ui::uiFont(10));
        painter.setPen(kBadgeColor);
        painter.drawText(box, Qt::AlignCenter, u"expressão"_s);
    }
};

QFont fieldFont()
{
    return ui::uiFont(12);
}

// Every picker coroutine of this file starts here, under the label "inspector picker" and with the
// editor's console, tied to the widget that opened it.
void runPick(QWidget *where, QCoro::Task<void> task, core::EditorController &editor)
{
    ui::runGuarded(where, editor.console(), "inspector picker", std::move(task));
}

// --- Typed editors -----------------------------------------------------------------------------

class TextEditor : public ValueEditor
{
public:
    // With `image`, the field gets the URL hint and may gain an assets menu; without it, it is a
    // plain string field.
    TextEditor(PropEditor &owner, bool image, const core::TeskNode &node) : ValueEditor(&owner)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        m_field = new ui::SyncedTextField(textOf(owner.row().value),
                                          {.hint = image ? u"URL da imagem"_s : QString(),
                                           .onChanged = [&owner](const QString &text) {
                                               // Each keystroke becomes a Dart string literal,
                                               // written through the debounce so typing does not
                                               // write once per character.
                                               owner.set(core::DartWriter::string(text), true);
                                           }});
        row->addWidget(m_field, 1);
        const QStringList &assets = owner.context().assets;
        // The assets menu appears only for the image type, a non-empty asset list and a node whose
        // type is exactly "Image.asset"; other image nodes get only the URL field.
        if (image && !assets.isEmpty() && node.type() == u"Image.asset") {
            auto *menuButton = new QToolButton;
            menuButton->setIcon(ui::glyphIcon(ui::materialOrBlank(u"folder_outlined"),
                                              ui::TeskColors::of(&owner).icon));
            menuButton->setIconSize({16, 16});
            menuButton->setToolTip(u"Assets do projeto"_s);
            menuButton->setPopupMode(QToolButton::InstantPopup);
            menuButton->setAutoRaise(true);
            auto *menu = new QMenu(menuButton);
            for (const QString &entry : assets) {
                // Choosing an asset is a single deliberate pick, so it writes at once without the
                // debounce; `&owner` as the context object ends the connection with the row.
                menu->addAction(entry, &owner,
                                [&owner, entry] { owner.set(core::DartWriter::string(entry)); });
            }
            menuButton->setMenu(menu);
            row->addWidget(menuButton);
        }
    }
    void setValue(const PropValue &value) override { m_field->setValue(textOf(value)); }

private:
    // Any non-string value, such as an expression with no text value, shows an empty field.
    static QString textOf(const PropValue &value)
    {
        const QString *text = value.value.as<QString>();
        return text ? *text : QString();
    }

    ui::SyncedTextField *m_field;
};

class NumberEditor : public ValueEditor
{
public:
    // Three modes share one field: a plain double, an integer written from its digits, and a
    // circular BorderRadius edited through its radius.
    NumberEditor(PropEditor &owner, bool integer, bool radius)
        : ValueEditor(&owner), m_integer(integer), m_radius(radius)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_field = new ui::NumberField(
            numberOf(owner.row().value),
            [this, &owner, integer, radius](ui::NumberField::Value n) {
                // An empty field asks to remove the argument; PropEditor::set ignores that for
                // required properties, so the old value stays.
                if (!n) {
                    owner.set(std::nullopt, true);
                } else if (integer) {
                    // The digits typed, not a double's nearest value; infinity and what no
                    // 64-bit int holds write nothing.
                    bool whole = false;
                    // Reads the typed text rather than `n`: for 9007199254740993 the double would
                    // be 9007199254740992, while the text keeps the exact digits.
                    const qlonglong value = m_field->text().trimmed().toLongLong(&whole, 10);
                    if (whole) {
                        owner.set(QString::number(value), true);
                    }
                } else if (radius) {
                    // Writes the number as BorderRadius.circular, so a radius edited here always
                    // becomes uniform.
                    owner.set(core::DartWriter::borderRadius(toolkit::BorderRadius::circular(*n)),
                              true);
                } else {
                    owner.set(core::DartWriter::number(*n), true);
                }
            },
            radius ? u"0"_s : QString(), integer);
        row->addWidget(m_field);
        // The field first shows the double; an integer literal then replaces that display with its
        // exact source text.
        showInteger(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        m_field->setValue(numberOf(value));
        showInteger(value);
    }

private:
    ui::NumberField::Value numberOf(const PropValue &value) const
    {
        if (m_radius) {
            const auto *radius = value.value.as<toolkit::BorderRadius>();
            // Only topLeft.x is shown, so a non-uniform radius appears as its top-left horizontal
            // radius.
            return radius ? ui::NumberField::Value(radius->topLeft.x) : std::nullopt;
        }
        // Numbers and integers both come through the value's numeric form; a value with none shows
        // as empty.
        return value.value.number();
    }
    /// An integer literal is shown as written: a double would round a long one.
    void showInteger(const PropValue &value)
    {
        // Applies only to integer rows with an expression behind the value.
        if (!m_integer || !value.expr) {
            return;
        }
        const QString source = value.expr->sourceText().trimmed();
        bool whole = false;
        // The result is discarded; only the success flag matters. Decimal "42" passes, while
        // "0x2A" or "1e3" fail in base 10 and keep the double's display.
        source.toLongLong(&whole, 10);
        if (whole) {
            m_field->setValueText(source);
        }
    }

    bool m_integer;
    bool m_radius;
    ui::NumberField *m_field;
};

class BoolEditor : public ValueEditor
{
public:
    explicit BoolEditor(PropEditor &owner) : ValueEditor(&owner)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_box = new ui::SwitchBox;
        row->addWidget(m_box);
        row->addStretch(1);
        // Set before the toggled connection and under the blocker in setValue, so showing the
        // initial value writes nothing back.
        setValue(owner.row().value);
        connect(m_box, &QCheckBox::toggled, this,
                [&owner](bool on) { owner.set(on ? u"true"_s : u"false"_s); });
    }
    void setValue(const PropValue &value) override
    {
        // Blocks toggled so that values pushed in from the model are not written straight back as
        // edits.
        const QSignalBlocker blocker(m_box);
        const bool *on = value.value.as<bool>();
        // Anything other than a literal bool, an expression included, shows as off.
        m_box->setChecked(on && *on);
    }

private:
    ui::SwitchBox *m_box;
};

std::optional<QString> enumOption(const PropValue &value, const QStringList &options)
{
    if (!value.expr) {
        return std::nullopt;
    }
    const QString source = value.expr->sourceText();
    // Takes the text after the last dot: "MainAxisAlignment.center" gives "center". With no dot,
    // lastIndexOf returns -1, so the whole source is kept.
    const QString last = source.mid(source.lastIndexOf(u'.') + 1);
    // A name outside the options gives nullopt, which the Dropdown shows as its placeholder.
    return options.contains(last) ? std::optional<QString>(last) : std::nullopt;
}

class EnumEditor : public ValueEditor
{
public:
    // The options are copied so that setValue can match against them without going back to the
    // owner's PropSpec.
    explicit EnumEditor(PropEditor &owner) : ValueEditor(&owner), m_options(owner.prop().options)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        const QString type = owner.prop().enumType;
        m_dropdown = new Dropdown(enumOption(owner.row().value, m_options), m_options,
                                  [&owner, type](const QString &option) {
                                      // The enum type is captured by value; a choice writes the
                                      // qualified value at once.
                                      owner.set(core::DartWriter::enumValue(type, option));
                                  });
        row->addWidget(m_dropdown);
    }
    void setValue(const PropValue &value) override
    {
        m_dropdown->setCurrent(enumOption(value, m_options));
    }

private:
    QStringList m_options;
    Dropdown *m_dropdown;
};

class ColorEditor : public ValueEditor
{
public:
    explicit ColorEditor(PropEditor &owner) : ValueEditor(&owner), m_owner(owner)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The chip starts empty; setValue fills it from the row on the next line.
        m_chip = new pickers::ColorChip(std::nullopt, {}, [this] { pick(); });
        row->addWidget(m_chip);
        setValue(owner.row().value);
    }
    void setValue(const PropValue &value) override
    {
        const auto *color = value.value.as<toolkit::Color>();
        m_chip->setColor(color ? std::optional<toolkit::Color>(*color) : std::nullopt,
                         value.expr ? value.expr->sourceText() : u"—"_s);
    }
    pickers::ColorChip *chip() const { return m_chip; }

private:
    void pick()
    {
        core::EditorController &editor = *m_owner.context().editor;
        const QString nodeId = m_owner.nodeId();
        const QString name = m_owner.row().writeName;
        // The coroutine lambda captures nothing. Everything it uses after co_await is passed as
        // parameters, which live in its frame, so it never touches `this` once it is suspended.
        const auto run = [](QPointer<QWidget> opener, core::EditorController &editor,
                            std::optional<toolkit::Color> color,
                            pickers::ColorPickerOptions options, QString nodeId,
                            QString name) -> QCoro::Task<void> {
            // While the picker is open, the row may be rebound or destroyed; `opener` is a
            // QPointer so that it can become null instead of dangling.
            const auto source = co_await pickers::pickColor(opener, color, std::move(options));
            if (source) {
                // Writes to the node id and argument name taken before the picker opened, so the
                // result goes to that node even if the row now shows another one.
                commands::setProp(opener.data(), editor, nodeId, name, *source);
            }
        };
        runPick(this,
                run(this, editor, m_chip->color(),
                    {.projectTheme = m_owner.context().theme, .editor = &editor}, nodeId, name),
                editor);
    }

    PropEditor &m_owner;
    pickers::ColorChip *m_chip;
};

class IconEditor : public ValueEditor
{
public:
    IconEditor(PropEditor &owner, const core::TeskNode &node) : ValueEditor(&owner), m_owner(owner)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_button = new QPushButton;
        m_button->setProperty("variant", u"outlined"_s);
        m_button->setProperty("textAlign", u"left"_s);
        ui::setFontRole(m_button, ui::uiFont(12));
        row->addWidget(m_button);
        // A node whose base type is FaIcon asks the picker to prefer Font Awesome icons.
        m_fontAwesomeNode = node.baseType() == u"FaIcon";
        setValue(owner.row().value);
        connect(m_button, &QPushButton::clicked, this, [this] { pick(); });
    }
    void setValue(const PropValue &value) override
    {
        // The label is the icon's name; failing that, the last segment of a reference expression;
        // failing both, "Escolher ícone".
        QString label = pickers::iconName(value.value).value_or(QString());
        if (label.isEmpty() && value.expr) {
            if (const auto *ref = value.expr->as<core::ExprRef>()) {
                label = ref->last();
            }
        }
        m_button->setText(label.isEmpty() ? u"Escolher ícone"_s : label);
        m_button->setIcon(
            ui::glyphIcon(pickers::iconPreview(value.value), ui::TeskColors::of(this).icon));
        m_button->setIconSize({16, 16});
    }

private:
    void pick()
    {
        core::EditorController &editor = *m_owner.context().editor;
        const auto run = [](QPointer<QWidget> opener, core::EditorController &editor, bool preferFa,
                            QString nodeId) -> QCoro::Task<void> {
            const auto source =
                co_await pickers::pickIcon(opener, editor.widgets().hasFontAwesome(), preferFa);
            if (source) {
                // Icons go through commands::setIcon with the node id only, not through the
                // argument name used by other properties.
                commands::setIcon(opener.data(), editor, nodeId, *source);
            }
        };
        runPick(this, run(this, editor, m_fontAwesomeNode, m_owner.nodeId()), editor);
    }

    PropEditor &m_owner;
    QPushButton *m_button;
    bool m_fontAwesomeNode = false;
};

class ExpressionEditor : public ValueEditor
{
public:
    explicit ExpressionEditor(PropEditor &owner) : ValueEditor(&owner)
    {
        auto *row = new QVBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // Serves the expression type and any type without its own editor. It writes only when the
        // field commits, and never debounced.
        m_field = new ExpressionField(sourceOf(owner.row().value),
                                      [&owner](const QString &source) { owner.set(source); });
        row->addWidget(m_field);
    }
    void setValue(const PropValue &value) override { m_field->setSource(sourceOf(value)); }

private:
    static QString sourceOf(const PropValue &value) { return fieldSource(value.expr); }

    ExpressionField *m_field;
};

} // namespace

// --- Shared pieces -----------------------------------------------------------------------------

ExpressionField::ExpressionField(const QString &source,
                                 std::function<void(const QString &)> onChanged,
                                 std::function<void()> onUseFixed, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // As tall as its text, one to three lines, one line as tall as the panel's other fields.
    m_field =
        new ui::SyncedTextField(source, {.monospace = true, .maxLines = 3, .fitsLines = true});
    // The filter sits on the inner text editor so that Enter is seen before the editor inserts a
    // newline.
    m_field->editor()->installEventFilter(this);
    if (auto *lines = qobject_cast<QPlainTextEdit *>(m_field->editor())) {
        // Code keeps its lines: long ones scroll sideways with the cursor.
        lines->setLineWrapMode(QPlainTextEdit::NoWrap);
        // With NoWrap a scroll bar would take a line's height, so it is off and the view follows
        // the cursor instead.
        lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    column->addWidget(m_field);
    // The badge and "Usar valor fixo" side by side, the link under the badge when the field is
    // narrower than both (the panel at its narrowest).
    auto *belowHolder = new QWidget;
    // A flow layout with 6 px spacing wraps the button under the badge when both do not fit in one
    // line.
    auto *below = new ui::FlowLayout(belowHolder, 6);
    below->addWidget(new Badge);
    // Without onUseFixed there is no button, and useFixedButton stays null.
    if (onUseFixed) {
        auto *button = new QPushButton(u"Usar valor fixo"_s);
        button->setProperty("variant", u"text"_s);
        ui::setFontRole(button, ui::uiFont(11));
        connect(button, &QPushButton::clicked, this,
                [onUseFixed = std::move(onUseFixed)] { onUseFixed(); });
        m_useFixed = button;
        below->addWidget(button);
    }
    column->addWidget(belowHolder);
}

void ExpressionField::setSource(const QString &source)
{
    m_field->setValue(source);
}

QString ExpressionField::error() const
{
    // Empty unless the last submit failed to parse.
    return m_field->errorLabel()->text();
}

void ExpressionField::submit()
{
    const QString text = m_field->text();
    // On a parse failure the error is shown and m_onChanged is not called, so invalid code is
    // never written.
    if (!core::parseExpression(text)) {
        m_field->setErrorText(u"Código Dart inválido"_s);
        return;
    }
    m_field->setErrorText({});
    if (m_onChanged) {
        // The error is cleared first; the callback then receives the text trimmed of surrounding
        // whitespace.
        m_onChanged(text.trimmed());
    }
}

bool ExpressionField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter and the keypad's Enter commit and are consumed. With Shift held, the key goes on
        // to the editor, which starts a new line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Dropdown::Dropdown(std::optional<QString> value, const QStringList &options,
                   std::function<void(const QString &)> onChanged, QWidget *parent)
    : QComboBox(parent)
{
    ui::setFontRole(this, ui::uiFont(12));
    // StrongFocus keeps the wheel from giving the combo the focus, so wheelEvent's focus test
    // means the user clicked or tabbed into it.
    setFocusPolicy(Qt::StrongFocus);
    addItems(options);
    // The placeholder is shown whenever the current index is -1.
    setPlaceholderText(u"padrão"_s);
    setCurrent(value);
    // activated fires only on the user's choice, not on setCurrentIndex, so setCurrent never
    // writes. A negative index is ignored.
    connect(this, &QComboBox::activated, this, [this, onChanged = std::move(onChanged)](int index) {
        if (onChanged && index >= 0) {
            onChanged(itemText(index));
        }
    });
}

void Dropdown::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        // Ignored events go to the parent, so the panel scrolls when the pointer is over an
        // unfocused dropdown.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void Dropdown::setCurrent(const std::optional<QString> &value)
{
    const QSignalBlocker blocker(this);
    // Both nullopt and a name that is not in the list give index -1, which shows the placeholder.
    setCurrentIndex(value ? findText(*value) : -1);
}

// --- Property rows -----------------------------------------------------------------------------

PropEditor::PropEditor(RowContext context, const core::TeskNode &node, const PropRowModel &row,
                       QWidget *parent)
    : QWidget(parent), m_context(std::move(context)),
      m_debounce(*m_context.editor, *m_context.timers), m_row(row), m_nodeId(node.id()),
      m_nodeType(node.type())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_mode = modeFor(row);
    rebuild();
    // A change of editor that waited for the user to leave the row is made when the focus
    // goes elsewhere.
    // So is the removal of an argument whose field the user emptied: typed again before that,
    // the argument keeps its place and only its value changes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Acts only when the focus moves outside this row. A null `now`, when the focus leaves the
        // application, counts as outside.
        if (m_debounce.isHeld() && !(now && isAncestorOf(now))) {
            // The hold is checked again after the event loop turns, so if the focus came back into
            // the row in the meantime the removal stays held.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_debounce.isHeld() && !holdsFocus()) {
                        m_debounce.flush();
                    }
                },
                Qt::QueuedConnection);
        }
        if (m_staleEditor && !(now && isAncestorOf(now))) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_staleEditor && !holdsFocus()) {
                        // Recomputes the mode from the current row, which bind may have changed
                        // while the user was typing.
                        m_mode = modeFor(m_row);
                        rebuild();
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

PropEditor::~PropEditor() = default;

PropEditor::Mode PropEditor::modeFor(const PropRowModel &row) const
{
    // The row is typed when the argument is absent, when it has a value, or after "Usar valor
    // fixo" set m_visual. An expression without a value gets the expression field.
    return row.value.isAbsent() || row.value.hasValue() || m_visual ? Mode::typed
                                                                    : Mode::expression;
}

bool PropEditor::clearable(const PropRowModel &row) const
{
    // The clear button is offered only for an argument that is present and whose spec marks it
    // removable.
    return !row.value.isAbsent() && row.prop->removable;
}

bool PropEditor::holdsFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // True when the application's focus widget lies anywhere in this row's widget tree.
    return focus && isAncestorOf(focus);
}

void PropEditor::showClear()
{
    std::function<void()> onClear;
    if (clearable(m_row)) {
        onClear = [this] {
            set(std::nullopt);
        };
    }
    m_fieldRow->setOnClear(std::move(onClear));
}

void PropEditor::bind(const core::TeskNode &node, const PropRowModel &row)
{
    // The same key needs both the key string and the same PropSpec pointer.
    const bool sameKey = row.key == m_row.key && row.prop == m_row.prop;
    if (!sameKey) {
        // A different property first ends the old one's pending write, and drops "Usar valor fixo"
        // so that an expression shows as such again.
        m_debounce.settle();
        m_visual = false;
    }
    m_row = row;
    m_nodeId = node.id();
    const bool typeChanged = m_nodeType != node.type();
    m_nodeType = node.type();
    const Mode mode = modeFor(row);
    // `&&` binds tighter than `||`. The editor is replaced when the mode or the node type changes,
    // or when a new key finds no typed editor, for instance an expression field or the empty
    // placeholder.
    const bool replace = mode != m_mode || typeChanged || !sameKey && !m_editor;
    // The row the user is typing in keeps its editor: its own write may change what the row
    // would show (an expression that now has a value), and a new editor would take the keys
    // away. It changes once the focus leaves the row.
    if (replace && !(sameKey && holdsFocus())) {
        m_mode = mode;
        m_staleEditor = false;
        rebuild();
        return;
    }
    // If a replacement is wanted but the user is typing here, the flag marks it for the focus
    // hook. Otherwise the flag is cleared.
    m_staleEditor = replace;
    showClear();
    if (m_editor) {
        // In place: the existing editor or field takes the new value, and the focus and cursor
        // stay where they are.
        m_editor->setValue(row.value);
    } else if (m_expression) {
        m_expression->setSource(fieldSource(row.value.expr));
    }
}

void PropEditor::rebuild()
{
    m_staleEditor = false;
    // Deleting the FieldRow deletes the editor or field inside it, so the pointers to them are
    // reset with it.
    if (m_fieldRow) {
        delete m_fieldRow;
        m_fieldRow = nullptr;
        m_editor = nullptr;
        m_expression = nullptr;
    }
    QWidget *child = nullptr;
    const core::TeskNode *node = m_context.editor->state().selected();
    // makeValueEditor needs the node itself. If the selection is no longer this row's node, an
    // empty widget stands in until the next bind.
    if (m_mode == Mode::typed && node && node->id() == m_nodeId) {
        m_editor = makeValueEditor(*this, *node);
        child = m_editor;
    } else if (m_mode == Mode::typed) {
        child = new QWidget;
    } else {
        m_expression = new ExpressionField(
            fieldSource(m_row.value.expr), [this](const QString &source) { set(source); },
            [this] {
                // m_visual stays set until bind moves the row to another key, so later binds of
                // this key stay typed.
                m_visual = true;
                m_mode = Mode::typed;
                // Out of the click that asked for it: the button goes with the field.
                QMetaObject::invokeMethod(
                    this, [this] { rebuild(); }, Qt::QueuedConnection);
            });
        child = m_expression;
    }
    // An editor of several parts takes the row's whole width under its label, so that its
    // parts and their labels fit a narrow panel.
    switch (m_mode == Mode::typed ? m_row.prop->type : core::PropType::expression) {
    case core::PropType::edgeInsets:
    case core::PropType::textStyle:
    case core::PropType::border:
    case core::PropType::boxShadow:
    case core::PropType::gradient:
        m_fieldRow = ui::FieldRow::below(m_row.prop->label, child);
        break;
    default:
        m_fieldRow = new ui::FieldRow(m_row.prop->label, child);
        break;
    }
    // Each new FieldRow needs its clear button set again, since the old one was deleted with its
    // settings.
    showClear();
    layout()->addWidget(m_fieldRow);
}

void PropEditor::set(const std::optional<QString> &source, bool debounce)
{
    // A nullopt source on a required property returns here, before anything is held or written.
    if (!source && !m_row.prop->removable) {
        // A required argument is never removed: an emptied field writes nothing until the
        // user types a value again.
        return;
    }
    core::EditorController &editor = *m_context.editor;
    // The node id, the name and the source are copied into the write, so a write made later by the
    // debounce still targets this node and argument. The QPointer becomes null if the row has been
    // destroyed by then.
    auto write = [where = QPointer<QWidget>(this), &editor, nodeId = m_nodeId,
                  name = m_row.writeName, source] {
        commands::setProp(where.data(), editor, nodeId, name, source);
    };
    // There are three paths. A debounced removal while focused is held; other debounced writes go
    // through the debounce timer; everything else is written at once.
    if (debounce && !source && holdsFocus()) {
        // An emptied field removes its argument once the user leaves it: removed and written
        // again as they type on, it would move to the end of the call.
        m_debounce.hold(std::move(write));
    } else if (debounce) {
        m_debounce.call(std::move(write));
    } else {
        write();
    }
}

void PropEditor::setSub(const QString &sub, const std::optional<QString> &source)
{
    core::EditorController &editor = *m_context.editor;
    // The name joins the property and the sub-argument with a dot; for example, a property
    // "padding" and sub "left" write "padding.left".
    auto write = [where = QPointer<QWidget>(this), &editor, nodeId = m_nodeId,
                  name = QString(m_row.prop->name + u'.' + sub), source] {
        commands::setProp(where.data(), editor, nodeId, name, source);
    };
    // Unlike set, there is no removable check here, and the write is always debounced; only a
    // removal made while focused is held.
    if (!source && holdsFocus()) {
        m_debounce.hold(std::move(write));
    } else {
        m_debounce.call(std::move(write));
    }
}

ExprPropRow::ExprPropRow(const ExprRowModel &row,
                         std::function<void(const std::optional<QString> &)> onChanged,
                         QWidget *parent)
    : QWidget(parent), m_row(row), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ExprPropRow::bind(const ExprRowModel &row,
                       std::function<void(const std::optional<QString> &)> onChanged)
{
    // Only a new label rebuilds the row. Any other change updates the field in place, so the focus
    // and cursor survive.
    const bool relabel = row.label != m_row.label;
    m_row = row;
    m_onChanged = std::move(onChanged);
    if (relabel) {
        rebuild();
        return;
    }
    // An argument that appears or goes only shows or hides the clear button: the field keeps
    // the focus.
    showClear();
    // The field shows the argument's source, else the parameter's default source, else nothing.
    m_field->setSource(m_row.source.value_or(m_row.defaultSource.value_or(QString())));
}

void ExprPropRow::showClear()
{
    std::function<void()> onClear;
    // Clearing is offered only when the argument is present and not required. It reports nullopt
    // straight to the callback, with no debounce.
    if (m_row.source && !m_row.required) {
        onClear = [this] {
            m_onChanged(std::nullopt);
        };
    }
    m_fieldRow->setOnClear(std::move(onClear));
}

void ExprPropRow::rebuild()
{
    // On the first call m_fieldRow is still null, and deleting null does nothing.
    delete m_fieldRow;
    m_field = new ExpressionField(m_row.source.value_or(m_row.defaultSource.value_or(QString())),
                                  [this](const QString &source) { m_onChanged(source); });
    m_fieldRow = new ui::FieldRow(m_row.label, m_field);
    showClear();
    layout()->addWidget(m_fieldRow);
}

ValueEditor *makeValueEditor(PropEditor &owner, const core::TeskNode &node)
{
    using core::PropType;
    // Each property type maps to its own editor. The multi-part types are built by the composite
    // editor factories.
    switch (owner.prop().type) {
    case PropType::text:
        return new TextEditor(owner, false, node);
    case PropType::image:
        return new TextEditor(owner, true, node);
    case PropType::number:
        return new NumberEditor(owner, false, false);
    case PropType::integer:
        return new NumberEditor(owner, true, false);
    case PropType::borderRadius:
        return new NumberEditor(owner, false, true);
    case PropType::boolean:
        return new BoolEditor(owner);
    case PropType::enumeration:
        return new EnumEditor(owner);
    case PropType::color:
        return new ColorEditor(owner);
    case PropType::icon:
        return new IconEditor(owner, node);
    case PropType::edgeInsets:
        return makeInsetsEditor(owner);
    case PropType::alignment:
        return makeAlignmentEditor(owner);
    case PropType::textStyle:
        return makeTextStyleEditor(owner);
    case PropType::border:
        return makeBorderEditor(owner);
    case PropType::boxShadow:
        return makeShadowEditor(owner);
    case PropType::gradient:
        return makeGradientEditor(owner);
    case PropType::expression:
        break;
    }
    // Reached for PropType::expression, which breaks out of the switch.
    return new ExpressionEditor(owner);
}

QString shadowListSource(const toolkit::BoxShadow &first, const core::ExprPtr &expr)
{
    // The first shadow is written as a one-element list, and the brackets around it are then cut
    // off to leave the element alone.
    const QString written =
        core::DartWriter::boxShadow(first.color, first.offset, first.blurRadius);
    // "[BoxShadow(...)]" without its brackets.
    QString element = written.mid(1, written.size() - 2);
    if (first.spreadRadius != 0) {
        // The spread radius goes in by widening the ", offset: " separator, so it ends up before
        // the offset argument.
        element.replace(u", offset: "_s, u", spreadRadius: "_s +
                                             core::DartWriter::number(first.spreadRadius) +
                                             u", offset: "_s);
    }
    QStringList items{element};
    if (const auto *list = expr ? expr->as<core::ExprList>() : nullptr) {
        // Starts at 1 because element 0 is replaced by `first`. For "[a, b, c]" the result is
        // "[<first>, b, c]"; a null or non-list expression leaves only the first element.
        for (std::size_t i = 1; i < list->items().size(); ++i) {
            items.append(list->items()[i]->sourceText());
        }
    }
    return u"["_s + items.join(u", "_s) + u"]"_s;
}

} // namespace pavlune::inspector
