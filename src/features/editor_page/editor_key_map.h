#pragma once

// The editor page's keyboard map: 22 combinations naming 20 commands, acting wherever the
// keyboard focus is on the page. While a text field has the focus only nine commands act (save,
// run, stop, reload, restart, quickInsert, quickFind, help, fit); every other key stays with the
// field, so undo, copy, paste, Delete, the arrows and Esc keep their editing meaning there. Keys
// pressed in a dialog over the page never reach the map, nor those of a control that takes every
// key (`ui::takesEveryKey`, a shortcut recorder).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace pavlune::editor_page {

/// One combination: a key by the character it produces, with exactly these modifiers held (Alt
/// and the system key never).
struct KeyCombo
{
    int key = 0;
    bool ctrl = false;
    bool shift = false;
};

struct KeyBinding
{
    KeyCombo combo;
    QString command;
};

/// The 22 combinations in the order of the shortcut list.
const std::vector<KeyBinding> &editorBindings();
/// The command a key press names; none when no combination matches.
std::optional<QString> commandForKey(const QKeyEvent &event);
/// One of the nine commands that act while a text field has the focus.
bool actsInTextField(const QString &command);
/// `focus` is an editable text (a line edit, a text editor that is not read-only, a spin box) or
/// lies inside one.
bool isTextFocused(const QWidget *focus);

/// Watches the key presses of the application and runs the commands of those that reach a
/// widget of `page` (or the page itself) while no dialog has the focus.
class EditorKeyMap final : public QObject
{
    Q_OBJECT

public:
    using Runner = std::function<void(const QString &command)>;

    EditorKeyMap(QWidget *page, Runner runner);
    ~EditorKeyMap() override;

    /// Whether `command` would act now, with the focus where it is.
    bool isEnabled(const QString &command) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool reachesPage(QObject *watched) const;

    QPointer<QWidget> m_page;
    Runner m_runner;
};

} // namespace pavlune::editor_page
