#pragma once

#include <QString>
#include <QStringView>

/// Node ids: path strings that name a node by its position in its class's tree. They are
/// recomputed on every parse, so an id names the node at that position in the newest text.
/// The tree builder makes every id with these functions; `parent` is the id of the node that
/// owns the slot.
namespace pavlune::core::node_id {

/// The root of a widget class's tree: the class name.
inline QString root(QStringView className)
{
    return className.toString();
}

/// The node of a single-child slot or a builder slot: parent "/" slot.
QString child(QStringView parent, QStringView slot);

/// Element `index` of a list slot, counting every element of the list literal from 0 ("if",
/// "for" and spread elements included): parent "/" slot "." index.
QString listElement(QStringView parent, QStringView slot, int index);

/// The branches of a conditional node: parent "/then" and parent "/else".
QString thenBranch(QStringView parent);
QString elseBranch(QStringView parent);

/// The body of a loop node: parent "/body".
QString loopBody(QStringView parent);

/// The tree of a helper-call node: parent "/helper".
QString helperTree(QStringView parent);

/// The argument of a list operation around a list slot: parent "/" slot "~" op.
QString listOpArgument(QStringView parent, QStringView slot, QStringView op);

/// The class name an id starts with: the text before its first "/" (the whole id without one).
QStringView className(QStringView id);

} // namespace pavlune::core::node_id
