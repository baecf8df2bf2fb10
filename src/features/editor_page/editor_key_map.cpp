/*
 * Maps key presses on the editor page to named editor commands and runs them through a callback.
 * `editorBindings` holds the fixed table, and `commandForKey` turns a key event into a command
 * name by exact modifier match. `EditorKeyMap` installs itself as an application-wide event filter
 * and only looks at events aimed at the page or its descendants. `isEnabled` combines
 * `actsInTextField` and `isTextFocused` so that, inside an editable field, only the whitelisted
 * commands take the key. A command is claimed on ShortcutOverride and run on the KeyPress that
 * follows.
 */
#include "features/editor_page/editor_key_map.h"

#include "ui/kit/key_capture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace pavlune::editor_page {

const std::vector<KeyBinding> &editorBindings()
{
    // The first matching entry wins, and no two entries share a combination. Ctrl+Y and
    // Ctrl+Shift+Z both name redo, so 22 entries map to 20 commands.
    static const std::vector<KeyBinding> bindings = {
        {{Qt::Key_S, true, false}, QStringLiteral("save")},
        {{Qt::Key_Z, true, false}, QStringLiteral("undo")},
        {{Qt::Key_Y, true, false}, QStringLiteral("redo")},
        {{Qt::Key_Z, true, true}, QStringLiteral("redo")},
        {{Qt::Key_Delete, false, false}, QStringLiteral("delete")},
        {{Qt::Key_D, true, false}, QStringLiteral("duplicate")},
        {{Qt::Key_C, true, false}, QStringLiteral("copy")},
        {{Qt::Key_X, true, false}, QStringLiteral("cut")},
        {{Qt::Key_V, true, false}, QStringLiteral("paste")},
        {{Qt::Key_Up, true, false}, QStringLiteral("up")},
        {{Qt::Key_Down, true, false}, QStringLiteral("down")},
        {{Qt::Key_Escape, false, false}, QStringLiteral("escape")},
        {{Qt::Key_F2, false, false}, QStringLiteral("inline")},
        {{Qt::Key_W, true, true}, QStringLiteral("wrap")},
        {{Qt::Key_K, true, false}, QStringLiteral("quickInsert")},
        {{Qt::Key_P, true, false}, QStringLiteral("quickFind")},
        {{Qt::Key_F5, false, false}, QStringLiteral("run")},
        {{Qt::Key_F5, false, true}, QStringLiteral("stop")},
        {{Qt::Key_R, true, false}, QStringLiteral("reload")},
        {{Qt::Key_R, true, true}, QStringLiteral("restart")},
        {{Qt::Key_0, true, false}, QStringLiteral("fit")},
        {{Qt::Key_Slash, true, false}, QStringLiteral("help")},
    };
    return bindings;
}

std::optional<QString> commandForKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Any Alt or Meta press is refused outright, so Ctrl+Alt+S is not save.
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // The digit of the main block only; the keypad's 0 is another key.
    if (event.key() == Qt::Key_0 && (mods & Qt::KeypadModifier)) {
        return std::nullopt;
    }
    // Ctrl and Shift must match exactly. Shift+F5 gives stop, while Ctrl+Shift+F5 and Ctrl+Shift+S
    // match nothing.
    for (const KeyBinding &binding : editorBindings()) {
        if (binding.combo.key == event.key() && binding.combo.ctrl == ctrl &&
            binding.combo.shift == shift) {
            return binding.command;
        }
    }
    return std::nullopt;
}

bool actsInTextField(const QString &command)
{
    static const QStringList acting = {
        QStringLiteral("save"),      QStringLiteral("run"),     QStringLiteral("stop"),
        QStringLiteral("reload"),    QStringLiteral("restart"), QStringLiteral("quickInsert"),
        QStringLiteral("quickFind"), QStringLiteral("help"),    QStringLiteral("fit"),
    };
    return acting.contains(command);
}

bool isTextFocused(const QWidget *focus)
{
    // The nearest text-like widget up the parent chain decides. A read-only line edit answers
    // false at once, even inside another editor. Spin boxes count as text whether or not they are
    // read-only.
    for (const QWidget *w = focus; w != nullptr; w = w->parentWidget()) {
        if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
            return !line->isReadOnly();
        }
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            return !plain->isReadOnly();
        }
        if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            return !rich->isReadOnly();
        }
        if (qobject_cast<const QAbstractSpinBox *>(w) != nullptr) {
            return true;
        }
        // The walk ends at the first top-level window, so an editor in a parent window never
        // counts.
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

EditorKeyMap::EditorKeyMap(QWidget *page, Runner runner)
    : QObject(page), m_page(page), m_runner(std::move(runner))
{
    // The filter is application-wide because key events go to the focused child, not to the page
    // itself.
    qApp->installEventFilter(this);
}

EditorKeyMap::~EditorKeyMap()
{
    // During application teardown qApp may already be null.
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool EditorKeyMap::isEnabled(const QString &command) const
{
    // For example, undo while an editable QLineEdit has focus is disabled, so the field gets
    // Ctrl+Z. Save stays enabled there.
    return actsInTextField(command) || !isTextFocused(QApplication::focusWidget());
}

bool EditorKeyMap::reachesPage(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (m_page == nullptr || widget == nullptr || !m_page->isVisible()) {
        return false;
    }
    // isAncestorOf does not cross window boundaries, so keys in a dialog over the page are
    // ignored. Keys are also ignored while the page is hidden.
    return widget == m_page || m_page->isAncestorOf(widget);
}

bool EditorKeyMap::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return false;
    }
    // A focused control that ui::takesEveryKey accepts keeps every key, even ones the map knows.
    if (!reachesPage(watched) || ui::takesEveryKey(QApplication::focusWidget())) {
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<QString> command = commandForKey(*key);
    if (!command || !isEnabled(*command)) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Claimed here, so that no other shortcut takes the key before its press arrives.
        event->accept();
        return true;
    }
    // The KeyPress is consumed after running, so the focused widget never sees it.
    m_runner(*command);
    return true;
}

} // namespace pavlune::editor_page
