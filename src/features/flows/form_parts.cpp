/*
 * Builds the small widgets the flow forms are made of: labels, notes, a switch, text fields, a
 * drop-down that elides its text, and a button that picks a value from the flow's variables. Each
 * builder returns a new widget without a parent, coloured from the editor's colour set, and calls
 * its callback on user input. ValuePicker shows a face worked out from its value, and on a click
 * opens a menu of grouped variables, the two literals and a free-entry item. The free entry awaits
 * askValue's modal dialog in a detached task and reports the result only while the picker still
 * exists.
 */
#include "features/flows/form_parts.h"

#include "core/actions/condition.h"
#include "features/flows/value_display.h"
#include "platform/detached_task.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/look/editor_icons.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/synced_text_field.h"
#include "ui/widgets/widget_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace pavlune::flows {

using namespace Qt::StringLiterals;

namespace {

// The colour is set both in the palette and as a rule appended to the widget's existing style
// sheet, so it shows whether the style paints from the palette or the sheet.
void setColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
    widget->setStyleSheet(widget->styleSheet() + u" color: %1;"_s.arg(color.name(QColor::HexArgb)));
}

} // namespace

/// A drop-down that never asks for more width than its column has: the shown text is cut with
/// an ellipsis.
class CutCombo final : public QComboBox
{
public:
    CutCombo()
    {
        // The size hint counts at least four characters plus the icon instead of the longest item,
        // so a long entry does not widen the column.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The control is painted first; its label is then painted on its own, with the text cut to
        // the edit field.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        // The icon's width and a 4-pixel gap, plus 2 more pixels, come off the field: a 120-wide
        // field with a 16-pixel icon leaves 98 pixels of text; the max keeps the width from going
        // negative.
        const int iconRoom = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight,
                                                      std::max(0, field.width() - iconRoom - 2));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

QWidget *formLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setObjectName(u"formLabel"_s);
    ui::setWidgetFont(label, ui::uiFont(11.5));
    label->setContentsMargins(0, 12, 0, 6);
    setColor(label, ui::TeskColors::of(label).textMuted);
    return label;
}

QLabel *formNote(const QString &text, double size, bool hint)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    ui::setWidgetFont(label, ui::uiFont(size));
    const ui::TeskColors &colors = ui::TeskColors::of(label);
    setColor(label, hint ? colors.hint : colors.textMuted);
    return label;
}

QWidget *formSwitch(const QString &label, bool value, std::function<void(bool)> onToggle,
                    const QString &help)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto *check = new QCheckBox(label);
    ui::setWidgetFont(check, ui::uiFont(12.5));
    check->setChecked(value);
    // The checkbox is the connection's context, so the copied callback is dropped along with it.
    QObject::connect(check, &QCheckBox::toggled, check, [onToggle](bool on) { onToggle(on); });
    column->addWidget(check);
    // An empty help string adds no note below the box.
    if (!help.isEmpty()) {
        column->addWidget(formNote(help, 11));
    }
    return box;
}

ui::SyncedTextField *formField(const QString &value, const QString &hint, int lines, bool monospace,
                               std::function<void(const QString &)> onChanged)
{
    ui::SyncedTextField::Options options;
    options.hint = hint;
    options.monospace = monospace;
    options.maxLines = lines;
    options.onChanged = std::move(onChanged);
    return new ui::SyncedTextField(value, std::move(options));
}

QComboBox *formCombo(const std::vector<std::pair<QString, QVariant>> &items,
                     const std::optional<QVariant> &current, const QString &hint,
                     std::function<void(const QVariant &)> onChosen)
{
    auto *combo = new CutCombo;
    ui::setWidgetFont(combo, ui::uiFont(12.5));
    combo->setPlaceholderText(hint);
    // With -1 no entry is current and the placeholder shows, both when `current` is absent and
    // when it matches no value; with duplicate values the last match wins.
    int index = -1;
    for (const auto &[label, value] : items) {
        if (current && value == *current) {
            index = combo->count();
        }
        combo->addItem(label, value);
    }
    combo->setCurrentIndex(index);
    // activated fires only on the user's choice, not on the setCurrentIndex above, so building the
    // combo never calls onChosen.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, onChosen](int at) { onChosen(combo->itemData(at)); });
    return combo;
}

ValuePicker::ValuePicker(QString value, std::vector<core::FlowVar> variables, QString placeholder,
                         std::vector<core::VarGroup> groups,
                         std::function<void(const QString &)> onChanged, QWidget *parent)
    : QPushButton(parent), m_value(std::move(value)), m_variables(std::move(variables)),
      m_placeholder(std::move(placeholder)), m_groups(std::move(groups)),
      m_onChanged(std::move(onChanged))
{
    const ValueFace face = valueFace(m_value, m_variables, m_placeholder);
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    // An empty face shows its icon and text muted, any other in the accent colour.
    const QColor color = face.empty ? colors.textMuted : colors.accent;
    setIcon(ui::glyphIcon(ui::materialOrBlank(face.icon), color));
    setIconSize(QSize(15, 15));
    m_face = face.text;
    setToolTip(face.tooltip);
    setObjectName(u"valuePicker"_s);
    ui::setWidgetFont(this, ui::uiFont(12.5, QFont::DemiBold));
    // Room at the right for the drop-down arrow; the width comes from the column.
    setStyleSheet(u"QPushButton#valuePicker { text-align: left; color: %1; background: %2; "
                  "border: 1px solid %3; border-radius: 6px; padding: 8px 28px 8px 10px; }"_s.arg(
                      color.name(), colors.background.name(), colors.divider.name()));
    // Ignored horizontally lets the layout give the button any width, so the text is cut to fit
    // instead of widening the column; the 200-pixel cut below lasts only until the first
    // resizeEvent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(fontMetrics().elidedText(m_face, Qt::ElideRight, 200));
    connect(this, &QPushButton::clicked, this, [this] { openMenu(); });
}

void ValuePicker::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Padding, icon and its gap, and the arrow's room.
    const int room = width() - 10 - 15 - 8 - 28 - 4;
    setText(fontMetrics().elidedText(m_face, Qt::ElideRight, std::max(0, room)));
}

void ValuePicker::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // A 16-pixel arrow square from width − 26 to width − 10, centred vertically, drawn inside the
    // 28-pixel right padding after the button itself.
    ui::paintIcon(painter, ui::materialOrBlank(u"expand_more"),
                  QRectF(width() - 6 - 16 - 4, height() / 2.0 - 8, 16, 16),
                  ui::TeskColors::of(this).textMuted);
}

QMenu *ValuePicker::openMenu()
{
    const ui::TeskColors &colors = ui::TeskColors::of(this);
    auto *menu = new QMenu(this);
    // The menu is a child of the picker and is deleted when it closes, so each click builds a
    // fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // As tall as its entries: a fixed bound would cut the last ones off, since a menu scrolls
    // only when it is taller than the screen.
    menu->setMinimumWidth(std::max(260, width()));
    // Groups come in m_groups order; a group without variables gets no header, since its header is
    // added only at its first matching variable.
    for (const core::VarGroup group : m_groups) {
        bool header = false;
        for (const core::FlowVar &variable : m_variables) {
            if (variable.group != group) {
                continue;
            }
            if (!header) {
                header = true;
                auto *label = new QLabel(core::label(group).toUpper());
                label->setFixedHeight(22);
                label->setContentsMargins(12, 0, 12, 0);
                ui::setWidgetFont(label, ui::uiFont(10));
                auto *title = new QWidgetAction(menu);
                title->setDefaultWidget(label);
                // Disabled so the group title cannot be chosen.
                title->setEnabled(false);
                menu->addAction(title);
            }
            QString text = variable.name;
            if (!variable.type.isEmpty()) {
                // The type follows the name after two spaces, e.g. "count  int".
                text += u"  "_s + variable.type;
            }
            QAction *action = menu->addAction(
                ui::glyphIcon(ui::materialOrBlank(groupIconName(group)), colors.accent), text);
            const QString code = variable.code;
            // An entry reports the variable's code, not the text it shows.
            connect(action, &QAction::triggered, this, [this, code] { m_onChanged(code); });
        }
    }
    menu->addSeparator();
    // The literals are reported as the bare words true and false.
    connect(menu->addAction(u"true (verdadeiro)"_s), &QAction::triggered, this,
            [this] { m_onChanged(u"true"_s); });
    connect(menu->addAction(u"false (falso)"_s), &QAction::triggered, this,
            [this] { m_onChanged(u"false"_s); });
    QAction *free =
        menu->addAction(ui::glyphIcon(ui::materialOrBlank(u"edit_outlined"), colors.icon),
                        u"Valor fixo / código…"_s);
    connect(free, &QAction::triggered, this, [this] {
        // The dialog is awaited in a detached task, so this slot returns at once while the dialog
        // is open.
        platform::runDetached(askAndReport(), "value picker", [](const QString &) {});
    });
    // Shown under the button's bottom-left corner without blocking.
    menu->popup(mapToGlobal(QPoint(0, height())));
    return menu;
}

QCoro::Task<void> ValuePicker::askAndReport()
{
    QPointer<ValuePicker> self(this);
    // The guard and a copy of the callback are taken before the await: if the picker is deleted
    // while the dialog is open, the result is dropped.
    auto onChanged = m_onChanged;
    // The dialog opens on the current value with its surrounding spaces trimmed.
    const std::optional<QString> entry = co_await askValue(this, m_value.trimmed());
    if (entry && self) {
        onChanged(*entry);
    }
}

QCoro::Task<std::optional<QString>> askValue(QWidget *opener, QString current)
{
    ui::Dialog<QString> dialog(opener);
    QVBoxLayout *column = dialog.content();
    auto *title = new QLabel(u"Valor"_s);
    ui::setWidgetFont(title, ui::uiFont(22, QFont::DemiBold));
    column->addWidget(title);
    auto *body = new QWidget;
    body->setFixedWidth(420);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 12, 0, 12);
    // The checkbox's slot sets this flag and the OK slot reads it, so both hold the same heap
    // copy.
    auto textMode = std::make_shared<bool>(false);
    ui::SyncedTextField::Options options;
    options.hint = u"3, 'texto', AppState().x + 1"_s;
    options.monospace = true;
    options.maxLines = 3;
    auto *field = new ui::SyncedTextField(current, options);
    field->setObjectName(u"valueField"_s);
    bodyColumn->addWidget(field);
    auto *check = new QCheckBox(u"É um texto (coloca as aspas para mim)"_s);
    bodyColumn->addWidget(check);
    QObject::connect(check, &QCheckBox::toggled, check, [textMode, field](bool on) {
        *textMode = on;
        // Switching mode clears any earlier error and swaps the editor's font: proportional for
        // text, monospace for code.
        field->setErrorText(QString());
        auto *line = qobject_cast<QWidget *>(field->editor());
        ui::setWidgetFont(line, on ? ui::uiFont(13) : ui::monoStyle(13).font);
    });
    column->addWidget(body);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(u"Cancelar"_s);
    cancel->setProperty("variant", u"text"_s);
    auto *ok = new QPushButton(u"OK"_s);
    ok->setProperty("variant", u"filled"_s);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    // Both slots refer to the dialog that lives in this coroutine's frame.
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    QObject::connect(ok, &QPushButton::clicked, ok, [&dialog, field, textMode] {
        // The entry is built from the text and the mode; when none comes back the dialog stays
        // open and shows the error.
        const std::optional<QString> entry = valueEntry(field->text(), *textMode);
        if (!entry) {
            field->setErrorText(u"Código Dart inválido"_s);
            return;
        }
        dialog.accept(*entry);
    });
    // Focus goes straight to the field's editor so typing can begin at once.
    field->editor()->setFocus(Qt::PopupFocusReason);
    // The dialog's optional result is passed straight to the caller.
    co_return co_await dialog.result();
}

} // namespace pavlune::flows
