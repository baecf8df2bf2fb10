#pragma once

#include "core/actions/animation_map.h"
#include "core/editor/drop_target.h"
#include "core/editor/editor_area.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QCoro {
template <typename T> class Task;
}

namespace pavlune::core {

class TeskNode;

/// Widget edits on the current class and the places where widgets go: properties, insert,
/// move, wrap, unwrap, remove, copy and paste, icons, conditions and animation arguments.
class WidgetCommands : public EditorArea
{
public:
    using EditorArea::EditorArea;

    /// Sets argument `key` of node `nodeId` (a name, "#0" for the first positional one, or a
    /// dotted name) to the source `source`, or removes it when none. Changes of one property of
    /// one node in quick succession undo as one step. A value that uses `AppColors.` makes the
    /// page import the project's colour file, as an undo step of its own.
    void setProp(const QString &nodeId, const QString &key, const std::optional<QString> &source);
    /// Inserts the widget `source` at `target`. True when the edit was committed, or when it
    /// changed nothing and only selected.
    bool insertAt(const DropTarget &target, const QString &source);
    /// Inserts the widget `source` where a palette tap puts it (`smartTarget`); without such a
    /// place it is refused (select a widget that takes children).
    void insertSmart(const QString &source);
    /// Moves node `nodeId` to `target`. True as for `insertAt`.
    bool moveTo(const QString &nodeId, const DropTarget &target);
    /// Moves the selected node one place up (negative) or down (otherwise) within its list; the
    /// first item does not move up nor the last down, and a node outside a list stays.
    void moveSibling(int delta);
    /// Inserts a copy of the selected list item right after it.
    void duplicateSelected();
    /// Removes the selected node together with the gesture wrappers that only made it tappable.
    /// The root of the class is never removed.
    void removeSelected();
    /// Wraps the selected node in a call of `wrapper` (a widget type) with the wrapper's default
    /// arguments.
    void wrapSelected(const QString &wrapper);
    /// Puts the children of the selected node in its place.
    void unwrapSelected();
    /// Keeps the selected node's source as `clipboardSource` and writes it to the clipboard;
    /// with `cut`, removes the node afterwards as `removeSelected` does.
    void copySelected(bool cut = false);
    /// Inserts the clipboard's text (else `clipboardSource`) as `insertSmart` does; a text that
    /// is not a Dart expression is refused with a message.
    QCoro::Task<void> paste();
    /// Selects the parent of the selected node; at the root, clears the selection.
    void selectParent();
    /// Gives node `nodeId` the icon `iconSource` ("Icons.x" or "FontAwesomeIcons.x"), turning an
    /// `Icon` into an `FaIcon` or back when the icon's family needs it. A Font Awesome icon makes
    /// the page import font_awesome_flutter.
    void setIcon(const QString &nodeId, const QString &iconSource);
    /// The project's pubspec depends on font_awesome_flutter.
    bool hasFontAwesome() const;
    /// Rewrites the condition of the conditional node `nodeId` (a `?:` or a collection `if`) to
    /// the trimmed `text`, "true" when blank. The text is written as typed, unchecked.
    void setNodeCondition(const QString &nodeId, const QString &text);
    /// The animation entries of the current class's file by key; empty without one.
    AnimationMap currentAnimations() const;
    /// Sets argument `arg` of effect `effectIndex` of animation entry `key` of the current
    /// class's file to the source `value`; an entry, effect or argument that does not exist
    /// changes nothing.
    void setAnimationArg(const QString &key, int effectIndex, const QString &arg,
                         const QString &value);
    /// Where a widget goes when no place was pointed at: inside the selected node (else the
    /// class's root) when it takes a child, else right after it or after the nearest ancestor
    /// that is a list item; none when there is no such place.
    std::optional<DropTarget> smartTarget() const;
    /// Where a new child of `node` goes (appended), or none when it takes no new child.
    static std::optional<DropTarget> acceptsChild(const TeskNode &node);
    /// The source of the node most recently copied or cut; none before the first copy. It lives
    /// as long as the controller, across projects.
    const std::optional<QString> &clipboardSource() const { return m_clipboardSource; }

private:
    std::optional<QString> m_clipboardSource;
};

} // namespace pavlune::core
