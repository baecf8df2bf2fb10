/*
 * Builds the editor's in-window dialogs and pickers as coroutines. Each dialog creates a Dialog in
 * its coroutine frame, wires action buttons whose handlers capture that Dialog by reference, lays
 * them out with buildAlert and then awaits the result. The pickers hand a list of PickItems to
 * `pick` and decode the chosen value. Dialogs that act on the editor read its state before
 * opening, test a LifeGuard after the await, and run each editor action through runGuarded with
 * the editor's console.
 */
#include "ui/dialogs/editor_dialogs.h"

#include "core/editor/editor_controller.h"
#include "core/editor/view_commands.h"
#include "core/editor/widget_commands.h"
#include "core/model/expression_reader.h"
#include "core/model/widget_display_name.h"
#include "core/schema/widget_catalogue.h"
#include "ui/dialogs/modal_layer.h"
#include "ui/kit/guarded.h"
#include "ui/kit/life_guard.h"
#include "ui/look/editor_icons.h"
#include "ui/look/editor_look.h"
#include "ui/look/tesk_colors.h"
#include "ui/look/tesk_theme.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_font.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace pavlune::ui {

namespace {

using core::EditorController;
using core::EditorState;
using core::TeskNode;

// The alert dialog's measures: the toolkit's spacing between title, content and actions, and
// its width limits.
constexpr int kTitleGap = 16;
// Gap between the content and the row of action buttons.
constexpr int kActionsGap = 24;
// Horizontal space between adjacent action buttons.
constexpr int kActionSpacing = 8;
constexpr int kMinWidth = 280;
// The widest the alert content may be: 560 less 24 on each side, which is 512.
constexpr int kMaxContentWidth = 560 - 2 * 24;

constexpr int kTextFieldWidth = 380;
constexpr int kShortcutsWidth = 440;
constexpr int kShortcutKeysWidth = 190;
// Space above and below each shortcut row.
constexpr int kShortcutRowPadding = 3;
// Cap on the lines a wrapped shortcut text may take, applied to both columns.
constexpr int kShortcutMaxLines = 4;
// The node-code editor has this fixed size, and its lines do not wrap.
constexpr int kCodeWidth = 640;
constexpr int kCodeHeight = 380;

/// A dialog button: "text" for the dismissing action, "filled" for the main one.
QPushButton *actionButton(const QString &text, const char *variant)
{
    // The button is created without a parent and gets one once buildAlert places it in the layer's
    // row layout.
    auto *button = new QPushButton(text);
    // buildAlert reads this property back to decide which button is the default.
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

/// Fills an opened layer as an alert: the title, the content below it, and the actions in a
/// row at the right end.
void buildAlert(ModalLayer *layer, const QString &title, QWidget *content,
                const QList<QPushButton *> &actions)
{
    layer->panel()->setMinimumWidth(kMinWidth);
    QVBoxLayout *column = layer->content();
    // Zero spacing means the only vertical gaps are the explicit addSpacing calls below.
    column->setSpacing(0);
    // The theme's headlineSmall.
    auto *heading = new TextLine(title, uiFont(22, QFont::DemiBold, -0.22), &TeskColors::text, 3);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(heading);
    column->addSpacing(kTitleGap);
    column->addWidget(content);
    column->addSpacing(kActionsGap);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kActionSpacing);
    // The leading stretch pushes the buttons to the right end of the row.
    row->addStretch(1);
    for (QPushButton *button : actions) {
        row->addWidget(button);
        // The filled action is the main one: it takes the focus and Enter presses it.
        button->setDefault(button->property("variant").toString() == QStringLiteral("filled"));
    }
    column->addLayout(row);
}

/// Body text at the body size, wrapped at the dialog's widest.
QLabel *bodyText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Measured with the same font it is displayed in, so the fixed width matches the rendered
    // text.
    const QFont font = uiFont(12.5);
    setWidgetFont(label, font);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The width is taken from the widest line, plus one pixel. Example: lines of 120 and 300
        // pixels give 301.
        widest = std::max(widest, metrics.horizontalAdvance(line) + 1);
    }
    // Clamped to between 1 and 512. An empty text measures 0 + 1 = 1; a line of 800 pixels is held
    // at 512 and wraps.
    label->setFixedWidth(std::clamp(widest, 1, kMaxContentWidth));
    return label;
}

// Lower-case group label for the quick-insert picker. A value outside the enumerators gives an
// empty string.
QString categoryName(core::WidgetCategory category)
{
    switch (category) {
    case core::WidgetCategory::layout:
        return QStringLiteral("layout");
    case core::WidgetCategory::basic:
        return QStringLiteral("basic");
    case core::WidgetCategory::input:
        return QStringLiteral("input");
    case core::WidgetCategory::scroll:
        return QStringLiteral("scroll");
    case core::WidgetCategory::structure:
        return QStringLiteral("structure");
    case core::WidgetCategory::interaction:
        return QStringLiteral("interaction");
    }
    return {};
}

} // namespace

// Dismissal yields an empty result, which value_or turns into false, the same answer as Cancelar.
QCoro::Task<bool> confirm(QWidget *opener, QString title, QString body)
{
    Dialog<bool> dialog(opener);
    QPushButton *cancel = actionButton(QStringLiteral("Cancelar"), "text");
    QPushButton *ok = actionButton(QStringLiteral("OK"), "filled");
    // Using the button as the connection's context ties each connection's life to that button.
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.accept(false); });
    QObject::connect(ok, &QPushButton::clicked, ok, [&dialog] { dialog.accept(true); });
    buildAlert(dialog.layer(), title, bodyText(body), {cancel, ok});
    dialog.layer()->focusContent();
    co_return (co_await dialog.result()).value_or(false);
}

// Three outcomes: true to save, false to discard, and empty for Cancelar or dismissal.
QCoro::Task<std::optional<bool>> askUnsaved(QWidget *opener, QString body)
{
    Dialog<bool> dialog(opener);
    QPushButton *cancel = actionButton(QStringLiteral("Cancelar"), "text");
    QPushButton *discard = actionButton(QStringLiteral("Descartar"), "text");
    QPushButton *save = actionButton(QStringLiteral("Salvar"), "filled");
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    QObject::connect(discard, &QPushButton::clicked, discard, [&dialog] { dialog.accept(false); });
    QObject::connect(save, &QPushButton::clicked, save, [&dialog] { dialog.accept(true); });
    buildAlert(dialog.layer(), QStringLiteral("Alterações não salvas"), bodyText(body),
               {cancel, discard, save});
    dialog.layer()->focusContent();
    co_return co_await dialog.result();
}

// Both the OK button and Enter in the field accept the raw text, so the two paths always give the
// same result.
QCoro::Task<std::optional<QString>> showTextInput(QWidget *opener, QString title, QString initial,
                                                  std::optional<QString> hint, QString action)
{
    Dialog<QString> dialog(opener);
    auto *field = new QLineEdit(initial);
    field->setFixedWidth(kTextFieldWidth);
    if (hint) {
        field->setPlaceholderText(*hint);
    }
    QPushButton *cancel = actionButton(QStringLiteral("Cancelar"), "text");
    QPushButton *ok = actionButton(action, "filled");
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    QObject::connect(ok, &QPushButton::clicked, ok,
                     [&dialog, field] { dialog.accept(field->text()); });
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [&dialog, field] { dialog.accept(field->text()); });
    buildAlert(dialog.layer(), title, field, {cancel, ok});
    dialog.layer()->focusContent();
    // Called after focusContent so that the field, not whatever focusContent chose, ends up with
    // the focus.
    field->setFocus(Qt::PopupFocusReason);
    co_return co_await dialog.result();
}

const QList<ShortcutEntry> &editorShortcuts()
{
    static const QList<ShortcutEntry> entries = {
        {QStringLiteral("Ctrl+S"), QStringLiteral("Salvar")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("Desfazer")},
        {QStringLiteral("Ctrl+Y / Ctrl+Shift+Z"), QStringLiteral("Refazer")},
        {QStringLiteral("Delete"), QStringLiteral("Remover widget")},
        {QStringLiteral("Ctrl+D"), QStringLiteral("Duplicar")},
        {QStringLiteral("Ctrl+C / X / V"), QStringLiteral("Copiar / recortar / colar")},
        {QStringLiteral("Ctrl+↑ / Ctrl+↓"), QStringLiteral("Mover entre irmãos")},
        {QStringLiteral("Esc"), QStringLiteral("Selecionar pai (de novo: limpar seleção)")},
        {QStringLiteral("F2"), QStringLiteral("Editar texto no canvas")},
        {QStringLiteral("Ctrl+Shift+W"), QStringLiteral("Envolver com…")},
        {QStringLiteral("Ctrl+K"), QStringLiteral("Inserir widget")},
        {QStringLiteral("Ctrl+P"), QStringLiteral("Buscar página ou widget")},
        {QStringLiteral("F5"), QStringLiteral("Rodar")},
        {QStringLiteral("Shift+F5"), QStringLiteral("Parar")},
        {QStringLiteral("Ctrl+R"), QStringLiteral("Hot reload")},
        {QStringLiteral("Ctrl+Shift+R"), QStringLiteral("Hot restart")},
        {QStringLiteral("Ctrl+0"), QStringLiteral("Ajustar zoom")},
        {QStringLiteral("Ctrl+scroll"), QStringLiteral("Zoom no canvas")},
        {QStringLiteral("Espaço+arrastar / botão do meio"), QStringLiteral("Mover o canvas")},
        {QStringLiteral("Ctrl+/"), QStringLiteral("Esta lista")},
    };
    return entries;
}

// The result is awaited only so the coroutine ends when the list closes; its value is ignored.
QCoro::Task<void> showShortcutsList(QWidget *opener)
{
    Dialog<bool> dialog(opener);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("shortcutsList"));
    list->setFixedWidth(kShortcutsWidth);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Both fonts are built once, outside the loop, and shared by every row.
    const QFont keysFont = monoStyle(12).font;
    const QFont descriptionFont = uiFont(12.5);
    for (const ShortcutEntry &entry : editorShortcuts()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, kShortcutRowPadding, 0, kShortcutRowPadding);
        row->setSpacing(0);
        // Texts longer than their column wrap onto more lines, as the toolkit's texts do.
        auto *keys = new TextLine(entry.keys, keysFont, &TeskColors::accent, kShortcutMaxLines);
        // The keys column has a fixed width; the description takes the row's stretch factor of 1.
        keys->setFixedWidth(kShortcutKeysWidth);
        row->addWidget(keys, 0, Qt::AlignTop);
        row->addWidget(
            new TextLine(entry.description, descriptionFont, &TeskColors::text, kShortcutMaxLines),
            1, Qt::AlignTop);
        rows->addLayout(row);
    }
    QPushButton *close = actionButton(QStringLiteral("Fechar"), "text");
    QObject::connect(close, &QPushButton::clicked, close, [&dialog] { dialog.accept(true); });
    buildAlert(dialog.layer(), QStringLiteral("Atalhos do editor"), list, {close});
    dialog.layer()->focusContent();
    co_await dialog.result();
}

QCoro::Task<void> showEditNodeCodeDialog(QWidget *opener, EditorController &editor)
{
    // The state as it is now; the node's id and code are all the dialog keeps of it.
    const EditorState state = editor.state();
    // node and file point into the local copy. Only the id, the code and the type used in the
    // title are read from them, all before the await.
    const TeskNode *node = state.selected();
    const auto file = state.currentFile();
    // No selection, no current file or an empty source returns before any dialog opens.
    if (node == nullptr || file == nullptr || file->source.isEmpty()) {
        co_return;
    }
    const QString id = node->id();
    // The node's code is the slice of the file source that its span covers.
    const QString code = file->source.mid(node->span().offset, node->span().length);

    Dialog<bool> dialog(opener);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *edit = new QPlainTextEdit(code);
    edit->setObjectName(QStringLiteral("nodeCode"));
    edit->setFixedSize(kCodeWidth, kCodeHeight);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidgetFont(edit, monoStyle(12.5).font);
    column->addWidget(edit);
    auto *error = new QLabel;
    error->setObjectName(QStringLiteral("nodeCodeError"));
    const QFont errorFont = uiFont(11.5);
    error->setFont(errorFont);
    // The error colour comes from the editor theme in its current dark or light mode. The label
    // stays hidden until the first rejected apply.
    error->setStyleSheet(QStringLiteral("font-size: %1pt; color: %2;")
                             .arg(errorFont.pointSizeF())
                             .arg(buildTeskTheme(EditorLook::isDark()).error.name()));
    error->hide();
    column->addWidget(error);

    QPushButton *cancel = actionButton(QStringLiteral("Cancelar"), "text");
    QPushButton *apply = actionButton(QStringLiteral("Aplicar"), "filled");
    QObject::connect(cancel, &QPushButton::clicked, cancel, [&dialog] { dialog.reject(); });
    // id is captured by value, so the handler does not depend on the state copy.
    QObject::connect(apply, &QPushButton::clicked, apply, [&dialog, &editor, edit, error, id] {
        const QString text = edit->toPlainText();
        // A text that fails to parse shows the error and returns without accepting, so the dialog
        // stays open for another attempt.
        if (core::parseExpression(text) == nullptr) {
            error->setText(QStringLiteral("Código Dart inválido"));
            error->show();
            return;
        }
        // Closes whatever the edit's outcome: a refusal reaches the user as a notice.
        runGuarded(edit, editor.console(), "node code",
                   [&editor, &id, &text] { editor.view().replaceSource(id, text); });
        dialog.accept(true);
    });
    buildAlert(dialog.layer(), QStringLiteral("Editar código deste widget: ") + node->type(), box,
               {cancel, apply});
    dialog.layer()->focusContent();
    edit->setFocus(Qt::PopupFocusReason);
    co_await dialog.result();
}

QCoro::Task<void> showQuickFind(QWidget *opener, EditorController &editor)
{
    const EditorState state = editor.state();
    QList<PickItem> items;
    for (const core::WidgetClassInfo *page : state.pages()) {
        // Each item's value carries a prefix: "class:" for pages and components, "node:" for
        // nodes. The handler below dispatches on that prefix.
        items.append({core::widgetDisplayName(page->name, page->path),
                      materialOrBlank(u"web_asset"), QStringLiteral("class:") + page->name,
                      QStringLiteral("Página")});
    }
    for (const core::WidgetClassInfo *component : state.components()) {
        items.append({core::widgetDisplayName(component->name, component->path),
                      materialOrBlank(u"extension"), QStringLiteral("class:") + component->name,
                      QStringLiteral("Componentes")});
    }
    // Nodes are listed only when a class is shown and has a root, and each node item is grouped
    // under its own id.
    if (const core::WidgetClassInfo *shown = state.current(); shown && shown->root) {
        for (const TeskNode &node : shown->root->descendants()) {
            items.append(
                {node.type(), iconForNode(node), QStringLiteral("node:") + node.id(), node.id()});
        }
    }

    // Created before the await and tested after it, so nothing touches the editor once the guard
    // reports false.
    const LifeGuard alive(opener, &editor);
    const std::optional<QString> chosen =
        co_await pick(opener, QStringLiteral("Buscar página ou widget (Ctrl+P)"), items);
    if (!chosen || !alive) {
        co_return;
    }
    runGuarded(opener, editor.console(), "quick find", [&editor, &chosen] {
        if (chosen->startsWith(QLatin1String("class:"))) {
            // Example: "class:HomePage".mid(6) gives "HomePage", and "node:" is five characters
            // long, hence mid(5).
            editor.view().openClass(chosen->mid(6));
        } else if (chosen->startsWith(QLatin1String("node:"))) {
            editor.select(chosen->mid(5));
        }
    });
}

QCoro::Task<void> showQuickInsert(QWidget *opener, EditorController &editor)
{
    QList<PickItem> items;
    // The item value is the spec's name, which specFor resolves back to the spec after the pick.
    for (const core::WidgetSpec *entry : core::paletteSpecs()) {
        items.append(
            {entry->name, iconNamed(entry->icon), entry->name, categoryName(entry->category)});
    }
    const LifeGuard alive(opener, &editor);
    const std::optional<QString> chosen =
        co_await pick(opener, QStringLiteral("Inserir widget (Ctrl+K)"), items);
    if (!chosen || !alive) {
        co_return;
    }
    // A name with no spec inserts nothing.
    if (const core::WidgetSpec *entry = core::specFor(*chosen)) {
        runGuarded(opener, editor.console(), "quick insert",
                   [&editor, entry] { editor.widgets().insertSmart(entry->templateSource); });
    }
}

// The order of this list is the order the wrap picker shows.
const QStringList &wrapperNames()
{
    static const QStringList names = {
        QStringLiteral("Padding"),    QStringLiteral("Center"),
        QStringLiteral("Align"),      QStringLiteral("Container"),
        QStringLiteral("SizedBox"),   QStringLiteral("Expanded"),
        QStringLiteral("Flexible"),   QStringLiteral("GestureDetector"),
        QStringLiteral("InkWell"),    QStringLiteral("SingleChildScrollView"),
        QStringLiteral("Row"),        QStringLiteral("Column"),
        QStringLiteral("Stack"),      QStringLiteral("Card"),
        QStringLiteral("Visibility"),
    };
    return names;
}

QCoro::Task<void> showWrapDialog(QWidget *opener, EditorController &editor)
{
    QList<PickItem> items;
    for (const QString &name : wrapperNames()) {
        // A wrapper with no spec gets the "widgets" icon.
        const core::WidgetSpec *entry = core::specFor(name);
        items.append(
            {name, iconNamed(entry ? entry->icon : QStringLiteral("widgets")), name, std::nullopt});
    }
    const LifeGuard alive(opener, &editor);
    const std::optional<QString> chosen =
        co_await pick(opener, QStringLiteral("Envolver com…"), items);
    if (chosen && alive) {
        runGuarded(opener, editor.console(), "wrap",
                   [&editor, &chosen] { editor.widgets().wrapSelected(*chosen); });
    }
}

} // namespace pavlune::ui
