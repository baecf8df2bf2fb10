#pragma once
// The node menu: the commands on the selected node (wrap, unwrap, duplicate, copy, cut, paste,
// move, select the parent, show or edit its code, remove), opened by a right click on an outline
// row or on the canvas. The shortcut texts only inform; the editor's key map binds the keys.

#include <QPoint>
#include <QString>

#include <vector>

class QMenu;
class QWidget;

namespace pavlune::core {
class EditorController;
class TeskNode;
} // namespace pavlune::core

namespace pavlune::tree {

/// One entry of the node menu; an empty `value` is a divider.
struct NodeMenuEntry
{
    /// When the entry can be chosen.
    enum class When {
        always,
        /// A widget or a project widget (their wrapper can be taken off).
        editable,
        /// The node is an item of its parent's list slot.
        inList,
        /// The node is not the root.
        hasParent,
    };

    QString value;
    QString label;
    /// A Material icon name.
    QString icon;
    QString shortcut;
    When when = When::always;
};

/// The entries, dividers included, in the menu's order.
const std::vector<NodeMenuEntry> &nodeMenuEntries();

/// Whether `entry` can be chosen for `node`.
bool nodeMenuEnabled(const NodeMenuEntry &entry, const core::TeskNode &node);

/// Opens the node menu of the selected node at `globalPos` and runs the chosen entry's command
/// on the selection as it is then (the dialogs open over `opener`'s window). Gives the menu,
/// which deletes itself when it closes (each action carries its entry's value as data); null
/// without a selected node. A menu outliving `opener` runs nothing.
QMenu *showNodeMenu(QWidget *opener, core::EditorController &editor, QPoint globalPos);

} // namespace pavlune::tree
